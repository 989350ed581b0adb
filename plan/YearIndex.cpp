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
#include <cstring>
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

// Whether the collator's sort keys order texts as its compare does. Qt makes the C locale's key
// of the text's UTF-8 bytes, keeping the case even where the collator ignores it (and comparing
// code points where its compare takes UTF-16 units); there the texts are compared directly, which
// in that locale is a plain comparison, as fast as the keys would be.
bool KeysOrderAsCompare(const QCollator &collator)
{
    return collator.locale().language() != QLocale::C;
}

// collator.compare(a, b) of two entries of one run (the same thirteen digits) for the C locale's
// collator, which compares the texts unit by unit, each unit's case folded with no more context
// than the unit before it (the first half of a surrogate pair). Where the two agree unit for unit,
// they fold alike, so the comparison can start at the unit before the first that differs: the
// digits and often a long start of the names need not be folded on every comparison.
int CompareInCLocale(QStringView a, QStringView b, const QCollator &collator)
{
    // The entries of a run share their thirteen digits, which are never the second half of a
    // surrogate pair; four units are compared at a time while they agree.
    constexpr qsizetype SharedDigits = 13;
    const qsizetype common = std::min(a.size(), b.size());
    qsizetype same = std::min(SharedDigits, common);
    while (same + 4 <= common && std::memcmp(a.utf16() + same, b.utf16() + same, 4 * sizeof(char16_t)) == 0)
        same += 4;
    while (same < common && a[same] == b[same])
        ++same;
    const qsizetype from = same > 0 ? same - 1 : 0;
    return collator.compare(a.mid(from), b.mid(from));
}

// Sorts a run of entries in the collator's order. A long run has each entry's sort key made once,
// and the keys compare in exactly the collator's order, so its n log n comparisons are byte
// compares; a short one is cheaper to compare directly.
void SortRunByCollator(QStringList::iterator first, QStringList::iterator last, const QCollator &collator)
{
    if (!KeysOrderAsCompare(collator)) {
        std::sort(first, last, [&](const QString &a, const QString &b) { return CompareInCLocale(a, b, collator) < 0; });
        return;
    }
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

} // namespace

const QString &DayKeyTexts::Of(int month, int day)
{
    QString &key = m_keys[(month - 1) * 31 + (day - 1)];
    if (key.isEmpty())
        key = MakeDateKey(day, month, m_year).value_or(QString());
    return key;
}

YearIndexBuilder::YearIndexBuilder(int year, const QHash<int, GroupLook> &groups, const QCollator &collator,
                                   qsizetype expected)
    : m_keys(year), m_groups(groups), m_collator(collator)
{
    CheckIndexYear(year);
    m_index.Year = year;
    m_index.Easter = CalcEaster(year);
    m_entries.reserve(expected);
    m_placed.reserve(size_t(expected));
}

std::optional<CalDate> YearIndexBuilder::DateOf(int eaNo, int etNo, int egNo, const QString &evFrom,
                                                const QString &evTo) const
{
    if (eaNo >= 2 || egNo < 0 || egNo > 9999)
        return std::nullopt; // a period, or a group beyond 0..9999 that would not fit its four characters
    const EventTiming timing = ReadEventTiming(etNo, evFrom, evTo);
    if (timing.Kind == 0)
        return std::nullopt; // texts that give no date (a one-off date that is no date among them)
    const std::optional<CalDate> date = TimingDate(timing, m_index.Year, m_index.Easter);
    if (!date || date->Year != m_index.Year)
        return std::nullopt; // no date this year, another year's one-off date, an offset across the year's end
    return date;
}

void YearIndexBuilder::Add(const CalDate &date, int egNo, QStringView name)
{
    const bool free = m_groups.value(egNo).Free;
    QString entry;
    entry.reserve(13 + name.size());
    entry.append(m_keys.Of(date.Month, date.Day));
    AppendFlagAndGroup(entry, free, egNo);
    entry.append(name);
    const quint32 order = quint32(date.Month) << 20 | quint32(date.Day) << 15 | quint32((free ? 10000 : 0) + egNo);
    m_placed.push_back({order, quint32(m_entries.size())});
    m_entries.append(std::move(entry));
}

YearIndex YearIndexBuilder::Finish() &&
{
    // The entries are sorted by their digits as one number, then each run of equal digits by the
    // collator (digits collate in their numeric order and never join with a neighbour, so only
    // entries with the same thirteen digits need it). Each key is the shared text of its day, so
    // keys and entries are parallel and sorted alike.
    std::sort(m_placed.begin(), m_placed.end(), [](const Placed &a, const Placed &b) { return a.Order < b.Order; });
    QStringList sorted;
    sorted.reserve(qsizetype(m_placed.size()));
    m_index.DayKeys.reserve(qsizetype(m_placed.size()));
    for (size_t first = 0; first < m_placed.size();) {
        size_t last = first + 1;
        while (last < m_placed.size() && m_placed[last].Order == m_placed[first].Order)
            ++last;
        const qsizetype runStart = sorted.size();
        for (size_t i = first; i < last; ++i)
            sorted.append(std::move(m_entries[m_placed[i].Entry]));
        if (last - first > 1)
            SortRunByCollator(sorted.begin() + runStart, sorted.end(), m_collator);
        const QString &key = m_keys.Of(int(m_placed[first].Order >> 20), int(m_placed[first].Order >> 15 & 31));
        for (size_t i = first; i < last; ++i)
            m_index.DayKeys.append(key);
        first = last;
    }
    m_entries.clear();
    m_index.DayEntries = std::move(sorted);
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

    DayKeyTexts keys(year);
    index.DayEntries.reserve(qsizetype(placed.size()));
    index.DayKeys.reserve(qsizetype(placed.size()));
    for (const Placed &p : placed) {
        const Row &row = m_rows[p.Row];
        const int month = int(p.Order >> 52);
        const int day = int(p.Order >> 47 & 31);
        const bool free = (p.Order >> 32 & 0x7fff) >= 10000;
        const QString &key = keys.Of(month, day);
        QString entry;
        entry.reserve(13 + row.NameSize);
        entry.append(key);
        AppendFlagAndGroup(entry, free, row.Group);
        entry.append(NameOf(row));
        index.DayKeys.append(key);
        index.DayEntries.append(std::move(entry));
    }
    return index;
}

YearIndex MakeYearIndex(int year, const QList<EventRow> &dayEvents, const QHash<int, GroupLook> &groups,
                        const QCollator &collator)
{
    YearIndexBuilder builder(year, groups, collator, dayEvents.size());
    for (const EventRow &event : dayEvents)
        if (const std::optional<CalDate> date = builder.DateOf(event.Ea_no, event.Et_no, event.Eg_no, event.Ev_from, event.Ev_to))
            builder.Add(*date, event.Eg_no, event.Ev_name);
    return std::move(builder).Finish();
}

void CheckIndexYear(int year)
{
    if (year < 1 || year > 9999)
        throw TlError(u"The year %1 is outside the calendar: choose a year from 1 to 9999."_s.arg(year));
}

namespace {

bool IsDigitKey(const QString &key)
{
    return key.size() == 8 && std::all_of(key.cbegin(), key.cend(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
}

} // namespace

// Binary search that ends at the first probe hitting the key; when several events share the day,
// which of them that is depends on where the day's block lies in the index.
QString FindDayEntry(const QStringList &dayKeys, const QStringList &dayEntries, const QString &dateKey,
                     const QCollator &collator)
{
    // Two keys of eight ASCII digits (every key the index makes) stand in the collator's order
    // exactly when they stand in the order of their characters, since every collation orders the
    // digits 0..9 so; they are compared as they are, without the collator, which took a twentieth
    // of a paint of the sheet. The search takes the same steps and finds the same entry.
    const bool digitKey = IsDigitKey(dateKey);
    qsizetype lo = 0;
    qsizetype hi = dayKeys.size() - 1;
    while (lo <= hi) {
        const qsizetype mid = (lo + hi) / 2;
        const QString &key = dayKeys.at(mid);
        const int order = digitKey && IsDigitKey(key) ? QStringView(key).compare(dateKey) : collator.compare(key, dateKey);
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
