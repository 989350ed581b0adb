/*
 * Draws one sheet page on a QPrinter for the print command or the preview. PrintSheetPage sends a
 * PDF file named by the print command's printer through SheetPdf and SavePdf, and paints directly
 * on the printer otherwise. When the painter cannot begin or end, CannotStart chooses the message
 * from the printer's output format and file name.
 */
#include "Print.h"

#include "Errors.h"
#include "PdfExport.h"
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

bool PrintsToPdfFile(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}
} // namespace

void PrintSheetPage(TShiftCal &sheet, QPrinter &printer, PrintTarget target)
{
    // The preview skips this branch even if its printer names a file, because its page must be
    // recorded in the printer itself.
    if (target == PrintTarget::Printer && PrintsToPdfFile(printer)) {
        SavePdf(printer.outputFileName(),
                SheetPdf(sheet, printer.pageLayout(), printer.resolution(),
                         printer.docName().isEmpty() ? u"Turnolux %1"_s.arg(sheet.Year) : printer.docName()));
        return;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw TlError(CannotStart(printer));
    try {
        sheet.PrintPage(painter, printer.width(), printer.height());
    } catch (...) {
        // The preview's printer records its pages for showing them later; aborting it would
        // take away the page it is about to show.
        if (target == PrintTarget::Printer)
            printer.abort();
        // Ended after the abort: ending first would complete the job with a partly drawn page.
        painter.end();
        throw;
    }
    if (!painter.end())
        throw TlError(CannotStart(printer));
}
