// The printed page on a page of 4800 x 6800 printer pixels: the header band (year, logo, the
// header group's periods) and the sheet in the band below it.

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
namespace tst_printedpage {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int W = 4800;
constexpr int H = 6800;
constexpr int Hdr = 1100;    // 50 * 6800 / 309
constexpr int X0 = 3359;     // W - 1440 - 1
constexpr int GridTop = 1112; // 1100 + (5700 - 33 * 172) / 2

const QColor GroupColor(0, 255, 0); // TColor 0x00FF00
const QColor LogoColor(255, 0, 255);

bool Ink(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// The first row from y on (below `end`) that holds ink between x = left and the page's right
// edge; -1 when there is none.
int FirstInkRow(const QImage &image, int left, int y, int end)
{
    for (; y < end; ++y)
        for (int x = left; x < W; x += 2)
            if (Ink(image, x, y))
                return y;
    return -1;
}

void Exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    QVERIFY2(query.prepare(sql), qPrintable(sql));
    for (const QVariant &value : values)
        query.addBindValue(value);
    QVERIFY2(query.exec(), qPrintable(query.lastQuery()));
}

} // namespace

class TestPrintedPage : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMdlData> m_data;
    std::unique_ptr<TShiftCal> m_sheet;
    QImage m_logo;
    const QLocale m_german{QLocale::German, QLocale::Germany};

    // Periods of group 7 in 1999, one per month from January on.
    void AddPeriods(int count)
    {
        for (int month = 1; month <= count; ++month) {
            const QString from = u"1999%1"_s.arg(month, 2, 10, QLatin1Char('0'));
            Exec(m_data->Database(),
                 u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES (?, 1, 2, 7, ?, ?)"_s,
                 {u"P%1"_s.arg(month), QString(from + u"01"_s), QString(from + u"28"_s)});
        }
    }

    QImage PrintedPage()
    {
        QImage page(W, H, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        m_sheet->PrintPage(painter, W, H);
        return page;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        try {
            m_data = std::make_unique<TMdlData>(m_dir->path(), m_german);
        } catch (const TlError &e) {
            QFAIL(qPrintable(e.message()));
        }
        Exec(m_data->Database(), u"DELETE FROM Events"_s);
        Exec(m_data->Database(),
             u"INSERT INTO EvGrp (Eg_no, Eg_name, Eg_color, Eg_free, Eg_name_e) VALUES (7, 'Schule', ?, 0, 'School')"_s,
             {0x00FF00});
        m_data->BuildYearIndex(1999);
        m_logo = QImage(40, 10, QImage::Format_RGB32); // any aspect ratio fills the rectangle
        m_logo.fill(LogoColor);
        m_sheet = std::make_unique<TShiftCal>(m_data.get(), m_german);
        m_sheet->Year = 1999;
        m_sheet->HeaderGroup = 7;
        m_sheet->HeaderImage = &m_logo;
        m_sheet->Width = 737;
        m_sheet->Height = 505;
    }

    void cleanup()
    {
        m_sheet.reset();
        m_data.reset();
        m_dir.reset();
    }

    void pageMetricsOfTheWorkedExample()
    {
        QCOMPARE(TShiftCal::PageHeaderHeight(H), Hdr);
        QCOMPARE(TShiftCal::PageBlockMargin(W), 1440);
        QCOMPARE(TShiftCal::YearHeaderText(1999), u"\u00B499"_s);
        QCOMPARE(TShiftCal::YearHeaderText(2000), u"\u00B400"_s);

        const QImage page = PrintedPage();
        QCOMPARE(m_sheet->RowHeight, 172);
        QCOMPARE(m_sheet->MonthWidth, 800);
        QCOMPARE(m_sheet->ShiftWidth, 66);
        QCOMPARE(m_sheet->GridTop, GridTop);
        QCOMPARE(m_sheet->GridBottom, GridTop + 33 * 172);
        QCOMPARE(m_sheet->GridLeft, 0);
        // The printing flag and the screen's area are given back after the page.
        QVERIFY(!m_sheet->Printing);
        QCOMPARE(m_sheet->Width, 737);
        QCOMPARE(m_sheet->Height, 505);

        // The sheet's grid lies in the band below the header: its first line at GridTop, the
        // month columns 800 wide, nothing between the band's top and the first line.
        QVERIFY(Ink(page, 400, GridTop));
        QVERIFY(!Ink(page, 400, GridTop - 1));
        QVERIFY(Ink(page, 400, GridTop + 172));
        QVERIFY(Ink(page, 800, GridTop + 3000));
        QVERIFY(Ink(page, 4000, GridTop + 3000));
        QVERIFY(Ink(page, 400, GridTop + 33 * 172));
        QCOMPARE(FirstInkRow(page, 0, Hdr, GridTop), -1);
    }

    void yearTextThenLogoStretchedToItsRectangle()
    {
        const QImage page = PrintedPage();
        // The logo runs from just right of the year text to just left of the block, over the
        // band's full height.
        int left = 0;
        while (left < W && page.pixelColor(left, Hdr / 2) != LogoColor)
            ++left;
        QVERIFY(left > 100 && left < X0);
        for (int y : {0, Hdr / 2, Hdr - 1}) {
            QCOMPARE(page.pixelColor(left, y), LogoColor);
            QCOMPARE(page.pixelColor(X0 - 1, y), LogoColor);
            QVERIFY(page.pixelColor(X0, y) != LogoColor);
            QVERIFY(page.pixelColor(left - 1, y) != LogoColor);
        }
        QVERIFY(page.pixelColor(left, Hdr) != LogoColor);
        // The year text (´99, bold, as high as the band) stands left of it, from the page's edge.
        bool inkLeft = false;
        for (int x = 0; x < left && !inkLeft; x += 2)
            for (int y = 0; y < Hdr && !inkLeft; y += 4)
                inkLeft = Ink(page, x, y);
        QVERIFY(inkLeft);
    }

    void headerBlockRows_data()
    {
        QTest::addColumn<int>("periods");
        QTest::addColumn<int>("lineHeight");
        QTest::newRow("one period") << 1 << 220;
        QTest::newRow("two periods") << 2 << 220;
        QTest::newRow("three periods") << 3 << 220;
        QTest::newRow("nine periods fill the band") << 9 << 110;
    }

    void headerBlockRows()
    {
        QFETCH(int, periods);
        QFETCH(int, lineHeight);
        AddPeriods(periods);
        const QImage none;
        m_sheet->HeaderImage = &none; // nothing hides what runs left of the block
        const QImage page = PrintedPage();

        // The title row in the group's colour, from x0 to the page's right edge.
        for (int y : {0, lineHeight - 1}) {
            QCOMPARE(page.pixelColor(X0, y), GroupColor);
            QCOMPARE(page.pixelColor(W - 1, y), GroupColor);
        }
        QVERIFY(page.pixelColor(W - 1, lineHeight) != GroupColor);
        QVERIFY(page.pixelColor(X0 - 1, 0) != GroupColor);
        // Each period's row starts its text in the upper half of its own row.
        for (int row = 1; row <= periods; ++row) {
            const int top = FirstInkRow(page, X0, row * lineHeight, (row + 1) * lineHeight);
            QVERIFY2(top >= row * lineHeight && top < row * lineHeight + lineHeight / 2,
                     qPrintable(u"row %1 starts at %2"_s.arg(row).arg(top)));
        }
        // Names and dates stay inside the block: nothing runs into the logo's place.
        for (int y = 0; y < Hdr; y += 3)
            for (int x = 2400; x < X0; x += 3)
                QVERIFY2(!Ink(page, x, y), qPrintable(u"(%1, %2)"_s.arg(x).arg(y)));
        // Nothing of the block stands below its last row (and the band's ink ends with the band).
        const int below = (periods + 2) * lineHeight;
        if (below < Hdr)
            QCOMPARE(FirstInkRow(page, X0, below, Hdr), -1);
    }

    void noBlockWithoutPeriodsOfTheGroup_data()
    {
        QTest::addColumn<int>("group");
        QTest::newRow("no header group chosen") << 0;
        QTest::newRow("a group that is gone") << 99;
        QTest::newRow("a group without periods in the year") << 2;
    }

    void noBlockWithoutPeriodsOfTheGroup()
    {
        QFETCH(int, group);
        AddPeriods(3);
        m_sheet->HeaderGroup = group;
        const QImage page = PrintedPage();
        for (int y = 0; y < Hdr; y += 5)
            for (int x = X0; x < W; x += 5)
                QVERIFY2(page.pixel(x, y) == qRgb(255, 255, 255), qPrintable(u"(%1, %2)"_s.arg(x).arg(y)));
    }

    void noLogoLeavesItsRectangleWhite()
    {
        const QImage none;
        m_sheet->HeaderImage = &none;
        const QImage page = PrintedPage();
        for (int x = 3000; x < X0; x += 7)
            QCOMPARE(page.pixel(x, Hdr / 2), qRgb(255, 255, 255));
    }

    // A period of the header group whose dates cannot be read is left out of the block, as the
    // sheet leaves out its bar, and named in a notice; the other periods are printed.
    void unreadablePeriodIsLeftOutAndNamed_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("end not a number") << u"19990301"_s << u"1999033x"_s;
        QTest::newRow("start no day") << u"19990231"_s << u"19990305"_s;
        QTest::newRow("end missing") << u"19990301"_s << QString();
    }

    void unreadablePeriodIsLeftOutAndNamed()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        AddPeriods(2);
        Exec(m_data->Database(),
             u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES ('Kaputt', 1, 2, 7, ?, ?)"_s,
             {from, to.isNull() ? QVariant() : QVariant(to)});
        const QImage none;
        m_sheet->HeaderImage = &none;
        QImage page;
        try {
            page = PrintedPage();
        } catch (const TlError &e) {
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(m_sheet->PrintNotices,
                 QStringList{u"The period \"Kaputt\" is left out of the printed header: its dates cannot be read."_s});
        constexpr int lineHeight = 220;
        QVERIFY(FirstInkRow(page, X0, 2 * lineHeight, 3 * lineHeight) >= 0); // the second good period
        QCOMPARE(FirstInkRow(page, X0, 3 * lineHeight, Hdr), -1);            // and no third row
        // The next page has nothing to say once the period is mended.
        Exec(m_data->Database(), u"UPDATE Events SET Ev_from = '19990301', Ev_to = '19990305' WHERE Ev_name = 'Kaputt'"_s);
        PrintedPage();
        QCOMPARE(m_sheet->PrintNotices, QStringList());
    }

    void aFailingPageStillEndsPrinting()
    {
        m_sheet->Year = 0; // no year the calendar can draw
        QImage page(W / 10, H / 10, QImage::Format_RGB32);
        QPainter painter(&page);
        QVERIFY_THROWS_EXCEPTION(TlError, m_sheet->PrintPage(painter, W / 10, H / 10));
        QVERIFY(!m_sheet->Printing);
        QCOMPARE(m_sheet->Width, 737);
    }
};

TURNOLUX_TEST_MAIN(TestPrintedPage)
} // namespace tst_printedpage
#include "tst_printedpage.moc"
