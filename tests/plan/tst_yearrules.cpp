// The year's rules from plain rows, without a database: the year index (entry text, order,
// binary search, what is left out), the computation of the year day by day and the statistics
// counted from it.
#include "Errors.h"
#include "Statistics.h"
#include "YearDays.h"
#include "YearIndex.h"

#include <QCollator>
#include <QTest>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const QLocale German(QLocale::German, QLocale::Germany);

QCollator CollatorOf(const QLocale &locale)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Groups 2 (work-free), 5 and 7 (not work-free).
const QHash<int, GroupLook> Groups{{2, {0, true}}, {5, {5, false}}, {7, {7, false}}};

EventRow Event(const QString &name, int etNo, int egNo, const QString &from, const QString &to = QString(), int eaNo = 1)
{
    EventRow row;
    row.Ev_name = name;
    row.Et_no = etNo;
    row.Ea_no = eaNo;
    row.Eg_no = egNo;
    row.Ev_from = from;
    row.Ev_to = to;
    return row;
}

// One-off day events "yyyymmdd/group/name".
QList<EventRow> OneOffs(const QStringList &forms)
{
    QList<EventRow> rows;
    for (const QString &form : forms) {
        const QStringList parts = form.split(u'/');
        rows << Event(parts.at(2), 1, parts.at(1).toInt(), parts.at(0));
    }
    return rows;
}

YearIndex Index(int year, const QList<EventRow> &rows, const QLocale &locale = German)
{
    return MakeYearIndex(year, rows, Groups, CollatorOf(locale));
}

void VerifySortedAndParallel(const YearIndex &index)
{
    QCOMPARE(index.DayKeys.size(), index.DayEntries.size());
    for (qsizetype i = 0; i < index.DayKeys.size(); ++i) {
        QCOMPARE(index.DayEntries.at(i).left(8), index.DayKeys.at(i));
        if (i > 0)
            QVERIFY(index.DayEntries.at(i - 1).toLower() < index.DayEntries.at(i).toLower());
    }
}

QString Entry(const YearIndex &index, const QString &day)
{
    return FindDayEntry(index.DayKeys, index.DayEntries, day, CollatorOf(German));
}

// A pattern "F S N -" with "-" free.
ShiftPattern FourDayPattern()
{
    return {{u"F"_s, u"S"_s, u"N"_s, u"-"_s}, {u"false"_s, u"false"_s, u"false"_s, u"true"_s}};
}

} // namespace

class TestYearRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entryText();
    void probes_data();
    void probes();
    void leftOut();
    void yearBoundaries();
    void yearOutsideCalendar();
    void oddOneOffDatesLeftOut_data();
    void oddOneOffDatesLeftOut();
    void sortsLikeTheCollator_data();
    void sortsLikeTheCollator();
    void yearDayByDay();
    void crewsWithoutShifts();
    void statistics();
};

void TestYearRules::entryText()
{
    const YearIndex index = Index(2024, {Event(u"Sommerfest"_s, 2, 7, u"1"_s, u"7"_s), Event(u"Karfreitag"_s, 3, 2, u"-2"_s)});
    QCOMPARE(index.DayEntries, (QStringList{u"2024032910002Karfreitag"_s, u"2024070100007Sommerfest"_s}));
    QCOMPARE(index.DayKeys, (QStringList{u"20240329"_s, u"20240701"_s}));
    QCOMPARE(index.Easter.Day, short(31));
    QCOMPARE(index.Easter.Month, short(3));
    QCOMPARE(Entry(index, u"20240701"_s), u"2024070100007Sommerfest"_s);
    QCOMPARE(Entry(index, u"20240702"_s), QString());
}

// Which of a day's events the binary search gives depends on where the day's block lies.
void TestYearRules::probes_data()
{
    QTest::addColumn<QStringList>("events"); // one-off dates "yyyymmdd/group/name"
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("entry");

    QTest::newRow("two on one day: not work-free group 5 before work-free group 2")
        << QStringList{u"20240301/2/Frei"_s, u"20240301/5/Fest"_s} << u"20240301"_s << u"2024030100005Fest"_s;
    QTest::newRow("two of one group: Anton before berta, case ignored")
        << QStringList{u"20240301/5/berta"_s, u"20240301/5/Anton"_s} << u"20240301"_s << u"2024030100005Anton"_s;
    QTest::newRow("three, last two share a day: first probe hits its first")
        << QStringList{u"20240101/5/Erster"_s, u"20240301/5/Beta"_s, u"20240301/5/alpha"_s}
        << u"20240301"_s << u"2024030100005alpha"_s;
    QTest::newRow("four, last two share a day: probes 1 then 2")
        << QStringList{u"20240101/5/Erster"_s, u"20240201/5/Zweiter"_s, u"20240301/5/Beta"_s, u"20240301/5/Alpha"_s}
        << u"20240301"_s << u"2024030100005Alpha"_s;
    QTest::newRow("five, positions 1 to 3 share a day: the second of them")
        << QStringList{u"20240101/5/Erster"_s, u"20240301/5/Gamma"_s, u"20240301/5/Alpha"_s,
                       u"20240301/5/Beta"_s, u"20240401/5/Letzter"_s}
        << u"20240301"_s << u"2024030100005Beta"_s;
    QTest::newRow("five, first of them at position 0")
        << QStringList{u"20240101/5/Erster"_s, u"20240301/5/Gamma"_s, u"20240301/5/Alpha"_s,
                       u"20240301/5/Beta"_s, u"20240401/5/Letzter"_s}
        << u"20240101"_s << u"2024010100005Erster"_s;
    QTest::newRow("day between two entries")
        << QStringList{u"20240101/5/Erster"_s, u"20240401/5/Letzter"_s} << u"20240301"_s << QString();
}

void TestYearRules::probes()
{
    QFETCH(QStringList, events);
    QFETCH(QString, day);
    QFETCH(QString, entry);
    const YearIndex index = Index(2024, OneOffs(events));
    QCOMPARE(index.DayKeys.size(), events.size());
    VerifySortedAndParallel(index);
    QCOMPARE(Entry(index, day), entry);
}

// Periods, unknown kinds, days the year lacks, unreadable numbers and groups beyond the entry's
// four digits have no entry; a group that is gone is not work-free.
void TestYearRules::leftOut()
{
    const YearIndex index = Index(2023, {
        Event(u"Gut Mai"_s, 2, 5, u"1"_s, u"5"_s),
        Event(u"Zeitraum"_s, 2, 5, u"20230601"_s, u"20230602"_s, 2),
        Event(u"Unbekannte Art 9"_s, 9, 5, u"5"_s, u"5"_s),
        Event(u"29. Februar"_s, 2, 5, u"29"_s, u"2"_s),
        Event(u"Wochentag 07"_s, 5, 5, u"070105"_s),
        Event(u"Monat 13"_s, 2, 5, u"1"_s, u"13"_s),
        Event(u"Unlesbar"_s, 3, 5, u"x"_s),
        Event(u"Gruppe -7"_s, 2, -7, u"8"_s, u"5"_s),
        Event(u"Gruppe 10000"_s, 2, 10000, u"9"_s, u"5"_s),
        Event(u"Nie da"_s, 2, 42, u"6"_s, u"1"_s),
    });
    QCOMPARE(index.DayEntries, (QStringList{u"2023010600042Nie da"_s, u"2023050100005Gut Mai"_s}));
    QCOMPARE(Index(2024, {Event(u"29. Februar"_s, 2, 5, u"29"_s, u"2"_s)}).DayEntries,
             QStringList{u"202402290000529. Februar"_s});
}

void TestYearRules::yearBoundaries()
{
    const QList<EventRow> rows{
        Event(u"Einmal 2025"_s, 1, 5, u"20250315"_s),
        Event(u"Ostern plus 300"_s, 3, 5, u"300"_s),   // 25 Jan 2025 from 2024, in 2026 from 2025
        Event(u"Advent minus 360"_s, 4, 5, u"360"_s), // reaches back into the year before
    };
    QVERIFY(Index(2024, rows).DayKeys.isEmpty());
    QCOMPARE(Index(2025, rows).DayEntries, QStringList{u"2025031500005Einmal 2025"_s});
}

void TestYearRules::yearOutsideCalendar()
{
    for (int year : {0, -1, 10000, 12345})
        QVERIFY_THROWS_EXCEPTION(TlError, Index(year, {}));
    QCOMPARE(Index(1, {Event(u"Neujahr"_s, 2, 2, u"1"_s, u"1"_s)}).DayEntries, QStringList{u"0001010110002Neujahr"_s});
    QCOMPARE(Index(9999, {Event(u"Silvester"_s, 2, 5, u"31"_s, u"12"_s)}).DayKeys, QStringList{u"99991231"_s});
}

void TestYearRules::oddOneOffDatesLeftOut_data()
{
    QTest::addColumn<QString>("from");
    QTest::newRow("six digits") << u"202403"_s;
    QTest::newRow("seven digits") << u"2024035"_s;
    QTest::newRow("trailing blank") << u"20240305 "_s;
    QTest::newRow("leading blank") << u" 20240305"_s;
    QTest::newRow("with dashes") << u"2024-03-05"_s;
    QTest::newRow("30 February") << u"20240230"_s;
    QTest::newRow("month 13") << u"20241305"_s;
    QTest::newRow("letters") << u"2024O3O5"_s;
    QTest::newRow("full-width digits") << u"２０２４０３０５"_s;
}

// A one-off date that is not exactly eight digits of a real date is no date: it stays out of the
// index, and the days around it keep their own events.
void TestYearRules::oddOneOffDatesLeftOut()
{
    QFETCH(QString, from);
    const YearIndex index = Index(2024, {Event(u"Vorher"_s, 1, 5, u"20240301"_s), Event(u"Gut"_s, 1, 5, u"20240305"_s),
                                         Event(u"Schief"_s, 1, 7, from), Event(u"Nachher"_s, 1, 5, u"20240310"_s)});
    VerifySortedAndParallel(index);
    QCOMPARE(index.DayKeys, (QStringList{u"20240301"_s, u"20240305"_s, u"20240310"_s}));
    QCOMPARE(Entry(index, u"20240305"_s), u"2024030500005Gut"_s);
}

void TestYearRules::sortsLikeTheCollator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("German") << German;
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("Swedish") << QLocale(QLocale::Swedish, QLocale::Sweden);
    QTest::newRow("Turkish") << QLocale(QLocale::Turkish, QLocale::Turkey);
}

// The entries come out in the order the locale's collator (ignoring case) gives them, for a day
// with a few events and for one with many (sorted by keys), in one group and across groups.
void TestYearRules::sortsLikeTheCollator()
{
    QFETCH(QLocale, locale);
    const QStringList stems{u"Äpfel"_s, u"apfel"_s, u"Zebra"_s, u"öl"_s, u"Ol"_s, u"Ørsted"_s, u"ıslak"_s,
                            u"Islak"_s, u"çay"_s, u"Cay"_s, u"éclair"_s, u"Eclair 2"_s, u"Ångström"_s, u"zz"_s};
    QList<EventRow> rows;
    int number = 0;
    for (const QString &stem : stems) {
        for (int copy = 0; copy < 3; ++copy) {
            ++number;
            rows << Event(stem + QString::number(number), 1, copy == 2 ? 2 : 5,
                          number % 5 == 0 ? u"20260301"_s : u"20260310"_s); // a short and a long day
        }
    }
    const YearIndex index = Index(2026, rows, locale);
    const QCollator collator = CollatorOf(locale);
    QStringList expected = index.DayEntries;
    std::sort(expected.begin(), expected.end(), [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    QCOMPARE(index.DayEntries.size(), rows.size());
    QCOMPARE(index.DayEntries, expected);
}

// Every day of the year once, with its events (work-free when one is), the periods covering it
// and each crew's shift from its start date on.
void TestYearRules::yearDayByDay()
{
    YearInputs inputs;
    inputs.Year = 2024;
    inputs.DayEntries = Index(2024, {Event(u"Karfreitag"_s, 3, 2, u"-2"_s), Event(u"Fest"_s, 1, 5, u"20240329"_s),
                                     Event(u"Sommerfest"_s, 2, 7, u"1"_s, u"7"_s)})
                            .DayEntries;
    inputs.Periods = {{u"Urlaub"_s, u"20231220"_s, u"20240103"_s}, {u"Kur"_s, u"20240102"_s, u"20240110"_s}};
    inputs.Pattern = FourDayPattern();
    inputs.CrewStarts = {QDate(2024, 1, 1), QDate(2023, 12, 31)};
    const YearDays days = ComputeYear(inputs);

    QCOMPARE(days.Year, 2024);
    QCOMPARE(days.Crews, 2);
    QCOMPARE(days.Days.size(), 366);
    QCOMPARE(days.Days.last().DateKey, u"20241231"_s);

    const YearDay &goodFriday = days.Days.at(QDate(2024, 3, 29).dayOfYear() - 1);
    QCOMPARE(goodFriday.Events, (QStringList{u"Fest"_s, u"Karfreitag"_s}));
    QVERIFY(goodFriday.WorkFree);
    const YearDay &summer = days.Days.at(QDate(2024, 7, 1).dayOfYear() - 1);
    QCOMPARE(summer.Events, QStringList{u"Sommerfest"_s});
    QVERIFY(!summer.WorkFree);

    QCOMPARE(days.Days.at(1).Periods, (QStringList{u"Urlaub"_s, u"Kur"_s}));
    QCOMPARE(days.Days.at(3).Periods, QStringList{u"Kur"_s});
    QVERIFY(days.Days.at(10).Periods.isEmpty());

    // 1 January: crew 1 starts (F); crew 2 started the day before (S). 4 January: crew 1 free.
    QCOMPARE(days.Days.at(0).Crews.at(0).Code, u"F"_s);
    QCOMPARE(days.Days.at(0).Crews.at(1).Code, u"S"_s);
    QCOMPARE(days.Days.at(3).Crews.at(0).Code, u"-"_s);
    QCOMPARE(days.Days.at(3).Crews.at(0).Entry, 3);
    QVERIFY(!days.Days.at(3).Crews.at(0).Working);
    QVERIFY(days.Days.at(3).Crews.at(1).Working);
}

// A crew whose start date cannot be read, and every crew of an empty pattern, has no shifts;
// at most eight crews are computed.
void TestYearRules::crewsWithoutShifts()
{
    std::array<QString, 8> keys;
    keys.fill(u"20240101"_s);
    keys[1] = u"2024x101"_s;
    QList<QDate> starts = CrewStartsOf(keys, 3);
    QCOMPARE(starts.size(), 3);
    QVERIFY(!starts.at(1).isValid());
    QCOMPARE(CrewStartsOf(keys, 12).size(), 8);
    QCOMPARE(CrewStartsOf(keys, -1).size(), 0);

    YearInputs inputs;
    inputs.Year = 2025;
    inputs.Pattern = FourDayPattern();
    inputs.CrewStarts = starts;
    YearDays days = ComputeYear(inputs);
    QCOMPARE(days.Days.at(0).Crews.at(1).Code, QString());
    QCOMPARE(days.Days.at(0).Crews.at(1).Entry, -1);
    QVERIFY(!days.Days.at(0).Crews.at(1).Working);

    inputs.Pattern = {};
    days = ComputeYear(inputs);
    QCOMPARE(days.Days.at(0).Crews.at(0).Code, QString());
    QVERIFY(!days.Days.at(0).Crews.at(0).Working);
}

// January 2024 for one crew starting on 1 January with "F S N -": 24 working days, 8 of each
// working kind, 7 free; Saturdays and Sundays worked, and free weekends by the Saturday's month.
void TestYearRules::statistics()
{
    YearInputs inputs;
    inputs.Year = 2024;
    inputs.DayEntries = Index(2024, {Event(u"Neujahr"_s, 2, 2, u"1"_s, u"1"_s)}).DayEntries;
    inputs.Pattern = FourDayPattern();
    inputs.CrewStarts = {QDate(2024, 1, 1)};
    const auto row = [](int saNo, const QString &code, const QString &name, bool free) {
        SchichtRow r;
        r.Sa_no = saNo;
        r.Sa_kz = code;
        r.Ss_name = name;
        r.Sa_frei = free;
        return r;
    };
    const YearStatistics stats = ComputeStatistics(
        ComputeYear(inputs), {row(1, u"F"_s, u"Früh"_s, false), row(2, u"S"_s, u"Spät"_s, false),
                              row(3, u"N"_s, u"Nacht"_s, false), row(4, u"-"_s, u"Frei"_s, true)});
    QCOMPARE(stats.Kinds.size(), 4);
    const CrewFigures &january = stats.Crews.at(0).at(1);
    QCOMPARE(january.WorkingDays, 24);
    QCOMPARE(january.PerKind, (QList<int>{8, 8, 8, 7}));
    QCOMPARE(january.WorkFreeDays, 1); // Neujahr, an early shift
    // Saturdays 6, 13, 20, 27 are entries 1, 0, 3, 2; Sundays 7, 14, 21, 28 are 2, 1, 0, 3.
    QCOMPARE(january.Saturdays, 3);
    QCOMPARE(january.Sundays, 3);
    QCOMPARE(january.FreeWeekends, 0);
    int year = 0;
    for (int month = 1; month <= 12; ++month)
        year += stats.Crews.at(0).at(month).WorkingDays;
    QCOMPARE(stats.Crews.at(0).at(0).WorkingDays, year);
}

QTEST_GUILESS_MAIN(TestYearRules)
#include "tst_yearrules.moc"
