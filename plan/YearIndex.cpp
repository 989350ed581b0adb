// The year index of day events: DayKeys and DayEntries, built once per shown year and searched
// per drawn day.
//
// A DayEntry is "yyyymmdd" + free flag "1"/"0" + group number in four digits + event name, e.g.
// "2024070100007Sommerfest" for a not work-free event of group 7 on 1 July 2024. The sheet reads
// the flag from character 9, the group from characters 10-13 and the name from character 14 on.

#include "YearIndex.h"

#include "Errors.h"
#include "EventDates.h"

#include <QCollatorSortKey>
#include <QDate>
#include <algorithm>
#include <numeric>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// The free flag and the group number 0..9999 in four digits: a not work-free group 7 gives
// "00007". Written digit by digit: this runs once per event of every year switch.
void AppendFlagAndGroup(QString &entry, bool free, int group)
{
    const char16_t digits[5] = {free ? u'1' : u'0', char16_t(u'0' + group / 1000), char16_t(u'0' + group / 100 % 10),
                                char16_t(u'0' + group / 10 % 10), char16_t(u'0' + group % 10)};
    entry.append(QStringView(digits, 5));
}

// Appends the key of the next entry. The entries of one day are neighbours, so they share one
// text: a year holds at most 366 key texts (at 100k events instead of 70,000, about 3 MB).
void AppendDayKey(QStringList &keys, QStringView key)
{
    if (!keys.isEmpty() && keys.constLast() == key)
        keys.append(keys.constLast());
    else
        keys.append(key.toString());
}

// Whether the collator's sort keys order texts as its compare does. Qt makes the C locale's key
// of the text's UTF-8 bytes, keeping the case even where the collator ignores it (and comparing
// code points where its compare takes UTF-16 units); there the texts are compared directly, which
// in that locale is a plain comparison, as fast as the keys would be.
bool KeysOrderAsCompare(const QCollator &collator)
{
    return collator.locale().language() != QLocale::C;
}

// Sorts a run of entries in the collator's order. A long run has each entry's sort key made once,
// and the keys compare in exactly the collator's order, so its n log n comparisons are byte
// compares; a short one is cheaper to compare directly.
void SortRunByCollator(QStringList::iterator first, QStringList::iterator last, const QCollator &collator)
{
    constexpr qsizetype ShortRun = 16;
    if (last - first <= ShortRun || !KeysOrderAsCompare(collator)) {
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

YearIndexBuilder::YearIndexBuilder(int year, const QHash<int, GroupLook> &groups, const QCollator &collator,
                                   qsizetype expected)
    : m_groups(groups), m_collator(collator)
{
    CheckIndexYear(year);
    m_index.Year = year;
    m_index.Easter = CalcEaster(year);
    m_entries.reserve(expected);
}

std::optional<QString> YearIndexBuilder::PlaceOf(int eaNo, int etNo, int egNo, const QString &evFrom,
                                                 const QString &evTo) const
{
    if (eaNo >= 2 || egNo < 0 || egNo > 9999)
        return std::nullopt; // a period, or a group beyond 0..9999 that would not fit its four characters
    std::optional<QString> dateKey = CalcEventDate(m_index.Year, etNo, evFrom, evTo, m_index.Easter);
    if (!dateKey || !IsDateKeyInYear(*dateKey, m_index.Year))
        return std::nullopt; // no date this year, another year's one-off date, an offset across the
                             // year's end, a one-off date that is no date
    return dateKey;
}

void YearIndexBuilder::Add(const QString &dateKey, int egNo, const QString &name)
{
    QString entry;
    entry.reserve(13 + name.size());
    entry.append(dateKey);
    AppendFlagAndGroup(entry, m_groups.value(egNo).Free, egNo);
    entry.append(name);
    m_entries.append(std::move(entry));
}

YearIndex YearIndexBuilder::Finish() &&
{
    // Only the entries are sorted; each key is then taken from its entry, so the two lists are
    // parallel by construction. As every entry begins with its eight-digit key, the keys come out
    // sorted too.
    SortByCollator(m_entries, m_collator);
    m_index.DayKeys.reserve(m_entries.size());
    for (const QString &entry : std::as_const(m_entries))
        AppendDayKey(m_index.DayKeys, QStringView(entry).left(8));
    m_index.DayEntries = std::move(m_entries);
    return std::move(m_index);
}

void DayEventTable::Add(int eaNo, int etNo, int egNo, const QString &evFrom, const QString &evTo, const QString &name)
{
    if (eaNo >= 2 || egNo < 0 || egNo > 9999)
        return;
    const EventTiming timing = ReadEventTiming(etNo, evFrom, evTo);
    if (timing.Kind == 0)
        return;
    m_rows.push_back({timing, egNo, quint32(m_names.size()), quint32(name.size()), 0});
    m_names.append(name);
    m_ranked = false;
}

// Every name's place in the collator's order: the names sorted once (by their sort keys where
// those order as the collator does), equal names given the same place. Within a day, flag and
// group an index orders its entries by the names alone, so this order is theirs.
void DayEventTable::Rank(const QCollator &collator)
{
    std::vector<quint32> order(m_rows.size());
    std::iota(order.begin(), order.end(), quint32(0));
    // `same(a, b)`: rows a and b, neighbours in `order`, have names the collator finds equal.
    const auto assignRanks = [&](const auto &same) {
        quint32 rank = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            if (i > 0 && !same(order[i - 1], order[i]))
                ++rank;
            m_rows[order[i]].Rank = rank;
        }
    };
    if (KeysOrderAsCompare(collator)) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(m_rows.size());
        for (const Row &row : m_rows)
            keys.push_back(collator.sortKey(NameOf(row).toString()));
        std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return keys[a].compare(keys[b]) < 0; });
        assignRanks([&](quint32 a, quint32 b) { return keys[a].compare(keys[b]) == 0; });
    } else {
        const auto compare = [&](quint32 a, quint32 b) { return collator.compare(NameOf(m_rows[a]), NameOf(m_rows[b])); };
        std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return compare(a, b) < 0; });
        assignRanks([&](quint32 a, quint32 b) { return compare(a, b) == 0; });
    }
    m_ranked = true;
}

YearIndex DayEventTable::IndexOf(int year, const QHash<int, GroupLook> &groups, const QCollator &collator)
{
    CheckIndexYear(year);
    if (!m_ranked)
        Rank(collator);
    YearIndex index;
    index.Year = year;
    index.Easter = CalcEaster(year);

    // The events with a day in the year, in the order of their entries: the thirteen digits
    // (date, flag, group) as numbers, then the name's place, packed into one number to sort by:
    // month 4 bits, day 5, flag and group 15 (10000 * flag + group), rank 32.
    struct Placed
    {
        quint64 Order = 0;
        quint32 Row = 0;
    };
    std::vector<Placed> placed;
    placed.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows[i];
        const std::optional<CalDate> date = TimingDate(row.Timing, year, index.Easter);
        if (!date || date->Year != year)
            continue; // no date this year, another year's one-off date, an offset across the year's end
        const quint64 flagAndGroup = (groups.value(row.Group).Free ? 10000 : 0) + row.Group;
        const quint64 order = quint64(date->Month) << 52 | quint64(date->Day) << 47 | flagAndGroup << 32 | row.Rank;
        placed.push_back({order, quint32(i)});
    }
    std::sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) { return a.Order < b.Order; });

    index.DayEntries.reserve(qsizetype(placed.size()));
    index.DayKeys.reserve(qsizetype(placed.size()));
    for (const Placed &p : placed) {
        const Row &row = m_rows[p.Row];
        const int month = int(p.Order >> 52);
        const int day = int(p.Order >> 47 & 31);
        const bool free = (p.Order >> 32 & 0x7fff) >= 10000;
        const std::optional<QString> key = MakeDateKey(day, month, year);
        if (!key)
            continue; // not reached: a date of the year 1..9999 always has its key
        QString entry;
        entry.reserve(13 + row.NameSize);
        entry.append(*key);
        AppendFlagAndGroup(entry, free, row.Group);
        entry.append(NameOf(row));
        AppendDayKey(index.DayKeys, *key);
        index.DayEntries.append(std::move(entry));
    }
    return index;
}

YearIndex MakeYearIndex(int year, const QList<EventRow> &dayEvents, const QHash<int, GroupLook> &groups,
                        const QCollator &collator)
{
    YearIndexBuilder builder(year, groups, collator, dayEvents.size());
    for (const EventRow &event : dayEvents)
        if (const std::optional<QString> key = builder.PlaceOf(event.Ea_no, event.Et_no, event.Eg_no, event.Ev_from, event.Ev_to))
            builder.Add(*key, event.Eg_no, event.Ev_name);
    return std::move(builder).Finish();
}

void CheckIndexYear(int year)
{
    if (year < 1 || year > 9999)
        throw TlError(u"The year %1 is outside the calendar: choose a year from 1 to 9999."_s.arg(year));
}

// Binary search that ends at the first probe hitting the key; when several events share the day,
// which of them that is depends on where the day's block lies in the index.
QString FindDayEntry(const QStringList &dayKeys, const QStringList &dayEntries, const QString &dateKey,
                     const QCollator &collator)
{
    qsizetype lo = 0;
    qsizetype hi = dayKeys.size() - 1;
    while (lo <= hi) {
        const qsizetype mid = (lo + hi) / 2;
        const int order = collator.compare(dayKeys.at(mid), dateKey);
        if (order < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (order == 0)
                return mid < dayEntries.size() ? dayEntries.at(mid) : QString();
        }
    }
    return QString();
}
