// The year statistics agree with the sheet's crew work-day counts and with the CSV export's crew
// columns over a whole year; today's frame is drawn on the screen sheet only; the day details
// name the date, the events, the periods and every crew's shift kind.
#include "TestMain.h"
#include "CsvExport.h"
#include "Data.h"
#include "DayDetails.h"
#include "Errors.h"
#include "HolidayEvents.h"
#include "PngExport.h"
#include "Presets.h"
#include "Settings.h"
#include "ShiftCal.h"
#include "ShiftKinds.h"
#include "ShiftModel.h"
#include "Statistics.h"
#include "StoredYear.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Its own namespace: the folder's test files are compiled together.
namespace tst_yearfigures {

using namespace Qt::Literals::StringLiterals;

namespace {

const QLocale German(QLocale::German, QLocale::Germany);
const QColor TodayFrame(0xE0, 0x00, 0x00);

} // namespace

class TestYearFigures : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMdlData> m_data;
    SettingsData m_settings;
    ShiftPattern m_pattern;

    // The continental rotation (early, late, night, off) for five crews, one of which starts in
    // the middle of the year and one of which has no readable start date; Bavaria's holidays and
    // a period.
    void SetUp()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_data = std::make_unique<TMdlData>(m_dir->path(), German);
        const RotationPreset &continental = RotationPresets().at(4);
        QList<int> kinds;
        for (QChar code : continental.Pattern) {
            for (const PresetKind &kind : continental.Kinds)
                if (kind.Code == code)
                    kinds << EnsureShiftKind(*m_data, code, kind.NameDe, kind.Free);
        }
        ReplacePattern(*m_data, kinds);
        m_pattern = LoadShiftPattern(*m_data);
        AddHolidays(*m_data, u"DE-BY"_s);
        EventRow period{0, u"Betriebsurlaub"_s, 1, 2, 2, u"20270802"_s, u"20270815"_s};
        m_data->InsertEvent(period);

        m_settings = DefaultSettings();
        m_settings.ShiftCnt = 5;
        m_settings.SS = {u"20270101"_s, u"20270108"_s, u"20270115"_s, u"20270713"_s, u"2027xx01"_s,
                         u"19970106"_s, u"19970107"_s, u"19970108"_s};
    }

private Q_SLOTS:
    void init() { SetUp(); }
    void cleanup()
    {
        m_data.reset();
        m_dir.reset();
    }

    void statisticsAgreeWithCsvAndSheet();
    void todayFramedOnScreenOnly();
    void todayOutsideTheHalfNotFramed();
    void dayDetails();
};

void TestYearFigures::statisticsAgreeWithCsvAndSheet()
{
    const int year = 2027;
    const YearStatistics stats = ComputeStatistics(ComputeYear(*m_data, m_settings, m_pattern, year), m_data->SchichtRows(), QTimeZone::utc());
    QCOMPARE(stats.Crews.size(), 5);
    QCOMPARE(stats.Kinds.size(), 4);

    // The CSV export's crew columns, counted by hand.
    const QString file = m_dir->filePath(u"year.csv"_s);
    ExportYearCsv(*m_data, m_settings, m_pattern, year, German, file);
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(csv.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    lines.removeFirst();
    QCOMPARE(lines.size(), 365);
    for (int crew = 0; crew < 5; ++crew) {
        std::array<CrewFigures, 13> counted;
        for (CrewFigures &f : counted)
            f.PerKind = QList<int>(stats.Kinds.size(), 0);
        for (const QString &line : std::as_const(lines)) {
            const QStringList fields = line.split(u',');
            const QDate date = QDate::fromString(fields.at(0), Qt::ISODate);
            const QString code = fields.at(5 + crew);
            bool working = false;
            for (qsizetype k = 0; k < stats.Kinds.size(); ++k) {
                if (stats.Kinds.at(k).Code == code) {
                    working = code != u"-"_s;
                    for (int period : {0, date.month()})
                        ++counted[period].PerKind[k];
                }
            }
            if (!working)
                continue;
            for (int period : {0, date.month()}) {
                ++counted[period].WorkingDays;
                counted[period].Saturdays += date.dayOfWeek() == 6;
                counted[period].Sundays += date.dayOfWeek() == 7;
                counted[period].WorkFreeDays += fields.at(3) == u"1"_s;
            }
        }
        for (int period = 0; period <= 12; ++period) {
            const CrewFigures &f = stats.Crews.at(crew)[period];
            const QByteArray where = "crew " + QByteArray::number(crew + 1) + ", period " + QByteArray::number(period);
            QVERIFY2(f.WorkingDays == counted[period].WorkingDays, where.constData());
            QVERIFY2(f.PerKind == counted[period].PerKind, where.constData());
            QVERIFY2(f.Saturdays == counted[period].Saturdays, where.constData());
            QVERIFY2(f.Sundays == counted[period].Sundays, where.constData());
            QVERIFY2(f.WorkFreeDays == counted[period].WorkFreeDays, where.constData());
        }
    }
    // The crew without a readable start date works nothing; the others 21 days in 28.
    QCOMPARE(stats.Crews.at(4)[0].WorkingDays, 0);
    QCOMPARE(stats.Crews.at(0)[2].WorkingDays, 21);

    // The sheet's counts row: every month column's crew work days.
    for (int month = 1; month <= 12; ++month) {
        for (int crew = 0; crew < 5; ++crew) {
            const QDate start = crew == 4 ? QDate() : DateKeyToDate(m_settings.SS[crew]);
            QCOMPARE(RotateCrewMonth(m_pattern, start, year, month).WorkDays, stats.Crews.at(crew)[month].WorkingDays);
        }
    }
    for (int half : {1, 2}) {
        m_settings.SS[4] = u"20270101"_s; // the sheet needs readable dates
        TShiftCal sheet(m_data.get(), German);
        SetUpExportSheet(sheet, *m_data, m_settings, m_pattern, year, half);
        sheet.ShiftStarts[4] = QDate();
        sheet.Width = 737;
        sheet.Height = 505;
        QImage image(737, 505, QImage::Format_RGB32);
        QPainter painter(&image);
        sheet.DoPaint(painter);
        // After the drawing the counts of the last column (June or December) stand.
        for (int crew = 0; crew < 5; ++crew)
            QCOMPARE(sheet.CrewWorkDays[crew], stats.Crews.at(crew)[half * 6].WorkingDays);
    }
}

void TestYearFigures::todayFramedOnScreenOnly()
{
    TShiftCal sheet(m_data.get(), German);
    SetUpExportSheet(sheet, *m_data, m_settings, m_pattern, 2027, 1);
    sheet.Width = 737;
    sheet.Height = 505;
    sheet.Today = QDate(2027, 3, 10);
    QImage screen(737, 505, QImage::Format_RGB32);
    {
        QPainter painter(&screen);
        sheet.DoPaint(painter);
    }
    // The left edge of 10 March's cell: third month column, day row 10 (row 11 of the grid).
    const int x = sheet.GridLeft + 2 * sheet.MonthWidth + 2;
    const int y = sheet.GridTop + 11 * sheet.RowHeight + sheet.RowHeight / 2;
    QCOMPARE(screen.pixelColor(x, y), TodayFrame);
    QCOMPARE(screen.pixelColor(x + sheet.MonthWidth / 2, sheet.GridTop + 11 * sheet.RowHeight + 2), TodayFrame);
    // The frame stays inside the cell: the grid lines around it are black.
    QCOMPARE(screen.pixelColor(x - 2, y), QColor(Qt::black));
    QCOMPARE(screen.pixelColor(x, sheet.GridTop + 12 * sheet.RowHeight), QColor(Qt::black));
    int framed = 0;
    for (int py = 0; py < screen.height(); ++py)
        for (int px = 0; px < screen.width(); ++px)
            framed += screen.pixelColor(px, py) == TodayFrame;
    QVERIFY(framed > 2 * sheet.MonthWidth);

    // The PNG export draws no frame.
    const QString png = m_dir->filePath(u"half.png"_s);
    m_settings.SS[4] = u"20270101"_s;
    ExportSheetPng(*m_data, m_settings, m_pattern, 2027, 1, QSize(737, 505), German, png);
    const QImage exported(png);
    QCOMPARE(exported.size(), QSize(737, 505));
    QVERIFY(exported.pixelColor(x, y) != TodayFrame);

    // Nor does the printed page, though the sheet knows today.
    QImage page(1000, 1400, QImage::Format_RGB32);
    {
        QPainter painter(&page);
        sheet.PrintPage(painter, page.width(), page.height());
    }
    for (int py = 0; py < page.height(); ++py)
        for (int px = 0; px < page.width(); ++px)
            QVERIFY(page.pixelColor(px, py) != TodayFrame);
}

void TestYearFigures::todayOutsideTheHalfNotFramed()
{
    TShiftCal sheet(m_data.get(), German);
    SetUpExportSheet(sheet, *m_data, m_settings, m_pattern, 2027, 2);
    sheet.Width = 737;
    sheet.Height = 505;
    for (const QDate &today : {QDate(2027, 3, 10), QDate(2026, 8, 10)}) {
        sheet.Today = today;
        QImage image(737, 505, QImage::Format_RGB32);
        QPainter painter(&image);
        sheet.DoPaint(painter);
        painter.end();
        for (int py = 0; py < image.height(); py += 2)
            for (int px = 0; px < image.width(); ++px)
                QVERIFY(image.pixelColor(px, py) != TodayFrame);
    }
    // The day under a point, as the tool tip asks: 10 August 2027 in the second column.
    QCOMPARE(sheet.DayAt(sheet.GridLeft + sheet.MonthWidth + 5, sheet.GridTop + 11 * sheet.RowHeight + 1),
             QDate(2027, 8, 10));
    QCOMPARE(sheet.DayAt(sheet.GridLeft + 5, sheet.GridTop + sheet.RowHeight + 1), QDate()); // month names
    // 31 September does not exist: the third column's last row.
    QCOMPARE(sheet.DayAt(sheet.GridLeft + 2 * sheet.MonthWidth + 5, sheet.GridTop + 32 * sheet.RowHeight + 1), QDate());
}

void TestYearFigures::dayDetails()
{
    EventRow longName{0, u"Tag der offenen Tür im Werk Nord mit Familienfest"_s, 2, 1, 3, u"6"_s, u"1"_s};
    m_data->InsertEvent(longName);
    EventRow period{0, u"Inventur"_s, 1, 2, 3, u"20270104"_s, u"20270108"_s};
    m_data->InsertEvent(period);
    const YearDays days = ComputeYear(*m_data, m_settings, m_pattern, 2027);
    QStringList kindNames;
    for (const SchichtRow &row : m_data->SchichtRows())
        kindNames << row.Ss_name;
    const QString text = DayDetailsText(days.Days.at(5), kindNames, German, {u"Zeitraum"_s, u"Schicht"_s});
    // The full event names in the order of the year index (its entries lead with the free flag). Crew 1 from 1 January: entry 5 is N; crew 2 from 8 January: entry -2 = 26, off; crew 3 from
    // 15 January: entry -9 = 19, F; crew 4 from 13 July: entry -188 = 8, off; crew 5: no date.
    QCOMPARE(text, u"Mittwoch, 6. Januar 2027\n"
                   "Tag der offenen Tür im Werk Nord mit Familienfest\n"
                   "Heilige Drei Könige\n"
                   "Zeitraum: Inventur\n"
                   "Schicht 1: Nacht\nSchicht 2: Frei\nSchicht 3: Früh\nSchicht 4: Frei\nSchicht 5: -"_s);
}

TURNOLUX_TEST_MAIN(TestYearFigures)
} // namespace tst_yearfigures
#include "tst_yearfigures.moc"
