// Shift times: reading them, the real interval of a shift on a date in a time zone and the hour
// parts (paid, night, Sunday, work-free) across midnight and the daylight-saving changes.
#include "TestMain.h"
#include "Errors.h"
#include "ShiftTimes.h"

#include <QTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_shifttimes {

using namespace Qt::Literals::StringLiterals;

// Qt Test runs each slot here once per row that the slot of the same name ending in _data adds;
// hoursText has no such partner and runs once. Each row passes through ParseShiftTimes first, so
// the hour figures further down also rest on the parsing checked in parse.
class TestShiftTimes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void refusals_data();
    void refusals();
    void hours_data();
    void hours();
    void hoursText();
};

// Times are minutes since midnight, so 06:00 is 360. -1 stands for a time that is not set, which
// no real time can be.
void TestShiftTimes::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("breakMinutes");
    QTest::addColumn<int>("clockLength");
    QTest::newRow("early") << u"06:00-14:00"_s << 360 << 840 << 0 << 480;
    // The blanks around the text are ignored. The end lies before the start, so the shift runs
    // past midnight: 1440 - 1320 + 360 = 480. The clock length keeps the 30-minute break in.
    QTest::newRow("night with break") << u" 22:00-06:00,30 "_s << 1320 << 360 << 30 << 480;
    // Equal times mean 24 hours, not a shift of no length.
    QTest::newRow("end equals start: a whole day") << u"07:15-07:15,45"_s << 435 << 435 << 45 << 1440;
    QTest::newRow("last minute") << u"00:00-23:59"_s << 0 << 1439 << 0 << 1439;
    QTest::newRow("empty: no times") << u""_s << -1 << -1 << 0 << 0;
}

void TestShiftTimes::parse()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    const ShiftTimes times = ParseShiftTimes(text);
    QCOMPARE(times.Start.value_or(-1), start);
    // QTEST fetches the expected value from the named column itself, so these columns need no
    // QFETCH.
    QTEST(times.End.value_or(-1), "end");
    QTEST(times.Break, "breakMinutes");
    QTEST(ClockLength(times), "clockLength");
    // The text written back reads as the same times.
    QCOMPARE(ParseShiftTimes(ShiftTimesText(times)), times);
}

void TestShiftTimes::refusals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("hour 24") << u"24:00-06:00"_s << u"'24:00' is not a time between 00:00 and 23:59 (HH:MM)"_s;
    QTest::newRow("minute 60") << u"06:00-13:60"_s << u"'13:60' is not a time between 00:00 and 23:59 (HH:MM)"_s;
    QTest::newRow("one digit") << u"6:00-14:00"_s << u"'6:00' is not a time between 00:00 and 23:59 (HH:MM)"_s;
    QTest::newRow("no dash") << u"06:00"_s << u"'06:00' is not a shift time (HH:MM-HH:MM, or HH:MM-HH:MM,BREAK)"_s;
    // The break must be strictly shorter than the shift: 840 - 360 = 480 minutes, so 480 is
    // already refused.
    QTest::newRow("break as long as the shift") << u"06:00-14:00,480"_s
                                                << u"A break of 480 minutes is not shorter than the shift (480 minutes)"_s;
    QTest::newRow("break not a number") << u"06:00-14:00,half"_s << u"'half' is not a break in whole minutes"_s;
    QTest::newRow("negative break") << u"06:00-14:00,-5"_s << u"A break cannot be negative"_s;
    QTest::newRow("break without times") << u",30"_s << u"A break needs the shift's start and end times"_s;
}

void TestShiftTimes::refusals()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        ParseShiftTimes(text);
        // Reached only when the text was parsed without an exception; without it, a wrongly
        // accepted text would pass the test.
        QFAIL("accepted");
    } catch (const TlError &error) {
        QCOMPARE(error.message(), message);
    }
}

// Kinds × days: the local start and end of the shift and its four hour figures in minutes.
// Work-free day in the fixture: 25 December. 2026: summer time ends Sunday 25 October, begins
// Sunday 29 March.
void TestShiftTimes::hours_data()
{
    QTest::addColumn<QString>("times");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("paid");
    QTest::addColumn<int>("night");
    QTest::addColumn<int>("sunday");
    QTest::addColumn<int>("workFree");

    // The break comes off the paid time only: 480 - 30 = 450.
    QTest::newRow("early, ordinary Wednesday")
        << u"06:00-14:00,30"_s << QDate(2026, 6, 10) << "Europe/Berlin"_ba
        << u"2026-06-10T06:00:00"_s << u"2026-06-10T14:00:00"_s << 450 << 0 << 0 << 0;
    QTest::newRow("late, ordinary Sunday")
        << u"14:00-22:00"_s << QDate(2026, 6, 14) << "Europe/Berlin"_ba
        << u"2026-06-14T14:00:00"_s << u"2026-06-14T22:00:00"_s << 480 << 0 << 480 << 0;
    // Night counts from 23:00 to 06:00, so the hour from 22:00 is left out: 420. Sunday begins at
    // midnight and gets 360.
    QTest::newRow("night into Sunday")
        << u"22:00-06:00"_s << QDate(2026, 6, 13) << "Europe/Berlin"_ba
        << u"2026-06-13T22:00:00"_s << u"2026-06-14T06:00:00"_s << 480 << 420 << 360 << 0;
    // The clocks go back during this night, so it lasts nine real hours: 540 paid, and night and
    // Sunday each gain 60 minutes.
    QTest::newRow("night across the autumn change")
        << u"22:00-06:00"_s << QDate(2026, 10, 24) << "Europe/Berlin"_ba
        << u"2026-10-24T22:00:00"_s << u"2026-10-25T06:00:00"_s << 540 << 480 << 420 << 0;
    // One hour is skipped, so each figure is 60 minutes below that of an ordinary night into
    // Sunday.
    QTest::newRow("night across the spring change")
        << u"22:00-06:00"_s << QDate(2026, 3, 28) << "Europe/Berlin"_ba
        << u"2026-03-28T22:00:00"_s << u"2026-03-29T06:00:00"_s << 420 << 360 << 300 << 0;
    QTest::newRow("same night in UTC: no change")
        << u"22:00-06:00"_s << QDate(2026, 10, 24) << "UTC"_ba
        << u"2026-10-24T22:00:00"_s << u"2026-10-25T06:00:00"_s << 480 << 420 << 360 << 0;
    // Thirteen real hours less the break: 780 - 60 = 720.
    QTest::newRow("12-hour night across the autumn change")
        << u"18:00-06:00,60"_s << QDate(2026, 10, 24) << "Europe/Berlin"_ba
        << u"2026-10-24T18:00:00"_s << u"2026-10-25T06:00:00"_s << 720 << 480 << 420 << 0;
    // The 30-minute break leaves the night and work-free parts whole, since both still fit into
    // the 450 paid minutes.
    QTest::newRow("night into a work-free day")
        << u"22:00-06:00,30"_s << QDate(2026, 12, 24) << "Europe/Berlin"_ba
        << u"2026-12-24T22:00:00"_s << u"2026-12-25T06:00:00"_s << 450 << 420 << 0 << 360;
    // Only the two hours before midnight fall on 25 December, hence 120.
    QTest::newRow("night out of a work-free day into a Saturday")
        << u"22:00-06:00"_s << QDate(2026, 12, 25) << "Europe/Berlin"_ba
        << u"2026-12-25T22:00:00"_s << u"2026-12-26T06:00:00"_s << 480 << 420 << 0 << 120;
    // All 420 minutes are night, but only 420 - 90 = 330 are paid, and no part may exceed the paid
    // time.
    QTest::newRow("night, break longer than the day part: parts capped at the paid hours")
        << u"23:00-06:00,90"_s << QDate(2026, 6, 10) << "UTC"_ba
        << u"2026-06-10T23:00:00"_s << u"2026-06-11T06:00:00"_s << 330 << 330 << 0 << 0;
    QTest::newRow("kind without times")
        << u""_s << QDate(2026, 10, 24) << "Europe/Berlin"_ba << QString() << QString() << 0 << 0 << 0 << 0;
}

void TestShiftTimes::hours()
{
    QFETCH(QString, times);
    QFETCH(QDate, date);
    QFETCH(QByteArray, zone);
    const QTimeZone timeZone(zone);
    // Stops here if the system does not know the zone, before any figures are compared.
    QVERIFY(timeZone.isValid());
    const ShiftTimes kind = ParseShiftTimes(times);
    const ShiftInterval interval = IntervalOn(kind, date, timeZone);
    const auto local = [&](const QDateTime &moment) {
        // The first 19 characters end with the seconds, which drops the UTC offset that Qt
        // appends. An invalid moment gives an empty text, as the row without times expects.
        return moment.isValid() ? moment.toTimeZone(timeZone).toString(Qt::ISODate).left(19) : QString();
    };
    QTEST(local(interval.Start), "start");
    QTEST(local(interval.End), "end");
    const ShiftHours hours = HoursOn(kind, date, timeZone, [](const QDate &day) { return day.month() == 12 && day.day() == 25; });
    QTEST(hours.Paid, "paid");
    QTEST(hours.Night, "night");
    QTEST(hours.Sunday, "sunday");
    QTEST(hours.WorkFree, "workFree");
}

void TestShiftTimes::hoursText()
{
    QCOMPARE(HoursText(450), u"7.50"_s);
    // The hundredths are rounded, not cut off: 20 / 60 gives 0.33 and 40 / 60 gives 0.67.
    QCOMPARE(HoursText(20), u"0.33"_s);
    QCOMPARE(HoursText(40), u"0.67"_s);
    QCOMPARE(HoursText(0), u"0.00"_s);
    // Seven whole days; the hours do not wrap at 24.
    QCOMPARE(HoursText(10080), u"168.00"_s);
}

TURNOLUX_TEST_GUILESS_MAIN(TestShiftTimes)
} // namespace tst_shifttimes
#include "tst_shifttimes.moc"
