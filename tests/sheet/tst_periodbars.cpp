// The period bars of the sheet: which days of which month column a period covers, and the lanes
// that periods of one month take side by side.

#include "TestMain.h"
#include "Data.h"
#include "Errors.h"
#include "ShiftCal.h"

#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Its own namespace: the folder's test files are compiled together.
namespace tst_periodbars {

using namespace Qt::Literals::StringLiterals;

namespace {

// The metrics of a 737 x 505 sheet.
constexpr int GridTop = 5;
constexpr int GridLeft = 2;
constexpr int RowHeight = 15;
constexpr int MonthWidth = 122;
constexpr int ShiftWidth = 10;

const QColor BarColor(0, 255, 0); // the group's TColor 0x00FF00, a colour no text is drawn in

// Whether the bar of a lane covers a day of a month column. The probe lies in the bar's right part
// and in the middle of the day's row, clear of the day's texts.
bool BarAt(const QImage &image, int column, int lane, int day)
{
    const int left = GridLeft + (column - 1) * MonthWidth + MonthWidth / 2 + (lane - 4) * ShiftWidth;
    const int top = GridTop + (day + 1) * RowHeight;
    return image.pixelColor(left + ShiftWidth - 2, top + RowHeight / 2) == BarColor;
}

void Exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    QVERIFY2(query.prepare(sql), qPrintable(sql));
    for (const QVariant &value : values)
        query.addBindValue(value);
    QVERIFY2(query.exec(), qPrintable(sql));
}

// "NULL" stands for a missing date.
QVariant StoredDate(const QString &text)
{
    return text == u"NULL"_s ? QVariant() : QVariant(text);
}

// A data module without events, with group 7 drawing its bars in 0x00FF00; null when it cannot
// be opened (the message is printed).
std::unique_ptr<TMdlData> DataWithGreenGroup(const QTemporaryDir &dir, const QLocale &locale)
{
    std::unique_ptr<TMdlData> data;
    try {
        data = std::make_unique<TMdlData>(dir.path(), locale);
    } catch (const TlError &e) {
        qWarning("%s", qPrintable(e.message()));
        return nullptr;
    }
    const QSqlDatabase db = data->Database();
    Exec(db, u"DELETE FROM Events"_s);
    Exec(db, u"INSERT INTO EvGrp (Eg_no, Eg_name, Eg_color, Eg_free, Eg_name_e) VALUES (7, 'Grün', ?, 0, 'Green')"_s,
         {0x00FF00});
    return data;
}

} // namespace

class TestPeriodBars : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bars_data()
    {
        QTest::addColumn<QStringList>("periods"); // "from to", in any order
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("firstMonth");
        QTest::addColumn<QStringList>("bars");    // "column lane first last"; "column lane 0 0": lane empty

        QTest::newRow("15 Mar to 10 Apr 1999")
            << QStringList{u"19990315 19990410"_s} << 1999 << 1
            << QStringList{u"3 1 15 31"_s, u"4 1 1 10"_s, u"3 2 0 0"_s, u"2 1 0 0"_s, u"5 1 0 0"_s};
        QTest::newRow("1 Dec 1998 to 31 Jan 2000, first half of 1999")
            << QStringList{u"19981201 20000131"_s} << 1999 << 1
            << QStringList{u"1 1 1 31"_s, u"2 1 1 28"_s, u"3 1 1 31"_s, u"4 1 1 30"_s, u"5 1 1 31"_s, u"6 1 1 30"_s};
        QTest::newRow("1 Dec 1998 to 31 Jan 2000, second half of 1999")
            << QStringList{u"19981201 20000131"_s} << 1999 << 7
            << QStringList{u"1 1 1 31"_s, u"2 1 1 31"_s, u"3 1 1 30"_s, u"4 1 1 31"_s, u"5 1 1 30"_s, u"6 1 1 31"_s};
        QTest::newRow("20 Dec 1999 to 5 Jan 2000, shown in 1999")
            << QStringList{u"19991220 20000105"_s} << 1999 << 7
            << QStringList{u"6 1 20 31"_s, u"5 1 0 0"_s};
        QTest::newRow("20 Dec 1999 to 5 Jan 2000, shown in 2000")
            << QStringList{u"19991220 20000105"_s} << 2000 << 1
            << QStringList{u"1 1 1 5"_s, u"2 1 0 0"_s};
        QTest::newRow("one-day period is one row high")
            << QStringList{u"19990607 19990607"_s} << 1999 << 1
            << QStringList{u"6 1 7 7"_s};
        QTest::newRow("29 Feb 2024 to 1 Mar 2024")
            << QStringList{u"20240229 20240301"_s} << 2024 << 1
            << QStringList{u"2 1 29 29"_s, u"3 1 1 1"_s};
        QTest::newRow("two periods in one month stand side by side")
            << QStringList{u"19990510 19990525"_s, u"19990505 19990520"_s} << 1999 << 1
            << QStringList{u"5 1 5 20"_s, u"5 2 10 25"_s, u"5 3 0 0"_s};
        QTest::newRow("period ending in March and one starting in April both take lane 1")
            << QStringList{u"19990301 19990331"_s, u"19990401 19990430"_s} << 1999 << 1
            << QStringList{u"3 1 1 31"_s, u"4 1 1 30"_s, u"3 2 0 0"_s, u"4 2 0 0"_s};
        QTest::newRow("lanes are handed out per month")
            << QStringList{u"19990115 19990315"_s, u"19990301 19990310"_s, u"19990210 19990220"_s} << 1999 << 1
            << QStringList{u"1 1 15 31"_s, u"2 1 1 28"_s, u"2 2 10 20"_s, u"3 1 1 15"_s, u"3 2 1 10"_s};
        QTest::newRow("fifth lane runs right of the middle")
            << QStringList{u"19990101 19990131"_s, u"19990102 19990131"_s, u"19990103 19990131"_s,
                           u"19990104 19990131"_s, u"19990105 19990131"_s} << 1999 << 1
            << QStringList{u"1 1 1 31"_s, u"1 2 2 31"_s, u"1 3 3 31"_s, u"1 4 4 31"_s, u"1 5 5 31"_s};
        QTest::newRow("missing or unreadable end dates are skipped, later rows still drawn")
            << QStringList{u"19990301 NULL"_s, u"19990302 "_s, u"19990303 1999xx05"_s, u"19990304 19990432"_s,
                           u"19990305 19990310"_s} << 1999 << 1
            << QStringList{u"3 1 5 10"_s, u"3 2 0 0"_s};
    }

    void bars()
    {
        QFETCH(QStringList, periods);
        QFETCH(int, year);
        QFETCH(int, firstMonth);
        QFETCH(QStringList, bars);

        QTemporaryDir dir;
        const QLocale locale(QLocale::English, QLocale::UnitedStates);
        const std::unique_ptr<TMdlData> data = DataWithGreenGroup(dir, locale);
        QVERIFY(data);
        const QSqlDatabase db = data->Database();
        int n = 0;
        for (const QString &period : periods) {
            const QString from = period.section(u' ', 0, 0);
            const QString to = period.section(u' ', 1, 1);
            Exec(db, u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES (?, 1, 2, 7, ?, ?)"_s,
                 {u"Zeitraum %1"_s.arg(++n), from, StoredDate(to)});
        }

        data->BuildYearIndex(year);
        TShiftCal sheet(data.get(), locale);
        sheet.Year = year;
        sheet.FirstMonth = firstMonth;
        sheet.Periods = &data->Periods;
        sheet.Width = 737;
        sheet.Height = 505;
        QImage image(737, 505, QImage::Format_RGB32);
        {
            QPainter painter(&image);
            sheet.DoPaint(painter);
        }

        for (const QString &bar : bars) {
            const QStringList parts = bar.split(u' ');
            const int column = parts[0].toInt();
            const int lane = parts[1].toInt();
            const int first = parts[2].toInt();
            const int last = parts[3].toInt();
            const int days = QDate(year, firstMonth + column - 1, 1).daysInMonth();
            for (int day = 1; day <= days; ++day) {
                const bool expected = first <= day && day <= last;
                QVERIFY2(BarAt(image, column, lane, day) == expected,
                         qPrintable(u"column %1, lane %2, day %3: %4"_s.arg(column).arg(lane).arg(day)
                                        .arg(expected ? u"no bar"_s : u"unexpected bar"_s)));
            }
        }
    }

    void barsStayInTheirMonthColumn()
    {
        // Twelve periods over all of January take lanes 1 to 12; lane 11 would start in
        // February's column. Every lane in reach of January's column is drawn there, and no bar
        // shows in another column.
        QTemporaryDir dir;
        const QLocale locale(QLocale::English, QLocale::UnitedStates);
        const std::unique_ptr<TMdlData> data = DataWithGreenGroup(dir, locale);
        QVERIFY(data);
        for (int lane = 1; lane <= 12; ++lane)
            Exec(data->Database(), u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES (?, 1, 2, 7, '19990101', '19990131')"_s,
                 {u"Zeitraum %1"_s.arg(lane)});
        data->BuildYearIndex(1999);

        TShiftCal sheet(data.get(), locale);
        sheet.Year = 1999;
        sheet.Periods = &data->Periods;
        sheet.Width = 737;
        sheet.Height = 505;
        QImage image(737, 505, QImage::Format_RGB32);
        {
            QPainter painter(&image);
            sheet.DoPaint(painter);
        }
        for (int lane = 1; lane <= 9; ++lane)
            QVERIFY2(BarAt(image, 1, lane, 20), qPrintable(u"lane %1"_s.arg(lane)));
        for (int y = 0; y < image.height(); ++y)
            for (int x = GridLeft + MonthWidth; x < image.width(); ++x)
                QVERIFY2(image.pixelColor(x, y) != BarColor, qPrintable(u"bar at (%1, %2)"_s.arg(x).arg(y)));
    }

    void barsAreDrawnAgainOnEveryPaint()
    {
        // The sheet is painted many times from one opened query; each paint reads it from the top.
        QTemporaryDir dir;
        const QLocale locale(QLocale::English, QLocale::UnitedStates);
        const std::unique_ptr<TMdlData> data = DataWithGreenGroup(dir, locale);
        QVERIFY(data);
        const QSqlDatabase db = data->Database();
        Exec(db, u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES ('Urlaub', 1, 2, 7, '19990301', '19990305')"_s);
        data->BuildYearIndex(1999);

        TShiftCal sheet(data.get(), locale);
        sheet.Year = 1999;
        sheet.Periods = &data->Periods;
        sheet.Width = 737;
        sheet.Height = 505;
        for (int paint = 1; paint <= 2; ++paint) {
            QImage image(737, 505, QImage::Format_RGB32);
            QPainter painter(&image);
            sheet.DoPaint(painter);
            QVERIFY2(BarAt(image, 3, 1, 3), qPrintable(u"paint %1"_s.arg(paint)));
            QVERIFY(!BarAt(image, 3, 2, 3));
        }
    }
};

TURNOLUX_TEST_MAIN(TestPeriodBars)
} // namespace tst_periodbars
#include "tst_periodbars.moc"
