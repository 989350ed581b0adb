#include "Data.h"

#include "DbErrors.h"
#include "LeftOvers.h"
#include "SaveWhole.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTemporaryFile>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString ConnectionName = u"TLdb"_s;

// The periods (Ea_no 2) that span the year, start in it or end in it; inner join, so a period
// whose group is gone is left out.
// Every stored text is read capped to its field's length (dates to one more, so a date too long
// is still seen as such), so that no stored
// value, however long, can slow the sheet that draws it.
// The condition on Ea_no stands outside the alternatives, so the engine walks the periods in the
// index once rather than once per alternative; periods starting on the same day come in the
// order they were added.
const QString PeriodsSql = uR"(SELECT substr(Events.Ev_from, 1, 9) AS Ev_from, substr(Events.Ev_to, 1, 9) AS Ev_to, EvGrp.Eg_color, Events.Ea_no
FROM Events INNER JOIN EvGrp ON Events.Eg_no = EvGrp.Eg_no
WHERE Events.Ea_no = 2
  AND ((Events.Ev_from <= :fromYear AND Events.Ev_to >= :toYear)
    OR (Events.Ev_from >= :fromYear AND Events.Ev_from <= :toYear)
    OR (Events.Ev_to >= :fromYear AND Events.Ev_to <= :toYear))
ORDER BY Events.Ev_from, Events.Ev_no)"_s;

// The same for the periods of one group, for the printed header.
const QString PHeaderSql = uR"(SELECT substr(Events.Ev_name, 1, 50) AS Ev_name, substr(Events.Ev_from, 1, 9) AS Ev_from, substr(Events.Ev_to, 1, 9) AS Ev_to, EvGrp.Eg_color, Events.Ea_no, Events.Eg_no
FROM Events INNER JOIN EvGrp ON Events.Eg_no = EvGrp.Eg_no
WHERE (Events.Ev_from <= :fromYear AND Events.Ev_to >= :toYear AND Events.Ea_no = 2 AND Events.Eg_no = :hdrGrp)
   OR (Events.Ev_from >= :fromYear AND Events.Ev_from <= :toYear AND Events.Ea_no = 2 AND Events.Eg_no = :hdrGrp)
   OR (Events.Ev_to >= :fromYear AND Events.Ev_to <= :toYear AND Events.Ea_no = 2 AND Events.Eg_no = :hdrGrp)
ORDER BY Events.Ev_from)"_s;

// The shift pattern in rotation order with the values of its shift kinds; a row whose kind is
// gone keeps its place with empty lookups (left join).
const QString SchichtSql = uR"(SELECT Schicht.rowid AS RowId, Schicht.Sa_no, substr(SArt.Sa_kz, 1, 1) AS Sa_kz, substr(SArt.Sa_name, 1, 30) AS Ss_name, SArt.Sa_frei
FROM Schicht LEFT JOIN SArt ON SArt.Sa_no = Schicht.Sa_no
ORDER BY Schicht.rowid)"_s;

QString NativePath(const QString &file)
{
    return QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}

void Exec(QSqlQuery &query)
{
    if (!query.exec())
        throw TlError(DatabaseMessage(query.lastError()));
}

void Exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw TlError(DatabaseMessage(query.lastError()));
}

QSqlQuery Prepared(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw TlError(DatabaseMessage(query.lastError()));
    return query;
}

int PrimaryCode(const QSqlError &error) // SQLite's primary result code, 0 when there is none
{
    return error.nativeErrorCode().toInt() & 0xff;
}

constexpr int SqliteCorrupt = 11; // SQLITE_CORRUPT
constexpr int SqliteNotADb = 26;  // SQLITE_NOTADB
constexpr int SqliteReadOnly = 8; // SQLITE_READONLY

// What a look at an existing file found.
struct FileCheck
{
    QString Unreadable; // why the file could not be read, else ""
    QString NotOurs;    // why the file is not one of our databases, else ""
    bool Marked = false; // the header carries our application id
};

// The first 100 bytes of every SQLite file: the text "SQLite format 3" and a zero byte, and at
// offset 68 the application id, big-endian. Read with plain file access, so a file that is no
// SQLite database, or one of another program, is never opened by the engine at all.
FileCheck CheckHeader(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {f.errorString(), {}};
    const QByteArray header = f.read(100);
    if (f.error() != QFileDevice::NoError)
        return {f.errorString(), {}};
    if (header.isEmpty())
        return {{}, u"the file is empty"_s};
    if (header.size() < 100 || !header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return {{}, u"it is not an SQLite database file"_s};
    const auto byte = [&](int i) { return quint32(quint8(header.at(i))); };
    const quint32 id = byte(68) << 24 | byte(69) << 16 | byte(70) << 8 | byte(71);
    // 0: a file not marked, e.g. rebuilt from a dump; its tables decide.
    if (id != 0 && id != quint32(Schema::ApplicationId))
        return {{}, u"it belongs to another program"_s};
    // At offset 56 the texts' encoding: 1 = UTF-8 (every file the program makes), 2 and 3 =
    // UTF-16; 0 only in a file without a table yet. A connection fixes its encoding at the first
    // read and then refuses the file's own schema changes in another one.
    const quint32 encoding = byte(56) << 24 | byte(57) << 16 | byte(58) << 8 | byte(59);
    if (encoding > 1)
        return {{}, u"its texts are not stored as UTF-8"_s};
    return {{}, {}, id != 0};
}

// The fields of every table and view, in their order, read in one statement rather than a lookup
// per table, at every start (the benchmark's window_start cases). A failed read finds no table,
// as a failed lookup would.
struct TableFields
{
    QHash<QString, QStringList> ByName; // by the name in lower case: SQLite compares names so

    QStringList Of(const QString &table) const { return ByName.value(table.toLower()); }
};

TableFields ReadTableFields(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    TableFields tables;
    if (!query.exec(u"SELECT m.name, p.name FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS p "
                    u"WHERE m.type IN ('table', 'view') ORDER BY m.name, p.cid"_s))
        return tables;
    while (query.next())
        tables.ByName[query.value(0).toString().toLower()] << query.value(1).toString();
    return tables;
}

// On a writing connection the first read also rolls back a change that was cut off before its
// commit (a "hot" journal beside the file); a read-only one (readOnly) cannot, and fails then.
// marked: the file carries our mark (a backup being checked before a restore).
FileCheck CheckTables(const QSqlDatabase &db, const QString &file, bool readOnly, bool marked = false)
{
    QSqlQuery query(db);
    if (!query.exec(u"SELECT count(*) FROM sqlite_master"_s) || !query.next()) {
        const QSqlError error = query.lastError();
        const QString text = error.databaseText();
        switch (PrimaryCode(error)) {
        case SqliteNotADb:
            return {{}, u"it is not an SQLite database file"_s};
        case SqliteCorrupt:
            return {u"the file is damaged (%1)"_s.arg(text), {}};
        case SqliteReadOnly:
            if (!QFileInfo::exists(file + u"-journal"_s))
                break;
            if (readOnly && marked)
                return {u"a change to it was cut off (a journal lies beside it) and it is only read "
                        u"here; open it once as a data folder's database to roll the change back"_s, {}};
            if (readOnly)
                return {u"a change to it was cut off, and as the file does not carry the mark of a "
                        u"Turnolux database it is not rolled back here"_s, {}};
            return {u"a change to it was cut off and cannot be rolled back while the file or "
                    u"its folder is read-only; make both writable and start again"_s, {}};
        default:
            break;
        }
        return {text, {}};
    }
    const TableFields stored = ReadTableFields(db);
    for (const Schema::TableLayout &table : Schema::Tables()) {
        const QStringList fields = stored.Of(table.Name);
        if (fields.isEmpty())
            return {{}, u"the table %1 is missing"_s.arg(table.Name)};
        if (!Schema::KnownFields(table, fields))
            return {{}, u"the table %1 has other fields"_s.arg(table.Name)};
    }
    // A file made before the added tables lacks them; one that has them has them whole.
    for (const Schema::TableLayout &table : Schema::AddedTables()) {
        const QStringList fields = stored.Of(table.Name);
        if (!fields.isEmpty() && !Schema::KnownFields(table, fields))
            return {{}, u"the table %1 has other fields"_s.arg(table.Name)};
    }
    return {};
}

// A file without our mark (rebuilt from a dump, or another program's) is looked at read-only
// first, so that nothing, not even a roll-back, is written to a file we do not recognise.
FileCheck CheckTablesReadOnly(const QString &file, const QString &checkConnection)
{
    FileCheck check;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, checkConnection);
        db.setDatabaseName(file);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        check = db.open() ? CheckTables(db, file, true) : FileCheck{DatabaseMessage(db.lastError()), {}};
        db.close();
    }
    QSqlDatabase::removeDatabase(checkConnection);
    return check;
}

void ThrowIfFailed(const FileCheck &check, const QString &file)
{
    if (!check.Unreadable.isEmpty())
        throw TlError(u"The database \"%1\" cannot be read: %2. It has been left unchanged."_s
                          .arg(NativePath(file), check.Unreadable));
    if (!check.NotOurs.isEmpty())
        throw TlError(u"The file \"%1\" is not a Turnolux database: %2. It has been left unchanged."_s
                          .arg(NativePath(file), check.NotOurs));
}

// Whether a change can be written: takes the write lock and makes the first page dirty, which
// needs the file and a journal beside it; then rolls back, so nothing is written. Only a refusal
// for want of write access counts: a lock held by another program does not make the file
// read-only.
bool IsWritable(const QSqlDatabase &db)
{
    constexpr int SqliteCantOpen = 14; // the journal cannot be made: the folder is read-only
    const auto refused = [](const QSqlQuery &query) {
        const int code = PrimaryCode(query.lastError());
        return code == SqliteReadOnly || code == SqliteCantOpen;
    };
    QSqlQuery query(db);
    if (!query.exec(u"BEGIN IMMEDIATE"_s))
        return !refused(query);
    bool writable = true;
    if (query.exec(u"PRAGMA user_version"_s) && query.next()) {
        QSqlQuery write(db);
        if (!write.exec(u"PRAGMA user_version = %1"_s.arg(query.value(0).toLongLong())))
            writable = !refused(write);
    }
    query.finish();
    QSqlQuery(db).exec(u"ROLLBACK"_s);
    return writable;
}

// The names that the unique index "name" finds equal, grouped and in order.
QStringList ClashingNames(const QSqlDatabase &db)
{
    const QString folded = Schema::FoldedNameExpression(u"Ev_name"_s);
    QSqlQuery query = Prepared(db, u"SELECT Ev_name FROM Events WHERE %1 IN "
                                   u"(SELECT %1 FROM Events GROUP BY 1 HAVING count(*) > 1) ORDER BY %1, Ev_no"_s
                                       .arg(folded));
    Exec(query);
    QStringList names;
    while (query.next())
        names << u"\"%1\""_s.arg(query.value(0).toString());
    return names;
}

// A trigger, view or index the file holds: "trigger <name>" and its statement ("" where the
// engine keeps none).
struct StoredObject
{
    QString Key;
    QString Sql;
};

// The file's triggers, views and indexes, ordered by type and name, read in one statement; SQLite's
// own indexes of a table's constraints are not counted.
QList<StoredObject> StoredSchemaObjects(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(u"SELECT type, name, sql FROM sqlite_master WHERE type IN ('trigger', 'view', 'index') "
                    u"AND name NOT LIKE 'sqlite_autoindex_%' ORDER BY type, name"_s))
        throw TlError(DatabaseMessage(query.lastError()));
    QList<StoredObject> objects;
    while (query.next())
        objects.append({query.value(0).toString() + u' ' + query.value(1).toString(), query.value(2).toString()});
    return objects;
}

QString StoredSql(const QList<StoredObject> &stored, const Schema::SchemaObject &object)
{
    const QString key = object.Type + u' ' + object.Name;
    for (const StoredObject &found : stored)
        if (found.Key == key)
            return found.Sql;
    return {};
}

// Triggers, views and indexes that the program does not make, as "trigger <name>": a trigger
// brought in with a file runs on our own writes (one that empties Events after every insert), so
// none is taken over.
QStringList ForeignSchemaObjects(const QList<StoredObject> &stored)
{
    QSet<QString> ours;
    for (const Schema::SchemaObject &object : Schema::CheckedObjects())
        ours.insert(object.Type + u' ' + object.Name);
    QStringList foreign;
    for (const StoredObject &object : stored)
        if (!ours.contains(object.Key))
            foreign << object.Key;
    return foreign;
}

// Drops what ForeignSchemaObjects names, in one transaction.
void DropForeignSchemaObjects(QSqlDatabase db, const QList<StoredObject> &stored)
{
    const QStringList foreign = ForeignSchemaObjects(stored);
    if (foreign.isEmpty())
        return;
    BeginWrite(db);
    try {
        for (const QString &object : foreign) {
            const qsizetype blank = object.indexOf(u' ');
            // The name is quoted as an identifier, its own quotes doubled.
            Exec(db, u"DROP %1 IF EXISTS \"%2\""_s.arg(object.left(blank).toUpper(),
                                                       object.mid(blank + 1).replace(u'"', u"\"\""_s)));
        }
        if (!db.commit())
            throw TlError(DatabaseMessage(db.lastError()));
    } catch (...) {
        db.rollback();
        throw;
    }
}

// Puts back an index or trigger that is missing or not ours, each in a transaction of its own.
// The unique name index cannot come back while names clash: then the file opens all the same,
// and the notice says which names to change.
QStringList RestoreSchemaObjects(QSqlDatabase db, const QList<StoredObject> &stored, const QString &file)
{
    QStringList notices;
    for (const Schema::SchemaObject &object : Schema::CheckedObjects()) {
        if (StoredSql(stored, object) == object.Sql)
            continue;
        BeginWrite(db);
        try {
            Exec(db, u"DROP %1 IF EXISTS \"%2\""_s.arg(object.Type.toUpper(), object.Name));
            Exec(db, object.Sql);
            if (!db.commit())
                throw TlError(DatabaseMessage(db.lastError()));
        } catch (const TlError &e) {
            db.rollback();
            if (object.Name == u"name"_s && object.Type == u"index"_s) {
                // Without clashing names the index failed for want of room or a write error: the
                // index the file had stays (rolled back), and the next start tries again.
                const QStringList clashing = ClashingNames(db);
                if (clashing.isEmpty())
                    notices << u"The index of event names in the database \"%1\" cannot be brought up "
                               u"to date: %2. The file opens as it is; the next start tries again."_s
                                   .arg(NativePath(file), e.message());
                else
                    notices << u"In the database \"%1\" some events have names that differ only in "
                               u"letter case: %2. Give each event a name of its own; until then new "
                               u"names are not checked against the others."_s
                                   .arg(NativePath(file), clashing.join(u", "_s));
                continue;
            }
            throw TlError(u"The database \"%1\" cannot be brought up to date: %2"_s.arg(NativePath(file), e.message()));
        }
    }
    return notices;
}

// Why the file's own schema could not be made again, else "". A connection that only reads
// passes over a table whose CHECK names a field the table does not have (a check runs only on
// writes), while every writing connection refuses the whole file for it: so each statement of
// the schema is made again, in its order, in an empty database in memory. The objects made must
// carry the names the file lists them under, letter case included: the engine finds an object by
// its name in any case but drops its row by the exact name, so a trigger listed as
// "EvTypes_length_update" whose statement says "EVTypes_length_update" could not be made anew
// (the old row would stay beside the new one, and the file would no longer open).
QString SchemaFaults(const QSqlDatabase &db)
{
    // SQLite's own tables (sqlite_sequence, sqlite_stat1) cannot be made by a statement.
    const QString objectsSql = u"SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                               u"AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"_s;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(objectsSql))
        return DatabaseMessage(query.lastError());
    QStringList listed; // "type name" of each object, in the file's order
    const QString connection = db.connectionName() + u"-replay"_s;
    QString fault;
    {
        QSqlDatabase replay = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        replay.setDatabaseName(u":memory:"_s);
        if (!replay.open())
            fault = DatabaseMessage(replay.lastError());
        while (fault.isEmpty() && query.next()) {
            listed << query.value(0).toString() + u' ' + query.value(1).toString();
            QSqlQuery make(replay);
            if (!make.exec(query.value(2).toString()))
                fault = u"the file is damaged (its %1 %2 cannot be made: %3)"_s.arg(
                    query.value(0).toString(), query.value(1).toString(), DatabaseMessage(make.lastError()));
        }
        if (fault.isEmpty()) {
            QSqlQuery made(replay);
            made.setForwardOnly(true);
            if (!made.exec(objectsSql))
                fault = DatabaseMessage(made.lastError());
            qsizetype i = 0;
            for (; fault.isEmpty() && made.next(); ++i) {
                const QString name = made.value(0).toString() + u' ' + made.value(1).toString();
                if (name != listed.value(i))
                    fault = u"the file is damaged (its %1 is made as %2)"_s.arg(listed.value(i), name);
            }
            if (fault.isEmpty() && i < listed.size())
                fault = u"the file is damaged (its %1 is not made by its statement)"_s.arg(listed.value(i));
        }
        replay.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return fault;
}

QStringList ShippedRows()
{
    QFile file(u":/store/shipped_rows.sql"_s);
    if (!file.open(QIODevice::ReadOnly))
        throw TlError(u"The shipped rows \"%1\" cannot be read."_s.arg(file.fileName()));
    return Schema::SplitStatements(QString::fromUtf8(file.readAll()));
}

// The added tables and fields a file made before them lacks, in one transaction.
void AddMissingTables(QSqlDatabase db, const QString &file)
{
    const QList<Schema::TableLayout> added = Schema::AddedTables();
    const QStringList statements = Schema::CreateAddedTableStatements();
    BeginWrite(db);
    try {
        TableFields stored = ReadTableFields(db);
        bool created = false;
        for (qsizetype i = 0; i < added.size(); ++i)
            if (stored.Of(added.at(i).Name).isEmpty()) {
                Exec(db, statements.at(i));
                created = true;
            }
        if (created)
            stored = ReadTableFields(db); // a table made now has its added fields already
        // Names are our own constants; the new fields start NULL in every row.
        for (const Schema::TableLayout &fields : Schema::AddedFields())
            for (const QString &field : fields.Fields)
                if (!stored.Of(fields.Name).contains(field, Qt::CaseInsensitive))
                    Exec(db, u"ALTER TABLE %1 ADD COLUMN %2 INTEGER"_s.arg(fields.Name, field));
        if (!db.commit())
            throw TlError(DatabaseMessage(db.lastError()));
    } catch (const TlError &e) {
        db.rollback();
        throw TlError(u"The database \"%1\" cannot be brought up to date: %2"_s.arg(NativePath(file), e.message()));
    }
}

// The shipped reasons a file lacks, in one transaction. Run after the file's triggers are made
// ours again: its rows are written through them, and a damaged trigger of the file (one whose
// statement names a field that does not exist) would refuse every write to the table.
void AddShippedReasons(QSqlDatabase db, const QString &file)
{
    BeginWrite(db);
    try {
        // The shipped reasons a file lacks (those added since it was made, or all of them), and
        // their hours credit where a file made before it has none; rows of the same number that
        // are there stay as they are.
        QSqlQuery count(db);
        if (!count.exec(u"SELECT count(*) FROM ChReasons WHERE Cr_no < 1000 AND Cr_credit IS NOT NULL"_s) || !count.next())
            throw TlError(DatabaseMessage(count.lastError()));
        const int complete = count.value(0).toInt();
        count.finish();
        QStringList reasons;
        qsizetype shipped = 0;
        for (const QString &sql : ShippedRows()) {
            if (sql.startsWith(u"INSERT INTO ChReasons"_s)) {
                reasons << u"INSERT OR IGNORE"_s + sql.mid(6);
                ++shipped;
            } else if (sql.startsWith(u"UPDATE ChReasons"_s)) {
                reasons << sql;
            }
        }
        if (complete < shipped)
            for (const QString &sql : reasons)
                Exec(db, sql);
        if (!db.commit())
            throw TlError(DatabaseMessage(db.lastError()));
    } catch (const TlError &e) {
        db.rollback();
        throw TlError(u"The database \"%1\" cannot be brought up to date: %2"_s.arg(NativePath(file), e.message()));
    }
}

// Tables, indexes, our mark and the shipped rows, all or nothing.
void CreateDatabase(QSqlDatabase db)
{
    BeginWrite(db);
    try {
        for (const QString &sql : Schema::CreateStatements())
            Exec(db, sql);
        Exec(db, u"PRAGMA application_id = %1"_s.arg(Schema::ApplicationId));
        for (const QString &sql : ShippedRows())
            Exec(db, sql);
        if (!db.commit())
            throw TlError(DatabaseMessage(db.lastError()));
    } catch (...) {
        db.rollback();
        throw;
    }
}

// A file left empty with a journal beside it by a first start cut off while creating the
// database: the journal holds nothing to roll back when it records an original size of zero
// pages (bytes 16-19 of its header, big-endian), or when its header was zeroed. Such a file is
// made anew.
bool IsUnfinishedCreation(const QString &file)
{
    const QFileInfo info(file);
    const QString journal = file + u"-journal"_s;
    if (!info.isFile() || info.size() != 0 || !QFileInfo(journal).isFile())
        return false;
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = f.read(28);
    if (header.size() < 20 || header.count('\0') == header.size())
        return true;
    const auto byte = [&](int i) { return quint32(quint8(header.at(i))); };
    return (byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19)) == 0;
}

// Creates the database under a name of its own beside the target, then moves it into place
// without replacing a file that is there by then (another first start won the race: its file
// stays and is used). Only the file made here is ever removed, so a half-made database never
// stands under the target name, and a crash leaves at most a stray temporary file.
// replaceEmpty: the target is the empty file of an unfinished creation; it is replaced, after
// its journal is removed (rolling that back would empty the new file again).
void CreateInPlace(const QString &file, const QString &connection, bool replaceEmpty)
{
    QTemporaryFile temp(TemporaryBeside(file, u"-new"_s));
    temp.setAutoRemove(false);
    if (!temp.open())
        throw TlError(u"The database \"%1\" cannot be created: %2"_s.arg(NativePath(file), temp.errorString()));
    const QString tempName = temp.fileName();
    temp.close();
    GiveNewFileMode(tempName);
    const auto fail = [&](const QString &why) {
        QFile::remove(tempName);
        QFile::remove(tempName + u"-journal"_s);
        throw TlError(u"The database \"%1\" cannot be created: %2"_s.arg(NativePath(file), why));
    };

    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(tempName);
        if (!db.open()) {
            error = DatabaseMessage(db.lastError());
        } else {
            try {
                CreateDatabase(db);
            } catch (const TlError &e) {
                error = e.message();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!error.isEmpty())
        fail(error);

    if (replaceEmpty) {
        if (IsUnfinishedCreation(file)) {
            QFile::remove(file + u"-journal"_s);
            if (::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(file).constData()) == 0)
                return;
        }
    } else if (MoveIntoFreeName(tempName, file)) { // never over the file of another first start
        return;
    }
    if (QFileInfo(file).isFile() && QFileInfo(file).size() > 0) {
        QFile::remove(tempName); // another start made it meanwhile: use that one
        return;
    }
    fail(u"it cannot be moved into place"_s);
}

// tbSchicht: the pattern with its lookups, for reading only. Schicht has no key, so a table
// model would write to every row that holds the same values; the pattern is changed through
// the data module's calls, which address a row by its rowid.
class SchichtModel final : public QSqlTableModel
{
public:
    using QSqlTableModel::QSqlTableModel;

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return QSqlTableModel::flags(index) & ~Qt::ItemIsEditable;
    }

protected:
    QString selectStatement() const override { return SchichtSql; }
    bool insertRowIntoTable(const QSqlRecord &) override { return Refuse(); }
    bool updateRowInTable(int, const QSqlRecord &) override { return Refuse(); }
    bool deleteRowFromTable(int) override { return Refuse(); }

private:
    bool Refuse()
    {
        setLastError(QSqlError(QString(), u"The shift pattern is changed through the data module only."_s,
                               QSqlError::StatementError));
        return false;
    }
};

// The first column of the first row the keyed statement gives; a null value when it gives none.
QVariant FirstValue(const QSqlDatabase &db, const QString &sql, const QVariant &key)
{
    QSqlQuery query = Prepared(db, sql);
    query.addBindValue(key);
    Exec(query);
    return query.next() ? query.value(0) : QVariant();
}

// The year is written with four digits, as in every stored DateKey, so that the text
// comparisons of the queries also hold for the years 1 to 999.
QString YearKey(int year, const QString &monthDay)
{
    return QString::number(year).rightJustified(4, u'0') + monthDay;
}

} // namespace

TMdlData::TMdlData(const QString &dataDir, const QLocale &locale, QObject *parent)
    : QObject(parent), m_connection(ConnectionName), m_collator(locale)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    try {
        OpenDatabase(FileName(dataDir));
        CreateModels();
        PrepareQueries();
    } catch (...) {
        Release();
        throw;
    }
}

TMdlData::~TMdlData()
{
    Release();
}

QString TMdlData::FileName(const QString &dataDir)
{
    return QDir(dataDir).filePath(u"turnolux.db"_s);
}

QSqlDatabase TMdlData::Database() const
{
    return QSqlDatabase::database(m_connection, false);
}

// A missing file (or the empty one of a creation cut off) is first created with its tables and
// rows beside the target and moved into place. The file is then opened by the engine only when
// its header shows an SQLite file that is not another program's, opened for writing only when it
// carries our mark or, without the mark, has our tables, and kept only when it has our tables.
void TMdlData::OpenDatabase(const QString &file)
{
    // What a first start, a restore or an import cut off by a kill left beside the database.
    ++m_openings;
    m_periodsReadOnce.reset(); // asked of the database opened now
    RemoveLeftOvers(file, {u"-new"_s, u".restore"_s, u".import"_s});
    const bool unfinished = IsUnfinishedCreation(file);
    if (unfinished || !QFileInfo::exists(file)) {
        if (!QDir().mkpath(QFileInfo(file).absolutePath()))
            throw TlError(u"The data folder \"%1\" cannot be created."_s
                              .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath())));
        CreateInPlace(file, m_connection + u"-create"_s, unfinished);
    }

    const FileCheck header = CheckHeader(file);
    ThrowIfFailed(header, file);
    if (!header.Marked)
        ThrowIfFailed(CheckTablesReadOnly(file, m_connection + u"-check"_s), file);

    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    db.setDatabaseName(file);
    // While another process (the window, a script) writes, a write here waits for it this long
    // (every write transaction takes the lock up front, see BeginWrite) instead of failing at once.
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(WriteWaitMs));
    if (!db.open())
        throw TlError(u"The database \"%1\" cannot be opened: %2"_s.arg(NativePath(file), DatabaseMessage(db.lastError())));
    ThrowIfFailed(CheckTables(db, file, false), file);
    ReadOnly = !IsWritable(db);
    if (ReadOnly)
        StartNotices << u"The database \"%1\" is read-only: it can be viewed, but no change "
                        u"can be saved."_s.arg(NativePath(file));
    else {
        AddMissingTables(db, file);
        // Read once for both: dropping what is not ours leaves our own objects as they were.
        const QList<StoredObject> stored = StoredSchemaObjects(db);
        DropForeignSchemaObjects(db, stored);
        StartNotices << RestoreSchemaObjects(db, stored, file);
        AddShippedReasons(db, file);
    }
}

void LazyTableModel::Set(std::function<QSqlTableModel *()> make)
{
    Clear();
    m_make = std::move(make);
}

void LazyTableModel::Clear() noexcept
{
    delete m_model;
    m_model = nullptr;
    m_make = {};
}

QSqlTableModel *LazyTableModel::get() const
{
    if (!m_model && m_make)
        m_model = m_make();
    return m_model;
}

void LazyTableModel::ReadAgain() const
{
    if (m_model && !m_model->select())
        throw TlError(DatabaseMessage(m_model->lastError()));
}

void TMdlData::CreateModels()
{
    // A model that cannot read its rows is deleted at once: the next use tries again.
    const auto prepared = [](QSqlTableModel *model, const QString &table, const QString &sortField,
                             bool readNow) {
        std::unique_ptr<QSqlTableModel> owned(model);
        model->setTable(table);
        model->setEditStrategy(QSqlTableModel::OnManualSubmit);
        if (!sortField.isEmpty())
            model->setSort(model->fieldIndex(sortField), Qt::AscendingOrder);
        if (readNow && !model->select())
            throw TlError(DatabaseMessage(model->lastError()));
        return owned.release();
    };
    const auto lazy = [this, prepared](const QString &table, const QString &sortField, bool readNow) {
        return [this, prepared, table, sortField, readNow] {
            return prepared(new QSqlTableModel(this, Database()), table, sortField, readNow);
        };
    };
    tbEvents.Set(lazy(u"Events"_s, u"Ev_name"_s, false));
    m_eventsRead = false;
    tbEvTypes.Set(lazy(u"EvTypes"_s, u"Et_no"_s, true));
    tbEvArt.Set(lazy(u"EvArt"_s, u"Ea_no"_s, true));
    tbEvGrp.Set(lazy(u"EvGrp"_s, u"Eg_no"_s, true));
    tbSArt.Set(lazy(u"SArt"_s, u"Sa_no"_s, true));
    tbSchicht.Set([this, prepared] { return prepared(new SchichtModel(this, Database()), u"Schicht"_s, {}, true); });
}

void TMdlData::ReadEvents()
{
    if (!tbEvents->select())
        throw TlError(DatabaseMessage(tbEvents->lastError()));
    m_eventsRead = true;
}

void TMdlData::RefreshEvents()
{
    if (m_eventsRead)
        ReadEvents();
}

void TMdlData::ReadModelsAgain()
{
    for (const LazyTableModel *model : {&tbEvTypes, &tbEvArt, &tbEvGrp, &tbSArt, &tbSchicht})
        if (model->IsMade() && !(*model)->isDirty())
            model->ReadAgain();
    if (tbEvents.IsMade() && !tbEvents->isDirty())
        RefreshEvents();
}

void TMdlData::PrepareQueries()
{
    qPeriods = Prepared(Database(), PeriodsSql);
    qPHeader = Prepared(Database(), PHeaderSql);
    m_versionQuery = QSqlQuery(Database());
    m_versionQuery.setForwardOnly(true); // one row, read once: not kept by the driver
    if (!m_versionQuery.prepare(u"SELECT data_version, total_changes() FROM pragma_data_version"_s))
        throw TlError(DatabaseMessage(m_versionQuery.lastError()));
}

// Models and queries go before the connection, so it can be removed without a dangling user.
void TMdlData::Release() noexcept
{
    for (LazyTableModel *model : {&tbEvents, &tbEvTypes, &tbEvArt, &tbEvGrp, &tbSArt, &tbSchicht})
        model->Clear();
    qPeriods = QSqlQuery();
    qPHeader = QSqlQuery();
    m_versionQuery = QSqlQuery();
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = Database();
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
}

// fromYear = "<year>0101", toYear = "<year>1231"; afterwards the query stands before its first row.
void TMdlData::OpenPeriods(int year)
{
    qPeriods.finish();
    qPeriods.bindValue(u":fromYear"_s, YearKey(year, u"0101"_s));
    qPeriods.bindValue(u":toYear"_s, YearKey(year, u"1231"_s));
    Exec(qPeriods);
}

void TMdlData::OpenPHeader(int year, int headerGroup)
{
    qPHeader.finish();
    qPHeader.bindValue(u":fromYear"_s, YearKey(year, u"0101"_s));
    qPHeader.bindValue(u":toYear"_s, YearKey(year, u"1231"_s));
    qPHeader.bindValue(u":hdrGrp"_s, headerGroup);
    Exec(qPHeader);
}

QList<SchichtRow> TMdlData::SchichtRows() const
{
    QSqlQuery query = Prepared(Database(), SchichtSql);
    Exec(query);
    QList<SchichtRow> rows;
    while (query.next()) {
        SchichtRow row;
        row.RowId = query.value(0).toLongLong();
        row.Sa_no = query.value(1).toInt();
        row.Sa_kz = query.value(2).toString();
        row.Ss_name = query.value(3).toString();
        if (!query.value(4).isNull())
            row.Sa_frei = query.value(4).toBool();
        rows << row;
    }
    return rows;
}

int TMdlData::SchichtCount() const
{
    QSqlQuery query = Prepared(Database(), u"SELECT count(*) FROM Schicht"_s);
    Exec(query);
    return query.next() ? query.value(0).toInt() : 0;
}

void TMdlData::ExecOnSchicht(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = Prepared(Database(), sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    Exec(query);
    tbSchicht->select();
}

// A new row takes a rowid above every other, so it lands at the end of the rotation.
void TMdlData::AppendSchicht(int saNo)
{
    ExecOnSchicht(u"INSERT INTO Schicht (Sa_no) VALUES (?)"_s, {saNo});
}

void TMdlData::DeleteSchicht(qint64 rowId)
{
    ExecOnSchicht(u"DELETE FROM Schicht WHERE rowid = ?"_s, {rowId});
}

void TMdlData::SetSchichtKind(qint64 rowId, int saNo)
{
    ExecOnSchicht(u"UPDATE Schicht SET Sa_no = ? WHERE rowid = ?"_s, {saNo, rowId});
}

int TMdlData::GetGroupColor(int group) const
{
    return FirstValue(Database(), u"SELECT Eg_color FROM EvGrp WHERE Eg_no = ?"_s, group).toInt();
}

bool TMdlData::IsGroupFree(int group) const
{
    return FirstValue(Database(), u"SELECT Eg_free FROM EvGrp WHERE Eg_no = ?"_s, group).toBool();
}

// A restore or an import takes nothing that start-up would refuse, and nothing damaged: the
// integrity check reads every page, which start-up does not.
void TMdlData::CheckDatabaseFile(const QString &file)
{
    if (!QFileInfo(file).isFile())
        throw TlError(u"The file \"%1\" does not exist."_s.arg(NativePath(file)));
    const FileCheck header = CheckHeader(file);
    ThrowIfFailed(header, file);
    const QString connection = ConnectionName + u"-restore-check"_s;
    FileCheck check;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(file);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (!db.open()) {
            check.Unreadable = DatabaseMessage(db.lastError());
        } else {
            check = CheckTables(db, file, true, header.Marked);
            if (check.Unreadable.isEmpty() && check.NotOurs.isEmpty()) {
                try {
                    const QStringList foreign = ForeignSchemaObjects(StoredSchemaObjects(db));
                    if (!foreign.isEmpty())
                        check.NotOurs = u"it holds what the program does not make (%1)"_s.arg(foreign.join(u", "_s));
                } catch (const TlError &e) {
                    check.Unreadable = e.message();
                }
            }
            if (check.Unreadable.isEmpty() && check.NotOurs.isEmpty())
                check.Unreadable = SchemaFaults(db);
            if (check.Unreadable.isEmpty() && check.NotOurs.isEmpty()) {
                QSqlQuery query(db);
                if (!query.exec(u"PRAGMA quick_check"_s) || !query.next())
                    check.Unreadable = DatabaseMessage(query.lastError());
                else if (query.value(0).toString() != u"ok"_s)
                    check.Unreadable = u"the file is damaged (%1)"_s.arg(query.value(0).toString());
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    ThrowIfFailed(check, file);
}

QHash<int, GroupLook> TMdlData::GroupLooks() const
{
    QSqlQuery query(Database());
    query.setForwardOnly(true);
    if (!query.exec(u"SELECT Eg_no, Eg_color, Eg_free FROM EvGrp"_s))
        throw TlError(DatabaseMessage(query.lastError()));
    QHash<int, GroupLook> looks;
    while (query.next())
        looks.insert(query.value(0).toInt(), {query.value(1).toInt(), query.value(2).toBool()});
    return looks;
}
