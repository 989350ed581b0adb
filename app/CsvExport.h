#pragma once
// A whole year, or the days from one date to another, as CSV, one row per day, for spreadsheets
// and other programs.
//
// Written by CsvText (plan/CsvText.h: UTF-8, RFC 4180, CRLF line ends, formula-like texts and
// hidden characters neutralised), a header row first. Columns:
//   date       yyyy-mm-dd
//   weekday    the locale's long weekday name
//   events     every day event on the date, in the order of the year index, joined with "; "
//   work_free  1 when an event of a work-free group falls on the date, else 0
//   periods    the periods covering the date (their group still existing), by start date, "; ";
//              only those the sheet draws: both dates' first eight characters a real day
//   crew 1 ... crew N (N = settings.ShiftCnt, at most 8): the crew's shift code for the day;
//              empty for a crew whose start date cannot be read, or when the pattern is empty
//   planned 1 ... planned N: the rotation's code, whatever change the day has
//   hours 1 ... hours N: only when some shift of the year has times: the paid hours of the
//              shift the crew starts that day (length in `zone` less the break, two decimals);
//              empty on a day not worked or worked in a kind without times

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTimeZone>

class TMdlData;
struct SettingsData;
struct ShiftPattern;

// Computes the year (ComputeYear: kept or made anew; the index in place is left alone) and
// writes the file in one piece: a failed export leaves no half-written file behind.
// Throws TlError for a year outside 1..9999 or a file that cannot be written.
void ExportYearCsv(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year,
                   const QLocale &locale, const QString &fileName,
                   const QTimeZone &zone = QTimeZone::systemTimeZone());

// The days from `from` to `to` (both included, years 1..9999), each year they touch computed once;
// the columns as above (hours when some shift of the range has times). Throws TlError for days
// outside the years, an end before the start, or a file that cannot be written.
void ExportRangeCsv(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, const QDate &from,
                    const QDate &to, const QLocale &locale, const QString &fileName,
                    const QTimeZone &zone = QTimeZone::systemTimeZone());
