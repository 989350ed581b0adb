/*
 * Works out a calendar year day by day: event names, whether the day is work-free, the named
 * periods over it and each crew's shift. ComputeYear first gathers the events by date key, the
 * periods and the crews' monthly rotations, then walks the dates and looks each one up there.
 * DayKeyOf must therefore give the same eight characters that the day entries and periods carry.
 */
#include "YearDays.h"

#include "Data.h"
#include "Errors.h"
#include "NamedPeriods.h"
#include "Settings.h"
#include "ShiftModel.h"

#include <QHash>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

struct DayEvents
{
    QStringList Names; // in index order
    bool WorkFree = false;
};

// DayEntry layout: DateKey (1-8), free flag (9), group (10-13), name (14 on).
QHash<QString, DayEvents> DayEventsByKey(const TMdlData &data)
{
    QHash<QString, DayEvents> days;
    // Several events on one date gather under one key; the size checks keep at() within
    // DayEntries.
    for (qsizetype i = 0; i < data.DayKeys.size() && i < data.DayEntries.size(); ++i) {
        const QString &entry = data.DayEntries.at(i);
        DayEvents &day = days[entry.left(8)];
        day.Names << entry.mid(13);
        // One free event makes the whole day work-free, whatever the order of its entries.
        day.WorkFree = day.WorkFree || entry.mid(8, 1) == u"1";
    }
    return days;
}

// Both end days count. Comparing text gives date order because keys are zero-padded, year first:
// "20240131" sorts before "20240201".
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

QList<CrewYear> RotateCrews(const SettingsData &settings, const ShiftPattern &pattern, int crews, int year)
{
    QList<CrewYear> result;
    for (int crew = 0; crew < crews; ++crew) {
        // The at() needs crews to be no more than the size of SS, which ComputeYear's bound
        // ensures.
        const QDate start = StartOrNone(settings.SS.at(crew));
        CrewYear months;
        for (int month = 1; month <= 12; ++month)
            months[month - 1] = RotateCrewMonth(pattern, start, year, month);
        result << months;
    }
    return result;
}

} // namespace

QString DayKeyOf(const QDate &date)
{
    const QChar zero(u'0');
    return u"%1%2%3"_s.arg(date.year(), 4, 10, zero).arg(date.month(), 2, 10, zero).arg(date.day(), 2, 10, zero);
}

YearDays ComputeYear(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year)
{
    data.BuildYearIndex(year);
    const QHash<QString, DayEvents> events = DayEventsByKey(data);
    const QList<NamedPeriod> periods = NamedPeriodsOfYear(data, year);

    YearDays result;
    result.Year = year;
    // A count of 5 with 4 start dates gives 4 crews; a negative count gives none.
    result.Crews = qBound(0, settings.ShiftCnt, int(settings.SS.size()));
    const QList<CrewYear> rotation = RotateCrews(settings, pattern, result.Crews, year);

    // A year without a valid 1 January, such as 0, gives no days.
    for (QDate date(year, 1, 1); date.isValid() && date.year() == year; date = date.addDays(1)) {
        YearDay day;
        day.Date = date;
        day.DateKey = DayKeyOf(date);
        const DayEvents dayEvents = events.value(day.DateKey);
        day.Events = dayEvents.Names;
        day.WorkFree = dayEvents.WorkFree;
        day.Periods = PeriodsCovering(periods, day.DateKey);
        for (const CrewYear &crew : rotation) {
            const CrewMonth &month = crew.at(date.month() - 1);
            CrewDay shift;
            shift.Code = month.Codes.value(date.day() - 1);
            shift.Entry = month.Entries.value(date.day() - 1, -1);
            // A missing entry is -1 and fails the range check; a kind whose text is not exactly
            // "false" also counts as not working.
            shift.Working = shift.Entry >= 0 && shift.Entry < pattern.ShiftFree.size()
                            && pattern.ShiftFree.at(shift.Entry) == u"false";
            day.Crews << shift;
        }
        result.Days << day;
    }
    return result;
}
