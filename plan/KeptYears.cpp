/*
 * Holds recently computed years in short lists with the last used entry in front, so a hit moves
 * forward and the overflow falls off the end. Settle comes before the look-ups, so that nothing of
 * an older data version is found; on a miss the caller makes room, computes and hands the result
 * to a Keep method. The pointers and references returned point into these lists and hold only
 * until the list is changed again.
 */
#include "KeptYears.h"

namespace {

// Every field of YearDaysKey takes part, the pattern through its codes and free flags. A field
// added to the key must be compared here too, or a year computed from other inputs would count as
// a hit.
bool SameInputs(const YearDaysKey &a, const YearDaysKey &b)
{
    return a.Year == b.Year && a.German == b.German && a.CrewStarts == b.CrewStarts
           && a.Pattern.ShiftCodes == b.Pattern.ShiftCodes && a.Pattern.ShiftFree == b.Pattern.ShiftFree;
}

// Moves entry `at` to the front and returns it.
template <typename T>
T &ToFront(QList<T> &list, qsizetype at)
{
    if (at > 0)
        list.move(at, 0);
    return list.front();
}

template <typename T>
T &PutFront(QList<T> &list, T entry)
{
    // With a Capacity of 2, adding 2026 to [2025, 2024] gives three entries for a moment; the loop
    // then drops 2024.
    list.prepend(std::move(entry));
    while (list.size() > KeptYears::Capacity)
        list.removeLast();
    return list.front();
}

template <typename T>
void MakeRoom(QList<T> &list)
{
    // Stops one below Capacity, so the entry made next fits without a further removal.
    while (list.size() >= KeptYears::Capacity)
        list.removeLast();
}

} // namespace

void KeptYears::MakeRoomForIndex()
{
    while (m_indexes.size() >= Capacity) {
        // A computed year shares its index's entries: kept, it would keep the dropped index
        // alive beside the new one, three years' entries at once (session_memory).
        const int year = m_indexes.takeLast().Year;
        m_days.removeIf([year](const auto &kept) { return kept.first.Year == year; });
    }
}

void KeptYears::MakeRoomForDays()
{
    MakeRoom(m_days);
}

void KeptYears::Settle(const StoreVersion &version)
{
    if (version == m_version)
        return;
    m_version = version;
    // All five stores come from the same rows, so they are emptied together; one left out would
    // mix two versions.
    m_indexes.clear();
    m_days.clear();
    m_periods.clear();
    m_table.reset();
    m_allPeriods.reset();
}

DayEventTable &KeptYears::KeepTable(DayEventTable table)
{
    // An earlier table is destroyed here, and pointers to it end with it.
    m_table = std::make_unique<DayEventTable>(std::move(table));
    return *m_table;
}

const YearIndex *KeptYears::Index(int year)
{
    for (qsizetype i = 0; i < m_indexes.size(); ++i)
        if (m_indexes.at(i).Year == year)
            return &ToFront(m_indexes, i);
    return nullptr;
}

const YearDays *KeptYears::Days(const YearDaysKey &key)
{
    for (qsizetype i = 0; i < m_days.size(); ++i)
        if (SameInputs(m_days.at(i).first, key))
            return &ToFront(m_days, i).second;
    return nullptr;
}

const QList<PeriodRow> *KeptYears::Periods(int year)
{
    for (qsizetype i = 0; i < m_periods.size(); ++i)
        if (m_periods.at(i).first == year)
            return &ToFront(m_periods, i).second;
    return nullptr;
}

const YearIndex &KeptYears::Keep(YearIndex index)
{
    // An older entry of the same year goes first, so a year is never held twice and takes up one
    // place.
    for (qsizetype i = 0; i < m_indexes.size(); ++i)
        if (m_indexes.at(i).Year == index.Year) {
            m_indexes.removeAt(i);
            break;
        }
    return PutFront(m_indexes, std::move(index));
}

const YearDays &KeptYears::Keep(const YearDaysKey &key, YearDays days)
{
    for (qsizetype i = 0; i < m_days.size(); ++i)
        if (SameInputs(m_days.at(i).first, key)) {
            m_days.removeAt(i);
            break;
        }
    return PutFront(m_days, std::pair{key, std::move(days)}).second;
}

const QList<PeriodRow> &KeptYears::KeepPeriods(int year, QList<PeriodRow> periods)
{
    for (qsizetype i = 0; i < m_periods.size(); ++i)
        if (m_periods.at(i).first == year) {
            m_periods.removeAt(i);
            break;
        }
    return PutFront(m_periods, std::pair{year, std::move(periods)}).second;
}

const QList<StoredPeriod> &KeptYears::KeepAllPeriods(QList<StoredPeriod> periods)
{
    m_allPeriods = std::move(periods);
    return *m_allPeriods;
}
