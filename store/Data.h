#pragma once
// TMdlData, the data module: the one SQLite database "turnolux.db" of a data folder with the six
// tables, one table model per table for the dialogs, the two period queries, and the year index
// of day events (DayKeys/DayEntries) with the Easter Sunday of the year last indexed.

#include "KeptYears.h"
#include "Rows.h"
#include "ShownYear.h"

#include <QCollator>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "Settings.h"

class QSqlTableModel;

// A table model made when it is first used: the window's start and the commands use none of
// them, and making them (a lookup of each table's fields and five selects) cost every start.
// The model is a child of the data module, which deletes it with Clear or with itself.
class LazyTableModel
{
public:
    LazyTableModel() = default;
    LazyTableModel(const LazyTableModel &) = delete;
    LazyTableModel &operator=(const LazyTableModel &) = delete;

    void Set(std::function<QSqlTableModel *()> make); // deletes the model made before
    void Clear() noexcept;                            // deletes the model; none is made after
    QSqlTableModel *get() const;                      // made now if not yet; throws TlError
    QSqlTableModel *operator->() const { return get(); }
    operator QSqlTableModel *() const { return get(); }
    bool IsMade() const { return m_model != nullptr; }
    // A model made reads its rows again; one not made yet reads them when it is made.
    void ReadAgain() const;

private:
    std::function<QSqlTableModel *()> m_make;
    mutable QSqlTableModel *m_model = nullptr;
};

class TMdlData : public QObject
{
    Q_OBJECT
public:
    // Opens dataDir/turnolux.db as the connection "TLdb", creating the file with its tables and
    // the shipped rows when it does not exist. A file that exists but cannot be opened or is not
    // a Turnolux database is left untouched and TlError names it; a change cut off before its
    // commit is rolled back first. Indexes and triggers missing from an existing file are put
    // back. locale: the collation used for the year index.
    TMdlData(const QString &dataDir, const QLocale &locale, QObject *parent = nullptr);
    ~TMdlData() override;

    // What the user should hear at start, one text each: the database is read-only; event
    // names that clash ignoring case. Empty when all is well.
    QStringList StartNotices;
    bool ReadOnly = false; // the file (or its folder) cannot be written: no change can be saved

    static QString FileName(const QString &dataDir); // dataDir/turnolux.db
    QSqlDatabase Database() const;

    // One model per table, for the dialogs' grids and bound edits, each made when first used.
    // tbEvents holds no rows until ReadEvents: reading and sorting every event would cost the
    // commands for nothing when no events list is shown (the benchmark's command cases at 100k
    // events: stats, ics, backup). The others read their rows when they are made.
    LazyTableModel tbEvents;
    LazyTableModel tbEvTypes;
    LazyTableModel tbEvArt;
    LazyTableModel tbEvGrp;
    LazyTableModel tbSArt;
    LazyTableModel tbSchicht;
    void ReadEvents();    // tbEvents reads the stored rows; it reads them again after every change
    void RefreshEvents(); // tbEvents reads the stored rows again if it has read them before
    // Every model that has read its rows and holds no unsaved edit reads them again (the file
    // was changed by another program).
    void ReadModelsAgain();

    // The periods that touch a year, with their group colour: columns Ev_from, Ev_to, Eg_color,
    // Ea_no, ordered by Ev_from. Opened for a year by OpenPeriods (PeriodsOf reads it).
    QSqlQuery qPeriods;
    // The periods of one group that touch a year: Ev_name, Ev_from, Ev_to, Eg_color, Ea_no, Eg_no.
    QSqlQuery qPHeader;
    void OpenPeriods(int year);
    void OpenPHeader(int year, int headerGroup);

    // The shift pattern in rotation order, with its lookups. tbSchicht shows the same rows
    // (columns RowId, Sa_no, Sa_kz, Ss_name, Sa_frei) but cannot write: Schicht has no key, so
    // the pattern is changed only through these calls, which address a row by its RowId and
    // refresh tbSchicht afterwards.
    QList<SchichtRow> SchichtRows() const;
    int SchichtCount() const;
    void AppendSchicht(int saNo);                     // a new last entry of the rotation
    void DeleteSchicht(qint64 rowId);                 // the other rows keep their order
    void SetSchichtKind(qint64 rowId, int saNo);      // another shift kind, same place

    // Year index of day events.
    EasterDate Easter;
    QStringList DayEntries; // DayEntry texts, sorted case-insensitively
    QStringList DayKeys;    // DateKeys, parallel to DayEntries: key i is the first 8 characters of entry i
    // The periods of the year in place, as qPeriods gives them, for the sheet's bars.
    QList<PeriodRow> Periods;
    // Puts the index and the periods of `year` in place (from Kept when they are kept for the
    // data as they are now). Throws for a year outside 1..9999, with nothing changed.
    void BuildYearIndex(int year);
    // The periods touching `year` for the data as they are now, kept or read (and then kept).
    QList<PeriodRow> PeriodsOf(int year);
    // The index of `year` for the data as they are now, kept or built (and then kept); the index
    // in place is left alone. Throws for a year outside 1..9999.
    YearIndex YearIndexOf(int year);
    // The entries of that index, for a computation of the year: the kept index's own, or, while
    // nothing is kept yet (a command's one computation), made compactly and not kept.
    DayEntryList DayEntriesOf(int year);
    // The index of `year` with only the day events of the work-free groups: what the work-free
    // flags of the days need (the statistics), without reading the others. Not kept.
    YearIndex WorkFreeIndexOf(int year) const;
    // The version of the stored rows: it moves with every row changed through this module (its
    // table models, queries and calls alike), every commit of another connection and a restore.
    StoreVersion Version() const;
    // The year indexes and computed years (StoredYear.h) of the latest version, a few years at most.
    KeptYears Kept;
    // Every day event (Ea_no below 2) with readable numbers, in stored order, its texts capped
    // (the name to 50 characters, the dates to 9 so that one too long is still seen as such).
    QList<EventRow> DayEventRows() const;
    QList<EventRow> DayEventRowsOf(const QList<int> &groups) const; // only those of these groups
    static QString DayEventsQuery(); // the SQL DayEventRows runs
    quint64 YearIndexBuilds = 0; // counts the indexes put in place, so a view knows its picture is stale
    // The start of the window (ShownYear.h): puts the days the window showed of `year` at the end
    // of the last session in place of the year's index, with the year's periods, when they were
    // kept for the database as it is now; GetDayEntry answers from them until the next
    // BuildYearIndex, which the window runs right after its first picture. False, with nothing
    // changed, when no such days are kept. Throws for a year outside 1..9999.
    bool ShowKeptDays(int year);
    bool ShowsKeptDays() const { return m_keptDays.has_value(); }
    // Keeps the days the sheet shows of the index in place for the next start, when it is the
    // index of the data as they are now (built since the last change); otherwise nothing.
    void KeepShownDays() noexcept;
    QString GetDayEntry(const QString &dateKey) const; // "" when no day event falls on the day
    int GetGroupColor(int group) const;                // Eg_color; 0 when the group is gone
    bool IsGroupFree(int group) const;                 // Eg_free; false when the group is gone
    // Colour and free flag of every group by Eg_no, in one query; a group that is gone is absent
    // (value() then gives colour 0 and not free, as the two calls above do).
    QHash<int, GroupLook> GroupLooks() const;

private:
    void OpenDatabase(const QString &file);
    void KeepShownDaysOrThrow();
    // PeriodsOf and YearIndexOf once Kept is settled for the version of the data as they are now.
    QList<PeriodRow> KeptOrReadPeriods(int year);
    // Every period of the version, kept or read once for all years; null where the database
    // does not compare their dates by their bytes (each year's are then read on their own).
    const QList<StoredPeriod> *AllPeriods();
    YearIndex KeptOrBuiltIndex(int year);
    // Adds every day event of the stored rows that has a day in the builder's year.
    void AddDayEvents(YearIndexBuilder &builder) const;
    void CreateModels();
    void PrepareQueries();
    void ExecOnSchicht(const QString &sql, const QVariantList &values);
    void Release() noexcept;

    QString m_connection;
    QCollator m_collator;
    quint64 m_openings = 0; // databases opened so far, the first part of Version()
    std::optional<ShownYear> m_keptDays; // the days ShowKeptDays put in place of the index
    std::optional<bool> m_periodsReadOnce; // PeriodsReadOnce of the database open, once asked
    mutable QHash<QString, QString> m_dayEntries; // GetDayEntry's answers so far from the index in place
    StoreVersion m_indexVersion;         // Version() when the index in place was built
    // Version()'s statement, prepared once: the sheet asks for it on every paint.
    mutable QSqlQuery m_versionQuery;
    bool m_eventsRead = false; // tbEvents has read its rows (ReadEvents) since the models were made

public:
    // Editing of events and groups by the events and groups dialogs. Every call stands on its
    // own, binds its values, and refreshes the table model it changes (tbEvents, tbEvGrp), so
    // the grids show the stored rows. Refusals of the database (a required field left empty, a
    // name that is taken) come back as TlError with the engine's message.
    std::optional<EventRow> EventByNo(int evNo) const;       // nothing when there is no such row
    int InsertEvent(const EventRow &row);                    // the new row's Ev_no
    void InsertEvents(const QList<EventRow> &rows);          // all in one transaction, or none
    void UpdateEvent(const EventRow &row);                   // every field of the row row.Ev_no
    void DeleteEvent(int evNo);
    // Ev_no of an event other than exceptNo whose name equals name ignoring case (also beyond
    // A-Z, e.g. umlauts); 0 when there is none.
    int EventNamedLike(const QString &name, int exceptNo) const;

    // Puts a row back as it was, under its own number (undo and redo of a change), replacing a
    // row of that number.
    void PutEvent(const EventRow &row);
    void PutGroup(const GroupRow &row);
    // The shift kinds and the pattern as stored, to be put back whole (undo and redo).
    struct KindsAndPattern
    {
        QList<QVariantList> Kinds;   // Sa_no, Sa_name, Sa_kz, Sa_frei, then Sa_start, Sa_end,
                                     // Sa_break when the file has them, per kind
        QList<int> Pattern;          // Sa_no per entry, in rotation order
    };
    KindsAndPattern TakeKindsAndPattern() const;
    void PutKindsAndPattern(const KindsAndPattern &state); // one transaction: all or nothing

    std::optional<GroupRow> GroupByNo(int egNo) const;
    int InsertGroup(const GroupRow &row);                    // the new row's Eg_no; Eg_name_e too
    void UpdateGroup(const GroupRow &row);                   // name, colour, free flag; not Eg_name_e
    void RenameGroup(int egNo, const QString &name);         // Eg_name only
    void DeleteGroup(int egNo);                              // events of the group keep its number

public:
    // Backup and restore (Backup.cpp). Both leave the open database as it was when they fail.
    // The database file this module has open.
    QString DatabaseFile() const;
    // Throws TlError naming the file unless it is a readable, undamaged Turnolux database; the
    // file is looked at read-only, with the same checks as at start.
    static void CheckDatabaseFile(const QString &file);
    // A consistent copy of the committed rows (VACUUM INTO on a connection of its own, so a change
    // pending in a dialog is not part of it), written under a temporary name beside `file`,
    // checked, then put in place. `file` must not be the open database. With sheet settings
    // given, the copy carries them in its table BackupSettings (see TakeBackupSettings).
    void BackupTo(const QString &file, const SettingsData *settings = nullptr, const QString &logoFile = {}) const;
    // The settings the sheet is drawn from, as a backup made with them carries them: the crews'
    // colours and start dates, their count, the header group and the logo path. Each readable
    // value replaces its member of settings (logoFile); a value that cannot be read leaves the
    // member as it was. False, with nothing changed, when the file carries no settings (a backup
    // of an older version) or cannot be read. A value out of its range or longer than a path
    // (MaxPathLength) leaves its member too, and its name goes to refused.
    static bool TakeBackupSettings(const QString &file, SettingsData &settings, QString &logoFile,
                                   QStringList *refused = nullptr);
    // Replaces the open database with a copy of `file` once it passes CheckDatabaseFile; the
    // database replaced is kept beside it as turnolux.db.bak (an older .bak is replaced). The
    // models and queries are made anew: windows refresh from them afterwards.
    void RestoreFrom(const QString &file);
    // VACUUM INTO `target` (absent or empty) from `source`, read through a read-only connection.
    static void CopyDatabase(const QString &source, const QString &target);
    // The file part of a restore, for a database no connection has open: `backup` is checked
    // and copied beside `current`; `current` (if there is one, with its journal) becomes
    // <current>.bak and the copy takes its place. A database that cannot even be opened can so
    // be replaced.
    // The file replaced is the one `current` leads to when it is a link; the kept copies are
    // <file>.bak (the newest) and <file>.bak.1 .. .4, none written over.
    static void ReplaceDatabaseFile(const QString &backup, const QString &current);

private:
    void Reopen(const QString &file);
};
