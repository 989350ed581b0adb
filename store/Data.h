#pragma once
// TMdlData, the data module: the one SQLite database "turnolux.db" of a data folder with the six
// tables, one table model per table for the dialogs, the two period queries, and the year index
// of day events (DayKeys/DayEntries) with the Easter Sunday of the year last indexed.

#include <QCollator>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class QSqlTableModel;

// Easter Sunday of the year last indexed; 16-bit day, month, year.
struct EasterDate
{
    short Day = 0;
    short Month = 0;
    short Year = 0;
};

// One row of the shift pattern, in rotation order, with the values looked up from its shift
// kind. A row whose shift kind is gone has an empty code and name and no free flag.
struct SchichtRow
{
    qint64 RowId = 0;              // the row's storage identity; rows are kept in this order
    int Sa_no = 0;
    QString Sa_kz;                 // "" when the kind is gone
    QString Ss_name;               // Sa_name of the kind, "" when the kind is gone
    std::optional<bool> Sa_frei;   // empty when the kind is gone or its flag was never set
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

    // One model per table, for the dialogs' grids and bound edits.
    QSqlTableModel *tbEvents = nullptr;
    QSqlTableModel *tbEvTypes = nullptr;
    QSqlTableModel *tbEvArt = nullptr;
    QSqlTableModel *tbEvGrp = nullptr;
    QSqlTableModel *tbSArt = nullptr;
    QSqlTableModel *tbSchicht = nullptr;

    // The periods that touch a year, with their group colour: columns Ev_from, Ev_to, Eg_color,
    // Ea_no, ordered by Ev_from. Opened for a year by BuildYearIndex (or OpenPeriods).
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
    void BuildYearIndex(int year);
    QString GetDayEntry(const QString &dateKey) const; // "" when no day event falls on the day
    int GetGroupColor(int group) const;                // Eg_color; 0 when the group is gone
    bool IsGroupFree(int group) const;                 // Eg_free; false when the group is gone

private:
    void OpenDatabase(const QString &file);
    void CreateModels();
    void PrepareQueries();
    void ExecOnSchicht(const QString &sql, const QVariantList &values);
    void Release() noexcept;

    QString m_connection;
    QCollator m_collator;
};
