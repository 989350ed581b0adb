// The year index of day events: DayKeys and DayEntries, built once per shown year and searched
// per drawn day.
//
// A DayEntry is "yyyymmdd" + free flag "1"/"0" + group number in four digits + event name, e.g.
// "2024070100007Sommerfest" for a not work-free event of group 7 on 1 July 2024. The sheet reads
// the flag from character 9, the group from characters 10-13 and the name from character 14 on.

#include "Data.h"

#include "Errors.h"
#include "EventDates.h"

#include <QSqlError>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Day events first (Ea_no 1), periods after them; the walk stops at the first period.
const QString DayEventsSql = uR"(SELECT Ea_no, Et_no, Eg_no, Ev_from, Ev_to, Ev_name
FROM Events
ORDER BY Ea_no, Ev_from COLLATE NOCASE)"_s;

std::optional<int> IntOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    int number = 0;
    if (!TryStrToInt(value.toString(), number))
        return std::nullopt;
    return number;
}

// The group number with at least four digits, zero-padded after the sign: 7 -> "0007".
QString GroupText(int group)
{
    const QString digits = u"%1"_s.arg(qAbs(qint64(group)), 4, 10, QChar(u'0'));
    return group < 0 ? u"-"_s + digits : digits;
}

// Whether the first four characters of a DateKey name the year.
bool IsInYear(const QString &dateKey, int year)
{
    int keyYear = 0;
    return TryStrToInt(dateKey.left(4), keyYear) && keyYear == year;
}

} // namespace

void TMdlData::BuildYearIndex(int year)
{
    // Refused before anything changes, so the index of the year shown before stays intact.
    if (year < 1 || year > 9999)
        throw TlError(u"The year %1 is outside the calendar: choose a year from 1 to 9999."_s.arg(year));

    OpenPeriods(year);
    Easter = CalcEaster(year);
    DayEntries.clear();
    DayKeys.clear();

    QSqlQuery events(Database());
    events.setForwardOnly(true);
    if (!events.exec(DayEventsSql))
        throw TlError(events.lastError().text());

    QStringList keys;
    QStringList entries;
    while (events.next()) {
        const std::optional<int> eaNo = IntOf(events.value(0));
        if (!eaNo)
            continue; // no event art: neither a day event nor a period
        if (*eaNo >= 2)
            break;
        const std::optional<int> etNo = IntOf(events.value(1));
        const std::optional<int> egNo = IntOf(events.value(2));
        if (!etNo || !egNo)
            continue;
        const std::optional<QString> dateKey =
            CalcEventDate(year, *etNo, events.value(3).toString(), events.value(4).toString(), Easter);
        if (!dateKey || !IsInYear(*dateKey, year))
            continue; // no date this year, another year's one-off date, an offset across the year's end
        const QString flag = IsGroupFree(*egNo) ? u"1"_s : u"0"_s;
        entries.append(*dateKey + flag + GroupText(*egNo) + events.value(5).toString());
        keys.append(*dateKey);
    }

    // Each entry begins with its key, so sorting both puts each day's block at the same positions.
    const auto byCollator = [this](const QString &a, const QString &b) { return m_collator.compare(a, b) < 0; };
    std::sort(keys.begin(), keys.end(), byCollator);
    std::sort(entries.begin(), entries.end(), byCollator);
    DayKeys = keys;
    DayEntries = entries;
}

// Binary search that ends at the first probe hitting the key; when several events share the day,
// which of them that is depends on where the day's block lies in the index.
QString TMdlData::GetDayEntry(const QString &dateKey) const
{
    qsizetype lo = 0;
    qsizetype hi = DayKeys.size() - 1;
    while (lo <= hi) {
        const qsizetype mid = (lo + hi) / 2;
        const int order = m_collator.compare(DayKeys.at(mid), dateKey);
        if (order < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (order == 0)
                return mid < DayEntries.size() ? DayEntries.at(mid) : QString();
        }
    }
    return QString();
}
