// The sheet drawn on a 737 x 505 picture, checked pixel by pixel: metrics, grid, crew columns,
// day colours and the month's work-day count.

#include "TestMain.h"
#include "Color.h"
#include "Data.h"
#include "Errors.h"
#include "FontHeight.h"
#include "ShiftCal.h"
#include "StoredChanges.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

// Its own namespace: the folder's test files are compiled together.
namespace tst_sheet {

using namespace Qt::Literals::StringLiterals;

namespace {

// The metrics of a 737 x 505 sheet.
constexpr int GridTop = 5;
constexpr int GridBottom = 500;
constexpr int GridLeft = 2;
constexpr int GridRight = 734;
constexpr int RowHeight = 15;
constexpr int MonthWidth = 122;
constexpr int ShiftWidth = 10;

const QLocale English(QLocale::English, QLocale::UnitedStates);

// The top-left corner of the day number of day d in month column c (1..6).
QPoint DayNumberAt(int column, int day)
{
    return {GridLeft + 1 + (column - 1) * MonthWidth + 4, GridTop + 1 + (day + 1) * RowHeight};
}

// The darkest pixel of an area: with text antialiased on white, that is the text's own colour.
QColor Darkest(const QImage &image, const QRect &area)
{
    QColor darkest = Qt::white;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() < darkest.red() + darkest.green() + darkest.blue())
                darkest = c;
        }
    return darkest;
}

// Whether text drawn on white is in the expected colour: antialiased edges are lighter but keep
// the colour's tint, so compare the ink (what the text takes away from white) channel by channel
// after scaling its strongest channel to one.
bool Near(const QColor &pixel, const QColor &expected)
{
    const double ink[3] = {255.0 - pixel.red(), 255.0 - pixel.green(), 255.0 - pixel.blue()};
    const double want[3] = {255.0 - expected.red(), 255.0 - expected.green(), 255.0 - expected.blue()};
    const double inkMax = std::max({ink[0], ink[1], ink[2]});
    const double wantMax = std::max({want[0], want[1], want[2]});
    if (inkMax < 100) // no text there
        return false;
    for (int i = 0; i < 3; ++i)
        if (std::abs(ink[i] / inkMax - want[i] / wantMax) > 0.25)
            return false;
    return true;
}

void Exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    QVERIFY2(query.prepare(sql), qPrintable(sql));
    for (const QVariant &value : values)
        query.addBindValue(value);
    QVERIFY2(query.exec(), qPrintable(sql));
}

} // namespace

class TestSheet : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMdlData> m_data;
    QStringList m_codes;
    QStringList m_free;

    // A sheet of 2026 without events, crews or pattern unless a test adds them.
    TShiftCal Sheet(int year = 2026, int firstMonth = 1)
    {
        TShiftCal sheet(m_data.get(), English);
        sheet.Year = year;
        sheet.FirstMonth = firstMonth;
        sheet.ShiftCodes = &m_codes;
        sheet.ShiftFree = &m_free;
        sheet.Periods = &m_data->Periods;
        sheet.Width = 737;
        sheet.Height = 505;
        return sheet;
    }

    // One crew in cyan working "N" and " " (a day off) in turn from 1 January 2026: odd days show N.
    TShiftCal NightsCrewSheet()
    {
        m_codes = {u"N"_s, u" "_s};
        m_free = {u"false"_s, u"true"_s};
        TShiftCal sheet = Sheet();
        sheet.ShiftCount = 1;
        sheet.ShiftColors[0] = 0x00FFFF;
        sheet.ShiftStarts[0] = QDate(2026, 1, 1);
        return sheet;
    }

    QImage Draw(TShiftCal &sheet)
    {
        QImage image(sheet.Width, sheet.Height, QImage::Format_RGB32);
        image.fill(Qt::gray); // so that the sheet's own white background shows
        QPainter painter(&image);
        m_data->BuildYearIndex(sheet.Year);
        sheet.DoPaint(painter);
        return image;
    }

    void AddEvent(const QString &name, int group, int day, int month)
    {
        // A yearly date: Ev_from the day, Ev_to the month.
        Exec(m_data->Database(), u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES (?, 2, 1, ?, ?, ?)"_s,
             {name, group, QString::number(day), QString::number(month)});
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        try {
            m_data = std::make_unique<TMdlData>(m_dir->path(), English);
        } catch (const TlError &e) {
            QFAIL(qPrintable(e.message()));
        }
        Exec(m_data->Database(), u"DELETE FROM Events"_s);
        // Group 7: a blue group whose days are not work-free.
        Exec(m_data->Database(), u"INSERT INTO EvGrp (Eg_no, Eg_name, Eg_color, Eg_free, Eg_name_e) VALUES (7, 'Blau', ?, 0, 'Blue')"_s,
             {0xFF0000});
        m_codes.clear();
        m_free.clear();
    }

    void cleanup()
    {
        m_data.reset();
        m_dir.reset();
    }

    void metricsOfTheWorkedExample()
    {
        TShiftCal sheet = Sheet();
        const QImage image = Draw(sheet);
        QCOMPARE(sheet.RowHeight, RowHeight);
        QCOMPARE(sheet.MonthWidth, MonthWidth);
        QCOMPARE(sheet.ShiftWidth, ShiftWidth);
        QCOMPARE(sheet.GridTop, GridTop);
        QCOMPARE(sheet.GridBottom, GridBottom);
        QCOMPARE(sheet.GridLeft, GridLeft);
        QCOMPARE(sheet.GridRight, GridRight);
        // The background outside the grid is the sheet's white, not the picture's grey.
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(image.pixelColor(736, 504), QColor(Qt::white));
    }

    void gridLinesLeaveTheirEndPointsUnset()
    {
        TShiftCal sheet = Sheet();
        const QImage image = Draw(sheet);
        const QColor black(Qt::black);
        for (int row = 0; row <= 33; ++row)
            for (int x = GridLeft; x < GridRight; ++x)
                QCOMPARE(image.pixelColor(x, GridTop + row * RowHeight), black);
        for (int column = 0; column <= 6; ++column)
            for (int y = GridTop; y < GridBottom; ++y)
                QCOMPARE(image.pixelColor(GridLeft + column * MonthWidth, y), black);
        // The bottom right corner is the end point of both last lines.
        QCOMPARE(image.pixelColor(GridRight, GridBottom), QColor(Qt::white));
        QCOMPARE(image.pixelColor(GridRight + 1, GridTop), QColor(Qt::white));
        QCOMPARE(image.pixelColor(GridLeft - 1, GridTop), QColor(Qt::white));
    }

    void eightCrewColumnsInTheirColours()
    {
        const std::array<int, 8> colors{0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF00FF,
                                        0x0080FF, 0x808080, 0xC0C0C0, 0x8080FF};
        TShiftCal sheet = Sheet();
        sheet.ShiftCount = 8;
        sheet.ShiftColors = colors;
        const QImage image = Draw(sheet);

        for (int column = 1; column <= 6; ++column)
            for (int k = 0; k < 8; ++k) {
                const int left = GridLeft + column * MonthWidth - (8 - k) * ShiftWidth;
                if (column == 1)
                    QCOMPARE(left, 44 + 10 * k);
                const QColor crew = TColorToQColor(colors[k]);
                // Row 0 holds the crews' counts and row 1 the month name, drawn last over
                // everything; without a pattern the day rows hold no text.
                for (int y = GridTop + 2 * RowHeight; y < GridBottom; ++y) {
                    QCOMPARE(image.pixelColor(left, y), QColor(Qt::black));                  // outline
                    QCOMPARE(image.pixelColor(left + ShiftWidth - 1, y), QColor(Qt::black)); // outline
                    const bool lineRow = (y - GridTop) % RowHeight == 0 || y == GridBottom - 1;
                    if (!lineRow)
                        for (int x = left + 1; x < left + ShiftWidth - 1; ++x)
                            QCOMPARE(image.pixelColor(x, y), crew);
                }
            }
    }

    void crewCountBeyondEightDrawsEightCrews()
    {
        // A damaged crew count must not reach past the eight crews' colours and start dates.
        TShiftCal sheet = Sheet();
        sheet.ShiftCount = 12;
        sheet.ShiftColors.fill(0x00FFFF);
        const QImage image = Draw(sheet);
        const int y = GridTop + 10 * RowHeight + 7;
        QCOMPARE(image.pixelColor(44, y), QColor(Qt::black));       // crew 1's outline
        QCOMPARE(image.pixelColor(44 - 2, y), QColor(Qt::white));   // nothing left of it
        QCOMPARE(image.pixelColor(44 + 5, y), QColor(255, 255, 0));
    }

    void crewCodesFollowTheRotation()
    {
        TShiftCal sheet = NightsCrewSheet();
        const QImage image = Draw(sheet);

        const int left = GridLeft + MonthWidth - ShiftWidth; // crew column of January
        for (int day = 1; day <= 31; ++day) {
            const QRect cell(left + 1, GridTop + (day + 1) * RowHeight + 1, ShiftWidth - 2, RowHeight - 1);
            const bool hasText = Darkest(image, cell).lightness() < 100;
            QVERIFY2(hasText == (day % 2 == 1), qPrintable(u"January %1"_s.arg(day)));
        }
        QCOMPARE(sheet.CrewWorkDays[0], 15); // June 2026, the column drawn last: 15 N days
    }

    // A stored change frames its day white in the crew's colour; the sheet reads the changes again
    // when they change or the year does, not only when it is made.
    void changedDaysFollowTheStoredChanges()
    {
        TShiftCal sheet = NightsCrewSheet();
        const QRect fifth(GridLeft + MonthWidth - ShiftWidth + 1, GridTop + 6 * RowHeight + 1, ShiftWidth - 2, RowHeight - 1);
        const auto framed = [&] {
            const QImage image = Draw(sheet);
            int white = 0;
            for (int y = fifth.top(); y <= fifth.bottom(); ++y)
                for (int x = fifth.left(); x <= fifth.right(); ++x)
                    white += image.pixel(x, y) == qRgb(255, 255, 255);
            return white > 0;
        };
        QVERIFY(!framed());
        SetChanges(*m_data, {{u"20260105"_s, 1, std::nullopt, 1, QString()}}); // a vacation day
        QVERIFY(framed());
        sheet.Year = 2027;
        QVERIFY(!framed());
        sheet.Year = 2026;
        QVERIFY(framed());
        QCOMPARE(ClearChanges(*m_data, {QDate(2026, 1, 5), QDate(2026, 1, 5)}, 1), 1);
        QVERIFY(!framed());
    }

    // A changed day's frame lies two pixels deep along the inside of the crew's cell, but for the
    // outermost pixel of its two left corners; within it the cell is white. The rows below the
    // code's cell are checked, the code itself being drawn on a white cell of its own.
    void changedDayFrame_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("cell 8 pixels wide") << QSize(737, 505);
        QTest::newRow("cell 4 pixels wide: no inside left") << QSize(460, 300);
        QTest::newRow("cell 3 pixels wide") << QSize(400, 300);
    }

    void changedDayFrame()
    {
        QFETCH(QSize, size);
        SetChanges(*m_data, {{u"20260105"_s, 1, std::nullopt, 1, QString()}}); // a vacation day
        TShiftCal sheet = NightsCrewSheet();
        sheet.Width = size.width();
        sheet.Height = size.height();
        const QImage image = Draw(sheet);
        const QRect day = sheet.DayCell(QDate(2026, 1, 5));
        const QRect cell(day.right() - sheet.ShiftWidth + 2, day.top(), sheet.ShiftWidth - 2, sheet.RowHeight - 1);
        const QRgb crew = qRgb(0xFF, 0xFF, 0x00); // TColor 0x00FFFF
        const QRgb white = qRgb(0xFF, 0xFF, 0xFF);
        for (int y = cell.top() + sheet.RowHeight - 4; y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const bool inside = x >= cell.left() + 2 && x <= cell.right() - 2 && y <= cell.bottom() - 2;
                const bool corner = x == cell.left() && y == cell.bottom();
                QVERIFY2(image.pixel(x, y) == (inside || corner ? white : crew),
                         qPrintable(u"pixel %1, %2 of the cell"_s.arg(x - cell.left()).arg(y - cell.top())));
            }
        }
    }

    void dayColours_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("group"); // 0 = no event
        QTest::addColumn<QColor>("expected");

        QTest::newRow("weekday without event is black") << 5 << 0 << QColor(Qt::black);
        QTest::newRow("Sunday without event is red") << 4 << 0 << QColor(Qt::red);
        QTest::newRow("event day in its group's colour") << 6 << 7 << QColor(Qt::blue);
        QTest::newRow("Sunday event day is red") << 11 << 7 << QColor(Qt::red);
        QTest::newRow("group that is gone shows black") << 7 << 42 << QColor(Qt::black);
    }

    void dayColours()
    {
        QFETCH(int, day);
        QFETCH(int, group);
        QFETCH(QColor, expected);
        if (group != 0)
            AddEvent(u"WWWWWWWW"_s, group, day, 1);
        TShiftCal sheet = Sheet();
        const QImage image = Draw(sheet);

        const QPoint at = DayNumberAt(1, day);
        QVERIFY(Near(Darkest(image, QRect(at, QSize(6, 12))), expected));  // the number
        QVERIFY(Near(Darkest(image, QRect(at + QPoint(8, 4), QSize(10, 8))), expected)); // weekday
        if (group != 0) // the event's name, behind the weekday
            QVERIFY(Near(Darkest(image, QRect(at + QPoint(40, 4), QSize(30, 8))), expected));
        else
            QCOMPARE(Darkest(image, QRect(at + QPoint(40, 0), QSize(30, 13))), QColor(Qt::white));
    }

    void workDaysOfTheMonth_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("day"); // of June 2026, which has 22 days Monday to Friday
        QTest::addColumn<int>("expected");

        QTest::newRow("no event") << 0 << 0 << 22;
        QTest::newRow("work-free event on a Wednesday") << 1 << 3 << 21;
        QTest::newRow("event not work-free on a Wednesday") << 7 << 3 << 22;
        QTest::newRow("work-free event on a Saturday") << 1 << 6 << 22;
        QTest::newRow("work-free event on a Sunday") << 1 << 7 << 22;
    }

    void workDaysOfTheMonth()
    {
        QFETCH(int, group);
        QFETCH(int, day);
        QFETCH(int, expected);
        if (group != 0)
            AddEvent(u"Ereignis"_s, group, day, 6);
        TShiftCal sheet = Sheet();
        const QImage image = Draw(sheet);
        QCOMPARE(sheet.WorkDays, expected); // the count of the column drawn last, June
        // The count stands in row 0 of the month column.
        const QPoint at(GridLeft + 1 + 5 * MonthWidth + 4, GridTop + 1);
        QVERIFY(Near(Darkest(image, QRect(at, QSize(14, 12))), Qt::black));
    }

    void februaryOfACommonYearLeavesThreeRowsEmpty()
    {
        TShiftCal sheet = Sheet(2026);
        const QImage image = Draw(sheet);
        const auto textIn = [&](int day) {
            const QPoint at = DayNumberAt(2, day);
            return Darkest(image, QRect(at, QSize(MonthWidth - 10, RowHeight - 2))) != QColor(Qt::white);
        };
        QVERIFY(textIn(28));
        QVERIFY(!textIn(29));
        QVERIFY(!textIn(30));
        QVERIFY(!textIn(31));
        QVERIFY(textIn(1));
    }

    void areaBelow33PixelsDrawsNothing()
    {
        TShiftCal sheet = Sheet();
        sheet.ShiftCount = 4;
        sheet.ShiftColors = {0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF00FF};
        sheet.Height = 32;
        const QImage image = Draw(sheet);
        QCOMPARE(sheet.RowHeight, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixelColor(x, y), QColor(Qt::white));
    }

    void secondHalfShowsJulyToDecember()
    {
        // 4 July 2026 is a Saturday and 5 July a Sunday: the first column is July.
        TShiftCal sheet = Sheet(2026, 7);
        const QImage image = Draw(sheet);
        QVERIFY(Near(Darkest(image, QRect(DayNumberAt(1, 5), QSize(6, 12))), Qt::red));
        QVERIFY(Near(Darkest(image, QRect(DayNumberAt(1, 4), QSize(6, 12))), Qt::black));
        QCOMPARE(sheet.WorkDays, 23); // December 2026 has 23 days Monday to Friday
    }

    void fontHeightIsTheCellHeight()
    {
        // The heights of the worked example (day texts, small texts, codes, crew counts) and
        // every other up to the header band of a printed page, in both weights the sheet draws
        // with: the cell (ascent + descent) is never higher than asked, and one pixel size more
        // would be, measured as the sheet draws, with a QFont of each size.
        QImage device(10, 10, QImage::Format_RGB32);
        QList<int> heights{13, 8, 11, 6, 1100};
        for (int h = 1; h <= 60; ++h)
            heights << h;
        for (const bool bold : {false, true}) {
            for (int height : std::as_const(heights)) {
                QFont font(u"Arial"_s);
                font.setBold(bold);
                const QString where = u"height %1, bold %2"_s.arg(height).arg(bold);
                const int size = PixelSizeForCellHeight(font, height, &device);
                font.setPixelSize(size);
                const QFontMetrics metrics(font, &device);
                QVERIFY2(metrics.ascent() + metrics.descent() <= height || size == 1, qPrintable(where));
                font.setPixelSize(size + 1);
                const QFontMetrics larger(font, &device);
                QVERIFY2(larger.ascent() + larger.descent() > height, qPrintable(where));
            }
        }
        // Where the font has a size of exactly that cell, that size is taken.
        QFont font(u"Arial"_s);
        font.setPixelSize(20);
        const QFontMetrics metrics(font, &device);
        QCOMPARE(PixelSizeForCellHeight(QFont(u"Arial"_s), metrics.ascent() + metrics.descent(), &device), 20);
    }

    // The sheet's elision gives what Qt's gives for every room around a text's width, in the
    // sizes the sheet draws with, lines with a break or U+009C between variants included.
    void elidedAsQtElides()
    {
        QImage device(10, 10, QImage::Format_RGB32);
        const QStringList texts{u"Mo   Sommerfest der ganzen Belegschaft"_s, u"Sa"_s, u"il"_s, u"Wartung"_s,
                                u"Ärztetag  "_s, u"eins\nzwei"_s, u"lang\x9ckurz"_s, u""_s};
        for (const int pixels : {7, 9, 11, 13, 17}) {
            QFont font(u"Arial"_s);
            font.setPixelSize(pixels);
            const QFontMetrics metrics(font, &device);
            for (const QString &text : texts) {
                const int textWidth = metrics.horizontalAdvance(text);
                for (int width = 0; width <= textWidth + 2; ++width)
                    QVERIFY2(ElidedRight(metrics, text, textWidth, width) == metrics.elidedText(text, Qt::ElideRight, width),
                             qPrintable(u"%1 at %2 px in %3"_s.arg(text).arg(pixels).arg(width)));
            }
        }
    }

    void textsStayInTheirCells()
    {
        // Every text of a row is drawn from one pixel below the row's top line and fills a cell
        // as high as the font height, 13 of the row's 14 inner pixel rows: the last inner pixel
        // row stays white. Descenders ("January", "February", "May") would reach into it when a
        // font is sized by its em rather than its cell.
        AddEvent(u"Pfingsten gypsy"_s, 7, 12, 2);
        TShiftCal sheet = Sheet();
        const QImage image = Draw(sheet);
        for (int row = 0; row < 33; ++row) {
            const int y = GridTop + (row + 1) * RowHeight - 1;
            for (int x = GridLeft + 1; x < GridRight; ++x) {
                if ((x - GridLeft) % MonthWidth == 0)
                    continue; // a vertical grid line
                QVERIFY2(image.pixelColor(x, y) == QColor(Qt::white),
                         qPrintable(u"row %1, x %2"_s.arg(row).arg(x)));
            }
        }
    }

    // An event name is drawn as the characters it holds, also where they look like markup: the
    // name "<b>W</b>" takes more than three times the width of "W" beside the day.
    void namesLikeMarkupAreDrawnAsText()
    {
        const auto inkRight = [this](const QString &name) {
            Exec(m_data->Database(), u"DELETE FROM Events"_s);
            AddEvent(name, 7, 12, 2);
            TShiftCal sheet = Sheet();
            const QImage image = Draw(sheet);
            const QPoint at = DayNumberAt(2, 12);
            int right = 0;
            for (int y = at.y(); y < at.y() + RowHeight - 2; ++y)
                for (int x = at.x(); x < GridLeft + 2 * MonthWidth - ShiftWidth * 4; ++x)
                    if (qGray(image.pixel(x, y)) < 160)
                        right = x;
            return right - at.x();
        };
        const int day = inkRight(u" "_s); // the day number and weekday alone
        const int plain = inkRight(u"W"_s) - day;
        const int markup = inkRight(u"<b>W</b>"_s) - day;
        QVERIFY(plain > 0);
        QVERIFY2(markup > 3 * plain, qPrintable(u"%1, %2"_s.arg(plain).arg(markup)));
    }

    // A sheet keeps what it works out for its texts from one paint to the next: painted again
    // after its year, its events, its crews and its size changed, it draws what a new sheet
    // draws. Without crews a long name has more room before it is elided.
    void paintedAgainDrawsWhatANewSheetDraws()
    {
        AddEvent(u"Wartung der Wasserwerke und Windräder im Westen"_s, 7, 9, 1);
        TShiftCal kept = NightsCrewSheet();
        Draw(kept);
        AddEvent(u"Sommerfest der ganzen Belegschaft mit Familien"_s, 7, 10, 1);
        const auto drawsAsNew = [&](auto change) {
            change(kept);
            TShiftCal fresh = NightsCrewSheet();
            change(fresh);
            return Draw(kept) == Draw(fresh);
        };
        QVERIFY(drawsAsNew([](TShiftCal &sheet) { sheet.Year = 2027; }));
        QVERIFY(drawsAsNew([](TShiftCal &sheet) {
            sheet.Year = 2027;
            sheet.ShiftCount = 0;
        }));
        QVERIFY(drawsAsNew([](TShiftCal &sheet) {
            sheet.Year = 2027;
            sheet.ShiftCount = 0;
            sheet.Width = 1000;
            sheet.Height = 700;
        }));
        // A group's colour changed in the database is drawn at the next paint.
        const QImage blue = Draw(kept);
        Exec(m_data->Database(), u"UPDATE EvGrp SET Eg_color = ? WHERE Eg_no = 7"_s, {0x00A000});
        const QImage green = Draw(kept);
        QVERIFY(green != blue);
        TShiftCal fresh = NightsCrewSheet();
        fresh.Year = 2027;
        fresh.ShiftCount = 0;
        fresh.Width = 1000;
        fresh.Height = 700;
        QCOMPARE(green, Draw(fresh));
    }

    void yearOutsideTheCalendarIsReported()
    {
        TShiftCal sheet = Sheet();
        sheet.Year = 0;
        QImage image(737, 505, QImage::Format_RGB32);
        QPainter painter(&image);
        try {
            sheet.DoPaint(painter);
            QFAIL("no error for year 0");
        } catch (const TlError &e) {
            QCOMPARE(e.message(), u"Invalid argument to date encode"_s);
        }
    }
};

TURNOLUX_TEST_MAIN(TestSheet)
} // namespace tst_sheet
#include "tst_sheet.moc"
