#pragma once
// One computation of a whole year, day by day: the date, its day events, whether it is work-free,
// the periods covering it and every crew's shift. The CSV export, the year statistics and the
// sheet's day details all read it, so they cannot disagree.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TMdlData;
struct SettingsData;
struct ShiftPattern;

struct CrewDay
{
    QString Code;        // the shift kind's one-character code; "" without pattern or start date
    int Entry = -1;      // index of the pattern entry worked; -1 when none
    bool Working = false; // the entry's shift kind is not a free one
};

struct YearDay
{
    QDate Date;
    QString DateKey;       // "yyyymmdd"
    QStringList Events;    // every day event on the date, in the order of the year index
    bool WorkFree = false; // an event of a work-free group falls on the date
    QStringList Periods;   // the periods covering the date, by start date
    QList<CrewDay> Crews;  // crew 1 .. Crews, in order
};

struct YearDays
{
    int Year = 0;
    int Crews = 0;        // settings.ShiftCnt kept within 0..8
    QList<YearDay> Days;  // 1 January .. 31 December, one entry per day
};

// Rebuilds the year index of `data` for `year` (the index and qPeriods are left on that year).
// A crew whose start date cannot be read has no shifts; so has every crew when the pattern is
// empty. The caller checks the year (1..9999).
YearDays ComputeYear(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year);

// "yyyymmdd" of a date.
QString DayKeyOf(const QDate &date);
