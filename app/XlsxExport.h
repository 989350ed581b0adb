#pragma once
// A year as a spreadsheet (Office Open XML, .xlsx) in two sheets, for users who calculate with
// the figures: the CSV's hours ("7.50") are text to a spreadsheet in a locale with a decimal
// comma, these cells are numbers. Qt Core, the store and the plan only: no widgets.
//
// The days sheet: the columns and the header row of the CSV export of the year (CsvExport.h),
// one row per day; the date a date cell (the reader's short date format), work_free a number,
// the hours numbers of hours (minutes / 60, shown with two decimals), empty where the CSV's are
// empty; the other cells text, written as text whatever they start with, so a name such as
// "=1+1" is shown, never calculated. Dates before 1900, which spreadsheets cannot hold as
// dates, are text "yyyy-mm-dd".
// The statistics sheet: the columns and rows of `--stats --format csv` (StatisticsCsv): per crew
// the year (month "year") and the months 1..12, every figure a number, hours with two decimals.
// Both sheets: the header row bold and kept in view, the columns as wide as their texts.

#include <QLocale>
#include <QString>
#include <QTimeZone>

class TMdlData;
struct SettingsData;
struct ShiftPattern;

// The sheets' names, in the interface language. A name a spreadsheet cannot take (empty, over
// 31 characters, holding one of []:*?/\, or both the same) is mended: the characters dropped,
// cut to 31, "Days" and "Statistics" for an empty or repeated one.
struct XlsxSheetNames
{
    QString Days;
    QString Statistics;
};

// Computes the year (ComputeYear: kept or made anew; the index in place is left alone) and its
// statistics and writes the file through the atomic writer: a failed export leaves the old file
// as it was and no temporary file. Throws TlError for a year outside 1..9999 or a file that
// cannot be written ("Cannot write \"FILE\": disk full" when there is no room).
void ExportYearXlsx(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year,
                    const QLocale &locale, const XlsxSheetNames &names, const QString &fileName,
                    const QTimeZone &zone = QTimeZone::systemTimeZone());
