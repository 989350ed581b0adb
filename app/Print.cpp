#include "Print.h"

#include "Errors.h"
#include "ShiftCal.h"

#include <QPainter>
#include <QPrinter>

using namespace Qt::Literals::StringLiterals;

namespace {
QString CannotStart(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        if (printer.outputFileName().isEmpty())
            return u"Cannot print: no printer is set up and no PDF file was named."_s;
        return u"Cannot write the PDF file '%1'."_s.arg(printer.outputFileName());
    }
    return u"Cannot print: the printer '%1' cannot be started."_s.arg(printer.printerName());
}
} // namespace

void PrintSheetPage(TShiftCal &sheet, QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw TlError(CannotStart(printer));
    try {
        sheet.PrintPage(painter, printer.width(), printer.height());
    } catch (...) {
        printer.abort();
        painter.end();
        throw;
    }
    if (!painter.end())
        throw TlError(CannotStart(printer));
}
