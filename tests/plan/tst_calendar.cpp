/*
 * Holds the calendar arithmetic and the eight-digit date keys against QDate as the reference. One
 * test walks through every day of the supported years and compares each conversion with QDate and
 * with its inverse. The others take their input from data tables, which pin down leap years, ends
 * of ranges and invalid input with fixed values. The tests share no state and can run in any
 * order.
 */
#include "TestMain.h"
#include "Calendar.h"
#include "DateKeys.h"

#include <QDate>
#include <QTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_calendar {

using namespace Qt::Literals::StringLiterals;

class TestCalendar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyDayOfYears1To9999();
    void julianDayNumbers_data();
    void julianDayNumbers();
    void daysPerMonth_data();
    void daysPerMonth();
    void dayOfYearToDate_data();
    void dayOfYearToDate();
    void dateKey_data();
    void dateKey();
    void exactDateKey_data();
    void exactDateKey();
};

// Used for failure messages only; the fixed year-first pattern does not depend on the locale.
static QString Describe(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

// Walks every day from 1 January 1 to 31 December 9999 and holds each function against QDate
// (which counts proleptic Gregorian days too) and against its inverse.
void TestCalendar::everyDayOfYears1To9999()
{
    // The walk covers about 3.65 million days, so a verification macro is not run for each of
    // them. The first mismatch is put into words here, which also ends the loop.
    QString failure;
    for (QDate date(1, 1, 1); failure.isEmpty() && date <= QDate(9999, 12, 31); date = date.addDays(1)) {
        const int d = date.day(), m = date.month(), y = date.year();
        // The argument order differs between these functions: day, month, year here and in
        // DayOfYear, but year first in WeekdayOf and DaysPerMonth. The casts lose nothing, as 9999
        // fits in a short.
        const int julian = DateToJulian(short(d), short(m), short(y));
        const int dayNumber = DayOfYear(d, m, y);
        // The inverse is fed with the number just computed. The chain below therefore checks that
        // number first, so a wrong one is reported as DateToJulian's fault and not as a failed
        // round trip.
        const CalDate back = JulianToDate(julian);
        const CalDate fromNumber = DayOfYearToDate(dayNumber, y);
        // The weekday check further down maps QDate's 1 (Monday) to 7 (Sunday) onto 0 to 6 with %
        // 7, so WeekdayOf must give 0 for Sunday and 6 for Saturday.
        if (julian != date.toJulianDay())
            failure = u"DateToJulian %1 gave %2"_s.arg(Describe(date)).arg(julian);
        else if (back.Day != d || back.Month != m || back.Year != y)
            failure = u"JulianToDate round trip of %1"_s.arg(Describe(date));
        else if (dayNumber != date.dayOfYear())
            failure = u"DayOfYear %1 gave %2"_s.arg(Describe(date)).arg(dayNumber);
        else if (fromNumber.Day != d || fromNumber.Month != m || fromNumber.Year != y)
            failure = u"DayOfYearToDate round trip of %1"_s.arg(Describe(date));
        else if (WeekdayOf(y, dayNumber) != date.dayOfWeek() % 7)
            failure = u"WeekdayOf %1 gave %2"_s.arg(Describe(date)).arg(WeekdayOf(y, dayNumber));
        else if (DaysPerMonth(y, m) != date.daysInMonth() || IsLeapYear(y) != QDate::isLeapYear(y))
            failure = u"month length or leap year of %1"_s.arg(Describe(date));
    }
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestCalendar::julianDayNumbers_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("julian");
    QTest::newRow("1 Jan 2000") << QDate(2000, 1, 1) << 2451545;
    QTest::newRow("1 Jan 1999") << QDate(1999, 1, 1) << 2451180;
    // From 28 February to 1 March the number grows by 2 in 2000 (2451603 to 2451605) but only by 1
    // in 1900 (2415079 to 2415080), because 1900 had no 29 February.
    QTest::newRow("1 Mar 2000, leap day before") << QDate(2000, 3, 1) << 2451605;
    QTest::newRow("28 Feb 2000") << QDate(2000, 2, 28) << 2451603;
    QTest::newRow("1 Mar 1900, no leap day before") << QDate(1900, 3, 1) << 2415080;
    QTest::newRow("28 Feb 1900") << QDate(1900, 2, 28) << 2415079;
}

void TestCalendar::julianDayNumbers()
{
    QFETCH(QDate, date);
    QFETCH(int, julian);
    // The expected numbers are constants, so this test does not rely on QDate's own day count as
    // the long walk does.
    QCOMPARE(DateToJulian(short(date.day()), short(date.month()), short(date.year())), julian);
}

void TestCalendar::daysPerMonth_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("days");
    QTest::newRow("Feb 2000, divisible by 400") << 2000 << 2 << 29;
    QTest::newRow("Feb 2004") << 2004 << 2 << 29;
    QTest::newRow("Feb 1900, century") << 1900 << 2 << 28;
    QTest::newRow("Feb 1999") << 1999 << 2 << 28;
    QTest::newRow("Dec") << 1999 << 12 << 31;
    // A month outside 1 to 12 has no days and gives 0; it is not moved into a neighbouring year.
    QTest::newRow("month 0") << 2024 << 0 << 0;
    QTest::newRow("month 13") << 2024 << 13 << 0;
}

void TestCalendar::daysPerMonth()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);
    QCOMPARE(DaysPerMonth(year, month), days);
}

void TestCalendar::dayOfYearToDate_data()
{
    QTest::addColumn<int>("dayNumber");
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("date");
    QTest::newRow("day 1 of 2024") << 1 << 2024 << QDate(2024, 1, 1);
    // January and February have 31 + 29 = 60 days in a leap year, so day 60 is 29 February. In
    // 1900 they have 31 + 28 = 59, and day 60 is already 1 March.
    QTest::newRow("day 60 of 2024 is 29 Feb") << 60 << 2024 << QDate(2024, 2, 29);
    QTest::newRow("day 61 of 2024") << 61 << 2024 << QDate(2024, 3, 1);
    QTest::newRow("day 60 of 1900 is 1 Mar") << 60 << 1900 << QDate(1900, 3, 1);
    QTest::newRow("day 366 of 2024") << 366 << 2024 << QDate(2024, 12, 31);
}

void TestCalendar::dayOfYearToDate()
{
    QFETCH(int, dayNumber);
    QFETCH(int, year);
    QFETCH(QDate, date);
    const CalDate got = DayOfYearToDate(dayNumber, year);
    QCOMPARE(QDate(got.Year, got.Month, got.Day), date);
}

void TestCalendar::dateKey_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("key"); // "" = no date
    QTest::newRow("15 Mar 2024") << 15 << 3 << 2024 << u"20240315"_s;
    QTest::newRow("29 Feb 2024") << 29 << 2 << 2024 << u"20240229"_s;
    QTest::newRow("29 Feb 2023") << 29 << 2 << 2023 << QString();
    // Years are padded to four digits so that every key has eight characters, which makes sorting
    // keys as text the same as sorting them by date.
    QTest::newRow("year 24 padded") << 1 << 7 << 24 << u"00240701"_s;
    QTest::newRow("31 Dec 9999") << 31 << 12 << 9999 << u"99991231"_s;
    // Years 1 to 9999 have a key. Year 10000 would need a ninth character.
    QTest::newRow("year 0") << 1 << 1 << 0 << QString();
    QTest::newRow("year 10000") << 1 << 1 << 10000 << QString();
    QTest::newRow("month 13") << 1 << 13 << 2024 << QString();
    QTest::newRow("day 0") << 0 << 1 << 2024 << QString();
    QTest::newRow("31 Apr") << 31 << 4 << 2024 << QString();
}

void TestCalendar::dateKey()
{
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QString, key);
    // MakeDateKey returns an optional; value_or turns "no date" into the empty string used in the
    // table.
    QCOMPARE(MakeDateKey(day, month, year).value_or(QString()), key);
}

// The quick reading of a key gives what reading it with the format "yyyyMMdd" gives.
void TestCalendar::exactDateKey_data()
{
    QTest::addColumn<QString>("key");
    for (const QString &key : {u"20240315"_s, u"20240229"_s, u"20230229"_s, u"00010101"_s, u"00000101"_s, u"99991231"_s,
                               u"20241301"_s, u"20240100"_s, u"2024031"_s, u"202403150"_s, u"2024-3-1"_s, u"+2024031"_s,
                               u" 2024031"_s, u"2024031 "_s, u"2024\uff10315"_s, u""_s})
        QTest::newRow(qPrintable(key)) << key;
}

void TestCalendar::exactDateKey()
{
    QFETCH(QString, key);
    // The expected value is computed, not listed, so Qt's strict reading decides what counts as a
    // date. For a refused key both sides must be the invalid QDate, and two of those compare
    // equal.
    QCOMPARE(ExactDateKeyToDate(key), QDate::fromString(key, u"yyyyMMdd"_s));
}

// Only dates and strings are handled, so no application object is needed.
TURNOLUX_TEST_APPLESS_MAIN(TestCalendar)
} // namespace tst_calendar
#include "tst_calendar.moc"
