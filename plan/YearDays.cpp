/*
 * Builds the year by merging four sources day by day: the event index, the periods, each crew's
 * rotation and the stored changes. ComputeYear first rotates all crews for all twelve months and
 * indexes the changes by day and crew, then walks the dates once. For each day it takes the events
 * from a cursor that only moves forward, fills every crew's planned shift and lays a stored change
 * over it. The remaining functions prepare start dates for that computation or read its result.
 */
#include "YearDays.h"

#include "DateKeys.h"
#include "Errors.h"

#include <QHash>
#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// The day events of one date, taken from the year index: the entries of a date lie together, in
// date order, so the year is computed by walking the index once alongside its days.
// DayEntry layout: DateKey (1-8), free flag (9), group (10-13), name (14 on).
class DayEventsCursor
{
public:
    explicit DayEventsCursor(const DayEntryList &entries) : m_entries(entries), m_count(entries.size()) {}

    // The entries in index order and whether any of them is work-free, for the date `date`
    // (yyyymmdd); the dates must be asked for in rising order.
    void Take(int date, EntryRun &entries, bool &workFree)
    {
        workFree = false;
        // Entries before the asked date are passed over for good, so asking for an earlier date
        // later would find nothing.
        while (m_next < m_count && m_entries.DateAt(m_next) < date)
            ++m_next;
        const qsizetype from = m_next;
        for (; m_next < m_count && m_entries.DateAt(m_next) == date; ++m_next)
            workFree = workFree || m_entries.FreeAt(m_next);
        // A date without entries gets a default run, which holds no share of the list.
        entries = m_next > from ? EntryRun(m_entries, from, m_next - from) : EntryRun();
    }

private:
    // Held by reference, so the list must outlive the cursor.
    const DayEntryList &m_entries;
    const qsizetype m_count;
    qsizetype m_next = 0;
};

// Comparing the keys as texts orders them by date because yyyymmdd has a fixed width with the year
// first; both end days count as covered.
QStringList PeriodsCovering(const QList<NamedPeriod> &periods, const QString &dateKey)
{
    QStringList names;
    for (const NamedPeriod &period : periods)
        if (period.From <= dateKey && dateKey <= period.To)
            names << period.Name;
    return names;
}

// A start date that cannot be read leaves the crew without shifts rather than failing.
QDate StartOrNone(const QString &dateKey)
{
    try {
        return DateKeyToDate(dateKey);
    } catch (const TlError &) {
        return QDate();
    }
}

// Per crew and month (index 0 = January) the rotation of that month.
using CrewYear = std::array<CrewMonth, 12>;

// The result stays parallel to `starts`: a crew with an invalid start date still takes its place,
// so index c is always crew c + 1.
QList<CrewYear> RotateCrews(const QList<QDate> &starts, const ShiftPattern &pattern, int year)
{
    QList<CrewYear> result;
    for (const QDate &start : starts) {
        CrewYear months;
        for (int month = 1; month <= 12; ++month)
            months[month - 1] = RotateCrewMonth(pattern, start, year, month);
        result << months;
    }
    return result;
}

// Puts a change over the planned day: the kind worked instead (or none) and the reason.
void ApplyChange(CrewDay &shift, const DayChangeRow &change, const YearInputs &inputs)
{
    shift.Changed = true;
    shift.Note = change.Note;
    shift.Reason = change.Cr_no;
    for (const ChangeReasonRow &reason : inputs.Reasons) {
        if (reason.Cr_no != change.Cr_no)
            continue;
        shift.ReasonName = inputs.German ? reason.Name : reason.Name_e;
        shift.Mark = reason.Mark;
        shift.Absent = reason.Absent;
        // A reason that is no absence gives no credit, whatever its row holds.
        shift.Credit = reason.Absent ? reason.Credit : HoursCredit::None;
    }
    // The plan's code and times are dropped before the lookup, so a change without a kind, or with
    // one that is not in the list, leaves neither behind.
    shift.Actual.clear();
    shift.ChangedKind = change.Sa_no.value_or(0);
    // Starts as free so that a kind that is not found counts as not worked.
    bool free = true;
    shift.Times = {};
    for (const ShiftKindRow &kind : inputs.Kinds) {
        if (change.Sa_no && kind.Sa_no == *change.Sa_no) {
            shift.Actual = kind.Sa_kz;
            shift.ChangedName = kind.Sa_name;
            free = kind.Sa_frei;
            shift.Times = kind.Times;
        }
    }
    // An absence wins over the kind: with a working kind, Actual still shows its code, but the day
    // is not worked and loses its times.
    shift.Working = !shift.Absent && !free;
    if (!shift.Working)
        shift.Times = {};
}

} // namespace

QList<QDate> PlannedFreeDays(const YearDays &days, int crew, const DateRange &range)
{
    QList<QDate> free;
    // The crew number is checked before it is used as an index, so a crew outside the computed
    // ones gives an empty list.
    for (const YearDay &day : days.Days)
        if (day.Date >= range.From && day.Date <= range.To && crew >= 1 && crew <= day.Crews.size()
            && !day.Crews.at(crew - 1).PlannedWorking)
            free << day.Date;
    return free;
}

QList<QDate> CrewStartsOf(const std::array<QString, 8> &startKeys, int count)
{
    QList<QDate> starts;
    // A count of -1 gives no crews and 12 gives 8, so `at` below stays in range.
    const int crews = qBound(0, count, int(startKeys.size()));
    for (int crew = 0; crew < crews; ++crew)
        starts << StartOrNone(startKeys.at(crew));
    return starts;
}

EntryRun::EntryRun(const DayEntryList &entries, qsizetype from, qsizetype count)
    : m_all(entries), m_from(from), m_count(count)
{
    // Checked in debug builds only; callers must pass a run that lies within the list.
    Q_ASSERT(from >= 0 && count >= 0 && from + count <= entries.size());
}

QStringList EntryRun::toList() const
{
    QStringList entries;
    entries.reserve(m_count);
    for (qsizetype i = 0; i < m_count; ++i)
        entries.append(at(i));
    return entries;
}

QStringList YearDay::Events() const
{
    QStringList names;
    names.reserve(Entries.size());
    for (qsizetype i = 0; i < Entries.size(); ++i)
        names << Entries.NameAt(i).toString();
    return names;
}

QString YearDay::JoinedEvents(QStringView separator) const
{
    // Counts one separator more than is written, which only makes the reserved room slightly
    // larger.
    qsizetype size = 0;
    for (qsizetype i = 0; i < Entries.size(); ++i)
        size += Entries.NameAt(i).size() + separator.size();
    QString joined;
    joined.reserve(size);
    for (qsizetype i = 0; i < Entries.size(); ++i) {
        if (i > 0)
            joined.append(separator);
        joined.append(Entries.NameAt(i));
    }
    return joined;
}

YearDays ComputeYear(const YearInputs &inputs)
{
    const int year = inputs.Year;
    const ShiftPattern &pattern = inputs.Pattern;
    DayEventsCursor events(inputs.DayEntries);

    YearDays result;
    result.Year = year;
    // At most eight crews: the change keys below give each day eight places, and a ninth crew
    // would run into the next day's.
    const QList<QDate> starts = inputs.CrewStarts.mid(0, 8);
    result.Crews = int(starts.size());
    const QList<CrewYear> rotation = RotateCrews(starts, pattern, year);
    // The changes by day of the year (0-based) and crew.
    QHash<int, const DayChangeRow *> changes;
    for (const DayChangeRow &change : inputs.Changes) {
        // An unreadable key gives an invalid date, whose year 0 matches no year from 1 to 9999, so
        // the change is skipped.
        const QDate date = StartOrNone(change.DateKey);
        // 1 February is day 32, so crew 3 gets key 31 * 8 + 2 = 250. A second change for the same
        // day and crew replaces the first. The pointers refer into `inputs`, which outlives the
        // table.
        if (date.year() == year && change.Crew >= 1 && change.Crew <= result.Crews)
            changes.insert((date.dayOfYear() - 1) * 8 + change.Crew - 1, &change);
    }

    result.Days.reserve(QDate(year, 1, 1).daysInYear());
    for (QDate date(year, 1, 1); date.isValid() && date.year() == year; date = date.addDays(1)) {
        YearDay day;
        day.Crews.reserve(rotation.size());
        day.Date = date;
        day.DateKey = DayKeyOf(date);
        // 1 July 2024 becomes 20240701, the form DateAt compares with. The rising loop keeps the
        // order the cursor needs.
        events.Take(date.year() * 10000 + date.month() * 100 + date.day(), day.Entries, day.WorkFree);
        day.Periods = PeriodsCovering(inputs.Periods, day.DateKey);
        for (qsizetype c = 0; c < rotation.size(); ++c) {
            const CrewMonth &month = rotation.at(c).at(date.month() - 1);
            CrewDay shift;
            // A month without a code or entry for the day falls back to an empty code and entry
            // -1, which the next test treats as not working.
            shift.Code = month.Codes.value(date.day() - 1);
            shift.Entry = month.Entries.value(date.day() - 1, -1);
            // The free flags are texts: only exactly "false" makes a working day, and any other
            // text counts as free.
            shift.Working = shift.Entry >= 0 && shift.Entry < pattern.ShiftFree.size()
                            && pattern.ShiftFree.at(shift.Entry) == u"false";
            shift.Actual = shift.Code;
            if (shift.Working)
                shift.Times = inputs.EntryTimes.value(shift.Entry);
            // The plan must be saved before ApplyChange, which overwrites Working and Times;
            // PlannedFreeDays relies on the saved value.
            shift.PlannedWorking = shift.Working;
            shift.PlannedTimes = shift.Times;
            if (const DayChangeRow *change = changes.value((date.dayOfYear() - 1) * 8 + int(c)))
                ApplyChange(shift, *change, inputs);
            day.Crews << shift;
        }
        result.Days << day;
    }
    return result;
}
