// The planner's check: hand-computed rotations over a stretch of days with the exact findings,
// across the daylight-saving changes and the year's edges, a day change that breaks a rest, the
// demand, fairness, the presets' limits, the findings' CSV and sentences.
#include "TestMain.h"
#include "DateKeys.h"
#include "Errors.h"
#include "RotationCheck.h"
#include "YearDays.h"

#include <QElapsedTimer>
#include <QTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_rotationcheck {

using namespace Qt::Literals::StringLiterals;

namespace {

const QTimeZone Berlin("Europe/Berlin");

// Early, late and night with a 30-minute break (7.5 working hours each); a long night of 12
// clock hours less 45 minutes; a late one ending at midnight; a long day of 11 working hours; a
// kind without times; the day off; 7 hours without a break.
QList<ShiftKindRow> Kinds()
{
    return {{1, u"F"_s, u"Früh"_s, false, ParseShiftTimes(u"06:00-14:00,30"_s)},
            {2, u"S"_s, u"Spät"_s, false, ParseShiftTimes(u"14:00-22:00,30"_s)},
            {3, u"N"_s, u"Nacht"_s, false, ParseShiftTimes(u"22:00-06:00,30"_s)},
            {4, u"L"_s, u"Lange Nacht"_s, false, ParseShiftTimes(u"18:00-06:00,45"_s)},
            {5, u"M"_s, u"Bis Mitternacht"_s, false, ParseShiftTimes(u"16:00-00:00,30"_s)},
            {6, u"D"_s, u"Tag"_s, false, ParseShiftTimes(u"06:00-18:00,60"_s)},
            {7, u"X"_s, u"Ohne Zeiten"_s, false, {}},
            {9, u"B"_s, u"Kurz"_s, false, ParseShiftTimes(u"06:00-13:00"_s)},
            {8, u"-"_s, u"Frei"_s, true, {}}};
}

const ShiftKindRow *KindOf(const QString &code)
{
    static const QList<ShiftKindRow> kinds = Kinds();
    for (const ShiftKindRow &kind : kinds)
        if (kind.Sa_kz == code)
            return &kind;
    return nullptr;
}

// The year with each crew working what `stretches` say and free on every other day. A stretch is
// "CREW yyyy-mm-dd CODES": from that day on one code a day ("-" free).
YearDays Days(int year, const QStringList &stretches, const QList<QDate> &workFree = {})
{
    QHash<QPair<int, QDate>, QString> worked;
    int crews = 0;
    for (const QString &stretch : stretches) {
        const QStringList parts = stretch.split(u' ');
        const int crew = parts.at(0).toInt();
        crews = std::max(crews, crew);
        QDate date = QDate::fromString(parts.at(1), Qt::ISODate);
        for (QChar code : parts.at(2)) {
            worked.insert({crew, date}, QString(code));
            date = date.addDays(1);
        }
    }
    YearDays days;
    days.Year = year;
    days.Crews = crews;
    for (QDate date(year, 1, 1); date.year() == year; date = date.addDays(1)) {
        YearDay day;
        day.Date = date;
        day.DateKey = DayKeyOf(date);
        day.WorkFree = workFree.contains(date);
        for (int crew = 1; crew <= crews; ++crew) {
            CrewDay shift;
            shift.Code = worked.value({crew, date}, u"-"_s);
            shift.Actual = shift.Code;
            const ShiftKindRow *kind = KindOf(shift.Code);
            shift.Working = kind && !kind->Sa_frei;
            shift.PlannedWorking = shift.Working;
            if (shift.Working)
                shift.Times = kind->Times;
            shift.PlannedTimes = shift.Times;
            day.Crews << shift;
        }
        days.Days << day;
    }
    return days;
}

CheckInputs Inputs(const YearDays &year, const QString &preset)
{
    CheckInputs inputs;
    inputs.Year = year;
    inputs.Kinds = Kinds();
    inputs.Limits = PresetLimits(preset);
    inputs.Zone = Berlin;
    return inputs;
}

// The CSV rows of the findings, without the header.
QStringList Rows(const CheckResult &result)
{
    QStringList rows = FindingsCsv(result.Findings).split(u"\r\n"_s);
    rows.removeFirst();
    rows.removeLast(); // after the last CRLF
    return rows;
}

// The CSV rows of a year's findings, which must all be of one rule.
QStringList RowsOf(const CheckResult &result, const QString &rule)
{
    QStringList rows;
    for (const QString &row : Rows(result))
        if (row.startsWith(rule + u','))
            rows << row;
    return rows;
}

QList<QDate> Sundays(int year, int from)
{
    QList<QDate> sundays;
    for (QDate date(year, 1, 1); date.year() == year; date = date.addDays(1))
        if (date.dayOfWeek() == Qt::Sunday)
            sundays << date;
    return sundays.mid(from);
}

} // namespace

class TestRotationCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findings_data();
    void findings();
    void dayChangeBreaksRest();
    void freeSundays_data();
    void freeSundays();
    void coverage();
    void withoutTimes();
    void yearEdges();
    void fairness();
    void hoursAsShiftTimesHasThem_data();
    void hoursAsShiftTimesHasThem();
    void presets();
    void demand_data();
    void demand();
    void csv();
    void sentences();
    void wholeYearIsQuick();
};

void TestRotationCheck::findings_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QStringList>("crews");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a late then an early: 8 h rest")
        << u"eu"_s << QStringList{u"2 2027-03-14 SF"_s} << QStringList{u"rest,2,F,2027-03-14,2027-03-15,8.00,11.00"_s};
    // Sorted by rule id within the day and crew.
    QTest::newRow("a night then an early: 0 h, backward")
        << u"ergonomic"_s << QStringList{u"1 2027-06-07 NF"_s}
        << QStringList{u"backward,1,F,2027-06-07,2027-06-08,,"_s, u"rest,1,F,2027-06-07,2027-06-08,0.00,11.00"_s,
                       u"rest-after-nights,1,F,2027-06-07,2027-06-08,0.00,48.00"_s};
    // 28 March 2027 loses an hour at 02:00, 31 October gains one at 03:00.
    QTest::newRow("spring change: rest and length an hour shorter")
        << u"de"_s << QStringList{u"1 2027-03-27 SF"_s, u"2 2027-03-27 L"_s}
        << QStringList{u"shift-length,,L,,,10.25,10.00"_s, u"rest,1,F,2027-03-27,2027-03-28,7.00,11.00"_s};
    QTest::newRow("autumn change: rest and length an hour longer")
        << u"de"_s << QStringList{u"1 2027-10-30 SF"_s, u"2 2027-10-30 L"_s}
        << QStringList{u"shift-length,,L,,,12.25,10.00"_s, u"rest,1,F,2027-10-30,2027-10-31,9.00,11.00"_s};
    QTest::newRow("long nights without a change")
        << u"de"_s << QStringList{u"2 2027-06-07 L--L"_s} << QStringList{u"shift-length,,L,,,11.25,10.00"_s};
    QTest::newRow("four nights in a row")
        << u"ergonomic"_s << QStringList{u"1 2027-06-07 NNNN"_s, u"2 2027-06-07 NNN"_s}
        << QStringList{u"nights,1,,2027-06-07,2027-06-10,4,3"_s};
    QTest::newRow("a night, a day off, an early: 24 h after nights")
        << u"ergonomic"_s << QStringList{u"1 2027-06-07 N-F"_s}
        << QStringList{u"rest-after-nights,1,F,2027-06-07,2027-06-09,24.00,48.00"_s};
    QTest::newRow("nights, two days off, a night: 64 h")
        << u"ergonomic"_s << QStringList{u"1 2027-06-07 NN--N"_s} << QStringList{};
    QTest::newRow("forward rotation breaks nothing")
        << u"ergonomic"_s << QStringList{u"1 2027-06-07 FFSSNN---FF"_s} << QStringList{};
    QTest::newRow("thirteen days in a row, eight under ergonomic")
        << u"eu"_s << QStringList{u"3 2027-06-01 FFFFFFFFFFFFF-FFFFFFFFFFFF"_s}
        << QStringList{u"work-days,3,,2027-06-01,2027-06-13,13,12"_s};
    QTest::newRow("eight days in a row under ergonomic")
        << u"ergonomic"_s << QStringList{u"3 2027-06-01 FFFFFFFF-FFFFFFF"_s}
        << QStringList{u"work-days,3,,2027-06-01,2027-06-08,8,7"_s};
    // Monday to Friday 11 working hours from 1 March: 55 hours a week. The first window of 17
    // weeks holding 85 such days begins on Saturday 27 February (the Friday's holds 84).
    QString weekdays;
    for (QDate date(2027, 3, 1); date.year() == 2027; date = date.addDays(1))
        weekdays += date.dayOfWeek() <= 5 ? u'D' : u'-';
    QTest::newRow("55 hours a week: the earliest of the highest windows")
        << u"eu"_s << QStringList{u"1 2027-03-01 "_s + weekdays}
        << QStringList{u"weekly-hours,1,,2027-02-27,2027-06-25,55.00,48.00"_s};
    QTest::newRow("11 hours under de") << u"de"_s << QStringList{u"1 2027-06-07 D"_s}
                                       << QStringList{u"shift-length,,D,,,11.00,10.00"_s};
    QTest::newRow("7 hours without a break, de") << u"de"_s << QStringList{u"1 2027-06-07 B"_s}
                                                 << QStringList{u"break,,B,,,0,30"_s};
    QTest::newRow("7 hours without a break, eu") << u"eu"_s << QStringList{u"1 2027-06-07 BB"_s}
                                                 << QStringList{u"break,,B,,,0,1"_s};
}

void TestRotationCheck::findings()
{
    QFETCH(QString, preset);
    QFETCH(QStringList, crews);
    QFETCH(QStringList, expected);
    const CheckResult result = CheckRotation(Inputs(Days(2027, crews), preset));
    QCOMPARE(Rows(result), expected);
    QVERIFY(result.HasTimes);
    QVERIFY(result.LeftOut.isEmpty());
}

// Early, early, late, late, night, night, a day off from Monday 1 March; moving Friday's night
// to an early leaves 8 hours after Thursday's late.
void TestRotationCheck::dayChangeBreaksRest()
{
    YearInputs year;
    year.Year = 2027;
    year.Pattern = {{u"F"_s, u"F"_s, u"S"_s, u"S"_s, u"N"_s, u"N"_s, u"-"_s},
                    {u"false"_s, u"false"_s, u"false"_s, u"false"_s, u"false"_s, u"false"_s, u"true"_s}};
    year.CrewStarts = {QDate(2027, 3, 1)};
    year.Kinds = Kinds();
    for (const QString &code : year.Pattern.ShiftCodes)
        year.EntryTimes << KindOf(code)->Times;
    year.Reasons = {{10, u"Sonstiges"_s, u"Other"_s, u"O"_s, false}};
    CheckInputs inputs = Inputs(ComputeYear(year), u"eu"_s);
    QCOMPARE(Rows(CheckRotation(inputs)), QStringList());

    year.Changes = {{u"20270305"_s, 1, 1, 10, QString()}};
    inputs.Year = ComputeYear(year);
    QCOMPARE(Rows(CheckRotation(inputs)), QStringList{u"rest,1,F,2027-03-04,2027-03-05,8.00,11.00"_s});
}

void TestRotationCheck::freeSundays_data()
{
    QTest::addColumn<QString>("saturday");
    QTest::addColumn<QStringList>("expected");
    // Each crew works an early on every Sunday from the 16th (15 free), and on 2 January, the
    // Saturday before the first Sunday, what the row says.
    QTest::newRow("15 free Sundays") << u"-"_s << QStringList();
    QTest::newRow("a Saturday night takes the Sunday: 14")
        << u"N"_s << QStringList{u"free-sundays,1,,2027-01-01,2027-12-31,14,15"_s};
    QTest::newRow("a late ends on Saturday") << u"S"_s << QStringList();
    QTest::newRow("ending at midnight leaves the Sunday free") << u"M"_s << QStringList();
    QTest::newRow("a day without times counts by its day") << u"X"_s << QStringList();
}

void TestRotationCheck::freeSundays()
{
    QFETCH(QString, saturday);
    QStringList stretches{u"1 2027-01-02 "_s + saturday};
    for (const QDate &sunday : Sundays(2027, 15))
        stretches << u"1 "_s + sunday.toString(Qt::ISODate) + u" F"_s;
    const CheckResult result = CheckRotation(Inputs(Days(2027, stretches), u"de"_s));
    QTEST(Rows(result), "expected");

    // A year with 14 free Sundays, by whole days.
    stretches << u"1 "_s + Sundays(2027, 14).first().toString(Qt::ISODate) + u" X"_s;
    QCOMPARE(RowsOf(CheckRotation(Inputs(Days(2027, stretches), u"de"_s)), u"free-sundays"_s),
             QStringList{u"free-sundays,1,,2027-01-01,2027-12-31,"_s + (saturday == u"N"_s ? u"13"_s : u"14"_s) + u",15"_s});
}

// Demand: an early every day, two on Thursdays, none on a holiday; crew 1 works an early every
// day, crew 2 one on a single Thursday. Thursday 6 May 2027 is a public holiday.
void TestRotationCheck::coverage()
{
    QString everyDay(365, u'F');
    const QDate holiday(2027, 5, 6);
    CheckInputs inputs = Inputs(Days(2027, {u"1 2027-01-01 "_s + everyDay, u"2 2027-01-14 F"_s}, {holiday}), u"eu"_s);
    inputs.Limits.On.fill(false);
    inputs.Limits.SetOn(CheckRule::Coverage, true);
    inputs.Demand = {ParseDemand(u"F=1,1,1,2,1,1,1,0"_s, {u"F"_s}).Demand};
    QStringList expected;
    for (QDate date(2027, 1, 1); date.year() == 2027; date = date.addDays(1)) {
        const QString day = date.toString(Qt::ISODate);
        if (date == holiday)
            expected << u"coverage,,F,%1,%1,1,0"_s.arg(day);
        else if (date.dayOfWeek() == Qt::Thursday && date != QDate(2027, 1, 14))
            expected << u"coverage,,F,%1,%1,1,2"_s.arg(day);
    }
    QCOMPARE(expected.size(), 51);
    QCOMPARE(Rows(CheckRotation(inputs)), expected);

    // Met every day: no findings; a kind without demand is not counted.
    inputs.Demand = {ParseDemand(u"F=1,1,1,1,1,1,1"_s, {u"F"_s}).Demand};
    inputs.Year = Days(2027, {u"1 2027-01-01 "_s + everyDay, u"2 2027-01-14 S"_s});
    QCOMPARE(Rows(CheckRotation(inputs)), QStringList());
}

// A rotation without times checks what needs none and names the kinds left out.
void TestRotationCheck::withoutTimes()
{
    const CheckResult result = CheckRotation(Inputs(Days(2027, {u"1 2027-06-01 XXXXXXXXXXXXX"_s}), u"eu"_s));
    QCOMPARE(Rows(result), QStringList{u"work-days,1,,2027-06-01,2027-06-13,13,12"_s});
    QVERIFY(!result.HasTimes);
    QCOMPARE(result.LeftOut, QStringList{u"X"_s});

    // A day without times between two shifts leaves their rest unmeasured.
    const CheckResult mixed = CheckRotation(Inputs(Days(2027, {u"1 2027-06-01 SXF"_s, u"2 2027-06-01 SF"_s}), u"eu"_s));
    QCOMPARE(Rows(mixed), QStringList{u"rest,2,F,2027-06-01,2027-06-02,8.00,11.00"_s});
    QVERIFY(mixed.HasTimes);
    QCOMPARE(mixed.LeftOut, QStringList{u"X"_s});
}

// A run and a rest across New Year belong to the year of their first day; a night from
// 31 December reaches into the next year's first Sunday only when the year before is given.
void TestRotationCheck::yearEdges()
{
    const QStringList stretches{u"1 2027-12-20 FFFFFFFFFFFFFFFFFFFFFFFFFF"_s, u"2 2027-12-31 SF"_s, u"3 2028-01-01 N"_s};
    const YearDays y2027 = Days(2027, stretches);
    const YearDays y2028 = Days(2028, stretches);
    CheckInputs inputs = Inputs(y2027, u"eu"_s);
    QCOMPARE(Rows(CheckRotation(inputs)), QStringList());
    inputs.After = y2028;
    QCOMPARE(Rows(CheckRotation(inputs)), (QStringList{u"work-days,1,,2027-12-20,2028-01-14,26,12"_s,
                                                       u"rest,2,F,2027-12-31,2028-01-01,8.00,11.00"_s}));
    CheckInputs next = Inputs(y2028, u"eu"_s);
    QCOMPARE(Rows(CheckRotation(next)), QStringList{u"work-days,1,,2028-01-01,2028-01-14,14,12"_s});
    next.Before = y2027;
    QCOMPARE(Rows(CheckRotation(next)), QStringList());

    // 1 January 2023 is a Sunday: 15 free Sundays, 14 when a night from Saturday 31 December 2022
    // reaches into it.
    QStringList every;
    for (const QDate &sunday : Sundays(2023, 15))
        every << u"1 "_s + sunday.toString(Qt::ISODate) + u" F"_s;
    CheckInputs edge = Inputs(Days(2023, every), u"de"_s);
    QCOMPARE(Rows(CheckRotation(edge)), QStringList());
    edge.Before = Days(2022, {u"1 2022-12-31 N"_s});
    QCOMPARE(Rows(CheckRotation(edge)), QStringList{u"free-sundays,1,,2023-01-01,2023-12-31,14,15"_s});
}

// Nights, Saturdays, Sundays and holidays worked, working hours, the cycle's weekly hours,
// each with its spread.
void TestRotationCheck::fairness()
{
    const QDate holiday(2027, 6, 7); // a Monday
    // Crew 1: nights Saturday, Sunday, Monday (the holiday); crew 2: an early on Saturday.
    CheckInputs inputs = Inputs(Days(2027, {u"1 2027-06-05 NNN"_s, u"2 2027-06-05 F"_s}, {holiday}), u"eu"_s);
    inputs.Pattern = {{u"F"_s, u"S"_s, u"N"_s, u"-"_s}, {u"false"_s, u"false"_s, u"false"_s, u"true"_s}};
    inputs.EntryTimes = {KindOf(u"F"_s)->Times, KindOf(u"S"_s)->Times, KindOf(u"N"_s)->Times, {}};
    const CheckResult result = CheckRotation(inputs);
    QCOMPARE(result.Fairness.size(), 2);
    const CrewFairness &one = result.Fairness.at(0);
    const CrewFairness &two = result.Fairness.at(1);
    QCOMPARE(one.Nights, 3);
    QCOMPARE(one.Saturdays, 1);
    QCOMPARE(one.Sundays, 1);
    QCOMPARE(one.Holidays, 1);
    QCOMPARE(one.WorkMinutes, 3 * 450);
    QCOMPARE(two.Nights, 0);
    QCOMPARE(two.Saturdays, 1);
    QCOMPARE(two.Sundays, 0);
    QCOMPARE(two.WorkMinutes, 450);
    // Three shifts of 7.5 hours in four days: 39.375 hours a week, the same for every crew.
    QCOMPARE(one.CycleWeeklyMinutes, 2362.5);
    QCOMPARE(two.CycleWeeklyMinutes, 2362.5);
    QCOMPARE(result.Spread.Nights, 3);
    QCOMPARE(result.Spread.Saturdays, 0);
    QCOMPARE(result.Spread.Sundays, 1);
    QCOMPARE(result.Spread.Holidays, 1);
    QCOMPARE(result.Spread.WorkMinutes, 900);
    QCOMPARE(result.Spread.CycleWeeklyMinutes, 0.0);
}

// The check works out a shift's figures from its clock times on days without a change of the
// zone's offset: every day of a year, they equal the shift-times rules' own, in zones with
// changes of an hour and of half an hour, with an offset of half an hour, and without changes.
void TestRotationCheck::hoursAsShiftTimesHasThem_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("code");
    for (const QByteArray &zone : {"Europe/Berlin"_ba, "Australia/Lord_Howe"_ba, "America/St_Johns"_ba, "UTC"_ba})
        for (const QString &code : {u"N"_s, u"L"_s, u"M"_s, u"B"_s})
            QTest::addRow("%s %s", zone.constData(), qPrintable(code)) << zone << code;
}

void TestRotationCheck::hoursAsShiftTimesHasThem()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, code);
    const QTimeZone timeZone(zone);
    QVERIFY(timeZone.isValid());
    // Crew 1 in the first half of the year, crew 2 in the second: each half has one change, so
    // an hour lost is not made up by the hour gained.
    CheckInputs inputs = Inputs(Days(2027, {u"1 2027-01-01 "_s + QString(181, code.at(0)),
                                            u"2 2027-07-01 "_s + QString(184, code.at(0))}), u"eu"_s);
    inputs.Zone = timeZone;
    const CheckResult result = CheckRotation(inputs);
    for (int crew : {1, 2}) {
        int work = 0;
        int nights = 0;
        for (QDate date(2027, crew == 1 ? 1 : 7, 1); date.year() == 2027 && (crew == 2 || date.month() <= 6); date = date.addDays(1)) {
            const ShiftHours hours = HoursOn(KindOf(code)->Times, date, timeZone, {});
            work += hours.Paid;
            nights += hours.Night > 120 ? 1 : 0;
        }
        QCOMPARE(result.Fairness.at(crew - 1).WorkMinutes, work);
        QCOMPARE(result.Fairness.at(crew - 1).Nights, nights);
    }
}

void TestRotationCheck::presets()
{
    QCOMPARE(CheckPresetIds(), (QStringList{u"eu"_s, u"de"_s, u"ergonomic"_s}));
    const CheckLimits eu = PresetLimits(u"eu"_s);
    const CheckLimits de = PresetLimits(u"DE"_s);
    const CheckLimits ergonomic = PresetLimits(u"ergonomic"_s);
    const auto on = [](const CheckLimits &limits) {
        QStringList ids;
        for (CheckRule rule : AllCheckRules())
            if (limits.IsOn(rule))
                ids << RuleId(rule);
        return ids.join(u' ');
    };
    QCOMPARE(on(eu), u"rest shift-length break work-days weekly-hours coverage"_s);
    QCOMPARE(on(de), u"rest shift-length break work-days weekly-hours free-sundays coverage"_s);
    QCOMPARE(on(ergonomic), u"rest shift-length break work-days nights rest-after-nights backward weekly-hours free-sundays coverage"_s);
    const auto figures = [](const CheckLimits &l) {
        return QList<int>{l.RestMinutes, l.ShiftMinutes, l.BreakAbove1, l.BreakMinutes1, l.BreakAbove2, l.BreakMinutes2,
                          l.WorkDays, l.WeeklyMinutes, l.WeeklyWeeks};
    };
    QCOMPARE(figures(eu), (QList<int>{660, 780, 360, 1, 540, 1, 12, 2880, 17}));
    QCOMPARE(figures(de), (QList<int>{660, 600, 360, 30, 540, 45, 12, 2880, 24}));
    QCOMPARE(figures(ergonomic), (QList<int>{660, 600, 360, 30, 540, 45, 7, 2880, 17}));
    QCOMPARE(de.FreeSundays, 15);
    QCOMPARE(ergonomic.FreeSundays, 15);
    QCOMPARE(ergonomic.Nights, 3);
    QCOMPARE(ergonomic.RestAfterNightsMinutes, 48 * 60);
    for (CheckRule rule : AllCheckRules())
        QCOMPARE(RuleOfId(RuleId(rule)), rule);
    QVERIFY(!RuleOfId(u"Rest"_s));
    try {
        PresetLimits(u"us"_s);
        QFAIL("an unknown preset was taken");
    } catch (const TlError &error) {
        QCOMPARE(error.message(), u"'us' is not a set of rules: write eu, de or ergonomic."_s);
    }

    // A limit changed and a rule switched off take effect: 8 h rest allowed, no work-days.
    CheckInputs inputs = Inputs(Days(2027, {u"1 2027-06-01 SFFFFFFFFFFFFF"_s}), u"eu"_s);
    QCOMPARE(Rows(CheckRotation(inputs)).size(), 2);
    inputs.Limits.RestMinutes = 8 * 60;
    inputs.Limits.SetOn(CheckRule::WorkDays, false);
    QCOMPARE(Rows(CheckRotation(inputs)), QStringList());
}

void TestRotationCheck::demand_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read"); // DemandText, "clear", or the message
    QTest::newRow("seven") << u"N=1,1,1,0,1,1,1"_s << u"1,1,1,0,1,1,1"_s;
    QTest::newRow("with holidays, blanks") << u" F = 2, 2,2,2,2,1,1,0"_s << u"2,2,2,2,2,1,1,0"_s;
    QTest::newRow("clear") << u"S="_s << u"clear"_s;
    const QString form = u"'%1' is not a demand: write CODE=MO,TU,WE,TH,FR,SA,SU[,HOLIDAY] with whole numbers of crews from 0 to 8, or CODE= to clear it."_s;
    QTest::newRow("six") << u"F=1,1,1,1,1,1"_s << form.arg(u"F=1,1,1,1,1,1"_s);
    QTest::newRow("nine") << u"F=1,1,1,1,1,1,1,1,1"_s << form.arg(u"F=1,1,1,1,1,1,1,1,1"_s);
    QTest::newRow("nine crews") << u"F=1,1,1,9,1,1,1"_s << form.arg(u"F=1,1,1,9,1,1,1"_s);
    QTest::newRow("negative") << u"F=1,1,-1,1,1,1,1"_s << form.arg(u"F=1,1,-1,1,1,1,1"_s);
    QTest::newRow("not whole") << u"F=1,1,1.5,1,1,1,1"_s << form.arg(u"F=1,1,1.5,1,1,1,1"_s);
    QTest::newRow("empty count") << u"F=1,,1,1,1,1,1"_s << form.arg(u"F=1,,1,1,1,1,1"_s);
    QTest::newRow("no equals") << u"F"_s << form.arg(u"F"_s);
    QTest::newRow("unknown code") << u"Q=1,1,1,1,1,1,1"_s << u"'Q' is not the code of a shift kind (known: F, S, N)."_s;
}

void TestRotationCheck::demand()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    try {
        const DemandAssignment assignment = ParseDemand(text, {u"F"_s, u"S"_s, u"N"_s});
        QCOMPARE(assignment.Clear ? u"clear"_s : DemandText(assignment.Demand), read);
    } catch (const TlError &error) {
        QCOMPARE(error.message(), read);
    }
}

void TestRotationCheck::csv()
{
    const auto finding = [](CheckRule rule, int crew, const QString &kind, const QDate &from, const QDate &to,
                            std::optional<qint64> value, int limit) {
        CheckFinding f;
        f.Rule = rule;
        f.Crew = crew;
        f.Kind = kind;
        f.From = from;
        f.To = to;
        f.Value = value;
        f.Limit = limit;
        return f;
    };
    const QDate d(2027, 3, 14);
    CheckFinding weekly = finding(CheckRule::WeeklyHours, 4, {}, d, d.addDays(118), 17 * 2970 + 1, 2880);
    weekly.Weeks = 17;
    const QList<CheckFinding> findings{
        finding(CheckRule::ShiftLength, 0, u"L"_s, {}, {}, 735, 600),
        finding(CheckRule::Break, 0, u"D"_s, {}, {}, 0, 30),
        finding(CheckRule::Rest, 2, u"F"_s, d, d.addDays(1), 480, 660),
        finding(CheckRule::Backward, 2, u"F"_s, d, d.addDays(1), std::nullopt, 0),
        finding(CheckRule::RestAfterNights, 1, u"F"_s, d, d.addDays(2), 1440, 2880),
        finding(CheckRule::WorkDays, 3, {}, d, d.addDays(12), 13, 12),
        finding(CheckRule::Nights, 3, {}, d, d.addDays(3), 4, 3),
        weekly,
        finding(CheckRule::FreeSundays, 5, {}, QDate(2027, 1, 1), QDate(2027, 12, 31), 14, 15),
        finding(CheckRule::Coverage, 0, u","_s, d, d, 1, 2),
    };
    QCOMPARE(FindingsCsv(findings),
             u"rule,crew,kind,from,to,value,limit\r\n"
             "shift-length,,L,,,12.25,10.00\r\n"
             "break,,D,,,0,30\r\n"
             "rest,2,F,2027-03-14,2027-03-15,8.00,11.00\r\n"
             "backward,2,F,2027-03-14,2027-03-15,,\r\n"
             "rest-after-nights,1,F,2027-03-14,2027-03-16,24.00,48.00\r\n"
             "work-days,3,,2027-03-14,2027-03-26,13,12\r\n"
             "nights,3,,2027-03-14,2027-03-17,4,3\r\n"
             "weekly-hours,4,,2027-03-14,2027-07-10,49.50,48.00\r\n"
             "free-sundays,5,,2027-01-01,2027-12-31,14,15\r\n"
             "coverage,,\",\",2027-03-14,2027-03-14,1,2\r\n"_s);
    QCOMPARE(FindingsCsv({}), u"rule,crew,kind,from,to,value,limit\r\n"_s);
}

void TestRotationCheck::sentences()
{
    const CheckResult result = CheckRotation(Inputs(Days(2027, {u"2 2027-03-14 SF"_s, u"1 2027-03-31 NNNN-F"_s,
                                                                 u"3 2027-12-31 N"_s}), u"ergonomic"_s));
    const QList<ShiftKindRow> kinds = Kinds();
    QStringList german;
    QStringList english;
    for (const CheckFinding &finding : result.Findings) {
        german << FindingSentence(finding, kinds, GermanCheckTexts());
        english << FindingSentence(finding, kinds, EnglishCheckTexts());
    }
    QCOMPARE(german, (QStringList{u"Schicht 2, 14.–15.03.2027: Früh beginnt früher am Tag als Spät am Vortag (Rückwärtswechsel)"_s,
                                  u"Schicht 2, 14.–15.03.2027: 8,0 Stunden Ruhezeit zwischen Spät und Früh (mindestens 11)"_s,
                                  u"Schicht 1, 31.03.–03.04.2027: 4 Nachtschichten in Folge (höchstens 3)"_s,
                                  u"Schicht 1, 03.–05.04.2027: 24,0 Stunden Ruhe nach der letzten Nachtschicht bis Früh (mindestens 48)"_s}));
    QCOMPARE(english, (QStringList{u"Crew 2, 14–15 Mar 2027: Früh starts earlier in the day than Spät the day before (backward rotation)"_s,
                                   u"Crew 2, 14–15 Mar 2027: 8.0 hours of rest between Spät and Früh (at least 11)"_s,
                                   u"Crew 1, 31 Mar – 3 Apr 2027: 4 night shifts in a row (at most 3)"_s,
                                   u"Crew 1, 3–5 Apr 2027: 24.0 hours of rest after the last night shift before Früh (at least 48)"_s}));
    CheckFinding weekly;
    weekly.Rule = CheckRule::WeeklyHours;
    weekly.Crew = 4;
    weekly.From = QDate(2026, 12, 20);
    weekly.To = QDate(2027, 4, 17);
    weekly.Value = 17 * 2970;
    weekly.Limit = 2880;
    weekly.Weeks = 17;
    QCOMPARE(FindingSentence(weekly, kinds, GermanCheckTexts()),
             u"Schicht 4, 20.12.2026–17.04.2027: durchschnittlich 49,5 Stunden pro Woche über 17 Wochen (höchstens 48)"_s);
    CheckFinding breaks;
    breaks.Rule = CheckRule::Break;
    breaks.Kind = u"D"_s;
    breaks.Value = 0;
    breaks.Limit = 30;
    breaks.WorkMinutes = 420;
    QCOMPARE(FindingSentence(breaks, kinds, EnglishCheckTexts()), u"Tag: 0 minutes of break for 7.0 working hours (at least 30)"_s);
    CheckFinding coverage;
    coverage.Rule = CheckRule::Coverage;
    coverage.Kind = u"N"_s;
    coverage.From = coverage.To = QDate(2027, 1, 7);
    coverage.Value = 1;
    coverage.Limit = 2;
    QCOMPARE(FindingSentence(coverage, kinds, GermanCheckTexts()), u"07.01.2027, Nacht: Bedarf 2, im Dienst 1"_s);
    QCOMPARE(FindingSentence(coverage, kinds, EnglishCheckTexts()), u"7 Jan 2027, Nacht: demand 2, working 1"_s);
    for (const CheckTexts &texts : {GermanCheckTexts(), EnglishCheckTexts()}) {
        QCOMPARE(texts.Sentences.size(), CheckRuleCount);
        QCOMPARE(texts.Names.size(), CheckRuleCount);
        QCOMPARE(texts.Sources.size(), CheckRuleCount);
    }
}

// Eight crews over a year with its neighbours: a check of a few milliseconds, not a walk of
// every window over every day.
void TestRotationCheck::wholeYearIsQuick()
{
    const QStringList codes{u"F"_s, u"F"_s, u"S"_s, u"S"_s, u"N"_s, u"N"_s, u"-"_s, u"-"_s};
    YearInputs year;
    year.Pattern = {codes, {}};
    for (const QString &code : codes) {
        year.Pattern.ShiftFree << (code == u"-"_s ? u"true"_s : u"false"_s);
        year.EntryTimes << (code == u"-"_s ? ShiftTimes{} : KindOf(code)->Times);
    }
    for (int crew = 0; crew < 8; ++crew)
        year.CrewStarts << QDate(2027, 1, 1).addDays(crew);
    year.Kinds = Kinds();
    CheckInputs inputs;
    inputs.Kinds = Kinds();
    inputs.Limits = PresetLimits(u"ergonomic"_s);
    inputs.Limits.SetOn(CheckRule::FreeSundays, false);
    inputs.Zone = Berlin;
    inputs.Pattern = year.Pattern;
    inputs.EntryTimes = year.EntryTimes;
    inputs.Demand = {ParseDemand(u"F=2,2,2,2,2,2,2"_s, {u"F"_s}).Demand};
    for (int y : {2026, 2027, 2028}) {
        year.Year = y;
        (y == 2026 ? inputs.Before : y == 2027 ? inputs.Year : inputs.After) = ComputeYear(year);
    }
    QElapsedTimer timer;
    timer.start();
    const CheckResult result = CheckRotation(inputs);
    const qint64 elapsed = timer.elapsed();
    qInfo("a year of eight crews checked in %lld ms", elapsed);
    // Every day two crews on the early shift; the rotation is forward and rests 48 hours after
    // two nights, but 47 over the spring change at 02:00 on 28 March for crews 7 and 8 (their
    // nights end on the mornings of 26 and 27 March); 8 days with 6 shifts of 7.5 hours: 39.375
    // hours a week.
    QCOMPARE(Rows(result), (QStringList{u"rest-after-nights,7,F,2027-03-25,2027-03-28,47.00,48.00"_s,
                                        u"rest-after-nights,8,F,2027-03-26,2027-03-29,47.00,48.00"_s}));
    QCOMPARE(result.Fairness.size(), 8);
    QCOMPARE(result.Fairness.at(0).CycleWeeklyMinutes, 6 * 450 * 7 / 8.0);
    QVERIFY2(elapsed < 2000, qPrintable(QString::number(elapsed)));
}

TURNOLUX_TEST_GUILESS_MAIN(TestRotationCheck)
} // namespace tst_rotationcheck

#include "tst_rotationcheck.moc"
