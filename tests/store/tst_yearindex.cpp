// The store's year index: the day events read from the table (rows with numbers that cannot
// be read), the state kept between years, and the years kept for a look-up again, which must
// follow every change to what they were computed from. The rules of the
// index itself are tested from plain rows in tests/plan.
#include "TestMain.h"
#include "Data.h"
#include "Errors.h"
#include "Settings.h"
#include "ShiftKinds.h"
#include "ShownYear.h"
#include "SqliteRows.h"
#include "StoredChanges.h"
#include "StoredPeriods.h"
#include "StoredYear.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlTableModel>
#include <QTemporaryDir>
#include <QTest>
#include <QCollator>
#include <algorithm>
#include <limits>
#include <sys/stat.h>
#include <memory>
#include <optional>

// Its own namespace: the folder's test files are compiled together.
namespace tst_yearindex {

using namespace Qt::Literals::StringLiterals;

// A data module in a fresh folder with no events; groups 2 (work-free), 5 and 7 (not work-free).
class IndexFixture
{
public:
    IndexFixture() : data(std::make_unique<TMdlData>(dir.path(), QLocale(QLocale::German, QLocale::Germany)))
    {
        exec(u"DELETE FROM Events"_s);
        exec(u"UPDATE EvGrp SET Eg_free = 1 WHERE Eg_no = 2"_s);
        exec(u"INSERT INTO EvGrp (Eg_no, Eg_name, Eg_color, Eg_free) VALUES (5, 'Fünf', 5, 0), (7, 'Sieben', 7, 0)"_s);
    }

    void exec(const QString &sql)
    {
        QSqlQuery query(data->Database());
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
    }

    void addEvent(const QString &name, const QVariant &etNo, const QVariant &eaNo, const QVariant &egNo,
                  const QString &from, const QVariant &to = QVariant())
    {
        QSqlQuery query(data->Database());
        query.prepare(u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES (?, ?, ?, ?, ?, ?)"_s);
        for (const QVariant &value : {QVariant(name), etNo, eaNo, egNo, QVariant(from), to})
            query.addBindValue(value);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }

    // A one-off day event "yyyymmdd/group/name".
    void addOneOff(const QString &form)
    {
        const QStringList parts = form.split(u'/');
        addEvent(parts.at(2), 1, 1, parts.at(1).toInt(), parts.at(0));
    }

    QTemporaryDir dir;
    std::unique_ptr<TMdlData> data;
};

class TestYearIndex : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noEvents();
    void rebuildLeavesNothingBehind();
    void missingGroup();
    void unusableRowsSkipped();
    void yearOutsideCalendar_data();
    void yearOutsideCalendar();
    void sortsLikeTheCollator_data();
    void sortsLikeTheCollator();
    void readsStraightThroughTheTable();
    void readsValuesAsTheDriverDoes_data();
    void readsValuesAsTheDriverDoes();
    void keptDaysShowTheNextStart();
    void keptDaysPassedOver_data();
    void keptDaysPassedOver();
    void keepingDaysLeavesTheConnectionAsItWas();
    void keptYearFollowsChanges_data();
    void keptYearFollowsChanges();
    void keptYearServedWhileNothingChanges();
    void periodsReadAgainOnlyAfterAChange();
    void periodsAsTheQueryGivesThem();
    void periodsReadOnceWhereDatesCompareAsBytes_data();
    void periodsReadOnceWhereDatesCompareAsBytes();
    void workFreeYearReadsOnlyWorkFreeEvents();
};

static void VerifySortedAndParallel(const TMdlData &data)
{
    QCOMPARE(data.DayKeys.size(), data.DayEntries.size());
    for (qsizetype i = 0; i < data.DayKeys.size(); ++i) {
        QCOMPARE(data.DayEntries.at(i).left(8), data.DayKeys.at(i));
        if (i > 0)
            QVERIFY(data.DayEntries.at(i - 1).toLower() < data.DayEntries.at(i).toLower());
    }
}

void TestYearIndex::noEvents()
{
    IndexFixture f;
    f.addEvent(u"Urlaub"_s, 1, 2, 2, u"20230101"_s, u"20231231"_s); // a period of another year
    f.data->BuildYearIndex(2024);
    QVERIFY(f.data->DayKeys.isEmpty());
    QVERIFY(f.data->DayEntries.isEmpty());
    QCOMPARE(f.data->GetDayEntry(u"20240101"_s), QString());
    QCOMPARE(f.data->GetDayEntry(u"20241231"_s), QString());
    QVERIFY(f.data->Periods.isEmpty());
    QCOMPARE(f.data->Easter.Day, short(31));
    QCOMPARE(f.data->Easter.Month, short(3));
    QCOMPARE(f.data->Easter.Year, short(2024));
}

void TestYearIndex::rebuildLeavesNothingBehind()
{
    IndexFixture f;
    f.addEvent(u"Einmal 2024"_s, 1, 1, 5, u"20240315"_s);
    f.addEvent(u"Karfreitag"_s, 3, 1, 2, u"-2"_s);
    f.addEvent(u"Muttertag"_s, 5, 1, 5, u"000205"_s);
    f.data->BuildYearIndex(2024);
    QCOMPARE(f.data->DayKeys, (QStringList{u"20240315"_s, u"20240329"_s, u"20240512"_s}));
    f.data->BuildYearIndex(2025);
    QCOMPARE(f.data->DayEntries, (QStringList{u"2025041810002Karfreitag"_s, u"2025051100005Muttertag"_s}));
    QCOMPARE(f.data->GetDayEntry(u"20240315"_s), QString());
    QCOMPARE(f.data->Easter.Year, short(2025));
}

void TestYearIndex::missingGroup()
{
    IndexFixture f;
    f.exec(u"DELETE FROM EvGrp WHERE Eg_no = 2"_s); // was work-free
    f.addEvent(u"Verwaist"_s, 2, 1, 2, u"3"_s, u"10"_s);
    f.addEvent(u"Nie da"_s, 2, 1, 42, u"4"_s, u"10"_s);
    f.data->BuildYearIndex(2024);
    QCOMPARE(f.data->GetDayEntry(u"20241003"_s), u"2024100300002Verwaist"_s);
    QCOMPARE(f.data->GetDayEntry(u"20241004"_s), u"2024100400042Nie da"_s);
    QCOMPARE(f.data->GetGroupColor(42), 0);
}

// Rows that give no date or lack an event art, kind or group are skipped; the walk ends at the
// first period, and the lists still come out sorted and parallel.
void TestYearIndex::unusableRowsSkipped()
{
    IndexFixture f;
    const QVariant none;
    f.addEvent(u"Gut Mai"_s, 2, 1, 5, u"1"_s, u"5"_s);
    f.addEvent(u"Ohne Art"_s, 2, none, 5, u"2"_s, u"5"_s);
    f.addEvent(u"Ohne Art der Wiederholung"_s, none, 1, 5, u"3"_s, u"5"_s);
    f.addEvent(u"Ohne Gruppe"_s, 2, 1, none, u"4"_s, u"5"_s);
    f.addEvent(u"Unbekannte Art 9"_s, 9, 1, 5, u"5"_s, u"5"_s);
    f.addEvent(u"29. Februar"_s, 2, 1, 5, u"29"_s, u"2"_s);
    f.addEvent(u"Wochentag 07"_s, 5, 1, 5, u"070105"_s);
    f.addEvent(u"Monat 13"_s, 2, 1, 5, u"1"_s, u"13"_s);
    f.addEvent(u"Unlesbar"_s, 3, 1, 5, u"x"_s);
    f.addEvent(u"Gruppe -7"_s, 2, 1, -7, u"8"_s, u"5"_s);       // beyond the four digits of an entry
    f.addEvent(u"Gruppe 10000"_s, 2, 1, 10000, u"9"_s, u"5"_s);
    f.addEvent(u"Gut Januar"_s, 2, 1, 5, u"6"_s, u"1"_s);
    f.addEvent(u"Zeitraum"_s, 2, 2, 5, u"20230601"_s, u"20230602"_s);
    f.addEvent(u"Art 3 nach dem Zeitraum"_s, 2, 3, 5, u"7"_s, u"5"_s);
    f.data->BuildYearIndex(2023);
    QCOMPARE(f.data->DayEntries, (QStringList{u"2023010600005Gut Januar"_s, u"2023050100005Gut Mai"_s}));
    VerifySortedAndParallel(*f.data);
    f.data->BuildYearIndex(2024);
    QCOMPARE(f.data->GetDayEntry(u"20240229"_s), u"202402290000529. Februar"_s);
}

void TestYearIndex::yearOutsideCalendar_data()
{
    QTest::addColumn<int>("year");
    QTest::newRow("0000") << 0;
    QTest::newRow("10000") << 10000;
    QTest::newRow("12345") << 12345;
    QTest::newRow("-1") << -1;
}

// A year the calendar cannot show is refused before anything changes: the index stays on the
// year shown before.
void TestYearIndex::yearOutsideCalendar()
{
    QFETCH(int, year);
    IndexFixture f;
    f.addEvent(u"Sommerfest"_s, 2, 1, 7, u"1"_s, u"7"_s);
    f.data->BuildYearIndex(2024);
    QVERIFY_THROWS_EXCEPTION(TlError, f.data->BuildYearIndex(year));
    QCOMPARE(f.data->GetDayEntry(u"20240701"_s), u"2024070100007Sommerfest"_s);
    QCOMPARE(f.data->Easter.Year, short(2024));
}


void TestYearIndex::sortsLikeTheCollator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("Swedish") << QLocale(QLocale::Swedish, QLocale::Sweden);
    QTest::newRow("Turkish") << QLocale(QLocale::Turkish, QLocale::Turkey);
}

// The entries come out in the order the locale's collator (ignoring case) gives them, for a day
// with a few events and for one with many, in one group and across groups.
void TestYearIndex::sortsLikeTheCollator()
{
    QFETCH(QLocale, locale);
    QTemporaryDir dir;
    TMdlData data(dir.path(), locale);
    QSqlQuery(data.Database()).exec(u"DELETE FROM Events"_s);
    const QStringList stems{u"Äpfel"_s, u"apfel"_s, u"Zebra"_s, u"öl"_s, u"Ol"_s, u"Ørsted"_s, u"ıslak"_s,
                            u"Islak"_s, u"çay"_s, u"Cay"_s, u"éclair"_s, u"Eclair 2"_s, u"Ångström"_s, u"zz"_s};
    QList<EventRow> rows;
    int number = 0;
    for (const QString &stem : stems) {
        for (int copy = 0; copy < 3; ++copy) {
            EventRow row;
            row.Ev_name = stem + QString::number(++number);
            row.Et_no = 1;
            row.Ea_no = 1;
            row.Eg_no = copy == 2 ? 2 : 1;                        // two groups share a day
            row.Ev_from = number % 5 == 0 ? u"20260301"_s : u"20260310"_s; // a short and a long day
            rows << row;
        }
    }
    data.InsertEvents(rows);
    data.BuildYearIndex(2026);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList expected = data.DayEntries;
    std::sort(expected.begin(), expected.end(), [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    QCOMPARE(data.DayEntries.size(), rows.size());
    QCOMPARE(data.DayEntries, expected);
}

// The rows are read in stored order, not walked through an index (each row would then cost an
// index step and a table lookup).
void TestYearIndex::readsStraightThroughTheTable()
{
    IndexFixture f;
    QSqlQuery plan(f.data->Database());
    QVERIFY2(plan.exec(u"EXPLAIN QUERY PLAN "_s + TMdlData::DayEventsQuery()), qPrintable(plan.lastError().text()));
    QStringList steps;
    while (plan.next())
        steps << plan.value(u"detail"_s).toString();
    QCOMPARE(steps, QStringList{u"SCAN Events"_s});
}

void TestYearIndex::readsValuesAsTheDriverDoes_data()
{
    QTest::addColumn<QString>("stored"); // an SQL expression for the stored value
    QTest::newRow("integer") << u"7"_s;
    QTest::newRow("integer beyond int") << u"3000000000"_s;
    QTest::newRow("negative integer") << u"-12"_s;
    QTest::newRow("real, whole") << u"2.0"_s;
    QTest::newRow("real") << u"1.5"_s;
    QTest::newRow("null") << u"NULL"_s;
    QTest::newRow("empty text") << u"''"_s;
    QTest::newRow("number as text") << u"'12'"_s;
    QTest::newRow("number as text with spaces") << u"' 12 '"_s;
    QTest::newRow("date key") << u"'20260310'"_s;
    QTest::newRow("date key too long") << u"'2026031012'"_s;
    QTest::newRow("long ASCII name") << u"'Betriebsversammlung mit anschliessender Weihnachtsfeier im Saal'"_s;
    QTest::newRow("long German name") << u"'Ärztetag der Bezirksärztekammer für Fortbildung über fünfzig Zeichen'"_s;
    QTest::newRow("name beyond the basic plane") << u"'Geburtstag 🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂🎂'"_s;
    QTest::newRow("bytes") << u"X'414243'"_s;
    QTest::newRow("bytes, not UTF-8") << u"X'FF41C3'"_s;
    QTest::newRow("text, not UTF-8") << u"CAST(X'41FFC328' AS TEXT)"_s;
    QTest::newRow("text with a zero") << u"CAST(X'410042' AS TEXT)"_s;
    QTest::newRow("text beyond ASCII with a zero") << u"CAST(X'C3A4410042' AS TEXT)"_s;
}

// The day events are read through SQLite's own interface: each value, number or text, capped or
// not, comes out as the Qt driver gives it (numbers read as the store reads them).
void TestYearIndex::readsValuesAsTheDriverDoes()
{
    QFETCH(QString, stored);
    IndexFixture f;
    f.exec(u"CREATE TEMP TABLE Stored (v)"_s);
    f.exec(u"INSERT INTO Stored VALUES (%1)"_s.arg(stored));
    QSqlQuery driver(f.data->Database());
    QVERIFY(driver.exec(u"SELECT v, substr(v, 1, 9), substr(v, 1, 50) FROM Stored"_s) && driver.next());
    const QVariant value = driver.value(0);
    std::optional<int> number; // what the store has always made of a driver's value
    if (!value.isNull()) {
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
            if (value.toLongLong() >= std::numeric_limits<int>::min() && value.toLongLong() <= std::numeric_limits<int>::max())
                number = int(value.toLongLong());
        } else if (int n = 0; TryStrToInt(value.toString(), n)) {
            number = n;
        }
    }

    SqliteRows rows(f.data->Database(), u"SELECT v FROM Stored"_s);
    QVERIFY(rows.Next());
    QCOMPARE(rows.Int(0), number);
    QString text = u"room left over from another row"_s;
    rows.Text(0, text);
    QCOMPARE(text, value.toString());
    QCOMPARE(text.isNull(), value.toString().isNull());
    rows.Text(0, text, 9);
    QCOMPARE(text, driver.value(1).toString());
    rows.Text(0, text, 50);
    QCOMPARE(text, driver.value(2).toString());
    QVERIFY(!rows.Next());
}

namespace {

// Every day's entry of `year` as the sheet asks for it.
QStringList DayEntriesShown(const TMdlData &data, int year)
{
    QStringList shown;
    for (QDate date(year, 1, 1); date.year() == year; date = date.addDays(1))
        shown << data.GetDayEntry(date.toString(u"yyyyMMdd"_s));
    return shown;
}

// The periods in place as the sheet reads them: null or not, text, colour.
QStringList PeriodsShown(const TMdlData &data)
{
    QStringList shown;
    for (const PeriodRow &period : data.Periods)
        shown << u"%1 %2 %3 %4 %5"_s.arg(period.From.isNull()).arg(period.From.toString()).arg(period.To.isNull())
                     .arg(period.To.toString()).arg(period.Color);
    return shown;
}

// A year with several events on some days, in two groups, and days without any, and periods:
// one within it, one across its start, one without an end, one whose end is no date.
void AddShownEvents(IndexFixture &f)
{
    f.exec(u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES "
           u"('Urlaub', 1, 2, 5, '20260704', '20260718'), ('Kur', 1, 2, 7, '20251220', '20260110'), "
           u"('Offen', 1, 2, 5, '20260301', NULL), ('Schief', 1, 2, 5, '20260401', '2026x501')"_s);
    QList<EventRow> rows;
    for (int i = 0; i < 300; ++i) {
        EventRow row;
        row.Ev_name = (i % 3 == 0 ? u"Übung %1"_s : u"ereignis %1"_s).arg(i);
        row.Et_no = 2; // yearly: day, month
        row.Ea_no = 1;
        row.Eg_no = i % 2 == 0 ? 5 : 7;
        row.Ev_from = QString::number(i % 28 + 1);
        row.Ev_to = QString::number(i % 7 + 1);
        rows << row;
    }
    f.data->InsertEvents(rows);
}

} // namespace

// The days shown at the end of a session come back at the next start, before any index is built,
// and are what the index then built shows.
void TestYearIndex::keptDaysShowTheNextStart()
{
    IndexFixture f;
    AddShownEvents(f);
    f.data->BuildYearIndex(2026);
    const QStringList shown = DayEntriesShown(*f.data, 2026);
    QVERIFY(shown.count(QString()) > 100 && shown.count(QString()) < 365);
    const QStringList periods = PeriodsShown(*f.data);
    QCOMPARE(periods.size(), 4);
    f.data->KeepShownDays();
    const QLocale locale = QLocale(QLocale::German, QLocale::Germany);
    f.data.reset();

    TMdlData next(f.dir.path(), locale);
    QVERIFY(next.ShowKeptDays(2026));
    QVERIFY(next.ShowsKeptDays());
    QVERIFY(next.DayEntries.isEmpty());
    QCOMPARE(DayEntriesShown(next, 2026), shown);
    QCOMPARE(PeriodsShown(next), periods);
    next.BuildYearIndex(2026);
    QVERIFY(!next.ShowsKeptDays());
    QCOMPARE(DayEntriesShown(next, 2026), shown);
}

void TestYearIndex::keptDaysPassedOver_data()
{
    QTest::addColumn<QString>("after"); // what happens between the two sessions
    QTest::newRow("another year") << u"year"_s;
    QTest::newRow("another collation") << u"locale"_s;
    QTest::newRow("a change by another program") << u"change"_s;
    QTest::newRow("a change undone by another program") << u"change and back"_s;
    QTest::newRow("another database put in its place") << u"replace"_s;
    QTest::newRow("a write-ahead log") << u"wal"_s;
    QTest::newRow("the file cut short") << u"cut"_s;
    QTest::newRow("a byte of the file changed") << u"flip"_s;
    QTest::newRow("no file") << u"remove"_s;
    QTest::newRow("a pipe in its place") << u"fifo"_s;
    QTest::newRow("a change since the index was built") << u"stale"_s;
}

// Days kept for other data, another year or collation, or in a damaged file are passed over:
// the start builds the index first.
void TestYearIndex::keptDaysPassedOver()
{
    QFETCH(QString, after);
    IndexFixture f;
    AddShownEvents(f);
    f.data->BuildYearIndex(2026);
    if (after == u"stale"_s)
        f.exec(u"UPDATE Events SET Ev_name = 'Umbenannt' WHERE Ev_no = (SELECT min(Ev_no) FROM Events)"_s);
    f.data->KeepShownDays();
    const QString database = TMdlData::FileName(f.dir.path());
    const QString kept = ShownYearFile(f.dir.path());
    f.data.reset();
    QSqlDatabase::removeDatabase(u"TLdb"_s);

    QLocale locale(QLocale::German, QLocale::Germany);
    int year = 2026;
    if (after == u"year"_s)
        year = 2027;
    if (after == u"locale"_s)
        locale = QLocale(QLocale::Swedish, QLocale::Sweden);
    const auto other = [&](const QString &sql) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
            db.setDatabaseName(database);
            QVERIFY(db.open());
            for (const QString &statement : sql.split(u';'))
                QVERIFY2(QSqlQuery(db).exec(statement), qPrintable(statement));
        }
        QSqlDatabase::removeDatabase(u"other"_s);
    };
    if (after == u"change"_s)
        other(u"UPDATE Events SET Eg_no = 2 WHERE Ev_no = (SELECT min(Ev_no) FROM Events)"_s);
    if (after == u"change and back"_s)
        other(u"UPDATE EvGrp SET Eg_color = Eg_color + 1 WHERE Eg_no = 5;UPDATE EvGrp SET Eg_color = Eg_color - 1 WHERE Eg_no = 5"_s);
    if (after == u"wal"_s)
        other(u"PRAGMA journal_mode = WAL"_s);
    if (after == u"replace"_s) {
        // A copy of the same rows: another file, though its counter and size may be the same.
        QVERIFY(QFile::copy(database, database + u".copy"_s));
        QVERIFY(QFile::remove(database));
        QVERIFY(QFile::rename(database + u".copy"_s, database));
    }
    QFile file(kept);
    if (after == u"cut"_s || after == u"flip"_s) {
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        if (after == u"cut"_s)
            bytes.chop(7);
        else
            bytes[bytes.size() - 20] = char(bytes[bytes.size() - 20] ^ 0x20);
        file.resize(0);
        file.write(bytes);
        file.close();
    }
    if (after == u"remove"_s)
        QVERIFY(QFile::remove(kept));
    if (after == u"fifo"_s) {
        QVERIFY(QFile::remove(kept));
        QCOMPARE(::mkfifo(QFile::encodeName(kept).constData(), 0600), 0); // opening it would wait for a writer
    }

    TMdlData next(f.dir.path(), locale);
    QVERIFY(!next.ShowKeptDays(year));
    QVERIFY(!next.ShowsKeptDays());
}

// Keeping the days takes a read lock for a moment: with a read still going on the connection, the
// lock is let go again, and a change after it is committed as before (seen by another connection).
void TestYearIndex::keepingDaysLeavesTheConnectionAsItWas()
{
    IndexFixture f;
    AddShownEvents(f);
    f.data->BuildYearIndex(2026);
    {
        QSqlQuery reading(f.data->Database());
        QVERIFY(reading.exec(u"SELECT Ev_name FROM Events"_s) && reading.next()); // a statement left open
        f.data->KeepShownDays();
        QVERIFY(QFile::exists(ShownYearFile(f.dir.path())));
    }
    f.exec(u"UPDATE Events SET Ev_name = 'Nachher' WHERE Ev_no = (SELECT min(Ev_no) FROM Events)"_s);
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
        other.setDatabaseName(TMdlData::FileName(f.dir.path()));
        QVERIFY(other.open());
        QSqlQuery seen(other);
        QVERIFY(seen.exec(u"SELECT count(*) FROM Events WHERE Ev_name = 'Nachher'"_s) && seen.next());
        QCOMPARE(seen.value(0).toInt(), 1);
    }
    QSqlDatabase::removeDatabase(u"other"_s);
}

namespace {

// Two crews working the shipped pattern from the start of 2026.
SettingsData TwoCrews()
{
    SettingsData settings;
    settings.ShiftCnt = 2;
    settings.SS[0] = u"20260101"_s;
    settings.SS[1] = u"20260102"_s;
    return settings;
}

EventRow OneOff(const QString &name, const QString &dateKey)
{
    EventRow row;
    row.Ev_name = name;
    row.Et_no = 1;
    row.Ea_no = 1;
    row.Eg_no = 1;
    row.Ev_from = dateKey;
    return row;
}

const QDate Day(2026, 3, 10);

} // namespace

void TestYearIndex::keptYearFollowsChanges_data()
{
    QTest::addColumn<QString>("change");
    for (const char *change : {"event through the data module", "event through the grid model", "event deleted",
                               "day change", "crew count in the settings", "crew start in the settings",
                               "language of the settings", "event by another connection"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

// A year computed once and asked for again after a change shows the change, whichever way it was
// made; so does the index put in place for the sheet.
void TestYearIndex::keptYearFollowsChanges()
{
    QFETCH(QString, change);
    IndexFixture f;
    TMdlData &data = *f.data;
    f.addOneOff(u"20260310/1/Alt"_s);
    SettingsData settings = TwoCrews();
    const ShiftPattern pattern = LoadShiftPattern(data);
    data.BuildYearIndex(2026);
    data.BuildYearIndex(2025); // a second year: the day events are kept compactly from here on
    const YearDays before = ComputeYear(data, settings, pattern, 2026);
    const YearDay &was = before.Days.at(Day.dayOfYear() - 1);
    QCOMPARE(was.Events(), QStringList{u"Alt"_s});
    data.BuildYearIndex(2026); // the sheet's year, its day asked for once before the change
    QCOMPARE(data.GetDayEntry(u"20260310"_s), u"2026031010001Alt"_s);

    if (change == u"event through the data module") {
        data.InsertEvent(OneOff(u"Neu"_s, u"20260310"_s));
    } else if (change == u"event through the grid model") {
        QSqlTableModel &grid = *data.tbEvents;
        QVERIFY(grid.select());
        const int row = grid.rowCount();
        QVERIFY(grid.insertRow(row));
        const EventRow added = OneOff(u"Neu"_s, u"20260310"_s);
        grid.setData(grid.index(row, grid.fieldIndex(u"Ev_name"_s)), added.Ev_name);
        grid.setData(grid.index(row, grid.fieldIndex(u"Et_no"_s)), added.Et_no);
        grid.setData(grid.index(row, grid.fieldIndex(u"Ea_no"_s)), added.Ea_no);
        grid.setData(grid.index(row, grid.fieldIndex(u"Eg_no"_s)), added.Eg_no);
        grid.setData(grid.index(row, grid.fieldIndex(u"Ev_from"_s)), added.Ev_from);
        QVERIFY2(grid.submitAll(), qPrintable(grid.lastError().text()));
    } else if (change == u"event deleted") {
        f.exec(u"DELETE FROM Events WHERE Ev_name = 'Alt'"_s);
    } else if (change == u"day change") {
        SetChanges(data, ChangeRows({Day, Day}, 2, std::nullopt, 1, u"Urlaub"_s));
    } else if (change == u"crew count in the settings") {
        settings.ShiftCnt = 1;
    } else if (change == u"crew start in the settings") {
        settings.SS[1] = u"20260103"_s;
    } else if (change == u"language of the settings") {
        SetChanges(data, ChangeRows({Day, Day}, 2, std::nullopt, 1, QString()));
        ComputeYear(data, settings, pattern, 2026); // kept in English
        settings.Language = 1;
    } else if (change == u"event by another connection") {
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
            other.setDatabaseName(data.DatabaseFile());
            QVERIFY(other.open());
            QSqlQuery insert(other);
            QVERIFY2(insert.exec(u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from) VALUES ('Neu', 1, 1, 1, '20260310')"_s),
                     qPrintable(insert.lastError().text()));
            other.close();
        }
        QSqlDatabase::removeDatabase(u"other"_s);
    }

    const YearDays after = ComputeYear(data, settings, pattern, 2026);
    const YearDay &is = after.Days.at(Day.dayOfYear() - 1);
    data.BuildYearIndex(2026);
    const QString entry = data.GetDayEntry(u"20260310"_s);
    if (change.startsWith(u"event")) {
        const QStringList events = change == u"event deleted" ? QStringList() : QStringList{u"Alt"_s, u"Neu"_s};
        QCOMPARE(is.Events(), events);
        QCOMPARE(data.DayEntries.size(), events.size());
        QCOMPARE(entry, events.isEmpty() ? QString() : u"2026031010001Alt"_s); // the first of the day's two
    } else if (change == u"day change") {
        QVERIFY(!was.Crews.at(1).Changed);
        QVERIFY(is.Crews.at(1).Changed);
        QVERIFY(is.Crews.at(1).Absent);
        QCOMPARE(is.Crews.at(1).Note, u"Urlaub"_s);
    } else if (change == u"crew count in the settings") {
        QCOMPARE(after.Crews, 1);
        QCOMPARE(is.Crews.size(), 1);
    } else if (change == u"crew start in the settings") {
        QCOMPARE(is.Crews.at(0).Code, was.Crews.at(0).Code);
        QCOMPARE(is.Crews.at(1).Entry, (was.Crews.at(1).Entry + pattern.ShiftCodes.size() - 1) % pattern.ShiftCodes.size());
    } else if (change == u"language of the settings") {
        QCOMPARE(is.Crews.at(1).ReasonName, u"Urlaub"_s);
    }
    if (!change.startsWith(u"event"))
        QCOMPARE(entry, u"2026031010001Alt"_s); // group 1 is work-free
}

// Asked again with nothing changed, the year comes from what was kept: reading the grids, a
// submit with nothing pending and the index put in place again leave it so.
void TestYearIndex::keptYearServedWhileNothingChanges()
{
    IndexFixture f;
    TMdlData &data = *f.data;
    f.addOneOff(u"20260310/1/Alt"_s);
    const SettingsData settings = TwoCrews();
    const ShiftPattern pattern = LoadShiftPattern(data);
    const YearDays first = ComputeYear(data, settings, pattern, 2026);
    const YearIndex index = data.YearIndexOf(2026);
    QVERIFY(data.tbEvents->select());
    QVERIFY(data.tbEvents->submitAll());
    data.BuildYearIndex(2027);
    data.BuildYearIndex(2026);
    const YearDays again = ComputeYear(data, settings, pattern, 2026);
    QCOMPARE(again.Days.constData(), first.Days.constData()); // the very same days, not computed anew
    QCOMPARE(data.DayEntries.constData(), index.DayEntries.constData());
}

// The periods of the year shown are read again after a change, not when a year is put in place
// again with nothing changed (a dialog closed unchanged, a switch back to a year seen before).
void TestYearIndex::periodsReadAgainOnlyAfterAChange()
{
    IndexFixture f;
    TMdlData &data = *f.data;
    f.addEvent(u"Kur"_s, 1, 2, 5, u"20240301"_s, u"20240310"_s);
    const auto periodStarts = [&data] {
        QStringList starts;
        for (const PeriodRow &period : std::as_const(data.Periods))
            starts << period.From.toString();
        return starts;
    };
    data.BuildYearIndex(2024);
    QCOMPARE(periodStarts(), QStringList{u"20240301"_s});
    const PeriodRow *read = data.Periods.constData();

    data.BuildYearIndex(2024);
    QCOMPARE(data.Periods.constData(), read); // not read again
    data.BuildYearIndex(2025);
    QCOMPARE(periodStarts(), QStringList());
    data.BuildYearIndex(2024);
    QCOMPARE(data.Periods.constData(), read); // as kept

    f.addEvent(u"Urlaub"_s, 1, 2, 7, u"20240701"_s, u"20240714"_s);
    data.BuildYearIndex(2024);
    QCOMPARE(periodStarts(), (QStringList{u"20240301"_s, u"20240701"_s}));
    data.BuildYearIndex(2025);
    QCOMPARE(periodStarts(), QStringList());
    data.BuildYearIndex(2024);
    QCOMPARE(periodStarts(), (QStringList{u"20240301"_s, u"20240701"_s}));
}

// A year's periods taken from all periods read at once are those the database gives for the year,
// in its order and as its driver gives their values: dates stored as the program stores them and
// as other programs may have (too short, too long, letters in either case, other scripts, spaces,
// a blob, no end, the end before the start), a period whose group is gone.
void TestYearIndex::periodsAsTheQueryGivesThem()
{
    IndexFixture f;
    TMdlData &data = *f.data;
    QVERIFY(PeriodsReadOnce(data.Database()));
    f.exec(u"DROP TRIGGER Events_length_insert"_s); // another program's rows need not keep to 8
    const QList<std::pair<QString, QString>> dates{
        {u"'20260101'"_s, u"'20261231'"_s}, {u"'20251201'"_s, u"'20260105'"_s}, {u"'20261230'"_s, u"'20270202'"_s},
        {u"'20250101'"_s, u"'20280101'"_s}, {u"'20270101'"_s, u"'20280101'"_s}, {u"'20261231'"_s, u"'20261231'"_s},
        {u"'2026'"_s, u"'20260301'"_s}, {u"'202601011'"_s, u"'20260102'"_s}, {u"'2026abcd'"_s, u"'2026zzzz'"_s},
        {u"'2026ABCD'"_s, u"'2026ZZZZ'"_s}, {u"'2026ä'"_s, u"'2026ü'"_s}, {u"X'3230323630333031'"_s, u"'20260401'"_s},
        {u"'20260501'"_s, u"NULL"_s}, {u"'20260601'"_s, u"'20250101'"_s}, {u"'20280101'"_s, u"'20260601'"_s},
        {u"' 2026010'"_s, u"'20260505'"_s}, {u"'20260101 '"_s, u"'20261231 '"_s}, {u"'２０２６０１０１'"_s, u"'20260102'"_s},
        {u"'2026' || hex(zeroblob(50))"_s, u"'20270101'"_s}, {u"'20251231'"_s, u"X'3230323630313031'"_s},
        {u"'1'"_s, u"'99991231'"_s}, {u"'2026'"_s, u"'2026'"_s}, {u"'202612311'"_s, u"'202612311'"_s}};
    int number = 0;
    for (const auto &[from, to] : dates) {
        ++number;
        f.exec(u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES ('P%1', 1, 2, %2, %3, %4)"_s
                   .arg(number).arg(number % 4 == 0 ? 7 : 5).arg(from, to));
    }
    f.exec(u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES ('Ohne Gruppe', 1, 2, 9, '20260101', '20261231')"_s);
    f.exec(u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES ('Tag', 1, 1, 5, '20260101', '20261231')"_s);

    const auto asQueried = [&data](int year) {
        QSqlQuery query(data.Database());
        query.prepare(uR"(SELECT substr(Events.Ev_from, 1, 9), substr(Events.Ev_to, 1, 9), EvGrp.Eg_color
FROM Events INNER JOIN EvGrp ON Events.Eg_no = EvGrp.Eg_no
WHERE Events.Ea_no = 2
  AND ((Events.Ev_from <= :fromYear AND Events.Ev_to >= :toYear)
    OR (Events.Ev_from >= :fromYear AND Events.Ev_from <= :toYear)
    OR (Events.Ev_to >= :fromYear AND Events.Ev_to <= :toYear))
ORDER BY Events.Ev_from, Events.Ev_no)"_s);
        const QString digits = QString::number(year).rightJustified(4, u'0');
        query.bindValue(u":fromYear"_s, QString(digits + u"0101"_s));
        query.bindValue(u":toYear"_s, QString(digits + u"1231"_s));
        QList<PeriodRow> periods;
        if (!query.exec())
            return periods;
        while (query.next())
            periods.append({query.value(0), query.value(1), query.value(2).toInt()});
        return periods;
    };
    int shown = 0;
    for (const int year : {1, 2024, 2025, 2026, 2027, 2028, 9999}) {
        const QList<PeriodRow> expected = asQueried(year);
        const QList<PeriodRow> periods = data.PeriodsOf(year);
        QCOMPARE(periods.size(), expected.size());
        for (qsizetype i = 0; i < periods.size(); ++i) {
            QCOMPARE(periods.at(i).From, expected.at(i).From);
            QCOMPARE(periods.at(i).To, expected.at(i).To);
            QCOMPARE(periods.at(i).Color, expected.at(i).Color);
        }
        shown += int(periods.size());
    }
    QVERIFY(data.Kept.AllPeriods());
    QCOMPARE(data.Kept.AllPeriods()->size(), dates.size());
    QVERIFY(shown > 20);
}

void TestYearIndex::periodsReadOnceWhereDatesCompareAsBytes_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("once");
    QTest::newRow("the program's own") << u"Ev_from VARCHAR(8) NOT NULL, Ev_to VARCHAR(8)"_s << u"UTF-8"_s << true;
    QTest::newRow("text") << u"Ev_from TEXT, Ev_to CLOB"_s << u"UTF-8"_s << true;
    QTest::newRow("integer") << u"Ev_from INTEGER, Ev_to VARCHAR(8)"_s << u"UTF-8"_s << false;
    QTest::newRow("no type") << u"Ev_from VARCHAR(8), Ev_to"_s << u"UTF-8"_s << false;
    QTest::newRow("numeric") << u"Ev_from DATE, Ev_to VARCHAR(8)"_s << u"UTF-8"_s << false;
    QTest::newRow("point") << u"Ev_from VARCHAR(8), Ev_to POINT"_s << u"UTF-8"_s << false;
    QTest::newRow("no case") << u"Ev_from VARCHAR(8) COLLATE NOCASE, Ev_to VARCHAR(8)"_s << u"UTF-8"_s << false;
    QTest::newRow("trailing spaces") << u"Ev_from VARCHAR(8), Ev_to VARCHAR(8) COLLATE RTRIM"_s << u"UTF-8"_s << false;
    QTest::newRow("UTF-16") << u"Ev_from VARCHAR(8), Ev_to VARCHAR(8)"_s << u"UTF-16le"_s << false;
    QTest::newRow("no dates") << u"Ev_begin VARCHAR(8), Ev_to VARCHAR(8)"_s << u"UTF-8"_s << false;
}

// The periods are read once for all years only where the database compares their dates with a
// date key by their bytes: text fields compared as binary, in a database kept in UTF-8.
void TestYearIndex::periodsReadOnceWhereDatesCompareAsBytes()
{
    QFETCH(QString, schema);
    QFETCH(QString, encoding);
    QFETCH(bool, once);
    QTemporaryDir dir;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"declared"_s);
        db.setDatabaseName(dir.filePath(u"declared.db"_s));
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(u"PRAGMA encoding = '%1'"_s.arg(encoding)));
        QVERIFY2(query.exec(u"CREATE TABLE Events (Ev_no INTEGER PRIMARY KEY, %1)"_s.arg(schema)), qPrintable(query.lastError().text()));
        QCOMPARE(PeriodsReadOnce(db), once);
        db.close();
    }
    QSqlDatabase::removeDatabase(u"declared"_s);
}

// The statistics' year reads the day events of the work-free groups alone, and its days have the
// same work-free flags and shifts as the whole year's: a group stored as text counts as its number
// there too, a free and a non-free event on one day make it free, a period changes nothing.
void TestYearIndex::workFreeYearReadsOnlyWorkFreeEvents()
{
    IndexFixture f;
    TMdlData &data = *f.data;
    f.addOneOff(u"20260101/2/Neujahr"_s);
    f.addOneOff(u"20260101/5/Fünf am Neujahr"_s);
    f.addOneOff(u"20260310/5/Nicht frei"_s);
    f.addOneOff(u"20260311/7/Auch nicht frei"_s);
    // A no-break space before the 2: the engine keeps the text, the program reads group 2.
    f.addEvent(u"Als Text"_s, 1, 1, u"\u00a02"_s, u"20260501"_s);
    f.addEvent(u"Urlaub"_s, 1, 2, 2, u"20260801"_s, u"20260814"_s);
    QSqlQuery kind(data.Database());
    QVERIFY(kind.exec(u"SELECT typeof(Eg_no) FROM Events WHERE Ev_name = 'Als Text'"_s) && kind.next());
    QCOMPARE(kind.value(0).toString(), u"text"_s);

    const SettingsData settings = TwoCrews();
    const ShiftPattern pattern = LoadShiftPattern(data);
    const YearDays workFree = ComputeWorkFreeYear(data, settings, pattern, 2026);
    QStringList freeDays;
    QStringList names;
    for (const YearDay &day : workFree.Days) {
        if (day.WorkFree)
            freeDays << day.DateKey;
        names << day.Events();
    }
    QCOMPARE(freeDays, (QStringList{u"20260101"_s, u"20260501"_s}));
    QCOMPARE(names, (QStringList{u"Neujahr"_s, u"Als Text"_s}));

    const YearDays whole = ComputeYear(data, settings, pattern, 2026);
    QCOMPARE(whole.Days.size(), workFree.Days.size());
    for (qsizetype i = 0; i < whole.Days.size(); ++i) {
        QCOMPARE(workFree.Days.at(i).WorkFree, whole.Days.at(i).WorkFree);
        QCOMPARE(workFree.Days.at(i).Crews.size(), whole.Days.at(i).Crews.size());
        for (qsizetype crew = 0; crew < whole.Days.at(i).Crews.size(); ++crew)
        {
            QCOMPARE(workFree.Days.at(i).Crews.at(crew).Code, whole.Days.at(i).Crews.at(crew).Code);
            QCOMPARE(workFree.Days.at(i).Crews.at(crew).Working, whole.Days.at(i).Crews.at(crew).Working);
        }
    }
    // With the whole year kept, that is given as it is.
    QCOMPARE(ComputeWorkFreeYear(data, settings, pattern, 2026).Days.constData(), whole.Days.constData());
}

TURNOLUX_TEST_GUILESS_MAIN(TestYearIndex)
} // namespace tst_yearindex
#include "tst_yearindex.moc"
