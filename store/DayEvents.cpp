// The store's side of the year index: the day events read straight from the table, handed to
// the rules that build the index (plan/YearIndex).

#include "Data.h"

#include "DbErrors.h"
#include "EventDates.h"
#include "SaveWhole.h"
#include "ShownYear.h"
#include "SqliteRows.h"
#include "StoredPeriods.h"
#include "YearIndex.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// The day events (Ea_no below 2) in stored order: the entries are sorted afterwards, so the rows
// are read straight through the table. NOT INDEXED keeps the engine from walking the index "art"
// for the condition: nearly every row is a day event, and through the index each row costs an
// index step and a table lookup, about twice the time of the scan for the same rows. The texts
// are read capped (ReadText): the name to its 50 characters, the dates to one more than their 8,
// so that a date too long is still seen as such.
const QString DayEventsSql = uR"(SELECT Ea_no, Et_no, Eg_no, Ev_from, Ev_to, Ev_name
FROM Events NOT INDEXED
WHERE Ea_no < 2)"_s;

constexpr int FromColumn = 3, ToColumn = 4, NameColumn = 5;

// A column of DayEventsSql as the rules read it: a date to 9 characters, a name to 50.
void ReadText(const SqliteRows &events, int column, QString &text)
{
    events.Text(column, text, column == NameColumn ? 50 : 9);
}

// The rows a table holds now, to reserve room before reading them (0 when it cannot be told).
qsizetype RowCount(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(u"SELECT count(*) FROM "_s + table) || !query.next())
        return 0;
    return qsizetype(std::clamp<qlonglong>(query.value(0).toLongLong(), 0, 1 << 24));
}

// Walks the rows of `sql` (the columns of DayEventsSql) whose numbers can be read; with `groups`,
// only the rows of these groups. take(rows, Ea_no, Et_no, Eg_no) gets the rows standing on the
// row, to read the texts it needs.
template <typename Take>
void WalkDayEvents(const QSqlDatabase &db, const QString &sql, const QList<int> *groups, Take take)
{
    SqliteRows events(db, sql);
    while (events.Next()) {
        const std::optional<int> eaNo = events.Int(0);
        const std::optional<int> etNo = events.Int(1);
        const std::optional<int> egNo = events.Int(2);
        if (!eaNo || !etNo || !egNo)
            continue; // a number that cannot be read gives the row no place in any year
        if (groups && !groups->contains(*egNo))
            continue;
        take(events, *eaNo, *etNo, *egNo);
    }
}

// The rows of `sql` (the columns of DayEventsSql); with `groups`, only the rows of these groups.
QList<EventRow> ReadDayEvents(const QSqlDatabase &db, const QString &sql, const QList<int> *groups)
{
    QList<EventRow> rows;
    if (!groups)
        rows.reserve(RowCount(db, u"Events"_s));
    WalkDayEvents(db, sql, groups, [&rows](const SqliteRows &events, int eaNo, int etNo, int egNo) {
        EventRow row;
        row.Ea_no = eaNo;
        row.Et_no = etNo;
        row.Eg_no = egNo;
        ReadText(events, FromColumn, row.Ev_from);
        ReadText(events, ToColumn, row.Ev_to);
        ReadText(events, NameColumn, row.Ev_name);
        rows.append(std::move(row));
    });
    return rows;
}

} // namespace

QString TMdlData::DayEventsQuery()
{
    return DayEventsSql;
}

QList<EventRow> TMdlData::DayEventRows() const
{
    return ReadDayEvents(Database(), DayEventsSql, nullptr);
}

// A group stored as an integer is chosen by the engine; one stored otherwise (as text such as "3"
// after a no-break space, which the full read takes as group 3) comes through to the same test
// as there.
QList<EventRow> TMdlData::DayEventRowsOf(const QList<int> &groups) const
{
    if (groups.isEmpty())
        return {};
    QStringList numbers;
    for (const int group : groups)
        numbers << QString::number(group);
    const QString sql = DayEventsSql + u" AND (typeof(Eg_no) <> 'integer' OR Eg_no IN (%1))"_s.arg(numbers.join(u", "_s));
    return ReadDayEvents(Database(), sql, &groups);
}

YearIndex TMdlData::WorkFreeIndexOf(int year) const
{
    CheckIndexYear(year);
    const QHash<int, GroupLook> looks = GroupLooks();
    QList<int> free;
    for (auto look = looks.cbegin(); look != looks.cend(); ++look)
        if (look->Free)
            free << look.key();
    return MakeYearIndex(year, DayEventRowsOf(free), looks, m_collator);
}

void TMdlData::BuildYearIndex(int year)
{
    // Refused before anything changes, so the index of the year shown before stays intact.
    CheckIndexYear(year);

    // A year seen before with nothing changed since (a dialog closed without a change, a switch
    // back) takes its periods and index as kept. The version is asked once for both: the index is
    // then never taken as newer than it is.
    const StoreVersion version = Version();
    Kept.Settle(version);
    QList<PeriodRow> periods = KeptOrReadPeriods(year);
    YearIndex index = KeptOrBuiltIndex(year);
    Periods = std::move(periods);
    Easter = index.Easter;
    // The index kept and put back as it was (a dialog closed without a change) keeps the answers
    // found in it: the same lists give the same entries.
    const bool sameIndex = !m_keptDays && index.DayKeys.constData() == DayKeys.constData()
                           && index.DayEntries.constData() == DayEntries.constData()
                           && index.DayKeys.size() == DayKeys.size() && index.DayEntries.size() == DayEntries.size();
    if (!sameIndex)
        m_dayEntries.clear();
    DayKeys = std::move(index.DayKeys);
    DayEntries = std::move(index.DayEntries);
    m_keptDays.reset();
    m_indexVersion = version;
    ++YearIndexBuilds;
}

bool TMdlData::ShowKeptDays(int year)
{
    CheckIndexYear(year);
    const QString databaseFile = DatabaseFile();
    const QString keptFile = ShownYearFile(QFileInfo(databaseFile).absolutePath());
    // The file is ours but may have been damaged or replaced like any other: only a regular file
    // is opened (a pipe would wait for a writer), read only up to a size its days and periods
    // never reach, and decoded with every value checked.
    if (!QFileInfo(keptFile).isFile())
        return false;
    QFile file(keptFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() > ShownYearFileLimit())
        return false;
    QByteArray stamp;
    WithReadLock(Database(), [&] { stamp = DatabaseStamp(databaseFile, ReadDatabaseHeader(Database())); });
    std::optional<ShownYear> kept = DecodeShownYear(file.read(ShownYearFileLimit()), stamp, year, CollationTag(m_collator));
    if (!kept)
        return false;
    Periods = std::move(kept->Periods);
    Easter = CalcEaster(year);
    DayKeys.clear();
    DayEntries.clear();
    m_dayEntries.clear();
    m_keptDays = std::move(kept);
    ++YearIndexBuilds;
    return true;
}

void TMdlData::KeepShownDays() noexcept
{
    // Only a head start for the next session: when the days cannot be kept (the database cannot
    // tell its version, the file cannot be written), that start builds the index first, as it
    // would without them.
    try {
        KeepShownDaysOrThrow();
    } catch (const TlError &) {
    }
}

void TMdlData::KeepShownDaysOrThrow()
{
    const int year = Easter.Year;
    if (m_keptDays || year < 1 || year > 9999)
        return; // no index in place
    ShownYear shown;
    shown.Year = year;
    shown.Periods = Periods;
    for (QDate date(year, 1, 1); date.isValid() && date.year() == year; date = date.addDays(1)) {
        const QString key = MakeDateKey(date.day(), date.month(), year).value_or(QString());
        if (const QString entry = GetDayEntry(key); !entry.isEmpty())
            shown.Entries.insert(key, entry);
    }
    const QString databaseFile = DatabaseFile();
    // The index must be the one of the data as they are, and the stamp of the same data: both are
    // taken under one read lock, so no other process commits in between.
    bool current = false;
    QByteArray stamp;
    WithReadLock(Database(), [&] {
        current = Version() == m_indexVersion;
        stamp = DatabaseStamp(databaseFile, ReadDatabaseHeader(Database()));
    });
    if (!current)
        return; // the data changed since the index was built
    const QString keptFile = ShownYearFile(QFileInfo(databaseFile).absolutePath());
    if (stamp.isEmpty()) {
        QFile::remove(keptFile);
        return;
    }
    SaveWholeFile(keptFile, EncodeShownYear(shown, stamp, CollationTag(m_collator)));
}

QList<PeriodRow> TMdlData::PeriodsOf(int year)
{
    CheckIndexYear(year);
    Kept.Settle(Version());
    return KeptOrReadPeriods(year);
}

QList<PeriodRow> TMdlData::KeptOrReadPeriods(int year)
{
    if (const QList<PeriodRow> *kept = Kept.Periods(year))
        return *kept;
    if (const QList<StoredPeriod> *all = AllPeriods())
        return Kept.KeepPeriods(year, PeriodsOfYear(*all, year));
    OpenPeriods(year);
    const QSqlRecord columns = qPeriods.record();
    const int from = columns.indexOf(u"Ev_from"_s);
    const int to = columns.indexOf(u"Ev_to"_s);
    const int color = columns.indexOf(u"Eg_color"_s);
    QList<PeriodRow> periods;
    while (qPeriods.next())
        periods.append({qPeriods.value(from), qPeriods.value(to), qPeriods.value(color).toInt()});
    if (qPeriods.lastError().isValid())
        throw TlError(DatabaseMessage(qPeriods.lastError()));
    return Kept.KeepPeriods(year, std::move(periods));
}

const QList<StoredPeriod> *TMdlData::AllPeriods()
{
    if (const QList<StoredPeriod> *kept = Kept.AllPeriods())
        return kept;
    if (!m_periodsReadOnce)
        m_periodsReadOnce = PeriodsReadOnce(Database());
    if (!*m_periodsReadOnce)
        return nullptr;
    std::optional<QList<StoredPeriod>> all = ReadAllPeriods(Database());
    if (!all) {
        m_periodsReadOnce = false; // a date stored as a number: the database compares it otherwise
        return nullptr;
    }
    return &Kept.KeepAllPeriods(std::move(*all));
}

YearIndex TMdlData::YearIndexOf(int year)
{
    CheckIndexYear(year);
    Kept.Settle(Version());
    return KeptOrBuiltIndex(year);
}

YearIndex TMdlData::KeptOrBuiltIndex(int year)
{
    if (const YearIndex *kept = Kept.Index(year))
        return *kept;
    const bool second = Kept.HasIndex();
    Kept.MakeRoomForIndex();
    const QHash<int, GroupLook> looks = GroupLooks();
    if (DayEventTable *table = Kept.Table())
        return Kept.Keep(table->IndexOf(year, looks, m_collator));
    if (second) {
        // A second year of the same rows (the sheet goes to another year): from now on until the
        // rows change, the day events are kept compactly and no year reads them again.
        DayEventTable table;
        QString from, to, name; // room reused from row to row
        WalkDayEvents(Database(), DayEventsSql, nullptr, [&](const SqliteRows &events, int eaNo, int etNo, int egNo) {
            ReadText(events, FromColumn, from);
            ReadText(events, ToColumn, to);
            ReadText(events, NameColumn, name);
            table.Add(eaNo, etNo, egNo, from, to, name);
        });
        return Kept.Keep(Kept.KeepTable(std::move(table)).IndexOf(year, looks, m_collator));
    }
    YearIndexBuilder builder(year, looks, m_collator);
    AddDayEvents(builder);
    return Kept.Keep(std::move(builder).Finish());
}

// The first year is built while the rows are read, without holding them all (the benchmark's
// session_memory cases), and an event's name is read only when it has a day in the year. No
// room is made beforehand: counting the rows would be a pass over an index of its own, and the
// list of entries grows by moving bytes (the year_switch cases).
void TMdlData::AddDayEvents(YearIndexBuilder &builder) const
{
    QString from, to, name; // room reused from row to row
    WalkDayEvents(Database(), DayEventsSql, nullptr, [&](const SqliteRows &events, int eaNo, int etNo, int egNo) {
        ReadText(events, FromColumn, from);
        ReadText(events, ToColumn, to);
        if (const std::optional<CalDate> date = builder.DateOf(eaNo, etNo, egNo, from, to)) {
            ReadText(events, NameColumn, name);
            builder.Add(*date, egNo, name);
        }
    });
}

DayEntryList TMdlData::DayEntriesOf(int year)
{
    CheckIndexYear(year);
    Kept.Settle(Version());
    if (Kept.HasIndex() || Kept.Table())
        return KeptOrBuiltIndex(year).DayEntries; // the window's years: kept for the switches to come
    const QHash<int, GroupLook> looks = GroupLooks();
    YearIndexBuilder builder(year, looks, m_collator);
    AddDayEvents(builder);
    return std::move(builder).FinishEntries();
}

// total_changes() counts the rows changed through this connection, data_version moves with the
// commits of others; a restore opens the database anew, which starts both again.
// The statement is reset at once, so that no read transaction stays open between two calls.
StoreVersion TMdlData::Version() const
{
    QSqlQuery &query = m_versionQuery;
    if (!query.exec() || !query.next())
        throw TlError(DatabaseMessage(query.lastError()));
    const StoreVersion version{m_openings, query.value(0).toLongLong(), query.value(1).toLongLong()};
    query.finish();
    return version;
}

QString TMdlData::GetDayEntry(const QString &dateKey) const
{
    if (m_keptDays)
        return m_keptDays->Entries.value(dateKey);
    // A day asked for again, as every day is at the next paint of the same year, is answered from
    // what the first search found, so only the first paint of a year searches the index (the
    // benchmark's sheet_paint/100k case).
    if (const auto found = m_dayEntries.constFind(dateKey); found != m_dayEntries.cend())
        return *found;
    return *m_dayEntries.insert(dateKey, FindDayEntry(DayKeys, DayEntries, dateKey, m_collator));
}
