#pragma once
// The printed page of one half-year written as a PDF file: the same page the print command
// sends to a printer, with its texts kept as text.

#include <QPageSize>
#include <QString>

class QImage;
class QLocale;
class TMdlData;
struct SettingsData;
struct ShiftPattern;

struct PdfPageChoice
{
    QPageSize::PageSizeId Size = QPageSize::A4;
    bool Landscape = false;
};

// "A4" or "Letter", in any case; throws TlError for anything else.
QPageSize::PageSizeId ParsePdfPageSize(const QString &text);

// Builds the year index of year (1..9999) and writes the printed page of the half (1 = January
// to June, 2 = July to December) to fileName: header band with the year, the logo (null: none)
// and the periods of settings.HeaderGroupNo, the sheet below it. Pages are drawn at 600 dots per
// inch inside margins of 5 mm. Dates and names follow locale. Throws TlError for a bad year or
// half and for a file that cannot be written; a failed export leaves no file behind.
void ExportSheetPdf(TMdlData &data, const SettingsData &settings, const QImage &logo,
                    const ShiftPattern &pattern, int year, int half, const PdfPageChoice &page,
                    const QLocale &locale, const QString &fileName);
