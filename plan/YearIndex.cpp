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
#include <QHash>
#include <QSqlError>
#include <algorithm>
#include <limits>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// The day events (Ea_no below 2) in stored order: the entries are sorted afterwards, so the rows
// are read straight through the table rather than through an index, one table lookup each. The
// texts are read capped: the name to its 50 characters, the dates to one more than their 8, so
// that a date too long is still seen as such.
const QString DayEventsSql = uR"(SELECT Ea_no, Et_no, Eg_no, substr(Ev_from, 1, 9), substr(Ev_to, 1, 9), substr(Ev_name, 1, 50)
FROM Events
WHERE Ea_no < 2)"_s;

std::optional<int> IntOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        const qlonglong number = value.toLongLong();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(number);
    }
    int number = 0;
    if (!TryStrToInt(value.toString(), number))
        return std::nullopt;
    return number;
}

// The free flag and the group number 0..9999 in four digits: a not work-free group 7 gives
// "00007". Written digit by digit: this runs once per event of every year switch.
void AppendFlagAndGroup(QString &entry, bool free, int group)
{
    const char16_t digits[5] = {free ? u'1' : u'0', char16_t(u'0' + group / 1000), char16_t(u'0' + group / 100 % 10),
                                char16_t(u'0' + group / 10 % 10), char16_t(u'0' + group % 10)};
    entry.append(QStringView(digits, 5));
}

// Sorts a run of entries in the collator's order. A long run has each entry's sort key made once,
// and the keys compare in exactly the collator's order, so its n log n comparisons are byte
// compares; a short one is cheaper to compare directly.
void SortRunByCollator(QStringList::iterator first, QStringList::iterator last, const QCollator &collator)
{
    constexpr qsizetype ShortRun = 16;
    if (last - first <= ShortRun) {
        std::sort(first, last, [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        return;
    }
    struct Keyed
    {
        QCollatorSortKey Key;
        QString Entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(last - first));
    for (auto it = first; it != last; ++it)
        keyed.push_back({collator.sortKey(*it), std::move(*it)});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) { return a.Key.compare(b.Key) < 0; });
    for (Keyed &k : keyed)
        *first++ = std::move(k.Entry);
}

// Sorts the entries in the collator's order. Every entry starts with thirteen digits (date key,
// flag, group); digits collate in their numeric order and never join with a neighbour, so two
// entries whose digits differ are in the order of their digits, compared as plain text, and only
// entries with the same thirteen digits need the collator.
void SortByCollator(QStringList &entries, const QCollator &collator)
{
    constexpr qsizetype Digits = 13;
    const auto digitsOf = [](const QString &entry) { return QStringView(entry).left(Digits); };
    std::sort(entries.begin(), entries.end(),
              [&](const QString &a, const QString &b) { return digitsOf(a) < digitsOf(b); });
    for (auto first = entries.begin(); first != entries.end();) {
        auto last = first + 1;
        while (last != entries.end() && digitsOf(*last) == digitsOf(*first))
            ++last;
        if (last - first > 1)
            SortRunByCollator(first, last, collator);
        first = last;
    }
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
    const QStringView key(dateKey);
    const int keyYear = key.left(4).toInt();
    return keyYear == year && QDate::isValid(keyYear, key.mid(4, 2).toInt(), key.mid(6, 2).toInt());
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
    ++YearIndexBuilds;

    QSqlQuery events(Database());
    events.setForwardOnly(true);
    if (!events.exec(DayEventsSql))
        throw TlError(DatabaseMessage(events.lastError()));

    // The groups' free flags, read once: the events refer to a handful of groups.
    const QHash<int, GroupLook> groups = GroupLooks();

    QStringList entries;
    while (events.next()) {
        const std::optional<int> eaNo = IntOf(events.value(0));
        if (!eaNo || *eaNo >= 2)
            continue; // no event art, or a period
        const std::optional<int> etNo = IntOf(events.value(1));
        const std::optional<int> egNo = IntOf(events.value(2));
        if (!etNo || !egNo || *egNo < 0 || *egNo > 9999)
            continue; // a group beyond 0..9999 would not fit its four characters of the entry
        const std::optional<QString> dateKey =
            CalcEventDate(year, *etNo, events.value(3).toString(), events.value(4).toString(), Easter);
        if (!dateKey || !IsDateKeyInYear(*dateKey, year))
            continue; // no date this year, another year's one-off date, an offset across the year's end,
                      // a one-off date that is no date
        const QString name = events.value(5).toString();
        QString entry;
        entry.reserve(13 + name.size());
        entry.append(*dateKey);
        AppendFlagAndGroup(entry, groups.value(*egNo).Free, *egNo);
        entry.append(name);
        entries.append(std::move(entry));
    }

    // Only the entries are sorted; each key is then taken from its entry, so the two lists are
    // parallel by construction. As every entry begins with its eight-digit key, the keys come out
    // sorted too.
    SortByCollator(entries, m_collator);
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
