#pragma once
// The printed page of one half-year written as a PDF file: the same page the print command
// sends to a printer, with its texts kept as text.

#include <QByteArray>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

class QImage;
class TShiftCal;
class QLocale;
class TMdlData;
struct SettingsData;
struct ShiftPattern;

struct PdfPageChoice
{
    QPageSize::PageSizeId Size = QPageSize::A4;
    bool Landscape = true; // six month columns with their crews read best across the long side
};

// "A4" or "Letter", in any case; throws TlError for anything else.
QPageSize::PageSizeId ParsePdfPageSize(const QString &text);

// Builds the year index of year (1..9999) and writes the printed page of the half (1 = January
// to June, 2 = July to December) to fileName: header band with the year, the logo (null: none)
// and the periods of settings.HeaderGroupNo, the sheet below it. Pages are drawn at 600 dots per
// inch inside margins of 5 mm. Dates and names follow locale. Throws TlError for a bad year or
// half and for a file that cannot be written ("disk full" among the reasons); a failed export
// leaves an older file of that name as it was, and no file where there was none. Returns what
// the page left out, one message each (see TShiftCal::PrintNotices).
QStringList ExportSheetPdf(TMdlData &data, const SettingsData &settings, const QImage &logo,
                    const ShiftPattern &pattern, int year, int half, const PdfPageChoice &page,
                    const QLocale &locale, const QString &fileName);

// The sheet's printed page as the bytes of a one-page PDF, laid out by layout at resolution dots
// per inch. Throws what drawing the page throws.
QByteArray SheetPdf(TShiftCal &sheet, const QPageLayout &layout, int resolution, const QString &title);

// Writes pdf to fileName whole (see SaveWholeFile); throws TlError naming the file and the reason.
void SavePdf(const QString &fileName, const QByteArray &pdf);
