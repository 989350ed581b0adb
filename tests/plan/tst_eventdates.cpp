/*
 * Runs tables of years, stored codes and number texts through CalcEaster, CalcEventDate and
 * TryStrToInt and compares the results with fixed dates, or with Qt's own number parsing. Qt Test
 * calls a slot ending in _data first and then the slot of the same name once per row, so the
 * columns must match the names and types that slot fetches. CalcEaster is tested by itself and
 * also feeds CalcEventDate, so an error in it can show up in both places. A date that cannot be
 * formed is expected to come back as no value, not as a neighbouring day.
 */
#include "TestMain.h"
#include "Errors.h"
#include "EventDates.h"

#include <QDate>
#include <QTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_eventdates {

using namespace Qt::Literals::StringLiterals;

class TestEventDates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void easter_data();
    void easter();
    void easterStaysInMarchOrApril();
    void eventDate_data();
    void eventDate();
    void storedNumbers_data();
    void storedNumbers();
};

void TestEventDates::easter_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("sunday");
    QTest::newRow("2000") << 2000 << QDate(2000, 4, 23);
    QTest::newRow("2023") << 2023 << QDate(2023, 4, 9);
    QTest::newRow("2024") << 2024 << QDate(2024, 3, 31);
    QTest::newRow("2025") << 2025 << QDate(2025, 4, 20);
    QTest::newRow("2026") << 2026 << QDate(2026, 4, 5);
    // These four rows sit on the two ends of the range, 22 March and 25 April, which few years
    // reach.
    QTest::newRow("1818, earliest") << 1818 << QDate(1818, 3, 22);
    QTest::newRow("2285, earliest") << 2285 << QDate(2285, 3, 22);
    QTest::newRow("1943, latest") << 1943 << QDate(1943, 4, 25);
    QTest::newRow("2038, latest") << 2038 << QDate(2038, 4, 25);
    QTest::newRow("1583, first Gregorian") << 1583 << QDate(1583, 4, 10);
    QTest::newRow("1991, r = 0 gives 31 March") << 1991 << QDate(1991, 3, 31);
}

void TestEventDates::easter()
{
    QFETCH(int, year);
    QFETCH(QDate, sunday);
    const EasterDate e = CalcEaster(year);
    // All three fields go into the QDate, so a wrong Year fails too, and an impossible month or
    // day gives an invalid date that equals no expected one.
    QCOMPARE(QDate(e.Year, e.Month, e.Day), sunday);
}

// Whatever the year, the result is a Sunday between 22 March and 25 April.
void TestEventDates::easterStaysInMarchOrApril()
{
    // From the first full Gregorian year to the last year of four digits. The rows of easter() pin
    // single dates; this loop catches a wrong weekday or range in the years between them.
    for (int year = 1583; year <= 9999; ++year) {
        const EasterDate e = CalcEaster(year);
        const QDate date(e.Year, e.Month, e.Day);
        QVERIFY2(date.isValid() && date.dayOfWeek() == Qt::Sunday && date >= QDate(year, 3, 22)
                     && date <= QDate(year, 4, 25),
                 qPrintable(QString::number(year)));
    }
}

void TestEventDates::eventDate_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("etNo");
    QTest::addColumn<QString>("evFrom");
    QTest::addColumn<QString>("evTo");
    QTest::addColumn<QString>("key"); // "" = no date

    // one-off dates are handed on as stored; the index decides the year
    QTest::newRow("one-off in its year") << 2024 << 1 << u"20240315"_s << QString() << u"20240315"_s;
    QTest::newRow("one-off of another year") << 2024 << 1 << u"20250315"_s << QString() << u"20250315"_s;

    // Kind 2 keeps the day in evFrom and the month in evTo, both without leading zeros; the key
    // pads them, so "1" and "7" in 2024 give 20240701.
    QTest::newRow("yearly 24 Dec") << 2025 << 2 << u"24"_s << u"12"_s << u"20251224"_s;
    QTest::newRow("yearly 1 Jul") << 2024 << 2 << u"1"_s << u"7"_s << u"20240701"_s;
    QTest::newRow("yearly 29 Feb 2024") << 2024 << 2 << u"29"_s << u"2"_s << u"20240229"_s;
    // A day the month lacks in that year gives no date; it is not moved to 28 February or 1 March.
    QTest::newRow("yearly 29 Feb 2023, left out") << 2023 << 2 << u"29"_s << u"2"_s << QString();
    QTest::newRow("yearly 31 Apr") << 2024 << 2 << u"31"_s << u"4"_s << QString();
    QTest::newRow("yearly month 13") << 2024 << 2 << u"1"_s << u"13"_s << QString();
    QTest::newRow("yearly day 0") << 2024 << 2 << u"0"_s << u"5"_s << QString();
    QTest::newRow("yearly unreadable day") << 2024 << 2 << u"x1"_s << u"5"_s << QString();
    QTest::newRow("yearly empty month") << 2024 << 2 << u"1"_s << QString() << QString();

    // Kind 3 counts evFrom in signed days from Easter Sunday and ignores the year's end. Easter
    // 2024 is 31 March, so -2 gives 29 March, 39 gives 9 May and 300 gives 25 January 2025.
    QTest::newRow("Easter -2, Good Friday") << 2024 << 3 << u"-2"_s << QString() << u"20240329"_s;
    QTest::newRow("Easter 0") << 2024 << 3 << u"0"_s << QString() << u"20240331"_s;
    QTest::newRow("Easter 39, Ascension") << 2024 << 3 << u"39"_s << QString() << u"20240509"_s;
    QTest::newRow("Easter 50, Whit Monday") << 2024 << 3 << u"50"_s << QString() << u"20240520"_s;
    QTest::newRow("Easter -46, Ash Wednesday") << 2024 << 3 << u"-46"_s << QString() << u"20240214"_s;
    QTest::newRow("Easter 300, next year") << 2024 << 3 << u"300"_s << QString() << u"20250125"_s;
    QTest::newRow("Easter offset unreadable") << 2024 << 3 << u"abc"_s << QString() << QString();
    // The offset itself is a readable number here and in the next row; it is the resulting day
    // that lies outside the years a key can hold.
    QTest::newRow("Easter offset past year 1") << 1 << 3 << u"-999999"_s << QString() << QString();
    QTest::newRow("Easter offset of 32 bits") << 2024 << 3 << u"2147483647"_s << QString() << QString();

    // Kind 4 counts evFrom backwards from the last Sunday on or before 24 December. In 2024 that
    // is 22 December, so 2 gives the 20th and 32 gives 20 November. 0 and 1 both mean the Sunday
    // itself.
    QTest::newRow("Advent 0, 2023: 24 Dec is Sunday") << 2023 << 4 << u"0"_s << QString() << u"20231224"_s;
    QTest::newRow("Advent 0, 2024") << 2024 << 4 << u"0"_s << QString() << u"20241222"_s;
    QTest::newRow("Advent 0, 2025") << 2025 << 4 << u"0"_s << QString() << u"20251221"_s;
    QTest::newRow("Advent 1 is the Sunday too") << 2024 << 4 << u"1"_s << QString() << u"20241222"_s;
    QTest::newRow("Advent 2") << 2024 << 4 << u"2"_s << QString() << u"20241220"_s;
    QTest::newRow("Advent 21, first Advent") << 2024 << 4 << u"21"_s << QString() << u"20241201"_s;
    QTest::newRow("Advent 28") << 2024 << 4 << u"28"_s << QString() << u"20241124"_s;
    QTest::newRow("Advent 32, Day of Prayer") << 2024 << 4 << u"32"_s << QString() << u"20241120"_s;
    QTest::newRow("Advent 28, 2023") << 2023 << 4 << u"28"_s << QString() << u"20231126"_s;
    QTest::newRow("Advent 32, 2023") << 2023 << 4 << u"32"_s << QString() << u"20231122"_s;
    QTest::newRow("Advent blanks around digits") << 2024 << 4 << u" 32"_s << QString() << u"20241120"_s;
    QTest::newRow("Advent 999, previous year") << 2024 << 4 << u"999"_s << QString() << u"20220329"_s;
    QTest::newRow("Advent unreadable") << 2024 << 4 << u"3 2"_s << QString() << QString();

    // Kind 5 packs three pairs of digits into evFrom: weekday with 00 for Sunday, occurrence,
    // month. "000205" is the second Sunday of May. An occurrence of 05 or more means the last one:
    // May 2024 has only four Mondays, and "010505" gives the fourth, 27 May.
    QTest::newRow("2nd Sunday of May") << 2024 << 5 << u"000205"_s << QString() << u"20240512"_s;
    QTest::newRow("last Monday of May") << 2024 << 5 << u"010505"_s << QString() << u"20240527"_s;
    QTest::newRow("4th Thursday of Nov") << 2024 << 5 << u"040411"_s << QString() << u"20241128"_s;
    QTest::newRow("3rd Monday of Jan 2024") << 2024 << 5 << u"010301"_s << QString() << u"20240115"_s;
    QTest::newRow("last Thursday of Feb 2024 is 29th") << 2024 << 5 << u"040502"_s << QString() << u"20240229"_s;
    QTest::newRow("1st Sunday of Jan 2023 is 1st") << 2023 << 5 << u"000101"_s << QString() << u"20230101"_s;
    QTest::newRow("last Sunday of March 2024") << 2024 << 5 << u"000503"_s << QString() << u"20240331"_s;
    QTest::newRow("occurrence 09 means last") << 2024 << 5 << u"000903"_s << QString() << u"20240331"_s;
    // Sunday is 00 only; 07 is not read as a second name for it.
    QTest::newRow("weekday 07") << 2024 << 5 << u"070105"_s << QString() << QString();
    QTest::newRow("occurrence 00") << 2024 << 5 << u"010005"_s << QString() << QString();
    QTest::newRow("month 00") << 2024 << 5 << u"010100"_s << QString() << QString();
    QTest::newRow("month 13") << 2024 << 5 << u"010113"_s << QString() << QString();
    QTest::newRow("code too short") << 2024 << 5 << u"0102"_s << QString() << QString();
    QTest::newRow("code unreadable") << 2024 << 5 << u"0a0105"_s << QString() << QString();

    QTest::newRow("unknown kind 0") << 2024 << 0 << u"1"_s << u"1"_s << QString();
    QTest::newRow("unknown kind 6") << 2024 << 6 << u"1"_s << u"1"_s << QString();
    QTest::newRow("year 0") << 0 << 2 << u"1"_s << u"1"_s << QString();
    QTest::newRow("year 12345") << 12345 << 5 << u"000205"_s << QString() << QString();
}

void TestEventDates::eventDate()
{
    QFETCH(int, year);
    QFETCH(int, etNo);
    QFETCH(QString, evFrom);
    QFETCH(QString, evTo);
    QFETCH(QString, key);
    // CalcEaster runs for every row, also for kinds that do not need it and for the years 0 and
    // 12345, so it has to return for those as well. value_or turns a missing date into the empty
    // key of the table.
    QCOMPARE(CalcEventDate(year, etNo, evFrom, evTo, CalcEaster(year)).value_or(QString()), key);
}

void TestEventDates::storedNumbers_data()
{
    QTest::addColumn<QString>("text");
    // The lengths matter: any nine digits fit an int, ten may not. 2147483647 is the largest that
    // does and 2147483648 must be refused. The other texts cover blanks, signs, leading zeros and
    // digits outside ASCII.
    for (const char16_t *text : {u"7", u"007", u"0", u"123456789", u"000000012", u"1234567890", u"2147483647",
                                 u"2147483648", u" 12 ", u"-5", u"+5", u"", u" ", u"1a", u"a1", u"1 2", u"12.0",
                                 u"\u0661\u0662", u"\uff11"})
        QTest::newRow(QStringView(text).toUtf8().constData()) << QStringView(text).toString();
}

// A stored number (a day, month, offset) reads as the trimmed text does with toInt, whether it is
// plain digits (read directly) or not.
void TestEventDates::storedNumbers()
{
    QFETCH(QString, text);
    bool ok = false;
    const int expected = text.trimmed().toInt(&ok, 10);
    // No row reads as -999, so finding it afterwards shows that a failed read leaves the caller's
    // variable untouched.
    int value = -999;
    QCOMPARE(TryStrToInt(text, value), ok);
    QCOMPARE(value, ok ? expected : -999);
}

TURNOLUX_TEST_APPLESS_MAIN(TestEventDates)
} // namespace tst_eventdates
#include "tst_eventdates.moc"
