/*
 * Turns the sheet of one half-year into a one-page PDF, first as bytes in memory and then as a
 * file. ExportSheetPdf checks the request, builds the year index, fills a local sheet with the
 * setup it shares with the PNG export, and passes the bytes from SheetPdf to SavePdf.
 * PrintSheetPage takes the same last two steps when a printer names a PDF file.
 */
#include "PdfExport.h"

#include "Data.h"
#include "Errors.h"
#include "SaveWhole.h"
#include "PngExport.h"
#include "Settings.h"
#include "ShiftCal.h"
#include "ShiftModel.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int PdfResolution = 600; // dots per inch: 1-pixel grid lines print like a laser printer's
constexpr qreal PdfMarginMm = 5.0;
} // namespace

QPageSize::PageSizeId ParsePdfPageSize(const QString &text)
{
    if (text.compare(u"A4"_s, Qt::CaseInsensitive) == 0)
        return QPageSize::A4;
    if (text.compare(u"Letter"_s, Qt::CaseInsensitive) == 0)
        return QPageSize::Letter;
    throw TlError(u"'%1' is not a page size: choose A4 or Letter."_s.arg(text));
}

QByteArray SheetPdf(TShiftCal &sheet, const QPageLayout &layout, int resolution, const QString &title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and the writer before the buffer is read below.
        QPdfWriter writer(&buffer);
        writer.setCreator(u"Turnolux"_s);
        writer.setTitle(title);
        writer.setResolution(resolution);
        writer.setPageLayout(layout);
        QPainter painter;
        if (!painter.begin(&writer))
            throw TlError(u"The PDF page cannot be started."_s);
        try {
            // Width and height are the area inside the margins in device pixels: A4 landscape with
            // 5 mm margins is 287 mm wide, about 6780 pixels at 600 dots per inch.
            sheet.PrintPage(painter, writer.width(), writer.height());
        } catch (...) {
            painter.end();
            throw;
        }
        if (!painter.end())
            throw TlError(u"The PDF page cannot be finished."_s);
    }
    return buffer.data();
}

void SavePdf(const QString &fileName, const QByteArray &pdf)
{
    if (const auto failed = SaveWholeFile(fileName, pdf))
        throw TlError(u"Cannot write the PDF file '%1': %2"_s.arg(fileName, *failed));
}

QStringList ExportSheetPdf(TMdlData &data, const SettingsData &settings, const QImage &logo,
                    const ShiftPattern &pattern, int year, int half, const PdfPageChoice &page,
                    const QLocale &locale, const QString &fileName)
{
    // Checked first, so a bad request throws before the index in data is rebuilt.
    CheckYearAndHalf(year, half);
    data.BuildYearIndex(year);

    TShiftCal sheet(&data, locale);
    SetUpExportSheet(sheet, data, settings, pattern, year, half);
    sheet.HeaderGroup = settings.HeaderGroupNo;
    sheet.HeaderImage = &logo;

    const QPageLayout layout(QPageSize(page.Size), page.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(PdfMarginMm, PdfMarginMm, PdfMarginMm, PdfMarginMm), QPageLayout::Millimeter);
    // Drawn whole in memory, then saved whole: a failed page or a full disk leaves an older file
    // of that name as it was.
    SavePdf(fileName, SheetPdf(sheet, layout, PdfResolution, u"Turnolux %1"_s.arg(year)));
    // Read after SheetPdf has drawn the page, because the notices tell what that drawing left out.
    return sheet.PrintNotices;
}
