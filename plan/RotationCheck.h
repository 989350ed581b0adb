#pragma once
// The planner's check: every crew's year against the working-time rules, the demand per day and
// kind, and the fairness of the year between the crews. Pure: it reads the computed year
// (YearDays, the shifts actually worked, day changes applied) and plain data, and returns
// findings; the window, the report and the command line only show them.
//
// A shift is a working shift of a crew on a day. A kind with times begins on its day at its start
// and ends at its end (on the next day when the end is at or before the start); its length is
// real time in the zone of the shift times, so a night over the autumn change lasts an hour
// longer. Working time = length minus the unpaid break. A night shift has more than two hours of
// working time between 23:00 and 06:00. Shifts without times take no part in the time rules.

#include "DayChanges.h"
#include "ShiftModel.h"
#include "ShiftTimes.h"
#include "YearDays.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <array>
#include <optional>

// The rules, in the order of the report. Their ids (RuleId) are what files and options name.
enum class CheckRule {
    Rest,            // "rest": hours from a shift's end to the crew's next shift, at least
    ShiftLength,     // "shift-length": working hours of one shift, at most
    Break,           // "break": unpaid break of a kind for its working time, at least
    WorkDays,        // "work-days": days in a row on which the crew starts a shift, at most
    Nights,          // "nights": night shifts on days in a row, at most
    RestAfterNights, // "rest-after-nights": hours from the last night of a run to the next shift, at least
    Backward,        // "backward": a shift that starts earlier in the day than the day before's
    WeeklyHours,     // "weekly-hours": average working hours per week over any window of W weeks, at most
    FreeSundays,     // "free-sundays": Sundays of the year without any working time, at least
    Coverage,        // "coverage": crews working a kind on a day equal the demand
};
inline constexpr int CheckRuleCount = 10;

QString RuleId(CheckRule rule);
// The rule of an id; empty for a text that is no rule's id.
std::optional<CheckRule> RuleOfId(const QString &id);
QList<CheckRule> AllCheckRules(); // in the enum's order

// The limits of the rules; each can be changed, each rule switched off. All times in minutes.
struct CheckLimits
{
    QString Preset;                     // the preset they came from ("eu", "de", "ergonomic")
    std::array<bool, CheckRuleCount> On{}; // per CheckRule
    int RestMinutes = 0;                // rest: at least
    int ShiftMinutes = 0;               // shift-length: working minutes at most
    int BreakAbove1 = 0;                // break: working minutes above which ...
    int BreakMinutes1 = 0;              // ... a break of at least this many minutes is due
    int BreakAbove2 = 0;                // working minutes above which ...
    int BreakMinutes2 = 0;              // ... at least this many (0: no second step)
    int WorkDays = 0;                   // work-days: days at most
    int Nights = 0;                     // nights: shifts at most
    int RestAfterNightsMinutes = 0;     // rest-after-nights: at least
    int WeeklyMinutes = 0;              // weekly-hours: average minutes per week at most ...
    int WeeklyWeeks = 0;                // ... over windows of this many weeks (1..52)
    int FreeSundays = 0;                // free-sundays: Sundays at least

    bool IsOn(CheckRule rule) const { return On.at(size_t(rule)); }
    void SetOn(CheckRule rule, bool on) { On.at(size_t(rule)) = on; }
};

// The presets' ids in the order offered: "eu" (the default), "de", "ergonomic".
QStringList CheckPresetIds();
// The limits of a preset (its id ignoring case); throws TlError naming the presets for another.
CheckLimits PresetLimits(const QString &id);

// How many crews work a kind on each weekday, and on public holidays when set.
struct KindDemand
{
    QString Code;                   // the kind's one-character code
    std::array<int, 7> Weekdays{};  // Monday .. Sunday, 0..8 crews
    std::optional<int> Holiday;     // on a work-free day instead of the weekday's; 0..8
    friend bool operator==(const KindDemand &, const KindDemand &) = default;
};

// "CODE=MO,TU,WE,TH,FR,SA,SU[,HOLIDAY]" (whole numbers 0..8) or "CODE=" (no demand for the kind:
// Clear). Throws TlError for another form, a number out of range, or a code not among `codes`.
struct DemandAssignment
{
    KindDemand Demand;  // Code set; the counts only without Clear
    bool Clear = false;
};
DemandAssignment ParseDemand(const QString &text, const QStringList &codes);
// "2,2,2,1,2,1,1" or with ",1" for the holiday: the counts as ParseDemand reads them.
QString DemandText(const KindDemand &demand);

struct CheckInputs
{
    YearDays Year;      // the year checked
    // The years around it, for what crosses the year's edges: runs and rests that go on into the
    // next year, windows of weeks that end there, a night from 31 December into a Sunday, and
    // whether a run on 1 January began the year before (then it is that year's finding). Left
    // empty (no Days): runs and windows end on 31 December, runs begin on 1 January.
    YearDays Before;
    YearDays After;
    QList<ShiftKindRow> Kinds;   // every kind: names and free flags
    QList<KindDemand> Demand;    // kinds without an entry have no demand
    CheckLimits Limits;
    QTimeZone Zone;              // where the shifts are worked; invalid: the system's
    ShiftPattern Pattern;        // the rotation, for its cycle's weekly hours
    QList<ShiftTimes> EntryTimes; // per pattern entry the times of its kind
};

// One broken rule at one place. Units: minutes for hours and breaks, else days, shifts,
// Sundays or crews.
struct CheckFinding
{
    CheckRule Rule = CheckRule::Rest;
    int Crew = 0;         // 1..8; 0 for shift-length, break and coverage
    QString Kind;         // the kind concerned (rest, rest-after-nights, backward: the later shift's);
                          // "" for runs, windows and Sundays
    QString EarlierKind;  // rest, rest-after-nights, backward: the earlier shift's kind
    QDate From;           // rest, rest-after-nights, backward: the earlier shift's start day;
    QDate To;             // the later's. Runs and windows: first and last day; free-sundays:
                          // the year; coverage: the day. Invalid for shift-length and break.
    std::optional<qint64> Value; // measured; empty for backward. weekly-hours: the window's total minutes
    int Limit = 0;        // weekly-hours: minutes per week; backward: 0
    int Weeks = 0;        // weekly-hours: the window's weeks
    int WorkMinutes = 0;  // break: the working time the break was measured for
    friend bool operator==(const CheckFinding &, const CheckFinding &) = default;
};

// Per crew over the year (shifts that start in it).
struct CrewFairness
{
    int Nights = 0;        // night shifts
    int Saturdays = 0;     // Saturdays on which a shift starts
    int Sundays = 0;       // Sundays on which a shift starts
    int Holidays = 0;      // work-free days on which a shift starts
    int WorkMinutes = 0;   // working time of the shifts with times
    double CycleWeeklyMinutes = 0; // average working minutes per week over the rotation's cycle
                                   // (its working entries with times, nominal clock length)
};

struct CheckResult
{
    int Year = 0;
    QList<CheckFinding> Findings; // by From (none first), crew, rule id, kind, To
    QStringList LeftOut;          // codes of kinds worked in the year without times
    bool HasTimes = false;        // some shift of the year has times: the time rules were applied
    QList<CrewFairness> Fairness; // crew 1 .. Year.Crews
    CrewFairness Spread;          // per column the highest less the lowest
};

CheckResult CheckRotation(const CheckInputs &inputs);

// The findings as CSV (UTF-8 text, CRLF): the header rule,crew,kind,from,to,value,limit and one
// row per finding in their order. Hours with two decimals and a point ("8.00"); from/to as
// yyyy-mm-dd; empty fields as the rules say (see CheckFinding).
QString FindingsCsv(const QList<CheckFinding> &findings);

// The texts of the sentences and the report in one language.
struct CheckTexts
{
    bool German = false;          // dates "14.–15.03.2027" and a decimal comma; else "14–15 Mar 2027"
    QString Crew;                 // "Schicht %1"
    QStringList Months;           // English: the 12 short month names
    // Per CheckRule one sentence: %1 crew, %2 days, %3 value, %4 limit, %5 the earlier kind's
    // name, %6 the kind's (the later shift's) name, %7 weeks (weekly-hours) or working hours (break).
    QStringList Sentences;
    QStringList Names;            // per CheckRule a short name
    QStringList Sources;          // per CheckRule the source of the rule
};
CheckTexts GermanCheckTexts();
CheckTexts EnglishCheckTexts();

// The sentence of one finding ("Schicht 2, 14.–15.03.2027: 8,0 Stunden Ruhezeit zwischen Spät und
// Früh (mindestens 11)"); kind names from `kinds`, the code where a kind is not found.
QString FindingSentence(const CheckFinding &finding, const QList<ShiftKindRow> &kinds, const CheckTexts &texts);
