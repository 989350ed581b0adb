// The spreadsheet export read back by Python's openpyxl: typed cells (dates, numbers, hours with
// two decimals), the same values as the CSV exports of the year, a bold header, fitting columns.
#include "TestMain.h"
#include "CsvExport.h"
#include "Data.h"
#include "Errors.h"
#include "Settings.h"
#include "ShiftKinds.h"
#include "ShiftModel.h"
#include "ShiftTimes.h"
#include "Statistics.h"
#include "StoredChanges.h"
#include "StoredYear.h"
#include "XlsxExport.h"
#include "XlsxReader.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_xlsxexport {

using namespace Qt::Literals::StringLiterals;

namespace {

const QLocale German(QLocale::German, QLocale::Germany);
const QTimeZone Berlin("Europe/Berlin");

// Four crews starting on 1 to 4 January 1997, as the program's defaults do.
SettingsData FourCrews()
{
    SettingsData settings;
    settings.ShiftCnt = 4;
    for (int i = 0; i < 8; ++i)
        settings.SS[i] = u"199701%1"_s.arg(i + 1, 2, 10, QChar(u'0'));
    return settings;
}

void Exec(TMdlData &data, const QString &sql)
{
    QSqlQuery query(data.Database());
    if (!query.exec(sql))
        qFatal("%s", qPrintable(query.lastError().text()));
}

QStringList CsvLines(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

// 2027 with times on the early and night shifts (the night into the change to summer time is an
// hour short), crew 1 working a night instead of its day off, crew 2 on vacation for two days,
// day events and a period whose names a spreadsheet would take for formulas.
void FillYear(TMdlData &data)
{
    SetKindTimes(data, u"F"_s, ParseShiftTimes(u"06:00-14:00,30"_s));
    SetKindTimes(data, u"N"_s, ParseShiftTimes(u"22:00-06:00"_s));
    int night = 0;
    for (const ShiftKindRow &kind : ShiftKindRows(data))
        if (kind.Sa_kz == u"N"_s)
            night = kind.Sa_no;
    int worked = 0, vacation = 0;
    for (const ChangeReasonRow &reason : ChangeReasons(data)) {
        if (!reason.Absent && worked == 0)
            worked = reason.Cr_no;
        if (reason.Name == u"Urlaub"_s)
            vacation = reason.Cr_no;
    }
    if (night == 0 || worked == 0 || vacation == 0)
        qFatal("no night shift, worked reason or vacation in the new database");
    SetChanges(data, {{u"20270304"_s, 1, night, worked, QString()},
                      {u"20270311"_s, 2, std::nullopt, vacation, QString()},
                      {u"20270312"_s, 2, std::nullopt, vacation, QString()}});
    Exec(data, uR"(INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to)
                   VALUES ('=1+1', 1, 1, 3, '20270505', NULL),
                          ('-5 Grad', 1, 1, 3, '20270505', NULL),
                          ('@home', 1, 2, 3, '20270601', '20270603'))"_s);
}

} // namespace

class TestXlsxExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameValuesAsTheCsvTyped();
    void sheetNamesMended_data();
    void sheetNamesMended();
    void refusedYears();
};

// Every day row and every statistics row holds what the CSV exports hold; the date is a date
// cell, work_free and the figures numbers, the hours numbers shown with two decimals, the names
// that look like formulas plain text. The header is bold and stays in view; the columns fit.
void TestXlsxExport::sameValuesAsTheCsvTyped()
{
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    FillYear(data);
    const SettingsData settings = FourCrews();
    const ShiftPattern pattern = LoadShiftPattern(data);
    const QString xlsx = dir.filePath(u"2027.xlsx"_s);
    const QString csv = dir.filePath(u"2027.csv"_s);
    ExportYearXlsx(data, settings, pattern, 2027, German, {u"Tage"_s, u"Statistik"_s}, xlsx, Berlin);
    ExportYearCsv(data, settings, pattern, 2027, German, csv, Berlin);
    QFile csvFile(csv);
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    // The CSV marks a formula-like text with an apostrophe; the spreadsheet's text cell needs none.
    QStringList expectedDays = CsvLines(csvFile.readAll());
    for (QString &line : expectedDays)
        line.replace(u",'"_s, u","_s);
    const QStringList expectedStatistics =
        CsvLines(StatisticsCsv(ComputeStatistics(ComputeYear(data, settings, pattern, 2027), data.SchichtRows(), Berlin)).toUtf8());

    QString skip, error;
    const QJsonObject book = ReadXlsx(xlsx, skip, error);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(book.value(u"sheets"_s).toArray(), (QJsonArray{u"Tage"_s, u"Statistik"_s}));

    const QJsonObject days = book.value(u"Tage"_s).toObject();
    const QJsonArray dayRows = days.value(u"rows"_s).toArray();
    QStringList shownDays;
    for (const QJsonValue &row : dayRows)
        shownDays << XlsxRowAsCsv(row.toArray());
    QCOMPARE(shownDays, expectedDays);
    QVERIFY(expectedDays.first().endsWith(u"hours 4"_s));
    for (const QJsonValue &cell : dayRows.first().toArray()) // the header
        QVERIFY(cell.toArray().at(0) == u"s"_s && cell.toArray().at(3).toBool());
    QCOMPARE(days.value(u"freeze"_s).toString(), u"A2"_s);

    // Types: 13 columns (date, weekday, events, work_free, periods, 4 x crew, planned, hours).
    const auto cell = [&](const QString &isoDate, int column) {
        for (const QJsonValue &row : dayRows)
            if (row.toArray().at(0).toArray().at(1) == isoDate)
                return row.toArray().at(column).toArray();
        return QJsonArray();
    };
    for (int row = 1; row < dayRows.size(); ++row) {
        const QJsonArray date = dayRows.at(row).toArray().at(0).toArray();
        QCOMPARE(date.at(0).toString(), u"d"_s);
        QVERIFY(!date.at(3).toBool());
        QCOMPARE(dayRows.at(row).toArray().at(3).toArray().at(0).toString(), u"n"_s);
    }
    QCOMPARE(cell(u"2027-05-05"_s, 2), (QJsonArray{u"s"_s, u"-5 Grad; =1+1"_s, u"General"_s, false}));
    QCOMPARE(cell(u"2027-06-02"_s, 4).at(1).toString(), u"@home"_s);
    int earlyRow = 1;
    while (earlyRow < dayRows.size() && dayRows.at(earlyRow).toArray().at(5).toArray().at(1) != u"F"_s)
        ++earlyRow;
    QCOMPARE(dayRows.at(earlyRow).toArray().at(13).toArray(), (QJsonArray{u"n"_s, 7.5, u"0.00"_s, false}));
    QCOMPARE(cell(u"2027-03-04"_s, 5).at(1).toString(), u"N"_s); // crew 1's changed day
    QVERIFY(cell(u"2027-03-04"_s, 9).at(1).toString() != u"N"_s);
    QCOMPARE(cell(u"2027-03-04"_s, 13).at(1).toDouble(), 8.0);
    QVERIFY(cell(u"2027-03-11"_s, 6).isEmpty()); // crew 2 on vacation: no shift, no hours
    QVERIFY(cell(u"2027-03-11"_s, 14).isEmpty());
    QVERIFY(shownDays.join(u'\n').contains(u",7.00"_s)); // the night into summer time

    // Widths: at least the widest text of the column, the date as shown.
    const QJsonArray widths = days.value(u"widths"_s).toArray();
    QCOMPARE(widths.size(), 17);
    QVERIFY(widths.at(0).toDouble() >= 10);
    QVERIFY(widths.at(1).toDouble() >= QString(u"Donnerstag"_s).size());
    QVERIFY(widths.at(2).toDouble() >= QString(u"-5 Grad; =1+1"_s).size());
    QVERIFY(widths.at(13).toDouble() >= QString(u"hours 1"_s).size());
    QVERIFY(widths.at(2).toDouble() < 60 + 2);

    const QJsonObject statistics = book.value(u"Statistik"_s).toObject();
    const QJsonArray statisticsRows = statistics.value(u"rows"_s).toArray();
    QStringList shownStatistics;
    for (const QJsonValue &row : statisticsRows)
        shownStatistics << XlsxRowAsCsv(row.toArray());
    QCOMPARE(shownStatistics, expectedStatistics);
    QVERIFY(expectedStatistics.first().contains(u"paid_hours"_s));
    QVERIFY(expectedStatistics.first().contains(u"reason_1"_s)); // a reason column (Vacation)
    for (int row = 1; row < statisticsRows.size(); ++row) {
        const QJsonArray cells = statisticsRows.at(row).toArray();
        for (int column = 0; column < cells.size(); ++column)
            QVERIFY2(cells.at(column).toArray().at(0) == u"n"_s || (column == 1 && row % 13 == 1),
                     qPrintable(u"row %1 column %2"_s.arg(row).arg(column)));
    }
    const int paid = int(expectedStatistics.first().split(u',').indexOf(u"paid_hours"_s));
    QCOMPARE(statisticsRows.at(1).toArray().at(paid).toArray().at(2).toString(), u"0.00"_s);
    for (const QJsonValue &cell : statisticsRows.first().toArray())
        QVERIFY(cell.toArray().at(3).toBool());
}

// A name a spreadsheet cannot take is mended; two equal names are not both used.
void TestXlsxExport::sheetNamesMended_data()
{
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("statistics");
    QTest::addColumn<QStringList>("sheets");
    QTest::newRow("forbidden characters") << u"Tage [2027]: a/b"_s << u"'Statistik?'"_s << QStringList{u"Tage 2027 ab"_s, u"Statistik"_s};
    QTest::newRow("too long") << QString(40, u'x') << u"S"_s << QStringList{QString(31, u'x'), u"S"_s};
    QTest::newRow("empty and equal") << u""_s << u"days"_s << QStringList{u"Days"_s, u"Statistics"_s};
    QTest::newRow("not read") << u"resource not found"_s << u"resource not found"_s
                              << QStringList{u"resource not found"_s, u"Statistics"_s};
}

void TestXlsxExport::sheetNamesMended()
{
    QFETCH(QString, days);
    QFETCH(QString, statistics);
    QFETCH(QStringList, sheets);
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    const QString xlsx = dir.filePath(u"out.xlsx"_s);
    ExportYearXlsx(data, FourCrews(), LoadShiftPattern(data), 2027, German, {days, statistics}, xlsx, Berlin);
    QString skip, error;
    const QJsonObject book = ReadXlsx(xlsx, skip, error);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(book.value(u"sheets"_s).toArray(), QJsonArray::fromStringList(sheets));
}

// A year outside 1..9999 is refused before anything is written; years before 1900, which a
// spreadsheet holds no dates for, keep their dates as text.
void TestXlsxExport::refusedYears()
{
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    const QString xlsx = dir.filePath(u"out.xlsx"_s);
    for (const int year : {0, 10000}) {
        QVERIFY_THROWS_EXCEPTION(TlError, ExportYearXlsx(data, FourCrews(), LoadShiftPattern(data), year, German, {}, xlsx));
        QVERIFY(!QFile::exists(xlsx));
    }
    ExportYearXlsx(data, FourCrews(), LoadShiftPattern(data), 1899, German, {}, xlsx, Berlin);
    QString skip, error;
    const QJsonObject book = ReadXlsx(xlsx, skip, error);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    const QJsonArray rows = book.value(u"Days"_s).toObject().value(u"rows"_s).toArray();
    QCOMPARE(rows.size(), 366);
    QCOMPARE(rows.at(1).toArray().at(0).toArray(), (QJsonArray{u"s"_s, u"1899-01-01"_s, u"General"_s, false}));
}

TURNOLUX_TEST_MAIN(TestXlsxExport)
} // namespace tst_xlsxexport
#include "tst_xlsxexport.moc"
