#pragma once
// The years computed lately, kept for as long as what they were computed from stays the same: a
// year shown again, a day's tool tip or the figures of the shown year then cost a look-up instead
// of a pass over every event. What is kept belongs to one version of the stored data
// (StoreVersion, read by the store before each look-up); a computed year also to the inputs that
// do not come from the database (pattern, the crews' start dates, the language of the reasons).

#include "Rows.h"
#include "YearDays.h"
#include "YearIndex.h"

#include <QList>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <utility>

// Where the stored data stand: any change to the rows gives a different version.
struct StoreVersion
{
    quint64 Opening = 0;    // which opening of the database (a restore opens it anew)
    qint64 DataVersion = 0; // moves when another connection commits a change
    qint64 Changes = 0;     // rows inserted, updated or deleted through this connection so far
    bool operator==(const StoreVersion &) const = default;
};

// What a computed year depends on besides the stored rows.
struct YearDaysKey
{
    int Year = 0;
    ShiftPattern Pattern;
    QList<QDate> CrewStarts;
    bool German = false;
};

// A period's stored date as the database compares it with a date key ("yyyymmdd"): NULL gives
// no comparison, a text compares by its UTF-8 bytes, a blob comes after every text.
struct StoredDate
{
    enum class Kind { Null, Text, Blob };
    Kind Type = Kind::Null;
    QByteArray Bytes;
};

// A period as the sheet reads it, with its stored dates beside it.
struct StoredPeriod
{
    PeriodRow Row;
    StoredDate From;
    StoredDate To;
};

class KeptYears
{
public:
    // Years kept at most, of indexes, computed years and periods each; the one used longest ago goes
    // first. Two let the sheet go to a year and back (year_switch_seen); each more would add a
    // year's index and days to the peak memory (session_memory).
    static constexpr qsizetype Capacity = 2;

    // Forgets everything kept for another version; to be called before a look-up.
    void Settle(const StoreVersion &version);
    // The kept index or computed year, or null; the one found counts as used last.
    const YearIndex *Index(int year);
    const YearDays *Days(const YearDaysKey &key);
    const QList<PeriodRow> *Periods(int year);
    // Drops the index or computed year used longest ago when the kept ones are full, before a new
    // one is made: the session's memory then peaks at Capacity years, not one more. An index goes
    // with the computed years of its year.
    void MakeRoomForIndex();
    void MakeRoomForDays();
    const YearIndex &Keep(YearIndex index);
    const YearDays &Keep(const YearDaysKey &key, YearDays days);
    const QList<PeriodRow> &KeepPeriods(int year, QList<PeriodRow> periods);
    // The day events kept for a second year of the same version, or null.
    DayEventTable *Table() { return m_table.get(); }
    DayEventTable &KeepTable(DayEventTable table);
    // Whether an index of some year is kept (a year asked for now is then a second one).
    bool HasIndex() const { return !m_indexes.isEmpty(); }
    // Every period of the version in the sheet's order, once read for all years, or null.
    const QList<StoredPeriod> *AllPeriods() const { return m_allPeriods ? &*m_allPeriods : nullptr; }
    const QList<StoredPeriod> &KeepAllPeriods(QList<StoredPeriod> periods);

private:
    StoreVersion m_version;
    QList<YearIndex> m_indexes;                         // used last first
    QList<std::pair<YearDaysKey, YearDays>> m_days;     // used last first
    QList<std::pair<int, QList<PeriodRow>>> m_periods;  // by year, used last first
    std::unique_ptr<DayEventTable> m_table;
    std::optional<QList<StoredPeriod>> m_allPeriods;
};
