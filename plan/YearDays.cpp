#include "YearDays.h"

#include "Data.h"
#include "Errors.h"
#include "NamedPeriods.h"
#include "Settings.h"
#include "ShiftModel.h"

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
    explicit DayEventsCursor(const TMdlData &data)
        : m_entries(data.DayEntries), m_count(std::min(data.DayKeys.size(), data.DayEntries.size()))
    {
    }

    // The names in index order and whether any of them is work-free, for the date `key`; the
    // dates must be asked for in rising order.
    void Take(QStringView key, QStringList &names, bool &workFree)
    {
        names.clear();
        workFree = false;
        while (m_next < m_count && QStringView(m_entries.at(m_next)).left(8) < key)
            ++m_next;
        for (; m_next < m_count && QStringView(m_entries.at(m_next)).left(8) == key; ++m_next) {
            const QStringView entry(m_entries.at(m_next));
            names << entry.mid(13).toString();
            workFree = workFree || entry.at(8) == u'1';
        }
    }

private:
    const QStringList &m_entries;
    const qsizetype m_count;
    qsizetype m_next = 0;
};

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
    DayEventsCursor events(data);
    const QList<NamedPeriod> periods = NamedPeriodsOfYear(data, year);

    YearDays result;
    result.Year = year;
    result.Crews = qBound(0, settings.ShiftCnt, int(settings.SS.size()));
    const QList<CrewYear> rotation = RotateCrews(settings, pattern, result.Crews, year);

    for (QDate date(year, 1, 1); date.isValid() && date.year() == year; date = date.addDays(1)) {
        YearDay day;
        day.Date = date;
        day.DateKey = DayKeyOf(date);
        events.Take(day.DateKey, day.Events, day.WorkFree);
        day.Periods = PeriodsCovering(periods, day.DateKey);
        for (const CrewYear &crew : rotation) {
            const CrewMonth &month = crew.at(date.month() - 1);
            CrewDay shift;
            shift.Code = month.Codes.value(date.day() - 1);
            shift.Entry = month.Entries.value(date.day() - 1, -1);
            shift.Working = shift.Entry >= 0 && shift.Entry < pattern.ShiftFree.size()
                            && pattern.ShiftFree.at(shift.Entry) == u"false";
            day.Crews << shift;
        }
        result.Days << day;
    }
    return result;
}
