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
#include <memory>
#include <optional>
#include <vector>

// An entry of an index before its text is made: its thirteen digits as one number (month
// 4 bits from bit 20, day 5 from bit 15, flag and group 15 = 10000 * flag + group) and its name
// as a slice of a text that holds the names one after another.
struct PlacedEntry
{
    quint32 Order = 0;
    quint32 NameAt = 0;
    quint32 NameSize = 0;
    int Month() const { return int(Order >> 20); }
    int Day() const { return int(Order >> 15 & 31); }
    bool Free() const { return (Order & 0x7fff) >= 10000; }
    int Group() const { return int(Order & 0x7fff) % 10000; }
};

// The entries of a year's index in its order: either the index's own list of DayEntry texts, or
// kept compactly as what their texts are made of, which spares a text per entry where nothing
// asks for the texts (a year computed for an export: the benchmark's csv_export cases). Copies
// share what they hold. The entries are those an index makes: each
// starts with the eight digits of its date.
class DayEntryList
{
public:
    DayEntryList() = default;
    DayEntryList(const QStringList &entries) : m_list(entries) {} // the list itself, shared

    qsizetype size() const { return m_compact ? qsizetype(m_compact->Entries.size()) : m_list.size(); }
    bool isEmpty() const { return size() == 0; }
    int DateAt(qsizetype i) const;   // entry i's date as the number yyyymmdd
    bool FreeAt(qsizetype i) const;  // its flag: its group is work-free
    QStringView NameAt(qsizetype i) const;
    QString At(qsizetype i) const;   // its DayEntry text
    QStringList toList() const;      // every entry's text

private:
    friend class YearIndexBuilder;
    struct Compact
    {
        int Year = 0;
        QString Names;
        std::vector<PlacedEntry> Entries;
    };
    QStringList m_list;
    std::shared_ptr<const Compact> m_compact;
};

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
    // The index with its lists.
    YearIndex Finish() &&;
    // The index's entries alone, in its order, without a text per entry.
    DayEntryList FinishEntries() &&;

private:
    // Sorts m_placed into the index's order. The entries' texts are made only after.
    void Sort();

    YearIndex m_index;
    QString m_names; // the names of the entries to be, one after the other
    std::vector<PlacedEntry> m_placed;
    DayKeyTexts m_keys;
    const QHash<int, GroupLook> &m_groups;
    const QCollator &m_collator;
};

// The day events kept between year switches: each event's timing read once, its name in one
// shared text, and, from the first index made of it on, the place of its name in the collator's
// order of all the names. An index is then made without reading the rows again and without a
// sort key per entry (the benchmark's year_switch cases; the table's size counts in
// session_memory). It gives the same index as MakeYearIndex over the same events.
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
