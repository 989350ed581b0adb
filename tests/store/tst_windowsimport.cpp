// The Windows version's data brought over: Paradox tables made here with pxlib itself, with the
// field types of our tables and Windows-1252 texts, imported and compared row by row; a registry
// export in UTF-16; damaged or missing tables import nothing.

#include "Data.h"
#include "Errors.h"
#include "Settings.h"
#include "ParadoxFixture.h"
#include "WindowsImport.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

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

} // namespace

class TestWindowsImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void importsEveryRow();
    void damagedTables_data();
    void damagedTables();
    void existingDatabaseKept();
    void settingsFileKept();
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
    for (qsizetype i = 0; i < tables.size(); ++i)
        QCOMPARE(StoredRows(data.Database(), names.at(i)), ExpectedRows(tables.at(i)));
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
    const QString dataDir = dir.filePath(u"data"_s);
    const QString settingsFile = dir.filePath(u"settings.reg"_s);
    try {
        ImportWindowsData(folder, regFile, dataDir, settingsFile);
        QFAIL("not refused");
    } catch (const TlError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QVERIFY2(e.message().contains(damage == u"registry"_s || damage == u"remove"_s ? file : QDir::toNativeSeparators(target)),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(u"Nothing has been imported."_s), qPrintable(e.message()));
    }
    QVERIFY(!QFile::exists(TMdlData::FileName(dataDir)));
    QVERIFY(QDir(dataDir).entryList(QDir::Files).isEmpty());
    QVERIFY(!QFile::exists(settingsFile));
}

// A data folder that holds a database is not imported into; the database stays as it was.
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

QTEST_GUILESS_MAIN(TestWindowsImport)
#include "tst_windowsimport.moc"
