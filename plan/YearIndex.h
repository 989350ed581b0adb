#pragma once
// The year index of day events: for one year, every day event's entry, sorted, with the date key
// of each entry beside it. The sheet looks a day up in it; the computation of a year walks it.
//
// A DayEntry is "yyyymmdd" + free flag "1"/"0" + group number in four digits + event name, e.g.
// "2024070100007Sommerfest" for a not work-free event of group 7 on 1 July 2024.

#include "Rows.h"

#include <QCollator>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct YearIndex
{
    int Year = 0;           // 1..9999
    EasterDate Easter;      // Easter Sunday of Year
    QStringList DayEntries; // DayEntry texts in the collator's order
    QStringList DayKeys;    // DateKeys, parallel to DayEntries: key i is the first 8 characters of entry i
};

// Throws TlError unless year is 1..9999 ("The year 0 is outside the calendar: ...").
void CheckIndexYear(int year);

// The index of `year` over the day events (Ea_no below 2; other rows are passed over) with the
// groups' free flags (a group absent from `groups` is not work-free). An event whose timing gives
// no date in the year, or whose group is outside 0..9999, has no entry. Throws for a year outside
// 1..9999.
YearIndex MakeYearIndex(int year, const QList<EventRow> &dayEvents, const QHash<int, GroupLook> &groups,
                        const QCollator &collator);

// The entry of a day from the index lists, "" when no day event falls on it. When several events
// share the day, which of them comes back depends on where the day's block lies in the index.
QString FindDayEntry(const QStringList &dayKeys, const QStringList &dayEntries, const QString &dateKey,
                     const QCollator &collator);
