// Backup and restore of the database: a backup holds the committed rows however the program is
// busy, a restore round trip gives the events back, and a damaged or foreign file is refused
// without any change.

#include "TestMain.h"
#include "Data.h"
#include "Errors.h"
#include "Schema.h"
#include "StoredChanges.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// Its own namespace: the folder's test files are compiled together.
namespace tst_backup {

using namespace Qt::Literals::StringLiterals;

namespace {

const QLocale German(QLocale::German, QLocale::Germany);

void Exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        QFAIL(qPrintable(query.lastError().text()));
}

// Every row of Events, in key order, as text.
QStringList EventRows(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(u"SELECT Ev_no, Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to FROM Events ORDER BY Ev_no"_s))
        return {query.lastError().text()};
    QStringList rows;
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < 7; ++i)
            fields << query.value(i).toString();
        rows << fields.join(u'|');
    }
    return rows;
}

// The events of a database file, read on a connection of its own.
QStringList EventRowsOf(const QString &file)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"peek"_s);
        db.setDatabaseName(file);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        rows = db.open() ? EventRows(db) : QStringList{db.lastError().text()};
        db.close();
    }
    QSqlDatabase::removeDatabase(u"peek"_s);
    return rows;
}

QByteArray ReadAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void backupWhileBusy();
    void restoreRoundTrip();
    void refusedRestores_data();
    void refusedRestores();
    void refusedBackups();
    void replaceDamagedDatabase();
    void plantedTriggerDroppedOnOpen();
    void damagedTriggerMadeAnewBeforeRows();
    void keptCopiesAreNeverWrittenOver();
    void linkedDatabaseStaysALink();
};

// An edit pending in a table model and a transaction not yet committed are not in the backup;
// the backup is one of our databases, marked as ours.
void TestBackup::backupWhileBusy()
{
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    const QStringList committed = EventRows(data.Database());

    data.ReadEvents();
    QVERIFY(data.tbEvents->setData(data.tbEvents->index(0, 1), u"Pending"_s));
    QVERIFY(data.Database().transaction());
    Exec(data.Database(), u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from) VALUES ('Uncommitted', 1, 1, 3, '20270101')"_s);

    const QString backup = dir.filePath(u"backup.db"_s);
    data.BackupTo(backup);
    QVERIFY(data.Database().rollback());
    data.tbEvents->revertAll();

    QCOMPARE(EventRowsOf(backup), committed);
    TMdlData::CheckDatabaseFile(backup);
    const QByteArray header = ReadAll(backup).left(72);
    QCOMPARE(header.mid(68, 4), QByteArray::fromHex("544C5558")); // the mark "TLUX"
    // Only the backup and the database are left: no temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{u"backup.db"_s, u"turnolux.db"_s}));

    // A second backup to the same file replaces it.
    Exec(data.Database(), u"DELETE FROM Events"_s);
    data.BackupTo(backup);
    QCOMPARE(EventRowsOf(backup), QStringList());
}

// Back up, change, restore: the events are those of the backup, the changed database is kept as
// turnolux.db.bak, and the models show the restored rows.
void TestBackup::restoreRoundTrip()
{
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    Exec(data.Database(), u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES ('Urlaub', 1, 2, 2, '20270105', '20270110')"_s);
    SetChanges(data, ChangeRows(ParseDateRange(u"2027-01-05..2027-01-10"_s), 2, std::nullopt, 1, u"Ski"_s));
    const int own = AddOwnReason(data, {0, u"Kur"_s, u"Kur"_s, u"K"_s, true, HoursCredit::Planned});
    const QStringList before = EventRows(data.Database());
    const QString backup = dir.filePath(u"saved.db"_s);
    data.BackupTo(backup);
    // A backup is an ordinary new file (0644 less the umask), not a private temporary one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const QFile::Permissions ownerRead = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    QCOMPARE(QFileInfo(backup).permissions() & QFile::ReadGroup, (mask & 040) ? QFile::Permissions() : QFile::ReadGroup);
    // The database's own mode (a folder shared with a group) survives the restore.
    const QFile::Permissions shared = ownerRead | QFile::ReadGroup | QFile::WriteGroup;
    QVERIFY(QFile::setPermissions(data.DatabaseFile(), shared));

    Exec(data.Database(), u"DELETE FROM Events WHERE Ev_no > 3"_s);
    Exec(data.Database(), u"UPDATE Events SET Ev_name = 'Changed' WHERE Ev_no = 1"_s);
    ClearChanges(data, ParseDateRange(u"2027-01-01..2027-01-07"_s), 2);
    QCOMPARE(ChangesOfYear(data, 2027).size(), 3);
    RemoveOwnReason(data, own);
    const QStringList changed = EventRows(data.Database());
    data.tbEvents->select();
    QVERIFY(data.tbEvents->rowCount() < before.size());

    data.RestoreFrom(backup);
    QCOMPARE(QFileInfo(data.DatabaseFile()).permissions(), shared);
    QCOMPARE(EventRows(data.Database()), before);
    data.ReadEvents();
    QCOMPARE(data.tbEvents->rowCount(), before.size());
    // The day changes come back with the rest.
    const QList<DayChangeRow> changes = ChangesOfYear(data, 2027);
    QCOMPARE(changes.size(), 6);
    QCOMPARE(changes.first().DateKey, u"20270105"_s);
    QCOMPARE(changes.first().Note, u"Ski"_s);
    // The user's own reason with them.
    const QList<ChangeReasonRow> reasons = ChangeReasons(data);
    QCOMPARE(reasons.size(), 11);
    QCOMPARE(reasons.last().Cr_no, own);
    QCOMPARE(reasons.last().Name, u"Kur"_s);
    QCOMPARE(reasons.last().Credit, HoursCredit::Planned);
    QCOMPARE(EventRowsOf(dir.filePath(u"turnolux.db.bak"_s)), changed);
    // The day index works on the reopened file.
    data.BuildYearIndex(2027);
    QVERIFY(data.GetDayEntry(u"20270101"_s).endsWith(u"Neujahr"_s));
    // The backup itself is left as it was.
    QCOMPARE(EventRowsOf(backup), before);
}

void TestBackup::refusedRestores_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << u"missing"_s << u"does not exist"_s;
    QTest::newRow("text file") << u"text"_s << u"is not a Turnolux database: it is not an SQLite database file"_s;
    QTest::newRow("empty file") << u"empty"_s << u"the file is empty"_s;
    QTest::newRow("another program's database") << u"foreign"_s << u"the table Events is missing"_s;
    QTest::newRow("cut off backup") << u"truncated"_s << u"cannot be read"_s;
    QTest::newRow("damaged page") << u"damaged"_s << u"damaged"_s;
    QTest::newRow("the database in use") << u"itself"_s << u"the database in use"_s;
    QTest::newRow("a trigger of its own") << u"trigger"_s << u"does not make (trigger Wipe)"_s;
    QTest::newRow("a view of its own") << u"view"_s << u"does not make (view Names)"_s;
    // Read-only connections pass over such a table; writing ones refuse the whole file.
    QTest::newRow("texts in UTF-16") << u"utf16"_s << u"its texts are not stored as UTF-8"_s;
    QTest::newRow("a check naming no field") << u"check"_s
                                             << u"its table DayChanges cannot be made: no such column: Tc_date"_s;
    // The engine finds the trigger by either name but would drop its row by the exact one only.
    QTest::newRow("a trigger named otherwise in its statement")
        << u"trigger case"_s << u"its trigger EvTypes_length_update is made as trigger EVTypes_length_update"_s;
}

// A refused restore names the file, leaves the open database and its rows as they were, and
// keeps no .bak.
void TestBackup::refusedRestores()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    // Enough rows for several pages, so a cut or a damaged page hits the tables.
    Exec(data.Database(), u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                          u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from) "
                          u"SELECT 'Event number ' || i, 1, 1, 3, '20270101' FROM n"_s);
    const QStringList before = EventRows(data.Database());
    QString file = dir.filePath(u"candidate.db"_s);
    if (kind != u"missing"_s && kind != u"itself"_s && kind != u"text"_s && kind != u"empty"_s && kind != u"foreign"_s)
        data.BackupTo(file);
    if (kind == u"text"_s)
        WriteAll(file, "date,weekday\r\n2027-01-01,Friday\r\n");
    else if (kind == u"empty"_s)
        WriteAll(file, {});
    else if (kind == u"foreign"_s) {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"foreign"_s);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        Exec(db, u"CREATE TABLE Contacts (name TEXT)"_s);
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"foreign"_s);
    } else if (kind == u"truncated"_s) {
        const QByteArray bytes = ReadAll(file);
        WriteAll(file, bytes.left(bytes.size() / 2));
    } else if (kind == u"damaged"_s) {
        QByteArray bytes = ReadAll(file);
        QVERIFY(bytes.size() > 6 * 4096);
        for (qsizetype i = 3 * 4096; i < 5 * 4096; ++i)
            bytes[i] = char(0xA5);
        WriteAll(file, bytes);
    } else if (kind == u"utf16"_s) {
        QByteArray bytes = ReadAll(file);
        QCOMPARE(bytes.mid(56, 4), QByteArray("\0\0\0\1", 4));
        bytes[59] = 3; // UTF-16 big-endian
        WriteAll(file, bytes);
    } else if (kind == u"check"_s) {
        QByteArray bytes = ReadAll(file);
        const qsizetype at = bytes.indexOf("length(Dc_date)");
        QVERIFY(at > 0);
        bytes[at + 7] = 'T';
        WriteAll(file, bytes);
    } else if (kind == u"trigger case"_s) {
        QByteArray bytes = ReadAll(file);
        const qsizetype at = bytes.indexOf("CREATE TRIGGER EvTypes_length_update");
        QVERIFY(at > 0);
        bytes[at + 16] = 'V';
        WriteAll(file, bytes);
    } else if (kind == u"itself"_s) {
        file = data.DatabaseFile();
    } else if (kind == u"trigger"_s || kind == u"view"_s) {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"planted"_s);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        Exec(db, kind == u"trigger"_s ? u"CREATE TRIGGER Wipe AFTER INSERT ON Events BEGIN DELETE FROM Events; END"_s
                                      : u"CREATE VIEW Names AS SELECT Ev_name FROM Events"_s);
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"planted"_s);
    }

    try {
        data.RestoreFrom(file);
        QFAIL("not refused");
    } catch (const TlError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        if (kind != u"itself"_s)
            QVERIFY2(e.message().contains(QFileInfo(file).fileName()), qPrintable(e.message()));
    }
    QCOMPARE(EventRows(data.Database()), before);
    QVERIFY(data.tbEvents->select());
    QVERIFY(!QFile::exists(dir.filePath(u"turnolux.db.bak"_s)));
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    QVERIFY2(left.filter(u"restore"_s).isEmpty(), qPrintable(left.join(u", "_s)));
}

// A backup is never written over the database or its kept copy, nor into a missing folder.
void TestBackup::refusedBackups()
{
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    const QByteArray database = ReadAll(data.DatabaseFile());
    QVERIFY_THROWS_EXCEPTION(TlError, data.BackupTo(data.DatabaseFile()));
    QVERIFY_THROWS_EXCEPTION(TlError, data.BackupTo(data.DatabaseFile() + u".bak"_s));
    QVERIFY_THROWS_EXCEPTION(TlError, data.BackupTo(dir.filePath(u"missing/backup.db"_s)));
    QCOMPARE(ReadAll(data.DatabaseFile()), database);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"turnolux.db"_s});
}

// A database that cannot be opened at all can still be replaced by a backup on file level; it is
// kept as .bak with its journal, so the journal never reaches the restored file.
void TestBackup::replaceDamagedDatabase()
{
    QTemporaryDir dir;
    const QString backup = dir.filePath(u"saved.db"_s);
    QStringList events;
    {
        TMdlData data(dir.filePath(u"source"_s), German);
        events = EventRows(data.Database());
        data.BackupTo(backup);
    }
    const QString current = TMdlData::FileName(dir.filePath(u"data"_s));
    QVERIFY(QDir().mkpath(dir.filePath(u"data"_s)));
    WriteAll(current, QByteArray("SQLite format 3").append('\0').append(QByteArray(4000, '\x11')));
    WriteAll(current + u"-journal"_s, QByteArray(600, '\x22'));
    QVERIFY_THROWS_EXCEPTION(TlError, TMdlData(dir.filePath(u"data"_s), German));

    TMdlData::ReplaceDatabaseFile(backup, current);
    QVERIFY(!QFile::exists(current + u"-journal"_s));
    QCOMPARE(ReadAll(current + u".bak-journal"_s), QByteArray(600, '\x22'));
    QVERIFY(ReadAll(current + u".bak"_s).startsWith("SQLite format 3"));
    TMdlData data(dir.filePath(u"data"_s), German);
    QCOMPARE(EventRows(data.Database()), events);
}

// A database of ours that another program gave a trigger opens without it: adding events
// afterwards keeps every row.
void TestBackup::plantedTriggerDroppedOnOpen()
{
    QTemporaryDir dir;
    {
        TMdlData data(dir.path(), German);
        Exec(data.Database(), u"CREATE TRIGGER Wipe AFTER INSERT ON Events BEGIN DELETE FROM Events; END"_s);
    }
    TMdlData data(dir.path(), German);
    const int before = int(EventRows(data.Database()).size());
    QVERIFY(before > 0);
    EventRow row;
    row.Ev_name = u"Sommerfest"_s;
    row.Et_no = 2;
    row.Ea_no = 1;
    row.Eg_no = 3;
    row.Ev_from = u"1"_s;
    row.Ev_to = u"7"_s;
    data.InsertEvent(row);
    QCOMPARE(EventRows(data.Database()).size(), before + 1);
}

// A file whose own trigger on the reasons names a field that does not exist (a damaged backup
// passes the check: a trigger's fields are looked up only when it runs) and that lacks a
// shipped reason opens: the trigger is made anew before the missing reason is written through
// it, and the reason is back.
void TestBackup::damagedTriggerMadeAnewBeforeRows()
{
    QTemporaryDir dir;
    const QString backup = dir.filePath(u"damaged.db"_s);
    {
        TMdlData data(dir.filePath(u"made"_s), German);
        data.BackupTo(backup);
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"damaging"_s);
        db.setDatabaseName(backup);
        QVERIFY(db.open());
        Exec(db, u"DROP TRIGGER ChReasons_length_update"_s);
        Exec(db, u"CREATE TRIGGER ChReasons_length_update BEFORE UPDATE ON ChReasons BEGIN "
                 u"SELECT RAISE(ABORT, 'x') WHERE BT; END"_s);
        Exec(db, u"DELETE FROM ChReasons WHERE Cr_no = 2"_s);
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"damaging"_s);
    }
    TMdlData::CheckDatabaseFile(backup);
    const QString folder = dir.filePath(u"data"_s);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(backup, TMdlData::FileName(folder)));
    TMdlData data(folder, German);
    QSqlQuery query(data.Database());
    QVERIFY(query.exec(u"SELECT count(*) FROM ChReasons WHERE Cr_no = 2"_s) && query.next());
    QCOMPARE(query.value(0).toInt(), 1);
    QVERIFY(query.exec(u"SELECT sql FROM sqlite_master WHERE name = 'ChReasons_length_update'"_s) && query.next());
    QVERIFY2(!query.value(0).toString().contains(u"BT"_s), qPrintable(query.value(0).toString()));
}

// Each restore keeps the database it replaces as the newest .bak; the one kept before moves to
// .bak.1 and so on, so a second restore (or one after a restore cut off) never writes over the
// only copy of the user's rows.
void TestBackup::keptCopiesAreNeverWrittenOver()
{
    QTemporaryDir dir;
    const QString backup = dir.filePath(u"saved.db"_s);
    const QString current = TMdlData::FileName(dir.filePath(u"data"_s));
    QStringList first;
    {
        TMdlData data(dir.filePath(u"data"_s), German);
        data.BackupTo(backup);
        Exec(data.Database(), u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from) VALUES ('Erste', 1, 1, 3, '20270101')"_s);
        first = EventRows(data.Database());
    }
    TMdlData::ReplaceDatabaseFile(backup, current);
    QCOMPARE(EventRowsOf(current + u".bak"_s), first);
    const QStringList restored = EventRowsOf(current);
    TMdlData::ReplaceDatabaseFile(backup, current);
    QCOMPARE(EventRowsOf(current + u".bak"_s), restored);
    QCOMPARE(EventRowsOf(current + u".bak.1"_s), first);
    for (int i = 0; i < 6; ++i)
        TMdlData::ReplaceDatabaseFile(backup, current);
    QVERIFY(QFile::exists(current + u".bak.4"_s));
    QVERIFY(!QFile::exists(current + u".bak.5"_s));
}

// A database that is a link to a file elsewhere stays a link after a restore; the file behind
// it holds the restored rows and its copy lies beside it.
void TestBackup::linkedDatabaseStaysALink()
{
    QTemporaryDir dir;
    const QString backup = dir.filePath(u"saved.db"_s);
    QStringList saved;
    {
        TMdlData data(dir.filePath(u"elsewhere"_s), German);
        data.BackupTo(backup);
        saved = EventRowsOf(backup);
        Exec(data.Database(), u"DELETE FROM Events"_s);
    }
    QVERIFY(QDir().mkpath(dir.filePath(u"data"_s)));
    const QString link = TMdlData::FileName(dir.filePath(u"data"_s));
    const QString real = TMdlData::FileName(dir.filePath(u"elsewhere"_s));
    QVERIFY(QFile::link(real, link));
    TMdlData::ReplaceDatabaseFile(backup, link);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(EventRowsOf(real), saved);
    QVERIFY(QFile::exists(real + u".bak"_s));
}

TURNOLUX_TEST_GUILESS_MAIN(TestBackup)
} // namespace tst_backup
#include "tst_backup.moc"
