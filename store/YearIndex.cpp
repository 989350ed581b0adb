// The year index of day events: DayKeys and DayEntries, built once per shown year and searched
// per drawn day.
//
// A DayEntry is "yyyymmdd" + free flag "1"/"0" + group number in four digits + event name, e.g.
// "2024070100007Sommerfest" for a not work-free event of group 7 on 1 July 2024. The sheet reads
// the flag from character 9, the group from characters 10-13 and the name from character 14 on.

#include "Data.h"

#include "Errors.h"
#include "EventDates.h"

#include <QDate>
#include <QSqlError>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Day events first (Ea_no 1), periods after them; the walk stops at the first period. The texts
// are read capped: the name to its 50 characters, the dates to one more than their 8, so that
// a date too long is still seen as such.
const QString DayEventsSql = uR"(SELECT Ea_no, Et_no, Eg_no, substr(Ev_from, 1, 9), substr(Ev_to, 1, 9), substr(Ev_name, 1, 50)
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

// The group number 0..9999 in four digits: 7 -> "0007".
QString GroupText(int group)
{
    return u"%1"_s.arg(group, 4, 10, QChar(u'0'));
}

// Whether a DateKey is exactly eight digits "yyyymmdd" that form a real date of the year. A
// stored one-off date is taken as it stands, so "202403", "20240305 " or "2024-03-05" come
// through here and are dropped: with them keys and entries would sort apart.
bool IsDateKeyInYear(const QString &dateKey, int year)
{
    if (dateKey.size() != 8)
        return false;
    for (const QChar c : dateKey)
        if (c < u'0' || c > u'9')
            return false;
    const int keyYear = dateKey.left(4).toInt();
    return keyYear == year && QDate::isValid(keyYear, dateKey.mid(4, 2).toInt(), dateKey.mid(6, 2).toInt());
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
        throw TlError(DatabaseMessage(events.lastError()));

    QStringList entries;
    while (events.next()) {
        const std::optional<int> eaNo = IntOf(events.value(0));
        if (!eaNo)
            continue; // no event art: neither a day event nor a period
        if (*eaNo >= 2)
            break;
        const std::optional<int> etNo = IntOf(events.value(1));
        const std::optional<int> egNo = IntOf(events.value(2));
        if (!etNo || !egNo || *egNo < 0 || *egNo > 9999)
            continue; // a group beyond 0..9999 would not fit its four characters of the entry
        const std::optional<QString> dateKey =
            CalcEventDate(year, *etNo, events.value(3).toString(), events.value(4).toString(), Easter);
        if (!dateKey || !IsDateKeyInYear(*dateKey, year))
            continue; // no date this year, another year's one-off date, an offset across the year's end,
                      // a one-off date that is no date
        const QString flag = IsGroupFree(*egNo) ? u"1"_s : u"0"_s;
        entries.append(*dateKey + flag + GroupText(*egNo) + events.value(5).toString());
    }

    // Only the entries are sorted; each key is then taken from its entry, so the two lists are
    // parallel by construction. As every entry begins with its eight-digit key, the keys come out
    // sorted too.
    const auto byCollator = [this](const QString &a, const QString &b) { return m_collator.compare(a, b) < 0; };
    std::sort(entries.begin(), entries.end(), byCollator);
    QStringList keys;
    keys.reserve(entries.size());
    for (const QString &entry : std::as_const(entries))
        keys.append(entry.left(8));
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
