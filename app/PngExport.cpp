/*
 * Draws the sheet of one half-year into a picture and saves it as PNG; the request check and the
 * sheet setup here also serve the PDF export. ExportSheetPng checks the request, builds the year
 * index, fills a local sheet, paints it, encodes the picture in memory and saves it whole. The
 * sheet gets pointers into the pattern and the data module, so both must outlive it.
 */
#include "PngExport.h"

#include "Data.h"
#include "Errors.h"
#include "SaveWhole.h"
#include "Settings.h"
#include "ShiftCal.h"
#include "ShiftModel.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace {

// Even a picture within the limit can be large: 16384 x 16384 pixels at 4 bytes each take 1 GiB,
// so the allocation is still checked later.
constexpr int MaxSide = 16384; // larger pictures are refused rather than allocated

void CheckRequest(int year, int half, QSize size)
{
    CheckYearAndHalf(year, half);
    if (size.width() < 1 || size.height() < 1 || size.width() > MaxSide || size.height() > MaxSide)
        throw TlError(u"Cannot export a picture of %1x%2 pixels: width and height must lie between 1 and %3."_s
                          .arg(size.width())
                          .arg(size.height())
                          .arg(MaxSide));
}

// Turns the TlError of an unreadable key into an invalid date, so one bad entry does not stop the
// export. Other exceptions pass through.
QDate StartDateOrNone(const QString &dateKey)
{
    try {
        return DateKeyToDate(dateKey);
    } catch (const TlError &) {
        return QDate();
    }
}

} // namespace

void CheckYearAndHalf(int year, int half)
{
    if (year < 1 || year > 9999)
        throw TlError(u"Cannot export the year %1: choose a year from 1 to 9999."_s.arg(year));
    if (half != 1 && half != 2)
        throw TlError(u"Cannot export half-year %1: choose 1 (January to June) or 2 (July to December)."_s.arg(half));
}

void SetUpExportSheet(TShiftCal &sheet, TMdlData &data, const SettingsData &settings,
                      const ShiftPattern &pattern, int year, int half)
{
    sheet.Year = year;
    // A half other than 1 gives July, so callers run CheckYearAndHalf first.
    sheet.FirstMonth = half == 1 ? 1 : 7;
    sheet.ShiftCount = settings.ShiftCnt;
    // All eight slots are filled, whatever ShiftCount says.
    for (int i = 0; i < 8; ++i) {
        sheet.ShiftColors[i] = settings.ShiftCol[i];
        sheet.ShiftStarts[i] = StartDateOrNone(settings.SS[i]);
    }
    sheet.ShiftCodes = &pattern.ShiftCodes;
    sheet.ShiftFree = &pattern.ShiftFree;
    sheet.Periods = &data.Periods;
}

void ExportSheetPng(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year,
                    int half, QSize size, const QLocale &locale, const QString &fileName)
{
    CheckRequest(year, half, size);
    data.BuildYearIndex(year);

    TShiftCal sheet(&data, locale);
    SetUpExportSheet(sheet, data, settings, pattern, year, half);
    sheet.Width = size.width();
    sheet.Height = size.height();

    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        throw TlError(u"Cannot export a picture of %1x%2 pixels: not enough memory."_s.arg(size.width()).arg(size.height()));
    // A new QImage holds undefined pixels, so it needs a background before the sheet is painted.
    image.fill(Qt::white);
    {
        // The block ends the painter before the encoder reads the image.
        QPainter painter(&image);
        sheet.DoPaint(painter);
    }

    // Encoded in memory, then saved whole: a full disk or a crash leaves the old file as it was.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw TlError(u"Cannot write the picture '%1': %2"_s.arg(fileName, writer.errorString()));
    if (const auto failed = SaveWholeFile(fileName, png))
        throw TlError(u"Cannot write the picture '%1': %2"_s.arg(fileName, *failed));
}
