#pragma once
// One computation of a whole year, day by day: the date, its day events, whether it is work-free,
// the periods covering it and every crew's shift. The CSV and iCalendar exports, the year
// statistics and the sheet's day details all read it, so they cannot disagree. It is made from
// plain inputs (the year index, the periods, the pattern, the crews' start dates), so it needs
// neither a database nor a window.

#include "DayChanges.h"
#include "ShiftModel.h"
#include "YearIndex.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

struct CrewDay
{
    QString Code;        // the planned kind's one-character code; "" without pattern or start date
    int Entry = -1;      // index of the planned pattern entry; -1 when none
    bool Working = false; // the crew works that day: the kind actually worked is not a free one
                          // and the day is no absence
    // What happens instead of the plan; without a change these repeat the plan.
    QString Actual;       // the code worked: the planned code, a change's kind's code, or "" for
                          // no shift or a kind that is gone
    bool Changed = false; // a change is stored for the crew and day
    int ChangedKind = 0;  // Sa_no of the change's kind; 0 for no shift
    QString ChangedName;  // that kind's name; "" for no shift or a kind that is gone
    int Reason = 0;       // Cr_no of the change; 0 without one
    QString ReasonName;   // German or English name, as the inputs' language asks
    QString Mark;         // the reason's one-letter mark, shown for an absence
    bool Absent = false;  // the reason is an absence
    HoursCredit Credit = HoursCredit::None; // an absence's hours, by its reason
    bool PlannedWorking = false; // the rotation has the crew work that day, whatever the change
    ShiftTimes PlannedTimes;     // the times of the planned kind; none on a planned free day
    QString Note;
    ShiftTimes Times;     // the times of the kind worked; none on a day not worked
};

// A run of neighbouring entries of a year index's list. It holds the list itself, shared, not a
// copy of the run: a kept year would otherwise hold a second copy of its entries beside its
// index (the benchmark's session_memory cases).
class EntryRun
{
public:
    EntryRun() = default;
    EntryRun(const DayEntryList &entries, qsizetype from, qsizetype count); // entries from .. from + count - 1

    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    QString at(qsizetype i) const { return m_all.At(m_from + i); }
    QStringView NameAt(qsizetype i) const { return m_all.NameAt(m_from + i); }
    QStringList toList() const;

private:
    DayEntryList m_all;
    qsizetype m_from = 0;
    qsizetype m_count = 0;
};

struct YearDay
{
    QDate Date;
    QString DateKey;       // "yyyymmdd"
    EntryRun Entries;      // the year index's entries (DayEntry texts) on the date, in its order
    QStringList Events() const; // the names of the day events on the date, in the same order
    QString JoinedEvents(QStringView separator) const; // Events().join(separator), made in one text
    bool WorkFree = false; // an event of a work-free group falls on the date
    QStringList Periods;   // the periods covering the date, by start date
    QList<CrewDay> Crews;  // crew 1 .. Crews, in order
};

struct YearDays
{
    int Year = 0;
    int Crews = 0;        // the crews computed, 0..8
    QList<YearDay> Days;  // 1 January .. 31 December, one entry per day
};

// A period with its name, as it covers days of a year.
struct NamedPeriod
{
    QString Name;
    QString From; // DateKey of the first day
    QString To;   // DateKey of the last day
};

struct YearInputs
{
    int Year = 0;                // 1..9999
    DayEntryList DayEntries;     // the year index of Year (YearIndex::DayEntries), in its order
    QList<NamedPeriod> Periods;  // the periods touching the year, by start date
    ShiftPattern Pattern;
    QList<QDate> CrewStarts;     // crew 1..n (n at most 8): the day it works pattern entry 0;
                                 // an invalid date leaves the crew without shifts
    QList<DayChangeRow> Changes;     // the changes of the year (others are ignored)
    QList<ShiftKindRow> Kinds;       // every shift kind, for the changes' codes and free flags
    QList<ChangeReasonRow> Reasons;  // every reason
    QList<ShiftTimes> EntryTimes;    // per pattern entry the times of its kind; missing ones none
    bool German = false;             // which name of a reason CrewDay::ReasonName takes
};

YearDays ComputeYear(const YearInputs &inputs);

// The days of `range` within the year of `days` on which the rotation gives `crew` (1..8) no
// shift to work: an absence there changes nothing.
QList<QDate> PlannedFreeDays(const YearDays &days, int crew, const DateRange &range);

// The start dates of crews 1..count from their stored DateKeys (`count` kept within 0..8 and the
// keys given); a key that cannot be read gives an invalid date, so that crew has no shifts.
QList<QDate> CrewStartsOf(const std::array<QString, 8> &startKeys, int count);
