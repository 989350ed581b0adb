#pragma once
// A whole year as CSV, one row per day, for spreadsheets and other programs.
//
// UTF-8, RFC 4180: a header row, CRLF line ends, fields holding a comma, quote, CR or LF are
// quoted with inner quotes doubled. Columns:
//   date       yyyy-mm-dd
//   weekday    the locale's long weekday name
//   events     every day event on the date, in the order of the year index, joined with "; "
//   work_free  1 when an event of a work-free group falls on the date, else 0
//   periods    the periods covering the date (their group still existing), by start date, "; "
//   crew 1 ... crew N (N = settings.ShiftCnt, at most 8): the crew's shift code for the day;
//              empty for a crew whose start date cannot be read, or when the pattern is empty

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

class TMdlData;
struct SettingsData;
struct ShiftPattern;

// One day of a year as every export sees it; the CSV row is made from it field by field.
struct YearDay
{
    QDate Date;
    QStringList Events;    // day events on the date, in the order of the year index
    bool WorkFree = false; // an event of a work-free group falls on the date
    QStringList Periods;   // periods covering the date (their group still existing), by start date
    QStringList CrewCodes; // crew 1 ... Crews: the shift code; "" when the crew has no rotation
};

struct YearDays
{
    int Year = 0;
    int Crews = 0;        // settings.ShiftCnt, at most 8
    QList<YearDay> Days;  // 1 January ... 31 December
};

// The one computation of a year that the CSV and iCalendar exports share: rebuilds the year index
// of `data` for `year` (the index and qPeriods are left on that year). year: 1..9999.
YearDays ComputeYearDays(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year);

// Rebuilds the year index of `data` for `year` (the index and qPeriods are left on that year) and
// writes the file in one piece: a failed export leaves no half-written file behind.
// Throws TlError for a year outside 1..9999 or a file that cannot be written.
void ExportYearCsv(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year,
                   const QLocale &locale, const QString &fileName);
