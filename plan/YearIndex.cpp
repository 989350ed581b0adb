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
#include <string>
#include <string_view>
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

// Asks the processor to fetch what is read a few steps later: the names are read in the order of
// the index, not in the order they lie in memory, and with many events waiting for each of them
// would be much of making the index (the benchmark's year_switch cases).
void Prefetch(const QChar *text)
{
    __builtin_prefetch(text);
}

// Whether the collator's sort keys order texts as its compare does. Qt makes the C locale's key
// of the text's UTF-8 bytes, keeping the case even where the collator ignores it (and comparing
// code points where its compare takes UTF-16 units); there the texts are compared as that
// collator compares them (ComparedUnits).
bool KeysOrderAsCompare(const QCollator &collator)
{
    return collator.locale().language() != QLocale::C;
}

// The C locale's collator compares texts unit by unit; ignoring case, it folds each unit's case
// with no more context than the unit before it: a second half of a surrogate pair after a first
// half folds as the whole code point, any other unit as itself. ComparedUnits writes the units as
// that collator compares them, so that two texts compare as these do, by value, then by length.
void ComparedUnits(QStringView text, Qt::CaseSensitivity cs, std::u32string &out)
{
    if (cs == Qt::CaseSensitive) {
        out.append(text.utf16(), text.utf16() + text.size());
        return;
    }
    char16_t last = 0;
    for (const QChar unit : text) {
        const char16_t ch = unit.unicode();
        if (ch < 0x80) { // ASCII folds to itself, A-Z to a-z, whatever came before
            out.push_back(ch >= u'A' && ch <= u'Z' ? char32_t(ch + 32) : char32_t(ch));
            last = ch;
            continue;
        }
        char32_t code = ch;
        if (QChar::isLowSurrogate(ch) && QChar::isHighSurrogate(last))
            code = QChar::surrogateToUcs4(last, ch);
        last = ch;
        out.push_back(QChar::toCaseFolded(code));
    }
}

// Sorts the runs of an index (entries with the same thirteen digits, so the same date, flag and
// group) by their names in the collator's order. The digits the entries share order no two of
// them, in any collation: the names alone decide. Its room is reused from run to run.
class RunSorter
{
public:
    explicit RunSorter(const QCollator &collator) : m_collator(collator), m_byKeys(KeysOrderAsCompare(collator)) {}

    // Sorts first .. last - 1; `nameOf(entry)` gives an entry's name.
    template<typename NameOf>
    void Sort(PlacedEntry *first, PlacedEntry *last, const NameOf &nameOf)
    {
        const size_t count = size_t(last - first);
        if (!m_byKeys)
            SortByUnits(first, count, nameOf);
        else if (count <= ShortRun)
            std::sort(first, last, [&](const PlacedEntry &a, const PlacedEntry &b) { return m_collator.compare(nameOf(a), nameOf(b)) < 0; });
        else
            SortByKeys(first, count, nameOf);
    }

private:
    // A short run is cheaper to compare directly than to make sort keys for.
    static constexpr size_t ShortRun = 16;

    // The C locale: each name's compared units made once, then compared as plain numbers.
    template<typename NameOf>
    void SortByUnits(PlacedEntry *first, size_t count, const NameOf &nameOf)
    {
        m_units.clear();
        m_spans.resize(count);
        for (size_t i = 0; i < count; ++i) {
            if (i + 4 < count)
                Prefetch(nameOf(first[i + 4]).data());
            const size_t from = m_units.size();
            ComparedUnits(nameOf(first[i]), m_collator.caseSensitivity(), m_units);
            m_spans[i] = {from, m_units.size() - from};
        }
        const std::u32string_view all(m_units);
        PermuteBy(first, count, [&](quint32 a, quint32 b) {
            return all.substr(m_spans[a].first, m_spans[a].second) < all.substr(m_spans[b].first, m_spans[b].second);
        });
    }

    // Each name's sort key made once: the keys compare in exactly the collator's order, so the
    // n log n comparisons are byte compares.
    template<typename NameOf>
    void SortByKeys(PlacedEntry *first, size_t count, const NameOf &nameOf)
    {
        m_keys.clear();
        for (size_t i = 0; i < count; ++i)
            m_keys.push_back(m_collator.sortKey(nameOf(first[i]).toString()));
        PermuteBy(first, count, [&](quint32 a, quint32 b) { return m_keys[a].compare(m_keys[b]) < 0; });
    }

    // Puts the entries in the order `less` gives their places 0 .. count - 1.
    template<typename Less>
    void PermuteBy(PlacedEntry *first, size_t count, const Less &less)
    {
        m_order.resize(count);
        std::iota(m_order.begin(), m_order.end(), quint32(0));
        std::sort(m_order.begin(), m_order.end(), less);
        m_sorted.clear();
        for (quint32 i : m_order)
            m_sorted.push_back(first[i]);
        std::copy(m_sorted.begin(), m_sorted.end(), first);
    }

    const QCollator &m_collator;
    const bool m_byKeys;
    std::u32string m_units;
    std::vector<std::pair<size_t, size_t>> m_spans; // per entry: where its units start, how many
    std::vector<QCollatorSortKey> m_keys;
    std::vector<quint32> m_order;
    std::vector<PlacedEntry> m_sorted;
};

// "yyyymmdd" + flag + group + name, in one allocation.
QString MakeEntry(const QString &key, bool free, int group, QStringView name)
{
    QString entry;
    entry.reserve(key.size() + 5 + name.size());
    entry.append(key);
    AppendFlagAndGroup(entry, free, group);
    entry.append(name);
    return entry;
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
    const quint32 order = quint32(date.Month) << 20 | quint32(date.Day) << 15 | quint32((free ? 10000 : 0) + egNo);
    m_placed.push_back({order, quint32(m_names.size()), quint32(name.size())});
    m_names.append(name);
}

void YearIndexBuilder::Sort()
{
    // The entries are sorted by their digits as one number, then each run of equal digits by the
    // names.
    std::sort(m_placed.begin(), m_placed.end(), [](const PlacedEntry &a, const PlacedEntry &b) { return a.Order < b.Order; });
    const auto nameOf = [this](const PlacedEntry &p) { return QStringView(m_names).mid(p.NameAt, p.NameSize); };
    RunSorter sorter(m_collator);
    for (size_t first = 0; first < m_placed.size();) {
        size_t last = first + 1;
        while (last < m_placed.size() && m_placed[last].Order == m_placed[first].Order)
            ++last;
        if (last - first > 1)
            sorter.Sort(m_placed.data() + first, m_placed.data() + last, nameOf);
        first = last;
    }
}

YearIndex YearIndexBuilder::Finish() &&
{
    // Each key is the shared text of its day, so keys and entries are parallel and sorted alike.
    // Each entry's text is made straight into its place.
    Sort();
    m_index.DayEntries.reserve(qsizetype(m_placed.size()));
    m_index.DayKeys.reserve(qsizetype(m_placed.size()));
    for (size_t i = 0; i < m_placed.size(); ++i) {
        if (i + 8 < m_placed.size())
            Prefetch(m_names.constData() + m_placed[i + 8].NameAt);
        const PlacedEntry &p = m_placed[i];
        const QString &key = m_keys.Of(p.Month(), p.Day());
        m_index.DayEntries.append(MakeEntry(key, p.Free(), p.Group(), QStringView(m_names).mid(p.NameAt, p.NameSize)));
        m_index.DayKeys.append(key);
    }
    m_placed.clear();
    m_names.clear();
    return std::move(m_index);
}

DayEntryList YearIndexBuilder::FinishEntries() &&
{
    Sort();
    auto compact = std::make_shared<DayEntryList::Compact>();
    compact->Year = m_index.Year;
    compact->Names = std::move(m_names);
    compact->Entries = std::move(m_placed);
    DayEntryList entries;
    entries.m_compact = std::move(compact);
    return entries;
}

int DayEntryList::DateAt(qsizetype i) const
{
    if (m_compact) {
        const PlacedEntry &p = m_compact->Entries[size_t(i)];
        return m_compact->Year * 10000 + p.Month() * 100 + p.Day();
    }
    const QString &entry = m_list.at(i);
    int date = 0;
    for (qsizetype c = 0; c < 8 && c < entry.size(); ++c)
        date = date * 10 + (entry.at(c).unicode() - u'0');
    return date;
}

bool DayEntryList::FreeAt(qsizetype i) const
{
    if (m_compact)
        return m_compact->Entries[size_t(i)].Free();
    const QString &entry = m_list.at(i);
    return entry.size() > 8 && entry.at(8) == u'1';
}

QStringView DayEntryList::NameAt(qsizetype i) const
{
    if (m_compact) {
        const PlacedEntry &p = m_compact->Entries[size_t(i)];
        return QStringView(m_compact->Names).mid(p.NameAt, p.NameSize);
    }
    return QStringView(m_list.at(i)).mid(13);
}

QString DayEntryList::At(qsizetype i) const
{
    if (!m_compact)
        return m_list.at(i);
    const PlacedEntry &p = m_compact->Entries[size_t(i)];
    return MakeEntry(MakeDateKey(p.Day(), p.Month(), m_compact->Year).value_or(QString()), p.Free(), p.Group(), NameAt(i));
}

QStringList DayEntryList::toList() const
{
    if (!m_compact)
        return m_list;
    QStringList entries;
    entries.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        entries.append(At(i));
    return entries;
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
        index.DayKeys.append(key);
        index.DayEntries.append(MakeEntry(key, free, row.Group, NameOf(row)));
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
        throw TlError(u"YearOutside"_s, u"The year %1 is outside the calendar: choose a year from 1 to 9999."_s,
                      {QString::number(year)});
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
    // digits 0..9 so; they are compared as they are, without the collator, whose comparisons
    // would weigh on every paint (sheet_paint). The search takes the same steps and finds the
    // same entry.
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
