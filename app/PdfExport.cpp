#include "PdfExport.h"

#include "Data.h"
#include "Errors.h"
#include "PngExport.h"
#include "Settings.h"
#include "ShiftCal.h"
#include "ShiftModel.h"

#include <QFile>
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

void ExportSheetPdf(TMdlData &data, const SettingsData &settings, const QImage &logo,
                    const ShiftPattern &pattern, int year, int half, const PdfPageChoice &page,
                    const QLocale &locale, const QString &fileName)
{
    CheckYearAndHalf(year, half);
    data.BuildYearIndex(year);

    TShiftCal sheet(&data, locale);
    SetUpExportSheet(sheet, data, settings, pattern, year, half);
    sheet.HeaderGroup = settings.HeaderGroupNo;
    sheet.HeaderImage = &logo;

    QPdfWriter writer(fileName);
    writer.setCreator(u"Turnolux"_s);
    writer.setTitle(u"Turnolux %1"_s.arg(year));
    writer.setResolution(PdfResolution);
    writer.setPageLayout(QPageLayout(QPageSize(page.Size),
                                     page.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(PdfMarginMm, PdfMarginMm, PdfMarginMm, PdfMarginMm),
                                     QPageLayout::Millimeter));

    QPainter painter;
    if (!painter.begin(&writer))
        throw TlError(u"Cannot write the PDF file '%1'."_s.arg(fileName));
    try {
        sheet.PrintPage(painter, writer.width(), writer.height());
    } catch (...) {
        painter.end();
        QFile::remove(fileName);
        throw;
    }
    if (!painter.end())
        throw TlError(u"Cannot write the PDF file '%1'."_s.arg(fileName));
}
