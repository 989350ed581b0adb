// The Windows version's data brought over: Paradox tables made here with pxlib itself, with the
// field types of our tables and Windows-1252 texts, imported and compared row by row; a registry
// export in UTF-16; damaged or missing tables import nothing.

#include "TestMain.h"
#include "Data.h"
#include "Errors.h"
#include "RegStore.h"
#include "Settings.h"
#include "ParadoxFixture.h"
#include "WindowsImport.h"

#include <QDir>
#include <QSet>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_windowsimport {

using namespace Qt::Literals::StringLiterals;

namespace {

const QLocale German(QLocale::German, QLocale::Germany);

QString Decode1252(const QByteArray &bytes)
{
    QString text;
    for (const char c : bytes) {
        const auto b = quint8(c);
        text += b == 0x80 ? QChar(0x20AC) : b == 0x96 ? QChar(0x2013) : QChar(char16_t(b));
    }
    return text;
}

// What a table should hold after the import, row by row, as text.
QStringList ExpectedRows(const Fixture &table)
{
    QStringList rows;
    for (const FixtureRow &row : table.Rows) {
        QStringList cells;
        for (qsizetype i = 0; i < table.Fields.size(); ++i) {
            const QVariant cell = row.value(i);
            if (cell.isNull())
                cells << u"<null>"_s;
            else if (table.Fields.at(i).Type == pxfAlpha)
                cells << Decode1252(cell.toByteArray());
            else
                cells << QString::number(cell.toLongLong());
        }
        rows << cells.join(u'|');
    }
    return rows;
}

QStringList StoredRows(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    if (!query.exec(u"SELECT * FROM %1 ORDER BY rowid"_s.arg(table)))
        return {query.lastError().text()};
    QStringList rows;
    while (query.next()) {
        QStringList cells;
        for (int i = 0; i < query.record().count(); ++i)
            cells << (query.isNull(i) ? u"<null>"_s : query.value(i).toString());
        rows << cells.join(u'|');
    }
    return rows;
}

// A registry export as Windows writes it: UTF-16LE with a byte-order mark and CRLF.
void WriteRegistryExport(const QString &file, const QString &text)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QString crlf = text;
    crlf.replace(u"\n"_s, u"\r\n"_s);
    f.write(encoder.encode(crlf));
}

const QString RegistryText = uR"(Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\SOFTWARE\Quenvik\Turnolux]
"Version"="1.7"
"ShiftCol1"=dword:000080ff
"ShiftCol2"=dword:00ff0000
"SS1"="20240102"
"SS2"="20240105"
"SS3"="20240108"
"ShiftCnt"="3"
"HeaderGroupNo"=dword:00000005
"Language"=dword:00000001
"LogoFile"="C:\\Programme\\Turnolux\\logo.bmp"
"StretchLogo"=dword:00000001
)"_s;

QByteArray ReadAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Where a table file made by pxlib keeps what the damages below change.
struct TableLayout
{
    int FieldInfo = 0;  // the first field's type byte; its length byte follows, then the next field's
    int FirstBlock = 0; // the first data block's header: next block (2 bytes), previous, last record offset
};

TableLayout LayoutOf(const QByteArray &bytes)
{
    const int version = quint8(bytes.at(0x39));
    const int headerSize = quint8(bytes.at(2)) | quint8(bytes.at(3)) << 8;
    return {version >= 5 ? 0x78 : 0x58, headerSize};
}

void Put16(QByteArray &bytes, int at, int value)
{
    bytes[at] = char(value & 0xff);
    bytes[at + 1] = char(value >> 8 & 0xff);
}

} // namespace

class TestWindowsImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void importsEveryRow();
    void damagedTables_data();
    void damagedTables();
    void damagedBytes_data();
    void damagedBytes();
    void numberFields_data();
    void numberFields();
    void existingDatabaseKept();
    void progressAndCancel_data();
    void progressAndCancel();
    void largeTableStopsAtOnce();
    void settingsFileKept();
    void settingsReadOnceWrittenOnce();
    void settingsThatCannotBeWrittenImportNothing();
};

// Every row of every table, numbers, texts and the pattern's order as they were; the database
// opens as ours; the settings take effect and LogoFile stays behind.
void TestWindowsImport::importsEveryRow()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"windows"_s);
    const QList<Fixture> tables = WindowsTables();
    MakeFolder(folder, tables);
    // Windows does not mind letter case in file names; the import does not either.
    QVERIFY(QFile::rename(QDir(folder).filePath(u"EvArt.Db"_s), QDir(folder).filePath(u"EVART.DB"_s)));
    const QString regFile = dir.filePath(u"turnolux.reg"_s);
    WriteRegistryExport(regFile, RegistryText);
    const QString dataDir = dir.filePath(u"data"_s);
    const QString settingsFile = dir.filePath(u"settings/Turnolux.reg"_s);

    const QString summary = ImportWindowsData(folder, regFile, dataDir, settingsFile);
    QVERIFY2(summary.contains(u"27 rows (Events 5, EvTypes 5, EvArt 2, EvGrp 3, SArt 4, Schicht 8), and 10 settings"_s), qPrintable(summary));

    TMdlData data(dataDir, German);
    QCOMPARE(data.StartNotices, QStringList());
    const QStringList names{u"Events"_s, u"EvTypes"_s, u"EvArt"_s, u"EvGrp"_s, u"SArt"_s, u"Schicht"_s};
    for (qsizetype i = 0; i < tables.size(); ++i) {
        QStringList expected = ExpectedRows(tables.at(i));
        if (names.at(i) == u"SArt"_s) // the Windows version kept no times: the kinds come without
            for (QString &row : expected)
                row += u"|<null>|<null>|<null>"_s;
        QCOMPARE(StoredRows(data.Database(), names.at(i)), expected);
    }
    // The year index works on what came over: Mariä Himmelfahrt on 15 August, in its group.
    data.BuildYearIndex(2027);
    QCOMPARE(data.GetDayEntry(u"20270815"_s), u"2027081510003Mariä Himmelfahrt"_s);

    const SettingsStartup settings = RunSettingsStartup(settingsFile);
    QCOMPARE(settings.Replaced, QStringList());
    QCOMPARE(settings.Settings.SS[0], u"20240102"_s);
    QCOMPARE(settings.Settings.SS[2], u"20240108"_s);
    QCOMPARE(settings.Settings.ShiftCnt, 3);
    QCOMPARE(settings.Settings.ShiftCol[0], 0x80ff);
    QCOMPARE(settings.Settings.HeaderGroupNo, 5);
    QCOMPARE(settings.Settings.Language, 1);
    QCOMPARE(settings.LogoFile, QString());
}

void TestWindowsImport::damagedTables_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("file");    // the file the message must name
    QTest::addColumn<QString>("message"); // a part of the message
    QTest::newRow("truncated") << u"truncate"_s << u"Events.DB"_s << u"cut off"_s;
    QTest::newRow("not a table") << u"garbage"_s << u"SArt.db"_s << u"cannot be read"_s;
    QTest::newRow("empty file") << u"empty"_s << u"EvGrp.db"_s << u"cannot be read"_s;
    QTest::newRow("missing table") << u"remove"_s << u"Schicht.db"_s << u"holds no table"_s;
    QTest::newRow("field missing") << u"field"_s << u"EvGrp.db"_s << u"no field Eg_free"_s;
    QTest::newRow("names clash") << u"clash"_s << u"Events.DB"_s << u"row 2"_s;
    QTest::newRow("registry without key") << u"registry"_s << u"turnolux.reg"_s << u"holds no key"_s;
    QTest::newRow("registry cut in a character") << u"oddregistry"_s << u"turnolux.reg"_s << u"cut off in the middle of a character"_s;
}

// A damaged table (or registry export) gives a message naming the file, and nothing is written:
// no database, no settings file.
void TestWindowsImport::damagedTables()
{
    QFETCH(QString, damage);
    QFETCH(QString, file);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"windows"_s);
    QList<Fixture> tables = WindowsTables();
    if (damage == u"field"_s) {
        tables[3].Fields.removeAt(3);
        for (FixtureRow &row : tables[3].Rows)
            row.removeAt(3);
    } else if (damage == u"clash"_s) {
        tables[0].Rows[1][1] = QByteArray("NEUJAHR");
    }
    MakeFolder(folder, tables);
    const QString target = QDir(folder).filePath(file);
    if (damage == u"truncate"_s) {
        const QByteArray bytes = ReadAll(target);
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes.left(bytes.size() - 1024));
    } else if (damage == u"garbage"_s) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(3000, '\x5a'));
    } else if (damage == u"empty"_s) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    } else if (damage == u"remove"_s) {
        QVERIFY(QFile::remove(target));
    }
    const QString regFile = dir.filePath(u"turnolux.reg"_s);
    WriteRegistryExport(regFile, damage == u"registry"_s ? u"Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n\"Version\"=\"1.7\"\n"_s
                                                          : RegistryText);
    if (damage == u"oddregistry"_s) {
        QFile f(regFile);
        QVERIFY(f.open(QIODevice::Append));
        f.write("\n");
    }
    const QString dataDir = dir.filePath(u"data"_s);
    const QString settingsFile = dir.filePath(u"settings.reg"_s);
    try {
        ImportWindowsData(folder, regFile, dataDir, settingsFile);
        QFAIL("not refused");
    } catch (const TlError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QVERIFY2(e.message().contains(damage.endsWith(u"registry"_s) || damage == u"remove"_s ? file : QDir::toNativeSeparators(target)),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(u"Nothing has been imported."_s), qPrintable(e.message()));
    }
    QVERIFY(!QFile::exists(TMdlData::FileName(dataDir)));
    QVERIFY(QDir(dataDir).entryList(QDir::Files).isEmpty());
    QVERIFY(!QFile::exists(settingsFile));
}

void TestWindowsImport::damagedBytes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message"); // a part of the refusal
    // Events.DB: Ev_no autoinc 4, Ev_name alpha 50, Et_no short 2, Ea_no short 2, Eg_no long 4,
    // Ev_from alpha 8, Ev_to alpha 8; 5 records in one block. Schicht.db: 8 records.
    QTest::newRow("number type on a 50-byte text") << u"Events.DB"_s << u"type 1 6"_s << u"does not fit its type"_s;
    QTest::newRow("long type on a 2-byte number") << u"Events.DB"_s << u"type 2 4"_s << u"does not fit its type"_s;
    QTest::newRow("number type on a 2-byte number") << u"Events.DB"_s << u"type 2 6"_s << u"does not fit its type"_s;
    QTest::newRow("type beyond the known ones") << u"Events.DB"_s << u"type 0 133"_s << u"unknown type (133)"_s;
    QTest::newRow("block chain back to itself") << u"Events.DB"_s << u"next 1"_s << u"runs in a circle"_s;
    QTest::newRow("block chain beyond the file") << u"Events.DB"_s << u"next 9"_s << u"leads to block 9"_s;
    QTest::newRow("record count too small") << u"Events.DB"_s << u"records 2"_s << u"hold 5 records, but its header counts 2"_s;
    QTest::newRow("pattern count too small") << u"Schicht.db"_s << u"records 3"_s << u"hold 8 records, but its header counts 3"_s;
    QTest::newRow("record count too large") << u"SArt.db"_s << u"records 9"_s << u"header counts 9"_s;
    QTest::newRow("field count") << u"EvGrp.db"_s << u"fields 32767"_s << u"field count (32767)"_s;
    QTest::newRow("block size") << u"EvArt.Db"_s << u"blocksize 5"_s << u"block size (5 KiB)"_s;
    QTest::newRow("record size zero") << u"EvTypes.DB"_s << u"recordsize 0"_s << u"record size (0 bytes)"_s;
    QTest::newRow("last record beyond the block") << u"Events.DB"_s << u"last 32000"_s << u"beyond its end"_s;
    QTest::newRow("a key where none belongs") << u"Events.DB"_s << u"byte 40 98"_s << u"it is encrypted"_s;
}

// A table damaged in a few bytes of its header or block chain is refused before pxlib reads it,
// with the reason and the file named, and nothing is imported: no crash, no endless read, no
// rows silently dropped.
void TestWindowsImport::damagedBytes()
{
    QFETCH(QString, file);
    QFETCH(QString, damage);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"windows"_s);
    MakeFolder(folder, WindowsTables());
    const QString target = QDir(folder).filePath(file);
    QByteArray bytes = ReadAll(target);
    const TableLayout layout = LayoutOf(bytes);
    const QStringList words = damage.split(u' ');
    const int value = words.last().toInt();
    if (words.first() == u"type"_s)
        bytes[layout.FieldInfo + 2 * words.at(1).toInt()] = char(value);
    else if (words.first() == u"next"_s)
        Put16(bytes, layout.FirstBlock, value);
    else if (words.first() == u"last"_s)
        Put16(bytes, layout.FirstBlock + 4, value);
    else if (words.first() == u"records"_s)
        Put16(bytes, 0x06, value);
    else if (words.first() == u"fields"_s)
        Put16(bytes, 0x21, value);
    else if (words.first() == u"blocksize"_s)
        bytes[0x05] = char(value);
    else if (words.first() == u"recordsize"_s)
        Put16(bytes, 0x00, value);
    else if (words.first() == u"byte"_s)
        bytes[words.at(1).toInt()] = char(value);
    QFile out(target);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();

    const QString dataDir = dir.filePath(u"data"_s);
    try {
        ImportWindowsData(folder, QString(), dataDir, dir.filePath(u"settings.reg"_s));
        QFAIL("not refused");
    } catch (const TlError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(target)), qPrintable(e.message()));
    }
    QVERIFY(!QFile::exists(TMdlData::FileName(dataDir)));
}

// A data folder that holds a database is not imported into; the database stays as it was.
void TestWindowsImport::numberFields_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("stored"); // typeof|value as the database gives it back
    QTest::newRow("whole") << 255.0 << u"integer|255"_s;
    QTest::newRow("negative whole") << -7.0 << u"integer|-7"_s;
    QTest::newRow("fraction") << 2.5 << u"real|2.5"_s;
    QTest::newRow("largest whole integer range") << 9.2233720368547748e18 << u"integer|9223372036854774784"_s;
    QTest::newRow("just beyond the integers") << 9.2233720368547758e18 << u"real|9223372036854776000"_s;
    QTest::newRow("far beyond the integers") << -3.5e72 << u"real|-3.5e+72"_s;
}

// A Number field (a double in the file) comes in as an integer when it is whole and within the
// integers' range, and as the number it is otherwise; a value no integer can hold is never cast
// to one (the sanitizer build stops on such a cast).
void TestWindowsImport::numberFields()
{
    QFETCH(double, number);
    QFETCH(QString, stored);
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"windows"_s);
    QList<Fixture> tables = WindowsTables();
    Fixture &groups = tables[3];
    QCOMPARE(QByteArray(groups.Fields[2].Name), QByteArray("Eg_color"));
    groups.Fields[2] = {"Eg_color", pxfNumber, 8};
    groups.Rows[0][2] = number;
    MakeFolder(folder, tables);
    const QString regFile = dir.filePath(u"turnolux.reg"_s);
    WriteRegistryExport(regFile, RegistryText);
    const QString dataDir = dir.filePath(u"data"_s);
    ImportWindowsData(folder, regFile, dataDir, dir.filePath(u"settings.reg"_s));

    TMdlData data(dataDir, German);
    QSqlQuery query(data.Database());
    QVERIFY(query.exec(u"SELECT typeof(Eg_color), Eg_color FROM EvGrp WHERE Eg_no = 2"_s) && query.next());
    QCOMPARE(query.value(0).toString() + u'|' + query.value(1).toString(), stored);
}

void TestWindowsImport::existingDatabaseKept()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"windows"_s);
    MakeFolder(folder, WindowsTables());
    const QString dataDir = dir.filePath(u"data"_s);
    { TMdlData data(dataDir, German); }
    const QByteArray before = ReadAll(TMdlData::FileName(dataDir));
    QVERIFY_THROWS_EXCEPTION(TlError, ImportWindowsData(folder, QString(), dataDir, dir.filePath(u"s.reg"_s)));
    QCOMPARE(ReadAll(TMdlData::FileName(dataDir)), before);
    QCOMPARE(QDir(dataDir).entryList(QDir::Files), QStringList{u"turnolux.db"_s});
}

void TestWindowsImport::progressAndCancel_data()
{
    QTest::addColumn<bool>("writing");
    QTest::addColumn<int>("stopAt"); // the rows done when the progress says stop; -1: never
    QTest::newRow("read in full") << false << -1;
    QTest::newRow("read stopped before the first row") << false << 0;
    QTest::newRow("read stopped mid-way") << false << 12;
    QTest::newRow("read stopped after the last row") << false << 27;
    QTest::newRow("written in full") << true << -1;
    QTest::newRow("write stopped before the first row") << true << 0;
    QTest::newRow("write stopped mid-way") << true << 12;
    QTest::newRow("write stopped after the last row") << true << 27;
}

// Reading and writing count every row of all six tables against one total known from the start;
// progress that says stop ends either step at once, with nothing written.
void TestWindowsImport::progressAndCancel()
{
    QFETCH(bool, writing);
    QFETCH(int, stopAt);
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"windows"_s);
    MakeFolder(folder, WindowsTables());
    const QString out = dir.filePath(u"out"_s);
    QVERIFY(QDir().mkpath(out));
    QList<qint64> seen;
    QSet<qint64> totals;
    ImportProgress progress;
    progress.Step = [&](qint64 done, qint64 total) {
        seen << done;
        totals << total;
        return done != stopAt;
    };
    const QString target = QDir(out).filePath(u"turnolux.db"_s);
    if (!writing && stopAt < 0)
        ReadWindowsTables(folder, progress);
    else if (!writing)
        QVERIFY_THROWS_EXCEPTION(ImportCancelled, ReadWindowsTables(folder, progress));
    else if (stopAt < 0)
        WriteImportedDatabase(ReadWindowsTables(folder), target, progress);
    else
        QVERIFY_THROWS_EXCEPTION(ImportCancelled, WriteImportedDatabase(ReadWindowsTables(folder), target, progress));

    QList<qint64> expected;
    for (qint64 done = 0; done <= (stopAt < 0 ? 27 : stopAt); ++done)
        expected << done;
    QCOMPARE(seen, expected);
    QCOMPARE(totals, QSet<qint64>{27});
    const QStringList written = writing && stopAt < 0 ? QStringList{u"turnolux.db"_s} : QStringList();
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), written);
}

// A table of 100,000 rows stops within a fraction of a second of the stop, in either step.
void TestWindowsImport::largeTableStopsAtOnce()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"windows"_s);
    QList<Fixture> tables = WindowsTables();
    const Fixture events = tables.takeFirst();
    MakeFolder(folder, tables);
    WriteManyRows(QDir(folder).filePath(events.File), events.Fields, 100000, [](int i) -> FixtureRow {
        return {i + 1, u"Schicht %1"_s.arg(i + 1).toLatin1(), 2, 1, 3, QByteArray("1"), QByteArray("1")};
    });
    // A stop is obeyed at the row it is given: no row is read or written after it.
    const qint64 stopAt = 50000;
    qint64 lastDone = -1;
    int asksAfterStop = -1; // -1: not stopped yet
    ImportProgress progress;
    progress.Step = [&](qint64 done, qint64) {
        lastDone = done;
        if (done < stopAt)
            return true;
        ++asksAfterStop;
        return false;
    };
    QVERIFY_THROWS_EXCEPTION(ImportCancelled, ReadWindowsTables(folder, progress));
    QCOMPARE(asksAfterStop, 0);
    QCOMPARE(lastDone, stopAt);

    qint64 rows = 0;
    ImportProgress counting;
    counting.Step = [&](qint64, qint64 total) {
        rows = total;
        return true;
    };
    const QList<ImportedTable> read = ReadWindowsTables(folder, counting);
    QCOMPARE(rows, 100000 + 22);
    QCOMPARE(read.first().Rows.size(), 100000);
    QCOMPARE(read.first().Rows.last().at(1).toString(), u"Schicht 100000"_s);

    asksAfterStop = -1;
    const QString target = dir.filePath(u"out/turnolux.db"_s);
    QVERIFY(QDir().mkpath(dir.filePath(u"out"_s)));
    QVERIFY_THROWS_EXCEPTION(ImportCancelled, WriteImportedDatabase(read, target, progress));
    QCOMPARE(asksAfterStop, 0);
    QCOMPARE(lastDone, stopAt);
    QCOMPARE(QDir(dir.filePath(u"out"_s)).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Settings imported over an existing settings file keep that file as .bak first.
void TestWindowsImport::settingsFileKept()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"windows"_s);
    MakeFolder(folder, WindowsTables());
    const QString settingsFile = dir.filePath(u"s.reg"_s);
    WriteDefaults(settingsFile);
    const QByteArray before = ReadAll(settingsFile);
    const QString regFile = dir.filePath(u"turnolux.reg"_s);
    WriteRegistryExport(regFile, RegistryText);
    ImportWindowsData(folder, regFile, dir.filePath(u"data"_s), settingsFile);
    QCOMPARE(ReadAll(settingsFile + u".bak"_s), before);
    QCOMPARE(RunSettingsStartup(settingsFile).Settings.ShiftCnt, 3);
}

// The registry export is read once, and the settings file replaced once, however many values
// the export holds.
void TestWindowsImport::settingsReadOnceWrittenOnce()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"windows"_s);
    MakeFolder(folder, WindowsTables());
    const QString regFile = dir.filePath(u"turnolux.reg"_s);
    WriteRegistryExport(regFile, RegistryText);
    const int reads = RegStore::FileReads();
    const int saves = RegStore::FileSaves();
    ImportWindowsData(folder, regFile, dir.filePath(u"data"_s), dir.filePath(u"settings.reg"_s));
    QCOMPARE(RegStore::FileSaves() - saves, 1);
    QVERIFY2(RegStore::FileReads() - reads <= 2, qPrintable(QString::number(RegStore::FileReads() - reads)));
    QCOMPARE(RunSettingsStartup(dir.filePath(u"settings.reg"_s)).Settings.ShiftCnt, 3);
}

// Settings that cannot be written take the imported database away again: the import can be
// run once more as it was.
void TestWindowsImport::settingsThatCannotBeWrittenImportNothing()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"windows"_s);
    MakeFolder(folder, WindowsTables());
    const QString regFile = dir.filePath(u"turnolux.reg"_s);
    WriteRegistryExport(regFile, RegistryText);
    QFile blocker(dir.filePath(u"config"_s)); // a file where the settings' folder should be
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString dataDir = dir.filePath(u"data"_s);
    QVERIFY_THROWS_EXCEPTION(TlError, ImportWindowsData(folder, regFile, dataDir, dir.filePath(u"config/settings.reg"_s)));
    QVERIFY(!QFile::exists(TMdlData::FileName(dataDir)));
    QVERIFY(QDir(dataDir).entryList(QDir::Files).isEmpty());
}

TURNOLUX_TEST_GUILESS_MAIN(TestWindowsImport)
} // namespace tst_windowsimport
#include "tst_windowsimport.moc"
