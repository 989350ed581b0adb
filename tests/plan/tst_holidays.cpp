// The public holidays of every region on their dates over several years.
#include "TestMain.h"
#include "EventDates.h"
#include "Holidays.h"

#include <QTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_holidays {

using namespace Qt::Literals::StringLiterals;

namespace {

// The days every German state keeps, by year: Neujahr, Karfreitag, Ostermontag, Tag der Arbeit,
// Christi Himmelfahrt, Pfingstmontag, Tag der Deutschen Einheit, both Christmas days.
QString GermanBase(int year)
{
    // Days are MMDD. Four of them move with Easter, so a new year needs its own line here before a
    // row can use it; an unlisted year gives an empty base and the comparison then fails.
    switch (year) {
    case 2024: return u"0101 0329 0401 0501 0509 0520 1003 1225 1226"_s;
    case 2025: return u"0101 0418 0421 0501 0529 0609 1003 1225 1226"_s;
    case 2026: return u"0101 0403 0406 0501 0514 0525 1003 1225 1226"_s;
    default: return {};
    }
}

// Skipping empty parts lets callers join lists with spare blanks. MMDD has a fixed width, so
// sorting as text is sorting by date.
QStringList Sorted(const QString &days)
{
    QStringList list = days.split(u' ', Qt::SkipEmptyParts);
    list.sort();
    return list;
}

// Takes the same path for each rule: the stored fields go to CalcEventDate with that year's
// Easter, and the year is cut off the key, "20250418" becoming "0418". A rule without a date
// leaves a "none:" entry with its name, so it fails the comparison visibly instead of dropping
// out.
QStringList DaysOf(const QString &region, int year, const HolidayChoice &choice = {})
{
    const EasterDate easter = CalcEaster(year);
    QStringList days;
    for (const HolidayRule &rule : HolidaysOf(region, choice)) {
        const auto key = CalcEventDate(year, rule.Et_no, rule.Ev_from, rule.Ev_to, easter);
        days << (key ? key->mid(4) : u"none:"_s + rule.Name);
    }
    // Sorted because the order of the rules does not matter. Duplicates stay: two holidays on one
    // day need that day twice in the expected list.
    days.sort();
    return days;
}

} // namespace

class TestHolidays : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void regionDays_data();
    void regionDays();
    void bussUndBettag_data();
    void bussUndBettag();
    void everyRegionListed();
    void bavariaWithoutAssumptionDay();
};

void TestHolidays::regionDays_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("days"); // MMDD, any order

    // Adds the region's own days to the shared ones, so extra lists only what the state keeps
    // beyond GermanBase.
    const auto german = [](const char *region, int year, const QString &extra) {
        QTest::addRow("%s %d", region, year) << QString::fromLatin1(region) << year << GermanBase(year) + u' ' + extra;
    };
    // 2025: Easter on 20 April; 2026: 5 April; 2024: 31 March.
    german("DE-BW", 2025, u"0106 0619 1101"_s);
    german("DE-BY", 2025, u"0106 0619 0815 1101"_s); // with Assumption Day, as by default
    // 4 June is 60 days after Easter on 5 April; the same distance gives 19 June in 2025 and 30
    // May in 2024.
    german("DE-BY", 2026, u"0106 0604 0815 1101"_s);
    german("DE-BY", 2024, u"0106 0530 0815 1101"_s);
    german("DE-BE", 2025, u"0308"_s);
    // This state also lists Easter Sunday and Whit Sunday themselves, 0 and 49 days from Easter.
    german("DE-BB", 2025, u"0420 0608 1031"_s);
    german("DE-BB", 2026, u"0405 0524 1031"_s);
    german("DE-HB", 2025, u"1031"_s);
    german("DE-HH", 2025, u"1031"_s);
    german("DE-HE", 2025, u"0619"_s);
    german("DE-HE", 2026, u"0604"_s);
    german("DE-MV", 2025, u"0308 1031"_s);
    german("DE-NI", 2025, u"1031"_s);
    german("DE-NW", 2025, u"0619 1101"_s);
    german("DE-NW", 2024, u"0530 1101"_s);
    german("DE-RP", 2025, u"0619 1101"_s);
    german("DE-SL", 2025, u"0619 0815 1101"_s);
    german("DE-SN", 2025, u"1031 1119"_s);
    german("DE-SN", 2026, u"1031 1118"_s);
    german("DE-SN", 2024, u"1031 1120"_s);
    german("DE-ST", 2025, u"0106 1031"_s);
    german("DE-SH", 2025, u"1031"_s);
    german("DE-TH", 2025, u"0920 1031"_s);
    // Austria and Switzerland are written out in full, since they lack some days of GermanBase,
    // such as Good Friday and 3 October.
    QTest::newRow("AT 2025") << u"AT"_s << 2025
                             << u"0101 0106 0421 0501 0529 0609 0619 0815 1026 1101 1208 1225 1226"_s;
    QTest::newRow("AT 2026") << u"AT"_s << 2026
                             << u"0101 0106 0406 0501 0514 0525 0604 0815 1026 1101 1208 1225 1226"_s;
    QTest::newRow("CH 2025") << u"CH"_s << 2025 << u"0101 0529 0801 1225"_s;
    QTest::newRow("CH 2026") << u"CH"_s << 2026 << u"0101 0514 0801 1225"_s;
    // The region code is matched without regard to case, so this must equal the DE-BY row of 2025.
    QTest::newRow("code in small letters") << u"de-by"_s << 2025 << GermanBase(2025) + u" 0106 0619 0815 1101"_s;
}

void TestHolidays::regionDays()
{
    QFETCH(QString, region);
    QFETCH(int, year);
    QFETCH(QString, days);
    QCOMPARE(DaysOf(region, year), Sorted(days));
}

// The Wednesday before 23 November, stored as 32 days before the fourth Sunday of Advent.
void TestHolidays::bussUndBettag_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("day");
    QTest::newRow("2024") << 2024 << u"20241120"_s;
    QTest::newRow("2027") << 2027 << u"20271117"_s;
    // The latest day possible: with the fourth Sunday of Advent on 24 December, 32 days back is 22
    // November.
    QTest::newRow("2028, 24 December a Sunday") << 2028 << u"20281122"_s;
    QTest::newRow("2029") << 2029 << u"20291121"_s;
    QTest::newRow("2030") << 2030 << u"20301120"_s;
}

void TestHolidays::bussUndBettag()
{
    QFETCH(int, year);
    QFETCH(QString, day);
    for (const HolidayRule &rule : HolidaysOf(u"DE-SN"_s)) {
        if (rule.Name == u"Buß- und Bettag"_s) {
            // Compared as an optional, so a rule that yields no date fails here too. The next
            // check is on the table itself: Qt counts Monday as 1, so 3 is Wednesday.
            QCOMPARE(CalcEventDate(year, rule.Et_no, rule.Ev_from, rule.Ev_to, CalcEaster(year)), std::optional(day));
            QCOMPARE(QDate::fromString(day, u"yyyyMMdd"_s).dayOfWeek(), 3);
            return;
        }
    }
    // Reached only when no rule has that name, because the loop returns at the first match;
    // without it a renamed holiday would pass untested.
    QFAIL("no Buß- und Bettag in Saxony");
}

void TestHolidays::everyRegionListed()
{
    // The sixteen German states, Austria and Switzerland. A new region needs this number raised.
    QCOMPARE(HolidayRegions().size(), 18);
    for (const HolidayRegion &region : HolidayRegions()) {
        const QList<HolidayRule> rules = HolidaysOf(region.Code);
        QVERIFY2(!rules.isEmpty(), qPrintable(region.Code));
        // Kind 1 is excluded because a one-off date belongs to a single year, while these rules
        // must work for whatever year is asked.
        for (const HolidayRule &rule : rules)
            QVERIFY(rule.Name.size() <= 50 && rule.Et_no >= 2 && rule.Et_no <= 5);
    }
    // A bare country code is no region here, as German holidays are kept per state; it gives an
    // empty list, as an unknown code does.
    QVERIFY(HolidaysOf(u"DE"_s).isEmpty());
    QVERIFY(HolidaysOf(u"FR"_s).isEmpty());
}

// Declined, Bavaria's Assumption Day is left out; other regions do not offer it.
void TestHolidays::bavariaWithoutAssumptionDay()
{
    HolidayChoice without;
    without.AssumptionDay = false;
    QCOMPARE(DaysOf(u"DE-BY"_s, 2025, without), Sorted(GermanBase(2025) + u" 0106 0619 1101"_s));
    QVERIFY(OffersAssumptionDay(u"de-by"_s));
    QVERIFY(!OffersAssumptionDay(u"DE-BW"_s));
    // Austria keeps 15 August as a fixed holiday, so there is no choice to offer.
    QVERIFY(!OffersAssumptionDay(u"AT"_s));
}

TURNOLUX_TEST_GUILESS_MAIN(TestHolidays)
} // namespace tst_holidays
#include "tst_holidays.moc"
