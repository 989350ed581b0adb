#include "TestMain.h"
#include "ShiftModel.h"

#include <QTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_shiftmodel {

using namespace Qt::Literals::StringLiterals;

// A pattern of n entries whose codes are their positions "0", "1", ...; every third entry free.
static ShiftPattern NumberedPattern(int n)
{
    ShiftPattern pattern;
    for (int k = 0; k < n; ++k) {
        pattern.ShiftCodes << QString::number(k);
        pattern.ShiftFree << (k % 3 == 2 ? u"true"_s : u"false"_s);
    }
    return pattern;
}

static QString CodeOn(const ShiftPattern &pattern, const QDate &start, const QDate &day)
{
    return RotateCrewMonth(pattern, start, day.year(), day.month()).Codes.value(day.day() - 1, u"?"_s);
}

class TestShiftModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rotation_data();
    void rotation();
    void everyDayFollowsTheRule();
    void workDays_data();
    void workDays();
    void noCodes_data();
    void noCodes();
    void patternOfRowsWithoutKind();
};

void TestShiftModel::rotation_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("entry");

    const QDate start(1999, 1, 10);
    QTest::newRow("start date") << 4 << start << QDate(1999, 1, 10) << 0;
    QTest::newRow("day before start date") << 4 << start << QDate(1999, 1, 9) << 3;
    QTest::newRow("one cycle before start") << 4 << start << QDate(1999, 1, 6) << 0;
    QTest::newRow("first of month, start later in month") << 4 << start << QDate(1999, 1, 1) << 3;
    QTest::newRow("day after start date") << 4 << start << QDate(1999, 1, 11) << 1;
    QTest::newRow("start on first of month") << 4 << QDate(1999, 3, 1) << QDate(1999, 3, 1) << 0;
    QTest::newRow("start n days after first of month") << 4 << QDate(1999, 3, 5) << QDate(1999, 3, 1) << 0;
    QTest::newRow("start years before") << 7 << QDate(1990, 6, 13) << QDate(2024, 2, 29) << 1;
    QTest::newRow("start years after") << 7 << QDate(2051, 1, 1) << QDate(2024, 2, 29) << 4;
    QTest::newRow("one entry, far from start") << 1 << start << QDate(2030, 12, 31) << 0;
    QTest::newRow("month after a leap February") << 4 << QDate(2024, 2, 28) << QDate(2024, 3, 1) << 2;
    QTest::newRow("across the year's end") << 4 << QDate(2023, 12, 30) << QDate(2024, 1, 1) << 2;
}

void TestShiftModel::rotation()
{
    QFETCH(int, n);
    QFETCH(QDate, start);
    QFETCH(QDate, day);
    QFETCH(int, entry);
    QCOMPARE(CodeOn(NumberedPattern(n), start, day), QString::number(entry));
}

// On the day with Julian day number J the crew works entry (J - Js) mod n, taken non-negative,
// whether the start lies before or after the month; so two crews whose starts are one day apart
// show the pattern shifted by one day.
void TestShiftModel::everyDayFollowsTheRule()
{
    const QList<QDate> starts{QDate(1997, 1, 1), QDate(1997, 1, 2), QDate(2000, 2, 29), QDate(2031, 7, 19)};
    for (int n : {1, 2, 3, 4, 7, 12}) {
        const ShiftPattern pattern = NumberedPattern(n);
        for (const QDate &start : starts) {
            for (int year = 1995; year <= 2035; ++year) {
                for (int month = 1; month <= 12; ++month) {
                    const CrewMonth crew = RotateCrewMonth(pattern, start, year, month);
                    QCOMPARE(crew.Codes.size(), QDate(year, month, 1).daysInMonth());
                    for (int d = 1; d <= crew.Codes.size(); ++d) {
                        const qint64 distance = QDate(year, month, d).toJulianDay() - start.toJulianDay();
                        const int expected = int(((distance % n) + n) % n);
                        if (crew.Codes.at(d - 1) != QString::number(expected))
                            QFAIL(qPrintable(u"n %1, start %2, day %3-%4-%5"_s.arg(n).arg(start.toString(Qt::ISODate))
                                                 .arg(year).arg(month).arg(d)));
                    }
                }
            }
        }
    }
}

void TestShiftModel::workDays_data()
{
    QTest::addColumn<QStringList>("free");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("workDays");
    const QStringList earlyLateNightOff{u"false"_s, u"false"_s, u"false"_s, u"true"_s};
    // Free entry 3 falls on 1, 5, ..., 29 January 1999: 8 of 31 days.
    QTest::newRow("Jan 1999, one day off in four") << earlyLateNightOff << QDate(1999, 1, 10) << 1999 << 1 << 23;
    // February 2024 starting on entry 0: days 4, 8, ..., 28 off, 7 of 29.
    QTest::newRow("Feb 2024, leap day counted") << earlyLateNightOff << QDate(2024, 2, 1) << 2024 << 2 << 22;
    QTest::newRow("all free") << QStringList{u"true"_s} << QDate(2024, 2, 1) << 2024 << 2 << 0;
    QTest::newRow("only exactly \"false\" counts")
        << QStringList{u"False"_s, u""_s, u"false"_s, u"0"_s} << QDate(2024, 4, 1) << 2024 << 4 << 7;
}

void TestShiftModel::workDays()
{
    QFETCH(QStringList, free);
    QFETCH(QDate, start);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, workDays);
    ShiftPattern pattern;
    pattern.ShiftFree = free;
    for (qsizetype k = 0; k < free.size(); ++k)
        pattern.ShiftCodes << u"X"_s;
    QCOMPARE(RotateCrewMonth(pattern, start, year, month).WorkDays, workDays);
}

void TestShiftModel::noCodes_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QDate>("start");
    QTest::newRow("empty pattern") << 0 << QDate(1997, 1, 1);
    QTest::newRow("unreadable start date") << 4 << QDate();
}

// The crew's column keeps one empty code per day and counts no working day.
void TestShiftModel::noCodes()
{
    QFETCH(int, n);
    QFETCH(QDate, start);
    const CrewMonth crew = RotateCrewMonth(NumberedPattern(n), start, 2024, 2);
    QCOMPARE(crew.Codes, QStringList(29, QString()));
    QCOMPARE(crew.WorkDays, 0);
}

// A row whose shift kind is gone shows a blank and counts as a working day; a kind whose free
// flag was never set counts as working too. Both lists keep one entry per row.
void TestShiftModel::patternOfRowsWithoutKind()
{
    const auto row = [](const QString &code, std::optional<bool> free) {
        SchichtRow r;
        r.Sa_kz = code;
        r.Sa_frei = free;
        return r;
    };
    const ShiftPattern pattern = ShiftPatternOf(
        {row(u"F"_s, false), row(QString(), std::nullopt), row(u"N"_s, false), row(u"-"_s, true), row(u"K"_s, std::nullopt)});
    QCOMPARE(pattern.ShiftCodes, (QStringList{u"F"_s, u" "_s, u"N"_s, u"-"_s, u"K"_s}));
    QCOMPARE(pattern.ShiftFree, (QStringList{u"false"_s, u"false"_s, u"false"_s, u"true"_s, u"false"_s}));
}

TURNOLUX_TEST_GUILESS_MAIN(TestShiftModel)
} // namespace tst_shiftmodel
#include "tst_shiftmodel.moc"
