// The year's rules from plain rows, without a database: the year index (entry text, order,
// binary search, what is left out), the computation of the year day by day and the statistics
// counted from it.
#include "TestMain.h"
#include "DayChanges.h"
#include "DateKeys.h"
#include "DayDetails.h"
#include "Errors.h"
#include "KeptYears.h"
#include "ShiftTimes.h"
#include "Statistics.h"
#include "YearDays.h"
#include "YearIndex.h"

#include <QCollator>
#include <QTest>
#include <algorithm>

// Its own namespace: the folder's test files are compiled together.
namespace tst_yearrules {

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

// Early 06-14, late 14-22, night 22-06 with a 30-minute break; the day off has no times.
QList<ShiftKindRow> FourKinds()
{
    return {{1, u"F"_s, u"Früh"_s, false, ParseShiftTimes(u"06:00-14:00"_s)},
            {2, u"S"_s, u"Spät"_s, false, ParseShiftTimes(u"14:00-22:00"_s)},
            {3, u"N"_s, u"Nacht"_s, false, ParseShiftTimes(u"22:00-06:00,30"_s)},
            {4, u"-"_s, u"Frei"_s, true, {}}};
}

QList<ShiftTimes> FourEntryTimes()
{
    QList<ShiftTimes> times;
    for (const ShiftKindRow &kind : FourKinds())
        times << kind.Times;
    return times;
}

QList<ChangeReasonRow> ShippedReasons()
{
    return {{1, u"Urlaub"_s, u"Vacation"_s, u"U"_s, true}, {2, u"Krank"_s, u"Sick"_s, u"K"_s, true},
            {3, u"Tausch"_s, u"Swap"_s, u"T"_s, false}, {4, u"Zusatzschicht"_s, u"Extra shift"_s, u"Z"_s, false},
            {5, u"Frei"_s, u"Day off"_s, u"F"_s, true}};
}

// The shipped reasons with their hours credit, and two of the user's own.
QList<ChangeReasonRow> AllReasons()
{
    return {{1, u"Urlaub"_s, u"Vacation"_s, u"U"_s, true, HoursCredit::Planned},
            {2, u"Krank"_s, u"Sick"_s, u"K"_s, true, HoursCredit::Planned},
            {3, u"Tausch"_s, u"Swap"_s, u"T"_s, false},
            {4, u"Zusatzschicht"_s, u"Extra shift"_s, u"Z"_s, false},
            {5, u"Frei"_s, u"Day off"_s, u"F"_s, true},
            {6, u"Freizeitausgleich"_s, u"Time off in lieu"_s, u"A"_s, true},
            {7, u"Schulung"_s, u"Training"_s, u"S"_s, true, HoursCredit::Worked},
            {8, u"Dienstreise"_s, u"Business trip"_s, u"D"_s, true, HoursCredit::Worked},
            {9, u"Kind krank"_s, u"Child sick"_s, u"C"_s, true},
            {10, u"Sonstiges"_s, u"Other"_s, u"O"_s, false},
            {1000, u"Bereitschaft"_s, u"Bereitschaft"_s, u"B"_s, false},
            {1001, u"Kur"_s, u"Kur"_s, u"K"_s, true, HoursCredit::Planned}};
}

// Monday to Friday early shifts, 06:00-14:00, the weekend free; crew 1 starts on Monday 1 March 2027.
YearInputs WeekdayYear(const QList<DayChangeRow> &changes)
{
    YearInputs inputs;
    inputs.Year = 2027;
    inputs.Pattern = {{u"F"_s, u"F"_s, u"F"_s, u"F"_s, u"F"_s, u"-"_s, u"-"_s},
                      {u"false"_s, u"false"_s, u"false"_s, u"false"_s, u"false"_s, u"true"_s, u"true"_s}};
    inputs.CrewStarts = {QDate(2027, 3, 1)};
    inputs.Kinds = FourKinds();
    inputs.EntryTimes = QList<ShiftTimes>(5, FourKinds().at(0).Times) + QList<ShiftTimes>(2, ShiftTimes{});
    inputs.Reasons = AllReasons();
    inputs.Changes = changes;
    return inputs;
}

QList<SchichtRow> WeekdayRows()
{
    QList<SchichtRow> rows;
    for (int i = 0; i < 7; ++i) {
        SchichtRow row;
        row.Sa_no = i < 5 ? 1 : 4;
        row.Sa_kz = i < 5 ? u"F"_s : u"-"_s;
        row.Ss_name = i < 5 ? u"Früh"_s : u"Frei"_s;
        row.Sa_frei = i >= 5;
        rows << row;
    }
    return rows;
}

QList<SchichtRow> FourRows()
{
    QList<SchichtRow> rows;
    for (const ShiftKindRow &kind : FourKinds()) {
        SchichtRow row;
        row.Sa_no = kind.Sa_no;
        row.Sa_kz = kind.Sa_kz;
        row.Ss_name = kind.Sa_name;
        row.Sa_frei = kind.Sa_frei;
        rows << row;
    }
    return rows;
}

} // namespace

class TestYearRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entryText();
    void dayKeys_data();
    void dayKeys();
    void probes_data();
    void probes();
    void leftOut();
    void yearBoundaries();
    void yearOutsideCalendar();
    void oddOneOffDatesLeftOut_data();
    void oddOneOffDatesLeftOut();
    void sortsLikeTheCollator_data();
    void sortsLikeTheCollator();
    void keptTableGivesTheSameIndex_data();
    void keptTableGivesTheSameIndex();
    void compactEntriesAreTheIndexs_data();
    void compactEntriesAreTheIndexs();
    void yearDayByDay();
    void keptYearsDropAnIndexWithItsDays();
    void crewsWithoutShifts();
    void statistics();
    void dayChanges_data();
    void dayChanges();
    void changeRefusals_data();
    void changeRefusals();
    void changeNames();
    void reasonFitsKind_data();
    void reasonFitsKind();
    void replacedChanges();
    void absenceCounting_data();
    void absenceCounting();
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

void TestYearRules::dayKeys_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("key");
    QTest::newRow("first day") << QDate(1, 1, 1) << u"00010101"_s;
    QTest::newRow("leap day") << QDate(2024, 2, 29) << u"20240229"_s;
    QTest::newRow("three-digit year") << QDate(987, 10, 9) << u"09871009"_s;
    QTest::newRow("last day") << QDate(9999, 12, 31) << u"99991231"_s;
    QTest::newRow("beyond the years") << QDate(10000, 1, 1) << u"100000101"_s;
}

// The key of a day: year, month and day in eight digits.
void TestYearRules::dayKeys()
{
    QFETCH(QDate, date);
    QFETCH(QString, key);
    QCOMPARE(DayKeyOf(date), key);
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
    QTest::newRow("C") << QLocale::c(); // Qt's sort key there keeps the case
}

// The entries come out in the order the locale's collator (ignoring case) gives them, for a day
// with a few events and for one with many (sorted by keys), in one group and across groups.
void TestYearRules::sortsLikeTheCollator()
{
    QFETCH(QLocale, locale);
    // Beside letters of several alphabets: names sharing a long start in different case, letters
    // beyond the basic plane in both cases (U+10400, U+10428), and a lone half of a surrogate pair.
    const QStringList stems{u"Äpfel"_s, u"apfel"_s, u"Zebra"_s, u"öl"_s, u"Ol"_s, u"Ørsted"_s, u"ıslak"_s,
                            u"Islak"_s, u"çay"_s, u"Cay"_s, u"éclair"_s, u"Eclair 2"_s, u"Ångström"_s, u"zz"_s,
                            u"Ereignis 0000"_s, u"EREIGNIS 000"_s, u"ereignis 00"_s, u"\U00010400y"_s,
                            u"\U00010428x"_s, u"\U00010400"_s, QString(QChar(0xd801)) + u"a"_s};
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

void TestYearRules::keptTableGivesTheSameIndex_data()
{
    sortsLikeTheCollator_data();
}

// The day events kept between year switches give, year after year, the index made from the rows:
// the same entries in the same order, for names that sort differently by locale, for every kind
// of timing across the year's ends, and for rows that have no place in any year.
void TestYearRules::keptTableGivesTheSameIndex()
{
    QFETCH(QLocale, locale);
    const QStringList stems{u"Äpfel"_s, u"apfel"_s, u"Zebra"_s, u"öl"_s, u"Ol"_s, u"Ørsted"_s, u"ıslak"_s,
                            u"Islak"_s, u"çay"_s, u"Cay"_s, u"éclair"_s, u"Eclair 2"_s, u"Ångström"_s, u"zz"_s};
    const QList<std::pair<int, QStringList>> timings{
        {1, {u"20240310"_s}}, {1, {u"20250310"_s}}, {1, {u"20240230"_s}}, {1, {u"2024-03-05"_s}},
        {1, {u"2024031"_s}}, {1, {u"202403101"_s}}, {1, {u"00000310"_s}}, {2, {u"10"_s, u"3"_s}},
        {2, {u"29"_s, u"2"_s}}, {2, {u"31"_s, u"4"_s}}, {2, {u" 1"_s, u"12"_s}}, {2, {u"x"_s, u"1"_s}},
        {3, {u"-2"_s}}, {3, {u"300"_s}}, {3, {u"-120"_s}}, {3, {u"2147483647"_s}}, {4, {u"0"_s}},
        {4, {u"32"_s}}, {4, {u"400"_s}}, {4, {u"-9"_s}}, {5, {u"000205"_s}}, {5, {u"010512"_s}},
        {5, {u"040502"_s}}, {5, {u"070105"_s}}, {5, {u"0102"_s}}, {0, {u"1"_s, u"1"_s}}, {9, {u"1"_s, u"1"_s}}};
    QList<EventRow> rows;
    int number = 0;
    for (const QString &stem : stems)
        for (const auto &[kind, texts] : timings) {
            ++number;
            const int group = QList<int>{2, 5, 7, 0, 10000, -1}.at(number % 6);
            const int eaNo = number % 11 == 0 ? 2 : number % 3; // a period now and then, Ea_no 0 and 1
            rows << Event(stem + QString::number(number), kind, group, texts.value(0), texts.value(1), eaNo);
        }
    const QCollator collator = CollatorOf(locale);
    DayEventTable table;
    for (const EventRow &row : std::as_const(rows))
        table.Add(row.Ea_no, row.Et_no, row.Eg_no, row.Ev_from, row.Ev_to, row.Ev_name);
    QVERIFY(table.size() < rows.size());
    for (const int year : {2024, 2023, 2025, 1, 9999}) {
        const YearIndex fromRows = MakeYearIndex(year, rows, Groups, collator);
        const YearIndex kept = table.IndexOf(year, Groups, collator);
        QVERIFY(!fromRows.DayEntries.isEmpty());
        QCOMPARE(kept.DayEntries, fromRows.DayEntries);
        QCOMPARE(kept.DayKeys, fromRows.DayKeys);
        QCOMPARE(kept.Year, year);
        QCOMPARE(kept.Easter.Day, fromRows.Easter.Day);
        QCOMPARE(kept.Easter.Month, fromRows.Easter.Month);
    }
    QVERIFY_THROWS_EXCEPTION(TlError, table.IndexOf(0, Groups, collator));
}

void TestYearRules::compactEntriesAreTheIndexs_data()
{
    sortsLikeTheCollator_data();
}

// The entries kept compactly for a computation are the index's own, one by one (date, flag,
// name and text), and a year computed from them has every day's events and work-free flag as
// from the index's list: several events a day, work-free and other groups, names sorting
// differently by locale.
void TestYearRules::compactEntriesAreTheIndexs()
{
    QFETCH(QLocale, locale);
    const QStringList stems{u"Äpfel"_s, u"apfel"_s, u"Zebra"_s, u"öl"_s, u"Ol"_s, u"Ørsted"_s, u"ıslak"_s,
                            u"Islak"_s, u"çay"_s, u"Cay"_s, u"\U00010428x"_s};
    QList<EventRow> rows;
    int number = 0;
    for (const QString &stem : stems)
        for (const int group : {2, 5, 7}) {
            ++number;
            rows << Event(stem + QString::number(number), 2, group, QString::number(number % 3 + 1), u"3"_s)
                 << Event(stem + u" Ostern"_s + QString::number(number), 3, group, QString::number(number % 2))
                 << Event(stem + u" Tag"_s + QString::number(number), 1, group, u"20240301"_s);
        }
    const QCollator collator = CollatorOf(locale);
    const auto fill = [&](YearIndexBuilder &builder) {
        for (const EventRow &row : std::as_const(rows))
            if (const auto date = builder.DateOf(row.Ea_no, row.Et_no, row.Eg_no, row.Ev_from, row.Ev_to))
                builder.Add(*date, row.Eg_no, row.Ev_name);
    };
    YearIndexBuilder forIndex(2024, Groups, collator);
    fill(forIndex);
    const YearIndex index = std::move(forIndex).Finish();
    YearIndexBuilder forEntries(2024, Groups, collator);
    fill(forEntries);
    const DayEntryList compact = std::move(forEntries).FinishEntries();

    QCOMPARE(compact.size(), rows.size());
    QCOMPARE(compact.toList(), index.DayEntries);
    const DayEntryList listed(index.DayEntries);
    for (qsizetype i = 0; i < compact.size(); ++i) {
        QCOMPARE(compact.DateAt(i), index.DayEntries.at(i).left(8).toInt());
        QCOMPARE(listed.DateAt(i), compact.DateAt(i));
        QCOMPARE(compact.FreeAt(i), index.DayEntries.at(i).at(8) == u'1');
        QCOMPARE(listed.FreeAt(i), compact.FreeAt(i));
        QCOMPARE(compact.NameAt(i), QStringView(index.DayEntries.at(i)).mid(13));
        QCOMPARE(compact.At(i), index.DayEntries.at(i));
    }

    YearInputs inputs;
    inputs.Year = 2024;
    inputs.DayEntries = compact;
    const YearDays fromCompact = ComputeYear(inputs);
    inputs.DayEntries = index.DayEntries;
    const YearDays fromList = ComputeYear(inputs);
    int eventDays = 0;
    for (qsizetype d = 0; d < fromList.Days.size(); ++d) {
        const YearDay &a = fromCompact.Days.at(d);
        const YearDay &b = fromList.Days.at(d);
        QCOMPARE(a.Entries.toList(), b.Entries.toList());
        QCOMPARE(a.JoinedEvents(u"; "), b.JoinedEvents(u"; "));
        QCOMPARE(a.Events(), b.Events());
        QCOMPARE(a.WorkFree, b.WorkFree);
        eventDays += b.Entries.isEmpty() ? 0 : 1;
    }
    QCOMPARE(eventDays, 5); // 1, 2, 3 March; Easter Sunday and Monday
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
    QCOMPARE(goodFriday.Entries.toList(), (QStringList{u"2024032900005Fest"_s, u"2024032910002Karfreitag"_s}));
    QCOMPARE(goodFriday.Events(), (QStringList{u"Fest"_s, u"Karfreitag"_s}));
    QVERIFY(days.Days.at(0).Entries.isEmpty());
    QVERIFY(goodFriday.WorkFree);
    const YearDay &summer = days.Days.at(QDate(2024, 7, 1).dayOfYear() - 1);
    QCOMPARE(summer.Events(), QStringList{u"Sommerfest"_s});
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

// An index dropped to make room for a new one takes the computed years of its year along: they
// share its entries, and kept they would hold them beside the new index (three years at once).
void TestYearRules::keptYearsDropAnIndexWithItsDays()
{
    KeptYears kept;
    kept.Settle({1, 1, 0});
    const auto keepYear = [&kept](int year) {
        kept.MakeRoomForIndex();
        YearInputs inputs;
        inputs.Year = year;
        inputs.DayEntries = kept.Keep(Index(year, OneOffs({QString::number(year) + u"0329/5/Fest"_s}))).DayEntries;
        kept.MakeRoomForDays();
        kept.Keep(YearDaysKey{year, {}, {}, false}, ComputeYear(inputs));
    };
    keepYear(2024);
    const QStringList entries2024 = kept.Index(2024)->DayEntries;
    QVERIFY(!entries2024.isDetached());
    keepYear(2025);
    QVERIFY(kept.Days(YearDaysKey{2024, {}, {}, false}));

    keepYear(2026); // 2024 was used longest ago
    QVERIFY(!kept.Index(2024));
    QVERIFY(!kept.Days(YearDaysKey{2024, {}, {}, false}));
    QVERIFY(entries2024.isDetached()); // nothing kept holds the dropped entries any more
    QVERIFY(kept.Index(2025) && kept.Days(YearDaysKey{2025, {}, {}, false}));
    QVERIFY(kept.Index(2026) && kept.Days(YearDaysKey{2026, {}, {}, false}));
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
        ComputeYear(inputs), QList<SchichtRow>{row(1, u"F"_s, u"Früh"_s, false), row(2, u"S"_s, u"Spät"_s, false),
                              row(3, u"N"_s, u"Nacht"_s, false), row(4, u"-"_s, u"Frei"_s, true)}, QTimeZone::utc());
    QVERIFY(!stats.HasHours); // no kind has times
    QVERIFY(!StatisticsCsv(stats).section(u"\r\n"_s, 0, 0).contains(u"hours"_s));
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

// One change on a day of January 2024 for crew 1 (rotation F S N - from 1 January): the plan
// stays, the actual code, the worked flag, the statistics and the day details follow the change.
// Changes of another year or of a crew not computed are left out.
void TestYearRules::dayChanges_data()
{
    QTest::addColumn<int>("day");          // of January 2024
    QTest::addColumn<int>("kind");         // Sa_no worked instead, 0 for none
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("planned");
    QTest::addColumn<QString>("actual");
    QTest::addColumn<bool>("working");
    QTest::addColumn<int>("workingDays");  // crew 1 in January; 24 without changes
    QTest::addColumn<QList<int>>("perKind"); // F S N - in January; 8 8 8 7 without changes
    QTest::addColumn<QString>("times");    // of the shift worked that day
    // Crew 1 in January, in minutes: without changes 16 × 480 + 8 × 450 = 11280 paid; night
    // 8 × 420 = 3360 (the night of 31 January runs into February but counts in January).
    QTest::addColumn<int>("paid");
    QTest::addColumn<int>("night");

    QTest::newRow("vacation on an early shift") << 1 << 0 << 1 << u"F"_s << QString() << false << 23 << QList<int>{7, 8, 8, 7}
                                                << QString() << 10800 << 3360;
    QTest::newRow("sick, kind named all the same") << 2 << 2 << 2 << u"S"_s << u"S"_s << false << 23 << QList<int>{8, 7, 8, 7}
                                                   << QString() << 10800 << 3360;
    QTest::newRow("extra night on a day off") << 4 << 3 << 4 << u"-"_s << u"N"_s << true << 25 << QList<int>{8, 8, 9, 6}
                                              << u"22:00-06:00,30"_s << 11730 << 3780;
    QTest::newRow("swap to a free kind") << 2 << 4 << 3 << u"S"_s << u"-"_s << false << 23 << QList<int>{8, 7, 8, 8}
                                         << QString() << 10800 << 3360;
    QTest::newRow("swap early for late") << 1 << 2 << 3 << u"F"_s << u"S"_s << true << 24 << QList<int>{7, 9, 8, 7}
                                         << u"14:00-22:00"_s << 11280 << 3360;
    QTest::newRow("swap night for early") << 3 << 1 << 3 << u"N"_s << u"F"_s << true << 24 << QList<int>{9, 8, 7, 7}
                                          << u"06:00-14:00"_s << 11310 << 2940;
    QTest::newRow("kind deleted since") << 1 << 9 << 3 << u"F"_s << QString() << false << 23 << QList<int>{7, 8, 8, 7}
                                        << QString() << 10800 << 3360;
}

void TestYearRules::dayChanges()
{
    QFETCH(int, day);
    QFETCH(int, kind);
    QFETCH(int, reason);
    YearInputs inputs;
    inputs.Year = 2024;
    inputs.Pattern = FourDayPattern();
    inputs.CrewStarts = {QDate(2024, 1, 1), QDate(2024, 1, 1)};
    inputs.Kinds = FourKinds();
    inputs.EntryTimes = FourEntryTimes();
    inputs.Reasons = ShippedReasons();
    const std::optional<int> saNo = kind ? std::optional<int>(kind) : std::nullopt;
    inputs.Changes = {{DayKeyOf(QDate(2024, 1, day)), 1, saNo, reason, u"mit Anna"_s},
                      {u"20250101"_s, 1, std::nullopt, 1, {}},  // another year
                      {u"20240101"_s, 3, std::nullopt, 1, {}}}; // a crew not computed
    const YearDays days = ComputeYear(inputs);

    const CrewDay &shift = days.Days.at(day - 1).Crews.at(0);
    QTEST(shift.Code, "planned");
    QTEST(shift.Actual, "actual");
    QTEST(shift.Working, "working");
    QTEST(ShiftTimesText(shift.Times), "times");
    QVERIFY(shift.Changed);
    QCOMPARE(shift.Reason, reason);
    QCOMPARE(shift.Note, u"mit Anna"_s);
    QVERIFY(!days.Days.at(day - 1).Crews.at(1).Changed);
    QCOMPARE(days.Days.at(day - 1).Crews.at(1).Actual, days.Days.at(day - 1).Crews.at(1).Code);

    const YearStatistics stats = ComputeStatistics(days, FourRows(), QTimeZone::utc());
    const CrewFigures &january = stats.Crews.at(0).at(1);
    QTEST(january.WorkingDays, "workingDays");
    QTEST(january.PerKind, "perKind");
    QVERIFY(stats.HasHours);
    QTEST(january.Hours.Paid, "paid");
    QTEST(january.Hours.Night, "night");
    QCOMPARE(stats.Crews.at(1).at(1).Hours.Paid, 11280);
    QCOMPARE(stats.Reasons.size(), 1);
    QCOMPARE(stats.Reasons.at(0).Cr_no, reason);
    QCOMPARE(january.PerReason, QList<int>{1});
    QCOMPARE(stats.Crews.at(1).at(1).PerReason, QList<int>{0});
    QCOMPARE(stats.Crews.at(1).at(1).WorkingDays, 24);
    const QString csv = StatisticsCsv(stats);
    QVERIFY2(csv.section(u"\r\n"_s, 0, 0).contains(u",free_weekends,paid_hours,night_hours,sunday_hours,work_free_hours,"_s
                                                    + u"reason_%1"_s.arg(reason)), qPrintable(csv));
    QFETCH(int, paid);
    QVERIFY2(csv.section(u"\r\n"_s, 2, 2).contains(u","_s + HoursText(paid) + u","_s), qPrintable(csv));

    const QString details = DayDetailsText(days.Days.at(day - 1), {u"Früh"_s, u"Spät"_s, u"Nacht"_s, u"Frei"_s},
                                           QLocale::c(), {u"Period"_s, u"Crew"_s});
    QVERIFY2(details.contains(u"Crew 1: %1 \u2192 "_s.arg(QStringList{u"Früh"_s, u"Spät"_s, u"Nacht"_s, u"Frei"_s}.at((day - 1) % 4))), qPrintable(details));
    QVERIFY2(details.contains(u": mit Anna"_s), qPrintable(details));
    // The times of the kind worked, before the note; none on a day not worked.
    QFETCH(QString, times);
    const QString crewLine = details.section(u'\n', 1, 1);
    QVERIFY2(times.isEmpty() ? !crewLine.contains(u'\u2013')
                             : crewLine.endsWith(u", "_s + times.left(11).replace(u'-', u'\u2013') + u": mit Anna"_s),
             qPrintable(details));
}

// Bad input of a change is refused with a text that says what is wrong.
void TestYearRules::changeRefusals_data()
{
    QTest::addColumn<QString>("check"); // range, crew, note, kind, reason
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message"); // a part of the text
    QTest::newRow("no such day") << u"range"_s << u"2024-02-30"_s << u"is not a date"_s;
    QTest::newRow("year 0") << u"range"_s << u"0000-01-01"_s << u"is not a date"_s;
    QTest::newRow("year 10000") << u"range"_s << u"10000-01-01"_s << u"is not a date"_s;
    QTest::newRow("short form") << u"range"_s << u"2024-1-1"_s << u"is not a date"_s;
    QTest::newRow("ends before it starts") << u"range"_s << u"2024-03-10..2024-03-01"_s << u"ends before it starts"_s;
    QTest::newRow("a year and a day") << u"range"_s << u"2024-01-01..2025-01-01"_s << u"longer than a year"_s;
    QTest::newRow("crew 0") << u"crew"_s << u"0"_s << u"There is no crew 0"_s;
    QTest::newRow("crew beyond those shown") << u"crew"_s << u"5"_s << u"crews 1 to 4"_s;
    QTest::newRow("note too long") << u"note"_s << QString(101, u'x') << u"at most 100"_s;
    QTest::newRow("unknown kind") << u"kind"_s << u"X"_s << u"no shift kind with the code 'X'"_s;
    QTest::newRow("unknown reason") << u"reason"_s << u"Holiday"_s << u"no reason 'Holiday'"_s;
}

void TestYearRules::changeRefusals()
{
    QFETCH(QString, check);
    QFETCH(QString, input);
    QFETCH(QString, message);
    try {
        if (check == u"range"_s)
            ParseDateRange(input);
        else if (check == u"crew"_s)
            CheckCrew(input.toInt(), 4);
        else if (check == u"note"_s)
            CheckNote(input);
        else if (check == u"kind"_s)
            KindByCode(FourKinds(), input);
        else
            ReasonByName(ShippedReasons(), input);
        QFAIL("not refused");
    } catch (const TlError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

// What is accepted: a range just short of a year, a day alone, reasons by either name or mark.
void TestYearRules::changeNames()
{
    const DateRange range = ParseDateRange(u"2024-03-01..2025-02-28"_s);
    QCOMPARE(range.From, QDate(2024, 3, 1));
    QCOMPARE(range.To, QDate(2025, 2, 28));
    QCOMPARE(ParseDateRange(u"9999-12-31"_s).To, QDate(9999, 12, 31));
    QCOMPARE(ChangeRows(ParseDateRange(u"2024-08-05..2024-08-18"_s), 2, std::nullopt, 1, {}).size(), 14);
    QCOMPARE(ReasonByName(ShippedReasons(), u"urlaub"_s), 1);
    QCOMPARE(ReasonByName(ShippedReasons(), u"Sick"_s), 2);
    QCOMPARE(ReasonByName(ShippedReasons(), u"k"_s), 2);
    QCOMPARE(ReasonByName(ShippedReasons(), u"extra shift"_s), 4);
    QCOMPARE(KindByCode(FourKinds(), u"N"_s), 3);
    const QString csv = ChangesCsv({{u"20240805"_s, 2, std::nullopt, 1, u"Ostsee, Juli"_s}, {u"20240806"_s, 1, 3, 4, {}}},
                                   FourKinds(), ShippedReasons());
    QCOMPARE(csv, u"date,crew,kind,reason,note\r\n2024-08-05,2,,Vacation,\"Ostsee, Juli\"\r\n2024-08-06,1,N,Extra shift,\r\n"_s);
}

// A worked kind takes a reason of a worked change, no shift or a free kind an absence; a swap is
// never one crew alone. The user's own reasons follow the same rule.
void TestYearRules::reasonFitsKind_data()
{
    QTest::addColumn<int>("kind");   // Sa_no: 0 no shift, 1 F, 3 N, 4 "-" (free), 9 gone
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("refusal"); // a part of the message; empty: accepted
    QTest::newRow("vacation, no shift") << 0 << 1 << QString();
    QTest::newRow("vacation with an early shift") << 1 << 1 << u"'Vacation' is an absence"_s;
    QTest::newRow("sick with a night") << 3 << 2 << u"not with the shift kind 'N'"_s;
    QTest::newRow("training on a free kind") << 4 << 7 << QString();
    QTest::newRow("child sick, kind gone") << 9 << 9 << QString();
    QTest::newRow("extra night") << 3 << 4 << QString();
    QTest::newRow("other, early") << 1 << 10 << QString();
    QTest::newRow("extra shift, no shift") << 0 << 4 << u"'Extra shift' is a reason of a shift worked"_s;
    QTest::newRow("other, free kind") << 4 << 10 << u"Vacation, Sick, Day off"_s;
    QTest::newRow("swap, one crew") << 3 << 3 << u"A swap changes two crews"_s;
    QTest::newRow("own worked reason") << 1 << 1000 << QString();
    QTest::newRow("own absence with a shift") << 1 << 1001 << u"'Kur' is an absence"_s;
    QTest::newRow("no such reason") << 0 << 77 << u"no reason number 77"_s;
}

void TestYearRules::reasonFitsKind()
{
    QFETCH(int, kind);
    QFETCH(int, reason);
    QFETCH(QString, refusal);
    const std::optional<int> saNo = kind ? std::optional<int>(kind) : std::nullopt;
    QString message;
    try {
        CheckReasonFits(AllReasons(), FourKinds(), saNo, reason);
    } catch (const TlError &e) {
        message = e.message();
    }
    QVERIFY2(refusal.isEmpty() ? message.isEmpty() : message.contains(refusal), qPrintable(message));
    // What the dialog offers for the kind is what the check accepts.
    const QList<ChangeReasonRow> offered = ReasonsFor(AllReasons(), IsWorkedKind(FourKinds(), saNo));
    const bool listed = std::any_of(offered.cbegin(), offered.cend(), [&](const ChangeReasonRow &r) { return r.Cr_no == reason; });
    QCOMPARE(listed, refusal.isEmpty() || reason == Reason::Swap);
}

// A change over days that carry changes replaces those of its crew and days; a swap among them
// goes with its other side, and nothing of another crew or day goes.
void TestYearRules::replacedChanges()
{
    const QList<DayChangeRow> stored{{u"20270302"_s, 2, std::nullopt, Reason::Sick, {}},
                                     {u"20270303"_s, 1, 3, Reason::Swap, {}},
                                     {u"20270303"_s, 3, 1, Reason::Swap, {}},
                                     {u"20270303"_s, 2, std::nullopt, Reason::Vacation, {}},
                                     {u"20270310"_s, 1, std::nullopt, Reason::Sick, {}}};
    const QList<DayChangeRow> vacation = ChangeRows({QDate(2027, 3, 1), QDate(2027, 3, 5)}, 1, std::nullopt, Reason::Vacation, {});
    const QList<DayChangeRow> replaced = ChangesReplaced(vacation, stored);
    QCOMPARE(replaced.size(), 2);
    QCOMPARE(replaced.at(0).Crew, 1);
    QCOMPARE(replaced.at(1).Crew, 3);
    QCOMPARE(replaced.at(1).DateKey, u"20270303"_s);
    QCOMPARE(ChangeLines(replaced, FourKinds(), AllReasons(), false),
             (QStringList{u"2027-03-03, crew 1: Swap, N"_s, u"2027-03-03, crew 3: Swap, F"_s}));
    // Crew 3's side alone takes crew 1's side with it.
    QCOMPARE(ChangesReplaced(ChangeRows({QDate(2027, 3, 3), QDate(2027, 3, 3)}, 3, std::nullopt, 0, {}), stored), replaced);
    const QList<DayChangeRow> sick = ChangesReplaced(ChangeRows({QDate(2027, 3, 2), QDate(2027, 3, 2)}, 2, 1, 4, {}), stored);
    QCOMPARE(sick.size(), 1);
    QCOMPARE(sick.first().Cr_no, Reason::Sick);
    QVERIFY(ChangesReplaced(ChangeRows({QDate(2027, 3, 4), QDate(2027, 3, 9)}, 1, std::nullopt, 1, {}), stored).isEmpty());
    QVERIFY_THROWS_EXCEPTION(TlError, SwapRows(QDate(2027, 3, 3), 2, 1, 2, 3, {}));
}

// Crew 1 works early shifts Monday to Friday (March 2027: 23 working days of 8 hours). An absence
// counts the working days it takes; the calendar days are shown beside them; its hours follow
// its reason. An extra night on a Saturday is worked time.
void TestYearRules::absenceCounting_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("kind");           // 0: no shift
    QTest::addColumn<int>("reasonDays");     // the reason's column in March
    QTest::addColumn<int>("absenceDays");
    QTest::addColumn<int>("absenceWorkingDays");
    QTest::addColumn<int>("workingDays");
    QTest::addColumn<int>("paid");           // minutes worked in March
    QTest::addColumn<int>("credited");       // minutes credited in March
    QTest::newRow("vacation two weeks") << 1 << u"2027-03-01..2027-03-14"_s << 0 << 10 << 14 << 10 << 13 << 13 * 480 << 10 * 480;
    QTest::newRow("sick over a weekend") << 2 << u"2027-03-05..2027-03-08"_s << 0 << 2 << 4 << 2 << 21 << 21 * 480 << 2 * 480;
    QTest::newRow("vacation on a weekend only") << 1 << u"2027-03-06..2027-03-07"_s << 0 << 0 << 2 << 0 << 23 << 23 * 480 << 0;
    QTest::newRow("training counts as worked") << 7 << u"2027-03-01..2027-03-05"_s << 0 << 5 << 5 << 5 << 18 << 23 * 480 << 0;
    QTest::newRow("business trip over a weekend") << 8 << u"2027-03-04..2027-03-09"_s << 0 << 4 << 6 << 4 << 19 << 23 * 480 << 0;
    QTest::newRow("time off in lieu credits nothing") << 6 << u"2027-03-01..2027-03-02"_s << 0 << 2 << 2 << 2 << 21 << 21 * 480 << 0;
    QTest::newRow("own absence credited") << 1001 << u"2027-03-01"_s << 0 << 1 << 1 << 1 << 22 << 22 * 480 << 480;
    QTest::newRow("extra night on a Saturday") << 4 << u"2027-03-06"_s << 3 << 1 << 0 << 0 << 24 << 23 * 480 + 450 << 0;
}

void TestYearRules::absenceCounting()
{
    QFETCH(int, reason);
    QFETCH(QString, range);
    QFETCH(int, kind);
    const std::optional<int> saNo = kind ? std::optional<int>(kind) : std::nullopt;
    const YearDays days = ComputeYear(WeekdayYear(ChangeRows(ParseDateRange(range), 1, saNo, reason, {})));
    const YearStatistics stats = ComputeStatistics(days, WeekdayRows(), QTimeZone::utc());
    const CrewFigures &march = stats.Crews.at(0).at(3);
    QCOMPARE(stats.Reasons.size(), 1);
    QFETCH(int, reasonDays);
    QCOMPARE(march.PerReason, QList<int>{reasonDays});
    QTEST(march.AbsenceDays, "absenceDays");
    QTEST(march.AbsenceWorkingDays, "absenceWorkingDays");
    QTEST(march.WorkingDays, "workingDays");
    QTEST(march.Hours.Paid, "paid");
    QTEST(march.CreditedMinutes, "credited");
    // The year holds March's figures, and the free days are named where the dialog and the
    // command line say so.
    QCOMPARE(stats.Crews.at(0).at(0).AbsenceWorkingDays, march.AbsenceWorkingDays);
    const DateRange span = ParseDateRange(range);
    QCOMPARE(int(PlannedFreeDays(days, 1, span).size()), int(span.From.daysTo(span.To)) + 1 - march.AbsenceWorkingDays);
    // Labelled in the CSV after the reasons, when the year has absences.
    const QString header = StatisticsCsv(stats).section(u"\r\n"_s, 0, 0);
    QCOMPARE(header.endsWith(u",absence_days,absence_working_days,credited_hours"_s), march.AbsenceDays > 0);
}

TURNOLUX_TEST_GUILESS_MAIN(TestYearRules)
} // namespace tst_yearrules
#include "tst_yearrules.moc"
