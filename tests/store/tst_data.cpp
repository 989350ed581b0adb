// The data module: the database file it creates or refuses, the tables and shipped rows, the
// period queries, the unique event names, the shift pattern and the group lookups.

#include "TestMain.h"
#include "Data.h"
#include "Errors.h"
#include "ShiftKinds.h"
#include "StoredChanges.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_data {

using namespace Qt::Literals::StringLiterals;

namespace {

// Each TMdlData in these tests is opened with this fixed locale, so no test takes its locale from
// the machine it runs on.
const QLocale German(QLocale::German, QLocale::Germany);

// Runs one statement with positional values; fails the test on an error.
QSqlQuery Run(const TMdlData &data, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(data.Database());
    // QFAIL expands to a bare return, which a function that returns a query cannot contain. An
    // error therefore goes to qFatal, which ends the whole test program and not just the running
    // test. A statement that is expected to fail must not go through here; InsertWith is for
    // those.
    if (!query.prepare(sql))
        qFatal("prepare: %s", qPrintable(query.lastError().text()));
    // The values fill the question marks from left to right, so their order in the list must be
    // the order of the placeholders. Binding also spares the callers any quoting of names.
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        qFatal("exec: %s", qPrintable(query.lastError().text()));
    // The query comes back executed but standing before its first row, so a caller has to call
    // next() before it reads a value.
    return query;
}

// Gives the first field of the first row. Without a row the result is an invalid QVariant whose
// toInt() is 0, so a missing row and a stored 0 look alike in a number; the count(*) queries
// always yield a row and are free of that.
QVariant Scalar(const TMdlData &data, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = Run(data, sql, values);
    return query.next() ? query.value(0) : QVariant();
}

// Writes straight to the table, past the models, so a model that is already loaded does not show
// the row until its next select(). Et_no is fixed at 1 and the key is left to the database. The
// triggers and the unique index still apply, and a row they refuse ends the program through Run.
void AddEvent(const TMdlData &data, const QString &name, int eaNo, int egNo, const QString &from,
              const QString &to)
{
    Run(data, u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES (?, 1, ?, ?, ?, ?)"_s,
        {name, eaNo, egNo, from, to});
}

// Reads from where the query stands to its end, and leaves it there. Rows already stepped over are
// not in the result: after one next() on a query of three rows the list has two entries. A second
// call on the same query gives an empty list.
QStringList Column(QSqlQuery &query, const QString &field)
{
    QStringList values;
    while (query.next())
        values << query.value(field).toString();
    return values;
}

// A file that cannot be opened gives the same empty array as a file of 0 bytes, so a test that
// cares about the difference has to ask for the file's existence separately.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly cuts an existing file to nothing first, so the bytes replace the old content whole.
// They are on disk once the QFile is destroyed at the end of the function. QVERIFY leaves only
// this helper: the test is marked as failed, but its caller runs on.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs the sqlite3 tool on the file; returns its exit code (-1 when it could not run).
int Sqlite3(const QString &file, const QString &sql, QString *output = nullptr)
{
    QProcess process;
    // The arguments go to the tool without a shell, so the quotes in the SQL need no escaping.
    // With -bail the tool stops at the first statement that fails, and its exit code is then not
    // 0.
    process.start(u"sqlite3"_s, {u"-bail"_s, file, sql});
    // Also false when the tool could not be started at all. A run that takes longer than 30
    // seconds counts as failed too, and the QProcess destructor then kills it.
    if (!process.waitForFinished(30000))
        return -1;
    // Trimming takes off the line end the tool prints, so the answer to a check compares equal to
    // a plain "ok".
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return process.exitCode();
}

} // namespace

// Qt Test runs the slots in the order declared here, and a slot with a partner ending in _data
// once for each row of that partner. Each run works in a temporary folder of its own, so no test
// depends on another's rows. Where a test opens the same folder twice, the first module sits in an
// inner block: it must be destroyed, and its connection closed, before the second one opens the
// file.
class TestData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newFolderGetsTables_data();
    void newFolderGetsTables();
    void shippedRows();
    void shippedHolidays_data();
    void shippedHolidays();
    void shippedPatternCoversEveryDay();
    void loadPatternWithKindsGone();
    void reopenKeepsRows();
    void periodQueries_data();
    void periodQueries();
    void periodQueriesOrderAndColumns();
    void uniqueNames_data();
    void uniqueNames();
    void eventsListIgnoresCase();
    void schichtOrderAndLookups();
    void schichtModelDoesNotWrite();
    void groupLookups_data();
    void groupLookups();
    void foreignFileLeftUntouched_data();
    void foreignFileLeftUntouched();
    void folderThatCannotBeMade();
    void sqlite3ToolKeepsNamesUnique();
    void cutOffChangeIsRolledBack_data();
    void cutOffChangeIsRolledBack();
    void textLengths_data();
    void textLengths();
    void textLengthsOfAnOlderFile();
    void missingIndexesComeBack_data();
    void missingIndexesComeBack();
    void clashingNamesOpenWithANotice();
    void readOnlyDatabaseSaysSo();
    void dayChangesStored();
    void olderFileGetsChangeTables();
    void olderReasonsGainCreditAndNewReasons();
    void olderFileGetsKindTimes();
};

// The fields are listed in table order, since the test compares the lists position by position.
// Schicht has a single field and may hold equal rows, which is why other tests tell its rows apart
// by rowid.
void TestData::newFolderGetsTables_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("Events") << u"Events"_s
        << QStringList{u"Ev_no"_s, u"Ev_name"_s, u"Et_no"_s, u"Ea_no"_s, u"Eg_no"_s, u"Ev_from"_s, u"Ev_to"_s};
    QTest::newRow("EvTypes") << u"EvTypes"_s << QStringList{u"Et_no"_s, u"Et_name"_s, u"Et_name_e"_s};
    QTest::newRow("EvArt") << u"EvArt"_s << QStringList{u"Ea_no"_s, u"Ea_name"_s, u"Ea_name_e"_s};
    QTest::newRow("EvGrp") << u"EvGrp"_s
        << QStringList{u"Eg_no"_s, u"Eg_name"_s, u"Eg_color"_s, u"Eg_free"_s, u"Eg_name_e"_s};
    QTest::newRow("SArt") << u"SArt"_s
        << QStringList{u"Sa_no"_s, u"Sa_name"_s, u"Sa_kz"_s, u"Sa_frei"_s, u"Sa_start"_s, u"Sa_end"_s, u"Sa_break"_s};
    QTest::newRow("Schicht") << u"Schicht"_s << QStringList{u"Sa_no"_s};
    QTest::newRow("ChReasons") << u"ChReasons"_s
        << QStringList{u"Cr_no"_s, u"Cr_name"_s, u"Cr_name_e"_s, u"Cr_mark"_s, u"Cr_absent"_s, u"Cr_credit"_s};
    QTest::newRow("DayChanges") << u"DayChanges"_s
        << QStringList{u"Dc_date"_s, u"Dc_crew"_s, u"Sa_no"_s, u"Cr_no"_s, u"Dc_note"_s};
}

void TestData::newFolderGetsTables()
{
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QTemporaryDir dir;
    // Three levels of the path are missing, so the constructor has to make the whole chain and not
    // just the last folder.
    const QString folder = dir.filePath(u"not/yet/there"_s);
    TMdlData data(folder, German);
    QVERIFY(QFile::exists(folder + u"/turnolux.db"_s));
    QCOMPARE(TMdlData::FileName(folder), folder + u"/turnolux.db"_s);

    // For a table that does not exist, record() is empty. A missing table therefore shows up below
    // as an empty list of names against the expected one.
    const QSqlRecord record = data.Database().record(table);
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    QCOMPARE(names, fields);
    QCOMPARE(Scalar(data, u"PRAGMA application_id"_s).toLongLong(), qint64(0x544C5558));
}

void TestData::shippedRows()
{
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);

    // The filter makes one comparison check two things. A row with an empty name in either
    // language drops out, and so does one with NULL, because NULL <> '' is not true; its key would
    // then be missing from the expected list.
    QSqlQuery types = Run(data, u"SELECT Et_no FROM EvTypes WHERE Et_name <> '' AND Et_name_e <> '' ORDER BY Et_no"_s);
    QCOMPARE(Column(types, u"Et_no"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    QSqlQuery arts = Run(data, u"SELECT Ea_no FROM EvArt WHERE Ea_name <> '' AND Ea_name_e <> '' ORDER BY Ea_no"_s);
    QCOMPARE(Column(arts, u"Ea_no"_s), (QStringList{u"1"_s, u"2"_s}));
    QSqlQuery groups = Run(data, u"SELECT Eg_no FROM EvGrp WHERE Eg_name <> '' AND Eg_name_e <> '' ORDER BY Eg_no"_s);
    QCOMPARE(Column(groups, u"Eg_no"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s}));

    // The models are open on the same rows.
    QCOMPARE(data.tbEvTypes->rowCount(), 5);
    QCOMPARE(data.tbEvArt->rowCount(), 2);
    QCOMPARE(data.tbEvGrp->rowCount(), 3);
    // The events list's model reads its rows only when asked (nothing shows it at start).
    QCOMPARE(data.tbEvents->rowCount(), 0);
    data.ReadEvents();
    QCOMPARE(data.tbEvents->rowCount(), 9);
    // With this strategy an edit stays in the model until submitAll(). The test of the unique
    // names relies on it: insertRecord() succeeds there even for a row the database will refuse.
    QCOMPARE(data.tbEvents->editStrategy(), QSqlTableModel::OnManualSubmit);
}

void TestData::shippedHolidays_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("etNo");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QVariant>("to");
    // An invalid QVariant stands for NULL in Ev_to. With Et_no 2 the two fields are day and month,
    // so "3" and "10" mean 3 October. With Et_no 3 Ev_from is a distance in days from Easter
    // Sunday and Ev_to has no use: in 2027 Easter is 28 March, and 39 days later is 6 May.
    const QVariant unused;
    QTest::newRow("Neujahr") << u"Neujahr"_s << 2 << u"1"_s << QVariant(u"1"_s);
    QTest::newRow("Tag der Arbeit") << u"Tag der Arbeit"_s << 2 << u"1"_s << QVariant(u"5"_s);
    QTest::newRow("Deutsche Einheit") << u"Tag der Deutschen Einheit"_s << 2 << u"3"_s << QVariant(u"10"_s);
    QTest::newRow("1. Weihnachtstag") << u"1. Weihnachtstag"_s << 2 << u"25"_s << QVariant(u"12"_s);
    QTest::newRow("2. Weihnachtstag") << u"2. Weihnachtstag"_s << 2 << u"26"_s << QVariant(u"12"_s);
    QTest::newRow("Karfreitag, Easter -2") << u"Karfreitag"_s << 3 << u"-2"_s << unused;
    QTest::newRow("Ostermontag, Easter +1") << u"Ostermontag"_s << 3 << u"1"_s << unused;
    QTest::newRow("Himmelfahrt, Easter +39") << u"Christi Himmelfahrt"_s << 3 << u"39"_s << unused;
    QTest::newRow("Pfingstmontag, Easter +50") << u"Pfingstmontag"_s << 3 << u"50"_s << unused;
}

void TestData::shippedHolidays()
{
    QFETCH(QString, name);
    QFETCH(int, etNo);
    QFETCH(QString, from);
    QFETCH(QVariant, to);
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    QSqlQuery query = Run(data, u"SELECT Et_no, Ea_no, Eg_no, Ev_from, Ev_to FROM Events WHERE Ev_name = ?"_s, {name});
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), etNo);
    QCOMPARE(query.value(1).toInt(), 1); // day event
    QCOMPARE(query.value(2).toInt(), 1); // the work-free group
    QCOMPARE(query.value(3).toString(), from);
    // Compared apart from the text because toString() gives an empty string for NULL as well,
    // which would hide a stored '' in a field that should hold nothing.
    QCOMPARE(query.value(4).isNull(), to.isNull());
    if (!to.isNull())
        QCOMPARE(query.value(4).toString(), to.toString());
    QVERIFY(data.IsGroupFree(1));
}

// Crew n starts the pattern on n January, so on any day the four crews stand on four
// consecutive entries; each such window must hold every working kind.
void TestData::shippedPatternCoversEveryDay()
{
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    const QList<SchichtRow> rows = data.SchichtRows();
    // With fewer than four entries a window would wrap onto itself and hold the same entry twice,
    // so the check below would no longer speak of four crews on four entries.
    QVERIFY(rows.size() >= 4);
    QSet<int> working;
    for (const SchichtRow &row : rows) {
        // This has to come before the next line reads the free flag: dereferencing an optional
        // without a value is undefined, and a failed QVERIFY2 leaves the test before that can
        // happen.
        QVERIFY2(!row.Sa_kz.isEmpty() && row.Sa_frei.has_value(), "every shipped entry names a kind");
        if (!*row.Sa_frei)
            working << row.Sa_no;
    }
    QVERIFY(!working.isEmpty());
    for (qsizetype start = 0; start < rows.size(); ++start) {
        // A set, since only the presence of a kind counts and not which crew has it. The remainder
        // wraps the window round the end of the pattern: with four entries and start 3 it takes
        // the entries 3, 0, 1 and 2. A further kind that is not working may be in the window,
        // because contains() asks for a subset.
        QSet<int> window;
        for (qsizetype k = 0; k < 4; ++k)
            window << rows.at((start + k) % rows.size()).Sa_no;
        QVERIFY2(window.contains(working), qPrintable(u"window from entry %1"_s.arg(start)));
    }
}

// The pattern as the sheet reads it: a row whose shift kind is gone shows a blank and counts as a
// working day; a kind whose free flag was never set counts as working too.
void TestData::loadPatternWithKindsGone()
{
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    ShiftPattern pattern = LoadShiftPattern(data);
    // The flags are texts and not booleans, and both lists run parallel to the pattern: entry i of
    // one belongs to entry i of the other.
    QCOMPARE(pattern.ShiftCodes, (QStringList{u"F"_s, u"S"_s, u"N"_s, u"-"_s}));
    QCOMPARE(pattern.ShiftFree, (QStringList{u"false"_s, u"false"_s, u"false"_s, u"true"_s}));

    // Deleting a kind leaves the pattern row that names it. Together with the two rows appended
    // below, this gives the three cases side by side: entry 2 has lost its kind, entry 5 has a
    // kind with NULL as its flag, and entry 6 names a kind 77 that never existed.
    Run(data, u"DELETE FROM SArt WHERE Sa_no = 2"_s);
    Run(data, u"INSERT INTO SArt (Sa_no, Sa_name, Sa_kz, Sa_frei) VALUES (9, 'Kurs', 'K', NULL)"_s);
    data.AppendSchicht(9);
    data.AppendSchicht(77);
    pattern = LoadShiftPattern(data);
    // A lost kind gives one blank and not an empty text, and the entry keeps its place. Dropping
    // it would move each later entry by a day.
    QCOMPARE(pattern.ShiftCodes, (QStringList{u"F"_s, u" "_s, u"N"_s, u"-"_s, u"K"_s, u" "_s}));
    QCOMPARE(pattern.ShiftFree,
             (QStringList{u"false"_s, u"false"_s, u"false"_s, u"true"_s, u"false"_s, u"false"_s}));
}

void TestData::reopenKeepsRows()
{
    QTemporaryDir dir;
    {
        TMdlData data(dir.path(), German);
        AddEvent(data, u"Sommerfest"_s, 1, 3, u"1"_s, u"7"_s);
    }
    // The module's destructor has to take its connection out of Qt's list, as the next module
    // registers the same name again.
    QVERIFY(!QSqlDatabase::contains(u"TLdb"_s));
    TMdlData data(dir.path(), German);
    // Nine shipped events and the one added above. If opening an existing file wrote the shipped
    // rows again, the counts here and below would be higher, or a deleted holiday would come back.
    QCOMPARE(Scalar(data, u"SELECT count(*) FROM Events"_s).toInt(), 10);
    QCOMPARE(Scalar(data, u"SELECT count(*) FROM EvGrp"_s).toInt(), 3);
    QCOMPARE(data.SchichtCount(), 4);
}

// The years are chosen around the bounds of a period. The one from 1 January to 31 December both
// starts and ends in the year and also covers it, and must still be listed once. The year 999 has
// to be looked up with four digits: as text "0999" sorts before "1000", while "999" would sort
// after it.
void TestData::periodQueries_data()
{
    QTest::addColumn<int>("eaNo");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("headerGroup");
    QTest::addColumn<bool>("inPeriods");
    QTest::addColumn<bool>("inHeader");

    QTest::newRow("spans the year") << 2 << 2 << u"20230101"_s << u"20251231"_s << 2024 << 2 << true << true;
    QTest::newRow("starts in the year") << 2 << 2 << u"20231215"_s << u"20240115"_s << 2023 << 2 << true << true;
    QTest::newRow("ends in the year") << 2 << 2 << u"20231215"_s << u"20240115"_s << 2024 << 2 << true << true;
    QTest::newRow("whole year, all three branches") << 2 << 2 << u"20240101"_s << u"20241231"_s << 2024 << 2 << true << true;
    QTest::newRow("single day on 31 Dec") << 2 << 2 << u"20241231"_s << u"20241231"_s << 2024 << 2 << true << true;
    QTest::newRow("ends the day before the year") << 2 << 2 << u"20230101"_s << u"20231231"_s << 2024 << 2 << false << false;
    QTest::newRow("starts the day after the year") << 2 << 2 << u"20250101"_s << u"20250301"_s << 2024 << 2 << false << false;
    QTest::newRow("group deleted") << 2 << 3 << u"20240301"_s << u"20240310"_s << 2024 << 3 << false << false;
    QTest::newRow("day event within the year") << 1 << 2 << u"20240301"_s << u"20240310"_s << 2024 << 2 << false << false;
    QTest::newRow("day event spanning the year") << 1 << 2 << u"20230101"_s << u"20251231"_s << 2024 << 2 << false << false;
    QTest::newRow("year below 1000 ends in the year") << 2 << 2 << u"09981215"_s << u"09990115"_s << 999 << 2 << true << true;
    QTest::newRow("year below 1000, period of year 1000") << 2 << 2 << u"10000101"_s << u"10000301"_s << 999 << 2 << false << false;
    QTest::newRow("header asks another group") << 2 << 2 << u"20240301"_s << u"20240310"_s << 2024 << 1 << true << false;
}

void TestData::periodQueries()
{
    QFETCH(int, eaNo);
    QFETCH(int, group);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, year);
    QFETCH(int, headerGroup);
    QFETCH(bool, inPeriods);
    QFETCH(bool, inHeader);
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    // Done for each row, though only the period in group 3 notices. Its event stays in the table,
    // and the queries must leave it out because its group has no row any more.
    Run(data, u"DELETE FROM EvGrp WHERE Eg_no = 3"_s);
    AddEvent(data, u"Probe"_s, eaNo, group, from, to);

    data.OpenPeriods(year);
    // The shipped events are day events (Ea_no 1), so they cannot turn up here and the list holds
    // the test's own period or nothing. Comparing whole lists also catches a period that is listed
    // twice.
    QCOMPARE(Column(data.qPeriods, u"Ev_from"_s), inPeriods ? QStringList{from} : QStringList{});
    data.OpenPHeader(year, headerGroup);
    // This query asks for one group in addition to the year. In the last data row the period
    // belongs to group 2 and the header asks for group 1, so it is in the first list and not in
    // this one.
    QCOMPARE(Column(data.qPHeader, u"Ev_name"_s), inHeader ? QStringList{u"Probe"_s} : QStringList{});
}

void TestData::periodQueriesOrderAndColumns()
{
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    // The three are inserted out of date order, with the earliest in the middle, so that a result
    // in the order of insertion would fail. By Ev_from the order is Winter, Sommer, Herbst.
    AddEvent(data, u"Herbst"_s, 2, 2, u"20241014"_s, u"20241025"_s);
    AddEvent(data, u"Winter"_s, 2, 3, u"20231227"_s, u"20240105"_s);
    AddEvent(data, u"Sommer"_s, 2, 2, u"20240722"_s, u"20240809"_s);

    data.OpenPeriods(2024);
    QCOMPARE(data.qPeriods.record().count(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(data.qPeriods.record().fieldName(i), (QStringList{u"Ev_from"_s, u"Ev_to"_s, u"Eg_color"_s, u"Ea_no"_s}.at(i)));
    // The first row is read by hand: Winter, which began in 2023 and reaches into 2024. The call
    // to Column below goes on from there and so returns the two other periods only.
    QVERIFY(data.qPeriods.next());
    QCOMPARE(data.qPeriods.value(u"Ev_to"_s).toString(), u"20240105"_s);
    // Group 3 is used by this period alone, so its colour shows that the row was joined with its
    // own group and not with the one of its neighbours.
    QCOMPARE(data.qPeriods.value(u"Eg_color"_s).toInt(), data.GetGroupColor(3));
    QCOMPARE(data.qPeriods.value(u"Ea_no"_s).toInt(), 2);
    QCOMPARE(Column(data.qPeriods, u"Ev_from"_s), (QStringList{u"20240722"_s, u"20241014"_s}));

    // Reopening for another year starts afresh, before the first row.
    data.OpenPeriods(2023);
    QCOMPARE(Column(data.qPeriods, u"Ev_from"_s), QStringList{u"20231227"_s});

    data.OpenPHeader(2024, 2);
    const QStringList headerColumns{u"Ev_name"_s, u"Ev_from"_s, u"Ev_to"_s, u"Eg_color"_s, u"Ea_no"_s, u"Eg_no"_s};
    QCOMPARE(data.qPHeader.record().count(), headerColumns.size());
    for (int i = 0; i < headerColumns.size(); ++i)
        QCOMPARE(data.qPHeader.record().fieldName(i), headerColumns.at(i));
    // Winter also touches 2024 but is in group 3, so the header for group 2 leaves it out.
    QCOMPARE(Column(data.qPHeader, u"Ev_name"_s), (QStringList{u"Sommer"_s, u"Herbst"_s}));
}

void TestData::uniqueNames_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("same name in capitals") << u"Urlaub"_s << u"URLAUB"_s << u"1"_s << false;
    QTest::newRow("Übung and übung") << u"Übung"_s << u"übung"_s << u"1"_s << false;
    QTest::newRow("ÄÖÜ against äöü") << u"ÄÖÜ"_s << u"äöü"_s << u"1"_s << false;
    // The pairs here and in the next row lie apart by other distances than plain letters do. "A"
    // and "a" differ by 32 in their code, Œ and œ by 1, and Ÿ (U+0178) has its small form below it
    // at U+00FF. Folding by a fixed distance would miss them.
    QTest::newRow("Œuvre and œuvre") << u"Œuvre"_s << u"œuvre"_s << u"1"_s << false;
    QTest::newRow("ŸÞÐ against ÿþð") << u"ŸÞÐ"_s << u"ÿþð"_s << u"1"_s << false;
    // Names folded the long way, the umlaut way and the plain way still meet.
    QTest::newRow("Élan über against élan ÜBER") << u"Élan über"_s << u"élan ÜBER"_s << u"1"_s << false;
    QTest::newRow("ÖL against öl") << u"ÖL"_s << u"öl"_s << u"1"_s << false;
    QTest::newRow("Ärger über Öl against äRGER ÜBER öL") << u"Ärger über Öl"_s << u"äRGER ÜBER öL"_s << u"1"_s << false;
    // Each name has 50 characters, the most the field takes, and they differ in case up to the
    // last one. The key has to fold the last letter too, or the two would pass as different names.
    QTest::newRow("folded at the 50th letter") << QString(49, u'x') + u"É"_s << QString(49, u'X') + u"é"_s << u"1"_s << false;
    // Past the end of a name its key has nothing: "É" is not "Éà" cut short.
    QTest::newRow("É against Éà") << u"É"_s << u"Éà"_s << u"1"_s << true;
    QTest::newRow("differs by an umlaut") << u"Bar"_s << u"Bär"_s << u"1"_s << true;
    // These signs have the codes U+00D7 and U+00F7, in the middle of the accented letters and 32
    // apart just like a capital and its small letter. A rule that shifted the whole range would
    // take them for the same name.
    QTest::newRow("× is no letter") << u"a×b"_s << u"a÷b"_s << u"1"_s << true;
    QTest::newRow("empty name") << u"Urlaub"_s << QString(u""_s) << u"1"_s << false;
    QTest::newRow("empty Ev_from") << u"Urlaub"_s << u"Neu"_s << QString(u""_s) << false;
}

// Through the events model, as the events dialog posts.
void TestData::uniqueNames()
{
    QFETCH(QString, existing);
    QFETCH(QString, name);
    QFETCH(QString, from);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    AddEvent(data, existing, 1, 3, u"1"_s, u"1"_s);
    const int before = Scalar(data, u"SELECT count(*) FROM Events"_s).toInt();

    QSqlRecord record = data.tbEvents->record();
    // With the key taken out, the INSERT does not name it and the database gives the next number,
    // as it does for AddEvent.
    record.remove(record.indexOf(u"Ev_no"_s));
    record.setValue(u"Ev_name"_s, name);
    record.setValue(u"Et_no"_s, 2);
    record.setValue(u"Ea_no"_s, 1);
    record.setValue(u"Eg_no"_s, 3);
    record.setValue(u"Ev_from"_s, from);
    record.setValue(u"Ev_to"_s, u"1"_s);
    // Only caches the row, at the end of the model, and so succeeds for the refused names as well.
    // The index and the checks of the table come into play at submitAll() in the next line.
    QVERIFY(data.tbEvents->insertRecord(-1, record));
    QCOMPARE(data.tbEvents->submitAll(), accepted);
    // Counted in the table and not in the model, because after a refused submitAll() the model
    // still holds the pending row.
    QCOMPARE(Scalar(data, u"SELECT count(*) FROM Events"_s).toInt(), before + (accepted ? 1 : 0));
    if (!accepted)
        QVERIFY(!data.tbEvents->lastError().text().isEmpty());
}

void TestData::eventsListIgnoresCase()
{
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    Run(data, u"DELETE FROM Events"_s);
    // By character code the capitals would come first: Anton, Cäsar, anna, berta. The expected
    // list further down can only come from an order that ignores case.
    for (const QString &name : {u"berta"_s, u"Anton"_s, u"Cäsar"_s, u"anna"_s})
        AddEvent(data, name, 1, 3, u"1"_s, u"1"_s);
    // The model has read nothing so far, and the rows were written past it, so it has to be read
    // here.
    data.tbEvents->select();
    QStringList names;
    for (int row = 0; row < data.tbEvents->rowCount(); ++row)
        names << data.tbEvents->record(row).value(u"Ev_name"_s).toString();
    QCOMPARE(names, (QStringList{u"anna"_s, u"Anton"_s, u"berta"_s, u"Cäsar"_s}));
}

void TestData::schichtOrderAndLookups()
{
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    Run(data, u"DELETE FROM Schicht"_s);
    data.AppendSchicht(2);
    data.AppendSchicht(2);
    data.AppendSchicht(1);
    QCOMPARE(data.SchichtCount(), 3);
    QList<SchichtRow> rows = data.SchichtRows();
    QCOMPARE(rows.size(), 3);
    const QList<int> kinds{rows[0].Sa_no, rows[1].Sa_no, rows[2].Sa_no};
    QCOMPARE(kinds, (QList<int>{2, 2, 1}));
    QCOMPARE(rows[0].Sa_kz, u"S"_s);
    QCOMPARE(rows[0].Ss_name, u"Spät"_s);
    QCOMPARE(rows[0].Sa_frei, std::optional<bool>(false));
    QCOMPARE(rows[2].Sa_kz, u"F"_s);
    // AppendSchicht has to refresh the model itself; nothing in this test calls select().
    QCOMPARE(data.tbSchicht->rowCount(), 3);

    // Deleting the second of the two equal rows leaves the first and the rest in order.
    const qint64 first = rows[0].RowId;
    const qint64 last = rows[2].RowId;
    data.DeleteSchicht(rows[1].RowId);
    rows = data.SchichtRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].RowId, first);
    QCOMPARE(rows[1].RowId, last);
    QCOMPARE(data.tbSchicht->rowCount(), 2);

    // A new row goes to the end even after deletes; another kind keeps the row's place.
    data.AppendSchicht(4);
    // Changes the kind in place and keeps the row id, so the entry stays first in the pattern.
    // Deleting it and appending a new one would move it to the end.
    data.SetSchichtKind(first, 3);
    rows = data.SchichtRows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].Sa_kz, u"N"_s);
    QCOMPARE(rows[1].Sa_kz, u"F"_s);
    QCOMPARE(rows[2].Sa_kz, u"-"_s);
    QCOMPARE(rows[2].Sa_frei, std::optional<bool>(true));
    QCOMPARE(data.tbSchicht->record(0).value(u"Ss_name"_s).toString(), u"Nacht"_s);

    // A kind that is gone leaves its rows in place with empty lookups.
    Run(data, u"DELETE FROM SArt WHERE Sa_no = 1"_s);
    rows = data.SchichtRows();
    QCOMPARE(rows[1].Sa_no, 1);
    QCOMPARE(rows[1].Sa_kz, QString());
    QCOMPARE(rows[1].Ss_name, QString());
    // An empty optional and not false: the row list keeps "kind is gone" apart from "kind is a
    // working one", and it is LoadShiftPattern that turns both into a working day.
    QCOMPARE(rows[1].Sa_frei, std::optional<bool>());
}

// Rows of equal value must never be written together: the model refuses to write at all.
void TestData::schichtModelDoesNotWrite()
{
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    Run(data, u"DELETE FROM Schicht"_s);
    data.AppendSchicht(2);
    data.AppendSchicht(2);
    QSqlTableModel *model = data.tbSchicht;
    // Sa_no is the only field and no primary key, so a QSqlTableModel would write a change with
    // "WHERE Sa_no = 2". That matches both rows added above: one edit would change the two of
    // them, and one deletion would remove both.
    const int saNo = model->fieldIndex(u"Sa_no"_s);
    QVERIFY(saNo >= 0);
    QVERIFY(!(model->flags(model->index(0, saNo)) & Qt::ItemIsEditable));
    // The results of these two calls do not matter. Whatever the model took in, submitAll() must
    // fail, and the table is read afterwards with a query of its own to show that both rows are
    // still there.
    model->setData(model->index(0, saNo), 1);
    model->removeRows(1, 1);
    QVERIFY(!model->submitAll());
    model->revertAll();
    QSqlQuery query = Run(data, u"SELECT Sa_no FROM Schicht ORDER BY rowid"_s);
    QCOMPARE(Column(query, u"Sa_no"_s), (QStringList{u"2"_s, u"2"_s}));
}

void TestData::groupLookups_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("color");
    QTest::addColumn<bool>("free");
    // The colour has red in its lowest byte, the reverse of the usual RRGGBB notation. A group
    // without a row gives 0 and "not free" instead of an error, so callers can pass any number.
    QTest::newRow("group 1, work-free, red") << 1 << 0x0000FF << true;
    QTest::newRow("group 2, not free") << 2 << 0x008000 << false;
    QTest::newRow("deleted group 3") << 3 << 0 << false;
    QTest::newRow("group that never was") << 9999 << 0 << false;
    QTest::newRow("group 0") << 0 << 0 << false;
}

void TestData::groupLookups()
{
    QFETCH(int, group);
    QFETCH(int, color);
    QFETCH(bool, free);
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    Run(data, u"DELETE FROM EvGrp WHERE Eg_no = 3"_s);
    QCOMPARE(data.GetGroupColor(group), color);
    QCOMPARE(data.IsGroupFree(group), free);
}

void TestData::foreignFileLeftUntouched_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // what the message says is wrong with the file
    QTest::newRow("random bytes") << u"random"_s << u"is not a Turnolux database: it is not an SQLite database file"_s;
    QTest::newRow("text file") << u"text"_s << u"is not a Turnolux database: it is not an SQLite database file"_s;
    QTest::newRow("0-byte file") << u"empty"_s << u"is not a Turnolux database: the file is empty"_s;
    QTest::newRow("SQLite file of another program") << u"foreign"_s << u"is not a Turnolux database: the table Events is missing"_s;
    QTest::newRow("marked by another program") << u"marked"_s << u"is not a Turnolux database: it belongs to another program"_s;
    QTest::newRow("SQLite header, then garbage") << u"garbage"_s << u"cannot be read: the file is damaged"_s;
    QTest::newRow("SQLite file of ours missing a table") << u"missing table"_s << u"is not a Turnolux database: the table Schicht is missing"_s;
    QTest::newRow("a table with a field more") << u"field more"_s << u"is not a Turnolux database: the table EvArt has other fields"_s;
    QTest::newRow("a later table with a field more") << u"later field more"_s << u"is not a Turnolux database: the table ChReasons has other fields"_s;
}

void TestData::foreignFileLeftUntouched()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString file = TMdlData::FileName(dir.path());
    if (kind == u"text"_s) {
        WriteAll(file, "Neujahr;1;1\nKarfreitag;-2\n");
    } else if (kind == u"marked"_s) {
        { TMdlData data(dir.path(), German); }
        // The module in the block above is already destroyed, so the file is complete and closed
        // before its bytes are changed. Only the four bytes of the application id at offset 68 are
        // replaced: the tables are all ours, and the mark alone has to decide.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(68);
        f.write("OTHR");
    } else if (kind == u"garbage"_s) {
        { TMdlData data(dir.path(), German); }
        QByteArray bytes = ReadAll(file);
        // The first 100 bytes are SQLite's file header and stay intact. The file thus passes as an
        // SQLite database, and the damage only shows when its pages are read, which must give
        // another message than a file that is no database at all.
        for (qsizetype i = 100; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919 + 13) % 251);
        WriteAll(file, bytes);
    } else if (kind == u"random"_s) {
        QByteArray bytes;
        // The formula gives the same bytes in each run: 13, 151, 38 and so on. A failure can be
        // repeated that way, and the file can never begin with the text "SQLite format 3" by
        // chance.
        for (int i = 0; i < 4096; ++i)
            bytes += char((i * 7919 + 13) % 251);
        WriteAll(file, bytes);
    } else if (kind == u"empty"_s) {
        WriteAll(file, {});
    } else if (kind == u"foreign"_s) {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery(db).exec(u"CREATE TABLE Notes (id INTEGER PRIMARY KEY, text TEXT)"_s);
        QSqlQuery(db).exec(u"INSERT INTO Notes (text) VALUES ('keep me')"_s);
        db.close();
        // The handle has to let go of the connection before removeDatabase(), or Qt warns that the
        // connection is still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"other"_s);
    } else {
        // A table with a field too many is refused, also when it is one of the later tables. A
        // field too few is another matter: the tests of older files show that Cr_credit and the
        // times of the kinds are added on opening.
        const QHash<QString, QString> change{{u"missing table"_s, u"DROP TABLE Schicht"_s},
                                             {u"field more"_s, u"ALTER TABLE EvArt ADD COLUMN Ea_note TEXT"_s},
                                             {u"later field more"_s, u"ALTER TABLE ChReasons ADD COLUMN Cr_note TEXT"_s}};
        TMdlData data(dir.path(), German);
        Run(data, change.value(kind));
    }
    const QByteArray before = ReadAll(file);
    // Taken along with the bytes, because a file that was rewritten with the same content would
    // pass the comparison of bytes.
    const QDateTime modified = QFileInfo(file).lastModified();

    QString message;
    try {
        TMdlData data(dir.path(), German);
        QFAIL("a foreign file was accepted");
    } catch (const TlError &e) {
        message = e.message();
    }
    QVERIFY2(message.contains(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY2(!message.contains(u"Unable to"_s), qPrintable(message)); // no words of the driver
    QCOMPARE(ReadAll(file), before);
    QCOMPARE(QFileInfo(file).lastModified(), modified);
    // No journal, copy or temporary file may be left in a folder whose database was refused.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"turnolux.db"_s});
    // A constructor that throws never gets its destructor run, so the constructor has to remove
    // the connection itself before the error leaves it.
    QVERIFY(!QSqlDatabase::contains(u"TLdb"_s));

    // The failure leaves nothing behind: a module elsewhere opens as usual.
    QTemporaryDir other;
    TMdlData data(other.path(), German);
    QCOMPARE(data.SchichtCount(), 4);
}

void TestData::folderThatCannotBeMade()
{
    QTemporaryDir dir;
    // A plain file stands where the path needs a folder. This stops every user, root included,
    // which a folder without write permission would not.
    WriteAll(dir.filePath(u"blocker"_s), "x");
    const QString folder = dir.filePath(u"blocker/data"_s);
    try {
        TMdlData data(folder, German);
        QFAIL("a data folder under a file was accepted");
    } catch (const TlError &e) {
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(folder)), qPrintable(e.message()));
    }
    QVERIFY(!QSqlDatabase::contains(u"TLdb"_s));
}

// The file needs no function of ours: the standard tool can add events, and the unique name
// index holds there too.
void TestData::sqlite3ToolKeepsNamesUnique()
{
    if (QStandardPaths::findExecutable(u"sqlite3"_s).isEmpty())
        QSKIP("the sqlite3 tool is not installed");
    QTemporaryDir dir;
    const QString file = TMdlData::FileName(dir.path());
    { TMdlData data(dir.path(), German); }

    // Only the name is filled in. The texts '1' and '1' with type 2 mean 1 January, but the date
    // plays no part here: it is the name that the second and third insert are refused for.
    const QString insert = u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES ('%1', 2, 1, 3, '1', '1');"_s;
    QCOMPARE(Sqlite3(file, insert.arg(u"Übung"_s)), 0);
    QVERIFY(Sqlite3(file, insert.arg(u"übung"_s)) != 0);
    QVERIFY(Sqlite3(file, insert.arg(u"NEUJAHR"_s)) != 0);
    QString output;
    // The check also compares the indexes with the rows of their tables, so it would report a name
    // the tool had stored with a wrong key or none.
    QCOMPARE(Sqlite3(file, u"PRAGMA integrity_check;"_s, &output), 0);
    QCOMPARE(output, u"ok"_s);

    TMdlData data(dir.path(), German);
    // The file was written by another program since the module last had it open, and has to open
    // as usual. The two refused names left nothing behind: nine shipped events and "Übung" make
    // ten.
    QCOMPARE(Scalar(data, u"SELECT count(*) FROM Events WHERE Ev_name = ?"_s, {u"Übung"_s}).toInt(), 1);
    QCOMPARE(Scalar(data, u"SELECT count(*) FROM Events"_s).toInt(), 10);
}

void TestData::cutOffChangeIsRolledBack_data()
{
    QTest::addColumn<bool>("marked"); // the file carries our application id
    QTest::newRow("file of ours") << true;
    QTest::newRow("file without our mark") << false;
}

// A change cut off before its commit leaves a "hot" journal beside the file. Made here by
// copying the file and its journal while a big change is under way (the change spills into the
// file before its commit); the copy must open with the rows from before the change. A file
// without our mark is not rolled back: it might be another program's.
void TestData::cutOffChangeIsRolledBack()
{
    QFETCH(bool, marked);
    QTemporaryDir live;
    QTemporaryDir cut;
    { TMdlData data(live.path(), German); }
    const QString file = TMdlData::FileName(live.path());
    const QString copy = TMdlData::FileName(cut.path());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"writer"_s);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery query(db);
        if (!marked)
            QVERIFY(query.exec(u"PRAGMA application_id = 0"_s));
        // Ten pages are all the connection may keep in memory before it has to write changed pages
        // to the file. Together with the 50000 rows below this forces the spill; with a large
        // cache the change could stay in memory and the copy would show no trace of it.
        QVERIFY(query.exec(u"PRAGMA cache_size = 10"_s));
        QVERIFY(query.exec(u"BEGIN"_s));
        // The mark was cleared before BEGIN, so it is already committed. Only this deletion and
        // the insert after it belong to the change that is cut off.
        QVERIFY(query.exec(u"DELETE FROM Events"_s));
        QVERIFY(query.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
                           u"INSERT INTO Schicht (Sa_no) SELECT 1 FROM n"_s));
        QVERIFY(QFile::copy(file, copy));
        // SQLite finds a journal by the name of its database, so the copy of the journal has to
        // carry the new name with the same ending.
        QVERIFY(QFile::copy(file + u"-journal"_s, copy + u"-journal"_s));
        QVERIFY(query.exec(u"ROLLBACK"_s));
        // An open query keeps its connection in use, so it is emptied before the connection is
        // closed and removed.
        query = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"writer"_s);
    }
    // Guards the test itself: if nothing had spilled, the copy would equal the old file and the
    // checks below would pass without any rollback.
    QVERIFY(ReadAll(copy) != ReadAll(file)); // the copy holds half of the change

    if (!marked) {
        const QByteArray before = ReadAll(copy);
        const QByteArray journal = ReadAll(copy + u"-journal"_s);
        try {
            TMdlData data(cut.path(), German);
            QFAIL("a file without our mark was rolled back");
        } catch (const TlError &e) {
            QVERIFY2(e.message().contains(u"a change to it was cut off"_s), qPrintable(e.message()));
        }
        // Both files must stay byte for byte: with the journal intact, the program that owns the
        // file can still roll its change back.
        QCOMPARE(ReadAll(copy), before);
        QCOMPARE(ReadAll(copy + u"-journal"_s), journal);
        return;
    }
    TMdlData data(cut.path(), German);
    // The cut-off change had deleted the events and was adding 50000 pattern rows. Nine events and
    // four rows therefore mean that the whole change was undone and not only a part of it.
    QCOMPARE(Scalar(data, u"SELECT count(*) FROM Events"_s).toInt(), 9);
    QCOMPARE(data.SchichtCount(), 4);
    QVERIFY(!QFile::exists(copy + u"-journal"_s));
    QVERIFY(data.StartNotices.isEmpty());
}

namespace {

// A row of the table whose required fields are filled, with `field` set to `value`.
QSqlQuery InsertWith(const TMdlData &data, const QString &table, const QString &field, const QString &value)
{
    static int probes = 0; // each row a name of its own, so the unique index refuses none
    // A QMap keeps its keys sorted, so the field names from keys() and the values bound further
    // down come in the same order. Tables not named here have no required fields and start empty.
    // For DayChanges the counter makes the date: at 0 it is 101, padded to "0101", which gives
    // 20270101, and each later row gets the next number.
    QMap<QString, QVariant> row;
    if (table == u"Events"_s)
        row = {{u"Ev_name"_s, u"Probe %1"_s.arg(++probes)}, {u"Ev_from"_s, u"1"_s}};
    else if (table == u"EvTypes"_s)
        row = {{u"Et_name"_s, u"Probe"_s}};
    else if (table == u"ChReasons"_s)
        row = {{u"Cr_name"_s, u"Probe"_s}};
    else if (table == u"DayChanges"_s)
        row = {{u"Dc_date"_s, u"2027%1"_s.arg(101 + probes++, 4, 10, QChar(u'0'))}, {u"Dc_crew"_s, 1}, {u"Cr_no"_s, 1}};
    // Replaces the default when the tested field is itself a required one, such as Ev_name, and
    // adds it otherwise.
    row[field] = value;
    QSqlQuery query(data.Database());
    query.prepare(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, row.keys().join(u", "_s),
                                                          QStringList(row.size(), u"?"_s).join(u", "_s)));
    for (const QVariant &v : row)
        query.addBindValue(v);
    // The result is left unchecked on purpose of the callers: they get the query either way and
    // read from lastError() whether the row was taken.
    query.exec();
    return query;
}

} // namespace

void TestData::textLengths_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("length");
    QTest::newRow("Ev_name") << u"Events"_s << u"Ev_name"_s << 50;
    QTest::newRow("Ev_from") << u"Events"_s << u"Ev_from"_s << 8;
    QTest::newRow("Ev_to") << u"Events"_s << u"Ev_to"_s << 8;
    QTest::newRow("Et_name") << u"EvTypes"_s << u"Et_name"_s << 50;
    QTest::newRow("Et_name_e") << u"EvTypes"_s << u"Et_name_e"_s << 50;
    QTest::newRow("Ea_name") << u"EvArt"_s << u"Ea_name"_s << 30;
    QTest::newRow("Ea_name_e") << u"EvArt"_s << u"Ea_name_e"_s << 30;
    QTest::newRow("Eg_name") << u"EvGrp"_s << u"Eg_name"_s << 50;
    QTest::newRow("Eg_name_e") << u"EvGrp"_s << u"Eg_name_e"_s << 50;
    QTest::newRow("Sa_name") << u"SArt"_s << u"Sa_name"_s << 30;
    QTest::newRow("Sa_kz") << u"SArt"_s << u"Sa_kz"_s << 1;
    QTest::newRow("Cr_name") << u"ChReasons"_s << u"Cr_name"_s << 30;
    QTest::newRow("Cr_mark") << u"ChReasons"_s << u"Cr_mark"_s << 1;
    QTest::newRow("Dc_note") << u"DayChanges"_s << u"Dc_note"_s << 100;
}

// A text field holds at most its length in characters (not bytes: "Ä" is one), on insert and on
// update; the refusal names the field.
void TestData::textLengths()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(int, length);
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    // "Ä" takes two bytes in UTF-8, so 50 of them are 100 bytes. A limit counted in bytes would
    // refuse this value, though it has just the permitted number of characters.
    const QString longest = QString(length, u'Ä');
    QSqlQuery fits = InsertWith(data, table, field, longest);
    QVERIFY2(fits.lastError().type() == QSqlError::NoError, qPrintable(fits.lastError().text()));
    const QSqlQuery tooLong = InsertWith(data, table, field, longest + u'x');
    QVERIFY(tooLong.lastError().type() != QSqlError::NoError);
    // The text comes from the database and names field and limit, for example "Ev_name holds at
    // most 50 characters". Any other refusal, such as one by the unique index, would not contain
    // it.
    QVERIFY2(tooLong.lastError().databaseText().contains(u"%1 holds at most %2 characters"_s.arg(field).arg(length)),
             qPrintable(tooLong.lastError().text()));

    QSqlQuery update(data.Database());
    // The update starts from the row that fits and makes it one character too long. Inserts and
    // updates fire different triggers, so a passed insert test says nothing about this way in.
    QVERIFY(update.prepare(u"UPDATE %1 SET %2 = ? WHERE rowid = ?"_s.arg(table, field)));
    update.addBindValue(QString(longest + u'x'));
    update.addBindValue(fits.lastInsertId());
    QVERIFY(!update.exec());
    // Neither the refused insert nor the refused update may have left a value beyond the limit.
    QCOMPARE(Scalar(data, u"SELECT count(*) FROM %1 WHERE length(%2) > %3"_s.arg(table, field).arg(length)).toInt(), 0);
}

// A file made before lengths were held gets them on open; the rows it has stay as they are and
// can still be changed in their other fields. Names beyond 50 characters never get in, so the
// unique index, which folds 50 characters, covers every new name whole.
void TestData::textLengthsOfAnOlderFile()
{
    QTemporaryDir dir;
    // 56 characters, six over the limit for names. The date stored with it, "202403051", has nine
    // where eight are allowed.
    const QString legacy = QString(55, u'x') + u"Ä";
    {
        TMdlData data(dir.path(), German);
        QSqlQuery triggers = Run(data, u"SELECT name FROM sqlite_master WHERE type = 'trigger'"_s);
        // Column reads the names to the end before the first trigger is dropped, so the schema
        // table is no longer being read while it changes.
        for (const QString &name : Column(triggers, u"name"_s))
            Run(data, u"DROP TRIGGER \"%1\""_s.arg(name));
        AddEvent(data, legacy, 1, 3, u"202403051"_s, u"1"_s);
    }
    TMdlData data(dir.path(), German);
    QCOMPARE(Scalar(data, u"SELECT Ev_from FROM Events WHERE Ev_name = ?"_s, {legacy}).toString(), u"202403051"_s);
    QSqlQuery update(data.Database());
    // Setting the name to itself makes an update trigger on that field run although nothing
    // changes. It has to let the old overlong value through, or a form that writes back all its
    // fields could never save such a row.
    update.prepare(u"UPDATE Events SET Eg_no = 2, Ev_name = Ev_name WHERE Ev_name = ?"_s);
    update.addBindValue(legacy);
    QVERIFY2(update.exec(), qPrintable(update.lastError().text()));

    // 50 letters and 11 more make 61. The index folds only the first 50, so without the limit the
    // part after them would not count when names are compared.
    const QString name61 = QString(50, u'a') + u"Zusatztext1";
    QVERIFY(InsertWith(data, u"Events"_s, u"Ev_name"_s, name61).lastError().type() != QSqlError::NoError);
    QVERIFY(InsertWith(data, u"Events"_s, u"Ev_from"_s, u"202403051234"_s).lastError().type() != QSqlError::NoError);
    QVERIFY(InsertWith(data, u"SArt"_s, u"Sa_kz"_s, u"FS"_s).lastError().type() != QSqlError::NoError);
    QCOMPARE(Scalar(data, u"SELECT count(*) FROM Events"_s).toInt(), 10);
}

void TestData::missingIndexesComeBack_data()
{
    QTest::addColumn<QString>("change"); // what was done to the file by another tool
    QTest::newRow("unique name index dropped") << u"DROP INDEX name"_s;
    // Here an index called "name" exists, but with another definition. A check for the name alone
    // would find nothing missing, so opening the file has to compare what the index does.
    QTest::newRow("name index not unique") << u"DROP INDEX name; CREATE INDEX name ON Events (Ev_name)"_s;
    QTest::newRow("art index dropped") << u"DROP INDEX art"_s;
}

void TestData::missingIndexesComeBack()
{
    QFETCH(QString, change);
    QTemporaryDir dir;
    QStringList before;
    {
        TMdlData data(dir.path(), German);
        QSqlQuery schema = Run(data, u"SELECT sql FROM sqlite_master WHERE type = 'index' ORDER BY name"_s);
        // The stored SQL text of each index, taken before the change. Comparing it after the
        // reopening shows that an index came back with the same definition and not just under its
        // name.
        before = Column(schema, u"sql"_s);
        // Qt's SQLite driver refuses a text with several statements, so the change is split and
        // run piece by piece.
        for (const QString &sql : change.split(u"; "_s))
            Run(data, sql);
    }
    TMdlData data(dir.path(), German);
    QSqlQuery schema = Run(data, u"SELECT sql FROM sqlite_master WHERE type = 'index' ORDER BY name"_s);
    QCOMPARE(Column(schema, u"sql"_s), before);
    // "Neujahr" is among the shipped events, so this refusal shows the rebuilt index at work, with
    // its folding of case.
    QVERIFY(InsertWith(data, u"Events"_s, u"Ev_name"_s, u"neujahr"_s).lastError().type() != QSqlError::NoError);
    QVERIFY(data.StartNotices.isEmpty());
}

// Names that already clash cannot get the unique index back: the file opens all the same, its
// rows untouched, and the notice names the file and the names to change.
void TestData::clashingNamesOpenWithANotice()
{
    QTemporaryDir dir;
    {
        TMdlData data(dir.path(), German);
        Run(data, u"DROP INDEX name"_s);
        // With the index gone both spellings are accepted, and from now on it cannot be built
        // again until one of the names is changed.
        AddEvent(data, u"Urlaub"_s, 1, 3, u"1"_s, u"1"_s);
        AddEvent(data, u"URLAUB"_s, 1, 3, u"1"_s, u"1"_s);
    }
    TMdlData data(dir.path(), German);
    // Nine shipped events and the two clashing ones: neither was deleted or renamed to make room
    // for the index.
    QCOMPARE(Scalar(data, u"SELECT count(*) FROM Events"_s).toInt(), 11);
    QCOMPARE(data.StartNotices.size(), 1);
    const QString notice = data.StartNotices.first();
    QVERIFY2(notice.contains(u"\"Urlaub\", \"URLAUB\""_s), qPrintable(notice));
    QVERIFY2(notice.contains(QDir::toNativeSeparators(TMdlData::FileName(dir.path()))), qPrintable(notice));
    // The other indexes and triggers are back.
    QVERIFY(InsertWith(data, u"Events"_s, u"Ev_name"_s, QString(51, u'a')).lastError().type() != QSqlError::NoError);
}

// A database that cannot be written opens for viewing, says so at start, and a change says
// plainly why it fails. Needs a user whom file permissions bind (not root).
void TestData::readOnlyDatabaseSaysSo()
{
    QTemporaryDir dir;
    { TMdlData data(dir.path(), German); }
    const QString file = TMdlData::FileName(dir.path());
    // A folder needs the execute bit to be entered at all. Without write permission SQLite cannot
    // make a journal in it, so the folder is locked along with the file.
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
    QVERIFY(QFile::setPermissions(dir.path(), readOnly));
    // Gives the write permission back on each way out, also when a check fails early, as
    // QTemporaryDir could not empty the folder otherwise. It is declared after the folder and
    // before the module, so it runs once the database is closed and before the folder is removed.
    // The folder comes first in it and then the file.
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(dir.path(), readOnly | QFileDevice::WriteOwner);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    });
    // Root can open the file for writing in spite of its mode, and the test would then look at an
    // ordinary writable database.
    if (QFile(file).open(QIODevice::ReadWrite))
        QSKIP("file permissions do not bind this user");

    TMdlData data(dir.path(), German);
    QVERIFY(data.ReadOnly);
    QCOMPARE(data.StartNotices.size(), 1);
    QVERIFY2(data.StartNotices.first().contains(u"is read-only"_s), qPrintable(data.StartNotices.first()));
    QVERIFY(data.StartNotices.first().contains(QDir::toNativeSeparators(file)));
    QCOMPARE(data.SchichtCount(), 4);
    try {
        data.AppendSchicht(1);
        QFAIL("a read-only database took a change");
    } catch (const TlError &e) {
        QCOMPARE(e.message(), u"The database is read-only: the change has not been saved."_s);
    }
}

// Changes are stored one per crew and day, replaced by a later one, listed by year and removed
// over a range; the table refuses a crew beyond 8 and a date that is no DateKey. Deleting a shift
// kind keeps the change that names it.
void TestData::dayChangesStored()
{
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    const QList<ChangeReasonRow> reasons = ChangeReasons(data);
    QCOMPARE(reasons.size(), 10);
    QCOMPARE(reasons.at(0).Name, u"Urlaub"_s);
    QCOMPARE(reasons.at(3).Name_e, u"Extra shift"_s);
    QCOMPARE(reasons.at(1).Mark, u"K"_s);
    QCOMPARE((QList<bool>{reasons.at(0).Absent, reasons.at(1).Absent, reasons.at(2).Absent, reasons.at(3).Absent,
                          reasons.at(4).Absent}),
             (QList<bool>{true, true, false, false, true}));

    SetChanges(data, ChangeRows(ParseDateRange(u"2027-08-05..2027-08-18"_s), 2, std::nullopt, 1, u"Ostsee"_s));
    // The first row falls on a day crew 2 already has and replaces that change. The two others
    // stand on either side of the turn of the year, to test the bounds of the yearly list.
    SetChanges(data, {{u"20270806"_s, 2, 3, 4, {}}, {u"20271231"_s, 1, 2, 3, {}}, {u"20280101"_s, 1, 2, 3, {}}});
    QList<DayChangeRow> year = ChangesOfYear(data, 2027);
    // 5 to 18 August are 14 days; the replaced one adds nothing, 31 December makes 15, and 1
    // January belongs to 2028.
    QCOMPARE(year.size(), 15);
    QCOMPARE(year.at(1).DateKey, u"20270806"_s);
    QCOMPARE(year.at(1).Sa_no, std::optional<int>(3));
    // The new change had no note, and the "Ostsee" of the old one is gone: a later change replaces
    // the row as a whole and is not merged into it.
    QCOMPARE(year.at(1).Note, QString());
    QCOMPARE(year.at(0).Sa_no, std::optional<int>());

    // 10 to 18 August are nine days of crew 2. The range runs to 31 December, where crew 1 has a
    // change, and that one must stay. Of the 15 changes six are left: 5 to 9 August and 31
    // December.
    QCOMPARE(ClearChanges(data, ParseDateRange(u"2027-08-10..2027-12-31"_s), 2), 9);
    QCOMPARE(ChangesOfYear(data, 2027).size(), 6);
    QVERIFY(ChangeOf(data, u"20271231"_s, 1).has_value());
    QVERIFY(!ChangeOf(data, u"20270810"_s, 2).has_value());

    // All or nothing: a bad row leaves the good ones out too.
    QVERIFY_THROWS_EXCEPTION(TlError, SetChanges(data, {{u"20270301"_s, 1, 1, 3, {}}, {u"20270302"_s, 9, 1, 3, {}}}));
    // The date has seven digits, so it is refused although crew, kind and reason are valid.
    QVERIFY_THROWS_EXCEPTION(TlError, SetChanges(data, {{u"2027031"_s, 1, 1, 3, {}}}));
    // 1 March was the valid first row of the list whose second row named crew 9. It must have been
    // taken back together with that one.
    QVERIFY(!ChangeOf(data, u"20270301"_s, 1).has_value());

    Run(data, u"DELETE FROM SArt WHERE Sa_no = 2"_s);
    QCOMPARE(ChangeOf(data, u"20271231"_s, 1)->Sa_no, std::optional<int>(2));
}

// A file made with the first five reasons and no Cr_credit keeps its rows and changes on opening,
// gains the reasons added since and the shipped credit; a user's own reason is left alone.
void TestData::olderReasonsGainCreditAndNewReasons()
{
    QTemporaryDir dir;
    {
        TMdlData data(dir.path(), German);
        // Stored before the table of reasons is replaced, to show later that the change still
        // finds its reason 1 and keeps its note.
        SetChanges(data, {{u"20270806"_s, 2, std::nullopt, 1, u"Ostsee"_s}});
        Run(data, u"DROP TABLE ChReasons"_s);
        Run(data, u"CREATE TABLE ChReasons (Cr_no INTEGER PRIMARY KEY, Cr_name VARCHAR(30) NOT NULL CHECK (Cr_name <> ''), "
                  u"Cr_name_e VARCHAR(30), Cr_mark VARCHAR(1), Cr_absent BOOLEAN)"_s);
        // The number 1000 lies well beyond the shipped ones, so the reasons 6 to 10 can be added
        // without meeting the user's own.
        Run(data, u"INSERT INTO ChReasons VALUES (1, 'Urlaub', 'Vacation', 'U', 1), (2, 'Krank', 'Sick', 'K', 1), "
                  u"(3, 'Tausch', 'Swap', 'T', 0), (4, 'Zusatzschicht', 'Extra shift', 'Z', 0), (5, 'Frei', 'Day off', 'F', 1), "
                  u"(1000, 'Kur', 'Kur', 'K', 1)"_s);
    }
    TMdlData data(dir.path(), German);
    const QList<ChangeReasonRow> reasons = ChangeReasons(data);
    QCOMPARE(reasons.size(), 11);
    QList<HoursCredit> credits;
    QStringList names;
    for (const ChangeReasonRow &reason : reasons) {
        credits << reason.Credit;
        names << reason.Name_e;
    }
    using enum HoursCredit;
    // The credits in key order. The old rows 1 to 5 had none and now carry the shipped value,
    // Planned for Urlaub and Krank. The last one is the user's "Kur": it is marked as an absence
    // like those two but gets None, since nothing shipped says what it should count.
    QCOMPARE(credits, (QList<HoursCredit>{Planned, Planned, None, None, None, None, Worked, Worked, None, None, None}));
    QCOMPARE(names.mid(5), (QStringList{u"Time off in lieu"_s, u"Training"_s, u"Business trip"_s, u"Child sick"_s, u"Other"_s, u"Kur"_s}));
    QCOMPARE(ChangeOf(data, u"20270806"_s, 2)->Note, u"Ostsee"_s);
    TMdlData::CheckDatabaseFile(data.DatabaseFile());
}

// A file made before the day changes gets their tables and the shipped reasons when opened.
void TestData::olderFileGetsChangeTables()
{
    QTemporaryDir dir;
    {
        TMdlData data(dir.path(), German);
        Run(data, u"DROP TABLE DayChanges"_s);
        Run(data, u"DROP TABLE ChReasons"_s);
    }
    TMdlData data(dir.path(), German);
    // All ten shipped reasons are back, though the dropped table left nothing to go by. The table
    // of changes comes back empty, as there is nothing to ship for it.
    QCOMPARE(ChangeReasons(data).size(), 10);
    QVERIFY(ChangesOfYear(data, 2027).isEmpty());
    SetChanges(data, {{u"20270806"_s, 2, 3, 4, u"für Ben"_s}});
    QCOMPARE(ChangesOfYear(data, 2027).size(), 1);
    TMdlData::CheckDatabaseFile(data.DatabaseFile());
}

// A file made before the kinds' times gets the three fields on open, its kinds unchanged and
// without times; times are then stored, checked, carried by the undo state and read back.
void TestData::olderFileGetsKindTimes()
{
    QTemporaryDir dir;
    {
        TMdlData data(dir.path(), German);
        for (const QString &field : {u"Sa_start"_s, u"Sa_end"_s, u"Sa_break"_s})
            Run(data, u"ALTER TABLE SArt DROP COLUMN "_s + field);
        // The changed name shows that opening the file adds the fields to the rows it finds. Had
        // the shipped kinds been written anew, the old name would be back.
        Run(data, u"UPDATE SArt SET Sa_name = 'Frühdienst' WHERE Sa_kz = 'F'"_s);
    }
    TMdlData data(dir.path(), German);
    QVERIFY(HasKindTimes(data));
    QList<ShiftKindRow> kinds = ShiftKindRows(data);
    QCOMPARE(kinds.size(), 4);
    QCOMPARE(kinds.at(0).Sa_name, u"Frühdienst"_s);
    for (const ShiftKindRow &kind : kinds)
        QVERIFY(!kind.Times.HasTimes());

    SetKindTimes(data, u"N"_s, ParseShiftTimes(u"22:00-06:00,30"_s));
    // Times are kept as minutes since midnight: 22:00 is 22 × 60 = 1320 and 06:00 is 360. An end
    // below the start means that the shift runs past midnight, and the break is in minutes as
    // well.
    QCOMPARE(Scalar(data, u"SELECT Sa_start || '/' || Sa_end || '/' || Sa_break FROM SArt WHERE Sa_kz = 'N'"_s).toString(),
             u"1320/360/30"_s);
    // Refused: nothing stored.
    for (const ShiftTimes &bad : {ShiftTimes{360, 840, 480}, ShiftTimes{360, std::nullopt, 0}, ShiftTimes{std::nullopt, std::nullopt, 15}})
        QVERIFY_THROWS_EXCEPTION(TlError, SetKindTimes(data, u"N"_s, bad));
    // The kind is looked up by its letter, and no kind has an X. This is an error for the caller
    // and not a change that silently touches no row.
    QVERIFY_THROWS_EXCEPTION(TlError, SetKindTimes(data, u"X"_s, ParseShiftTimes(u"06:00-14:00"_s)));
    // The times from before stand after the refusals. In the first of them 06:00 to 14:00 is 840 -
    // 360 = 480 minutes and the break is just as long; the second has a start without an end, the
    // third a break without a shift.
    QCOMPARE(ShiftKindRows(data).at(2).Times, ParseShiftTimes(u"22:00-06:00,30"_s));
    // The pattern is F, S, N, -, so position 2, counted from 0, is the night shift.
    QCOMPARE(PatternTimes(data).value(2), ParseShiftTimes(u"22:00-06:00,30"_s));

    // Undo and redo of the kinds put the times back.
    const TMdlData::KindsAndPattern state = data.TakeKindsAndPattern();
    // Empty times clear all that was stored, so the state put back below has something to restore.
    SetKindTimes(data, u"N"_s, {});
    QVERIFY(!ShiftKindRows(data).at(2).Times.HasTimes());
    data.PutKindsAndPattern(state);
    QCOMPARE(ShiftKindRows(data).at(2).Times, ParseShiftTimes(u"22:00-06:00,30"_s));

    // Values written by another tool that make no valid times read as none.
    Run(data, u"UPDATE SArt SET Sa_start = 2000, Sa_end = 60 WHERE Sa_kz = 'F'"_s);
    // A day has 1440 minutes, so a start of 2000 cannot be a time. The reader then drops the pair
    // and does not keep the valid end on its own.
    QVERIFY(!ShiftKindRows(data).at(0).Times.HasTimes());
    // The values that make no times are still in the file. The check must accept it nonetheless,
    // or a backup with such a row could not be restored.
    TMdlData::CheckDatabaseFile(data.DatabaseFile());
}

TURNOLUX_TEST_GUILESS_MAIN(TestData)
} // namespace tst_data
#include "tst_data.moc"
