#include "TestMain.h"
#include "CsvExport.h"
#include "Data.h"
#include "Errors.h"
#include "Settings.h"
#include "ShiftKinds.h"
#include "ShiftModel.h"

#include <QFile>
#include <QMap>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_csvexport {

using namespace Qt::Literals::StringLiterals;

namespace {

const QLocale German(QLocale::German, QLocale::Germany);

// Four crews starting on 1 to 4 January 1997, as the program's defaults do.
SettingsData FourCrews()
{
    SettingsData settings;
    settings.ShiftCnt = 4;
    for (int i = 0; i < 8; ++i)
        settings.SS[i] = u"199701%1"_s.arg(i + 1, 2, 10, QChar(u'0'));
    return settings;
}

QStringList ReadLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    if (!text.endsWith(u"\r\n"_s))
        return {u"no CRLF at the end"_s};
    return text.chopped(2).split(u"\r\n"_s);
}

void Exec(TMdlData &data, const QString &sql)
{
    QSqlQuery query(data.Database());
    if (!query.exec(sql))
        QFAIL(qPrintable(query.lastError().text()));
}

} // namespace

class TestCsvExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shippedYear();
    void unreadableStartAndNoCrews();
    void formulaLikeTextsStayText();
    void refusedRequests_data();
    void refusedRequests();
    void rangeOverTheYearsEnd_data();
    void rangeOverTheYearsEnd();
};

// The shipped holidays of 2026 on their dates, two periods, a name that needs quoting, and the
// four crews following the pattern F, S, N, - from their start dates; every line checked whole.
void TestCsvExport::shippedYear()
{
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    Exec(data, uR"(INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to)
                   VALUES ('Feier, "groß"', 1, 1, 3, '20260701', NULL),
                          ('Zweite', 2, 1, 3, '1', '7'),
                          ('Urlaub', 1, 2, 2, '20251220', '20260102'),
                          ('Kur; lang', 1, 2, 3, '20260101', '20260101'),
                          ('Ohne Gruppe', 1, 2, 99, '20260101', '20261231'))"_s);
    const QString fileName = dir.filePath(u"2026.csv"_s);
    const ShiftPattern pattern = LoadShiftPattern(data);
    ExportYearCsv(data, FourCrews(), pattern, 2026, German, fileName);

    const QMap<QString, QString> dayColumns{
        {u"2026-01-01"_s, u"Donnerstag,Neujahr,1,Urlaub; Kur; lang"_s},
        {u"2026-01-02"_s, u"Freitag,,0,Urlaub"_s},
        {u"2026-04-03"_s, u"Freitag,Karfreitag,1,"_s},
        {u"2026-04-06"_s, u"Montag,Ostermontag,1,"_s},
        {u"2026-05-01"_s, u"Freitag,Tag der Arbeit,1,"_s},
        {u"2026-05-14"_s, u"Donnerstag,Christi Himmelfahrt,1,"_s},
        {u"2026-05-25"_s, u"Montag,Pfingstmontag,1,"_s},
        {u"2026-07-01"_s, u"Mittwoch,\"Feier, \"\"groß\"\"; Zweite\",0,"_s},
        {u"2026-10-03"_s, u"Samstag,Tag der Deutschen Einheit,1,"_s},
        {u"2026-12-25"_s, u"Freitag,1. Weihnachtstag,1,"_s},
        {u"2026-12-26"_s, u"Samstag,2. Weihnachtstag,1,"_s},
    };

    const QStringList lines = ReadLines(fileName);
    QCOMPARE(lines.size(), 1 + 365);
    QCOMPARE(lines.first(), u"date,weekday,events,work_free,periods,crew 1,crew 2,crew 3,crew 4,planned 1,planned 2,planned 3,planned 4"_s);
    int line = 1;
    for (QDate date(2026, 1, 1); date.year() == 2026; date = date.addDays(1), ++line) {
        const QString iso = date.toString(Qt::ISODate);
        QString expected = iso + u',' + dayColumns.value(iso, German.dayName(date.dayOfWeek()) + u",,0,"_s);
        QString codes; // without changes the codes worked are the planned ones
        for (int crew = 0; crew < 4; ++crew) {
            const qint64 distance = date.toJulianDay() - QDate(1997, 1, crew + 1).toJulianDay();
            codes += u',' + pattern.ShiftCodes.at(distance % 4);
        }
        expected += codes + codes;
        QCOMPARE(lines.at(line), expected);
    }
    QCOMPARE(lines.at(1), u"2026-01-01,Donnerstag,Neujahr,1,Urlaub; Kur; lang,F,-,N,S,F,-,N,S"_s);
}

// A crew whose start date cannot be read keeps its column, empty; no crew count gives no columns.
void TestCsvExport::unreadableStartAndNoCrews()
{
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    const ShiftPattern pattern = LoadShiftPattern(data);
    SettingsData settings = FourCrews();
    settings.ShiftCnt = 2;
    settings.SS[1] = u"1997xx02"_s;
    const QString fileName = dir.filePath(u"2024.csv"_s);
    ExportYearCsv(data, settings, pattern, 2024, German, fileName);
    QStringList lines = ReadLines(fileName);
    QCOMPARE(lines.size(), 1 + 366);
    QCOMPARE(lines.at(0), u"date,weekday,events,work_free,periods,crew 1,crew 2,planned 1,planned 2"_s);
    QCOMPARE(lines.at(60), u"2024-02-29,Donnerstag,,0,,F,,F,"_s);

    settings.ShiftCnt = 0;
    ExportYearCsv(data, settings, pattern, 2024, German, fileName);
    lines = ReadLines(fileName);
    QCOMPARE(lines.at(0), u"date,weekday,events,work_free,periods"_s);
    QCOMPARE(lines.at(366), u"2024-12-31,Dienstag,,0,"_s);
}

// Names that a spreadsheet would run as formulas come out as text (a leading apostrophe); the
// free shift's code "-", dates and flags stay as they are.
void TestCsvExport::formulaLikeTextsStayText()
{
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    Exec(data, uR"(INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to)
                   VALUES ('=HYPERLINK("http://x")', 1, 1, 3, '20270301', NULL),
                          ('+1 Tag', 1, 1, 3, '20270302', NULL),
                          ('@SUM(A1)', 1, 1, 3, '20270303', NULL),
                          ('-Rabatt', 1, 2, 3, '20270304', '20270304'))"_s);
    const QString fileName = dir.filePath(u"2027.csv"_s);
    ExportYearCsv(data, FourCrews(), LoadShiftPattern(data), 2027, German, fileName);
    const QStringList lines = ReadLines(fileName);
    QVERIFY2(lines.at(60).startsWith(u"2027-03-01,Montag,\"'=HYPERLINK(\"\"http://x\"\")\",0,,"_s), qPrintable(lines.at(60)));
    QVERIFY2(lines.at(61).startsWith(u"2027-03-02,Dienstag,'+1 Tag,0,,"_s), qPrintable(lines.at(61)));
    QVERIFY2(lines.at(62).startsWith(u"2027-03-03,Mittwoch,'@SUM(A1),0,,"_s), qPrintable(lines.at(62)));
    QVERIFY2(lines.at(63).startsWith(u"2027-03-04,Donnerstag,,0,'-Rabatt,"_s), qPrintable(lines.at(63)));
    QVERIFY(lines.join(u'\n').contains(u",-,"_s)); // the free shift's code as it is
}

void TestCsvExport::refusedRequests_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("file"); // relative to the test folder
    QTest::newRow("year 0") << 0 << u"out.csv"_s;
    QTest::newRow("year 12345") << 12345 << u"out.csv"_s;
    QTest::newRow("folder missing") << 2024 << u"missing/out.csv"_s;
    QTest::newRow("file is a folder") << 2024 << u"folder"_s;
}

// A refused export throws a message and leaves nothing behind.
void TestCsvExport::refusedRequests()
{
    QFETCH(int, year);
    QFETCH(QString, file);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    TMdlData data(dir.path(), German);
    const QString fileName = dir.filePath(file);
    QVERIFY_THROWS_EXCEPTION(TlError, ExportYearCsv(data, FourCrews(), LoadShiftPattern(data), year, German, fileName));
    QVERIFY(!QFileInfo(fileName).isFile());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"turnolux.db"_s});
}

void TestCsvExport::rangeOverTheYearsEnd_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("dates"); // the rows' first fields; empty: refused
    QTest::newRow("over New Year") << QDate(2027, 12, 30) << QDate(2028, 1, 2)
                                   << QStringList{u"2027-12-30"_s, u"2027-12-31"_s, u"2028-01-01"_s, u"2028-01-02"_s};
    QTest::newRow("one day") << QDate(2028, 2, 29) << QDate(2028, 2, 29) << QStringList{u"2028-02-29"_s};
    QTest::newRow("end before start") << QDate(2028, 1, 2) << QDate(2028, 1, 1) << QStringList();
    QTest::newRow("past 9999") << QDate(9999, 12, 31) << QDate(10000, 1, 1) << QStringList();
}

// The days from one date to another, each once, in order, across the end of a year; a range
// that ends before it starts or leaves the years 1..9999 is refused and writes nothing.
void TestCsvExport::rangeOverTheYearsEnd()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, dates);
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    const QString fileName = dir.filePath(u"range.csv"_s);
    if (dates.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(TlError, ExportRangeCsv(data, FourCrews(), LoadShiftPattern(data), from, to, German, fileName));
        QVERIFY(!QFile::exists(fileName));
        return;
    }
    ExportRangeCsv(data, FourCrews(), LoadShiftPattern(data), from, to, German, fileName);
    QStringList lines = ReadLines(fileName);
    QVERIFY(lines.takeFirst().startsWith(u"date,weekday,events,work_free,periods,crew 1"_s));
    QStringList shown;
    for (const QString &line : std::as_const(lines))
        if (!line.isEmpty())
            shown << line.section(u',', 0, 0);
    QCOMPARE(shown, dates);
    if (from.year() == 2027) // Neujahr of the second year is there
        QVERIFY2(lines.at(2).contains(u"Neujahr"_s), qPrintable(lines.at(2)));
}

TURNOLUX_TEST_GUILESS_MAIN(TestCsvExport)
} // namespace tst_csvexport
#include "tst_csvexport.moc"
