// The Windows version's data brought over: Paradox tables made here with pxlib itself, with the
// field types of our tables and Windows-1252 texts, imported and compared row by row; a registry
// export in UTF-16; damaged or missing tables import nothing.

#include "Data.h"
#include "Errors.h"
#include "Settings.h"
#include "WindowsImport.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

const QLocale German(QLocale::German, QLocale::Germany);

struct FieldDef
{
    const char *Name;
    char Type; // pxfAlpha, pxfShort, pxfLong, pxfAutoInc, pxfLogical
    int Length;
};

// A cell of a fixture row: raw Windows-1252 bytes for an alpha field, a number otherwise; a
// null QVariant leaves the field empty.
using FixtureRow = QVariantList;

struct Fixture
{
    QString File;
    QList<FieldDef> Fields;
    QList<FixtureRow> Rows;
};

void WriteParadox(const QString &file, const QList<FieldDef> &fields, const QList<FixtureRow> &rows)
{
    pxdoc_t *doc = PX_new();
    QVERIFY(doc);
    // pxlib owns the field list from here and frees it with the document.
    auto *defs = static_cast<pxfield_t *>(std::malloc(sizeof(pxfield_t) * size_t(fields.size())));
    for (qsizetype i = 0; i < fields.size(); ++i)
        defs[i] = {strdup(fields.at(i).Name), fields.at(i).Type, fields.at(i).Length, 0};
    QVERIFY(PX_create_file(doc, defs, int(fields.size()), QFile::encodeName(file).constData(), pxfFileTypNonIndexDB) == 0);
    for (const FixtureRow &row : rows) {
        QList<pxval_t> values(fields.size());
        QList<pxval_t *> pointers;
        QList<QByteArray> texts(fields.size());
        for (qsizetype i = 0; i < fields.size(); ++i) {
            pxval_t &value = values[i];
            std::memset(&value, 0, sizeof value);
            value.type = fields.at(i).Type;
            const QVariant cell = row.value(i);
            value.isnull = cell.isNull() ? 1 : 0;
            if (fields.at(i).Type == pxfAlpha && !cell.isNull()) {
                texts[i] = cell.toByteArray();
                value.value.str.val = texts[i].data();
                value.value.str.len = int(texts[i].size());
            } else {
                value.value.lval = cell.toLongLong();
            }
            pointers << &value;
        }
        QVERIFY(PX_insert_record(doc, pointers.data()) >= 0);
    }
    PX_close(doc);
    PX_delete(doc);
}

// The six tables as the Windows version kept them; texts in Windows-1252 bytes.
QList<Fixture> WindowsTables()
{
    const QVariant none;
    return {
        {u"Events.DB"_s,
         {{"Ev_no", pxfAutoInc, 4}, {"Ev_name", pxfAlpha, 50}, {"Et_no", pxfShort, 2}, {"Ea_no", pxfShort, 2},
          {"Eg_no", pxfLong, 4}, {"Ev_from", pxfAlpha, 8}, {"Ev_to", pxfAlpha, 8}},
         {{7, QByteArray("Neujahr"), 2, 1, 3, QByteArray("1"), QByteArray("1")},
          {12, QByteArray("Mari\xe4 Himmelfahrt"), 2, 1, 3, QByteArray("15"), QByteArray("8")},
          {13, QByteArray("Ostermontag"), 3, 1, 3, QByteArray("1"), none},
          {40, QByteArray("Urlaub \x96 Sommer \x80"), 1, 2, 5, QByteArray("20270705"), QByteArray("20270723")},
          {41, QByteArray("Muttertag"), 5, 1, 2, QByteArray("000205"), none}}},
        {u"EvTypes.DB"_s,
         {{"Et_no", pxfShort, 2}, {"Et_name", pxfAlpha, 50}, {"Et_name_e", pxfAlpha, 50}},
         {{1, QByteArray("Einmalig"), QByteArray("Once")}, {2, QByteArray("J\xe4hrlich"), QByteArray("Yearly")},
          {3, QByteArray("Ostern"), QByteArray("Easter")}, {4, QByteArray("Advent"), none},
          {5, QByteArray("Wochentag"), QByteArray("Weekday")}}},
        {u"EvArt.Db"_s,
         {{"Ea_no", pxfShort, 2}, {"Ea_name", pxfAlpha, 30}, {"Ea_name_e", pxfAlpha, 30}},
         {{1, QByteArray("Tag"), QByteArray("Day")}, {2, QByteArray("Zeitraum"), QByteArray("Period")}}},
        {u"EvGrp.db"_s,
         {{"Eg_no", pxfAutoInc, 4}, {"Eg_name", pxfAlpha, 50}, {"Eg_color", pxfLong, 4}, {"Eg_free", pxfLogical, 1},
          {"Eg_name_e", pxfAlpha, 50}},
         {{2, QByteArray("Pers\xf6nlich"), 16711680, 0, QByteArray("Personal")},
          {3, QByteArray("Feiertage"), 255, 1, QByteArray("Holidays")},
          {5, QByteArray("Urlaub"), 32768, none, none}}},
        {u"SArt.db"_s,
         {{"Sa_no", pxfAutoInc, 4}, {"Sa_name", pxfAlpha, 30}, {"Sa_kz", pxfAlpha, 1}, {"Sa_frei", pxfLogical, 1}},
         {{1, QByteArray("Fr\xfch"), QByteArray("F"), 0}, {2, QByteArray("Sp\xe4t"), QByteArray("S"), 0},
          {3, QByteArray("Nacht"), QByteArray("N"), 0}, {6, QByteArray("Frei"), QByteArray("-"), 1}}},
        {u"Schicht.db"_s,
         {{"Sa_no", pxfShort, 2}},
         {{3}, {3}, {1}, {6}, {2}, {2}, {6}, {1}}},
    };
}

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

void MakeFolder(const QString &folder, const QList<Fixture> &tables)
{
    QVERIFY(QDir().mkpath(folder));
    for (const Fixture &table : tables)
        WriteParadox(QDir(folder).filePath(table.File), table.Fields, table.Rows);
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
