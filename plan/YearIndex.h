#pragma once
// The year index of day events: for one year, every day event's entry, sorted, with the date key
// of each entry beside it. The sheet looks a day up in it; the computation of a year walks it.
//
// A DayEntry is "yyyymmdd" + free flag "1"/"0" + group number in four digits + event name, e.g.
// "2024070100007Sommerfest" for a not work-free event of group 7 on 1 July 2024.

#include "EventDates.h"
#include "Rows.h"

#include <QCollator>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct YearIndex
{
    int Year = 0;           // 1..9999
    EasterDate Easter;      // Easter Sunday of Year
    QStringList DayEntries; // DayEntry texts in the collator's order
    QStringList DayKeys;    // DateKeys, parallel to DayEntries: key i is the first 8 characters of entry i
};

// The date keys "yyyymmdd" of one year's days, each made once and then shared by every entry of
// its day (a year of 100k entries holds 366 key texts, not 100k).
class DayKeyTexts
{
public:
    explicit DayKeyTexts(int year = 1) : m_year(year) {}
    // The key of a date of the year (month 1..12, day 1..31).
    const QString &Of(int month, int day);

private:
    int m_year;
    QString m_keys[12 * 31];
};

// Throws TlError unless year is 1..9999 ("The year 0 is outside the calendar: ...").
void CheckIndexYear(int year);

// The index of `year` over the day events (Ea_no below 2; other rows are passed over) with the
// groups' free flags (a group absent from `groups` is not work-free). An event whose timing gives
// no date in the year, or whose group is outside 0..9999, has no entry. Throws for a year outside
// 1..9999.
YearIndex MakeYearIndex(int year, const QList<EventRow> &dayEvents, const QHash<int, GroupLook> &groups,
                        const QCollator &collator);

// The same index built one event at a time, so that the events need not all be held at once and
// an event's name is only looked at when the event has a place in the year:
//   YearIndexBuilder builder(year, groups, collator);
//   for each event: if (auto date = builder.DateOf(ea, et, eg, from, to)) builder.Add(*date, eg, name);
//   YearIndex index = std::move(builder).Finish();
class YearIndexBuilder
{
public:
    // Throws for a year outside 1..9999. `expected`: the events to come, at most (room is made).
    YearIndexBuilder(int year, const QHash<int, GroupLook> &groups, const QCollator &collator, qsizetype expected = 0);
    // The event's date in the year, or nothing when it has no entry: a period (Ea_no 2 and up),
    // a group outside 0..9999, no date in the year.
    std::optional<CalDate> DateOf(int eaNo, int etNo, int egNo, const QString &evFrom, const QString &evTo) const;
    // The entry of an event DateOf gave `date`.
    void Add(const CalDate &date, int egNo, QStringView name);
    YearIndex Finish() &&;

private:
    // An entry to be, by the number it sorts by before its name has its say (its thirteen
    // digits as month 4 bits, day 5, flag and group 15 = 10000 * flag + group) and its name.
    // The entries' texts are made only once their order is known.
    struct Placed
    {
        quint32 Order = 0;
        quint32 NameAt = 0; // in m_names
        quint32 NameSize = 0;
    };
    YearIndex m_index;
    QString m_names; // the names of the entries to be, one after the other
    std::vector<Placed> m_placed;
    DayKeyTexts m_keys;
    const QHash<int, GroupLook> &m_groups;
    const QCollator &m_collator;
};

// The day events kept between year switches: each event's timing read once, its name in one
// shared text, and, from the first index made of it on, the place of its name in the collator's
// order of all the names. An index is then made without reading the rows again and without a
// sort key per entry (at 100k events the table holds some 6 MB). It gives the same index as
// MakeYearIndex over the same events.
class DayEventTable
{
public:
    // Takes an event as YearIndexBuilder::PlaceOf would: periods (Ea_no 2 and up), groups outside
    // 0..9999 and timings that give no date in any year are passed over.
    void Add(int eaNo, int etNo, int egNo, const QString &evFrom, const QString &evTo, const QString &name);
    qsizetype size() const { return qsizetype(m_rows.size()); }
    // The index of `year` (throws for a year outside 1..9999). The names are ranked once, by the
    // collator of the first call; the table belongs to that collator.
    YearIndex IndexOf(int year, const QHash<int, GroupLook> &groups, const QCollator &collator);

private:
    struct Row
    {
        EventTiming Timing;
        int Group = 0;       // 0..9999
        quint32 NameAt = 0;  // in m_names
        quint32 NameSize = 0;
        quint32 Rank = 0;    // the name's place in the collator's order; equal names share it
    };
    QStringView NameOf(const Row &row) const { return QStringView(m_names).mid(row.NameAt, row.NameSize); }
    void Rank(const QCollator &collator);

    std::vector<Row> m_rows;
    QString m_names;
    bool m_ranked = false;
};

// The entry of a day from the index lists, "" when no day event falls on it. When several events
// share the day, which of them comes back depends on where the day's block lies in the index.
QString FindDayEntry(const QStringList &dayKeys, const QStringList &dayEntries, const QString &dateKey,
                     const QCollator &collator);
