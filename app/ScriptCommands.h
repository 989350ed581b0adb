#pragma once
// The command-line work that needs no window besides the exports: year statistics and adding a
// region's public holidays. Each writes its result to `out` and throws TlError on failure.

#include "HolidayEvents.h"

#include <QString>
#include <QTextStream>

struct AppEnv;

// --stats --year Y [--format csv|text]: the year statistics of every crew. format "" is text.
void RunStatistics(const AppEnv &env, int year, const QString &format, QTextStream &out);

// --add-holidays REGION: adds the region's holidays and says how many were added and skipped;
// --add-holidays list: the regions, one "CODE  name" a line. With choice.Replace it says first how
// many public holidays it removed.
void RunAddHolidays(const AppEnv &env, const QString &region, QTextStream &out, const HolidayChoice &choice = {});

// --change RANGE --crew N (--kind CODE [--reason REASON] | --absent REASON | --swap-with M)
// [--note TEXT] [--replace]: stores the change on every day of RANGE ("yyyy-mm-dd" or
// "yyyy-mm-dd..yyyy-mm-dd"; one day for a swap), in one transaction. The reason must fit: an
// absence goes with --absent, a reason of a shift worked with --kind; a swap is stored for both
// crews. Without --reason a kind worked instead counts as an extra shift on a day the rotation
// leaves free, otherwise as Other. Stored changes on those days (and a swap's other side) are
// replaced only with --replace; without it the change is refused, naming them. An absence on
// days the crew is free anyway gets a line saying how many. Everything is checked before
// anything is stored.
struct DayChangeRequest
{
    QString Range;
    QString Crew;
    QString Kind;      // "" when not given
    QString Absent;    // "" when not given
    QString Reason;    // "" when not given
    QString Note;
    QString SwapWith;  // "" when not given
    bool KindGiven = false;
    bool AbsentGiven = false;
    bool Replace = false; // stored changes on the days may be replaced (a swap's other side goes too)
};
void RunDayChange(const AppEnv &env, const DayChangeRequest &request, QTextStream &out);

// --clear-change RANGE --crew N: the days return to the rotation; a swap among them is removed
// for both crews.
void RunClearChange(const AppEnv &env, const QString &range, const QString &crew, QTextStream &out);

// --changes --year Y: the changes of the year as CSV.
void RunListChanges(const AppEnv &env, int year, QTextStream &out);

// --kind-times CODE=HH:MM-HH:MM[,BREAK] sets the times of the shift kind CODE (break in minutes);
// --kind-times CODE= clears them. Nothing is stored when the times are refused.
void RunKindTimes(const AppEnv &env, const QString &assignment, QTextStream &out);

// --apply-template NAME --start yyyy-mm-dd [--crews N] fills the pattern from the rotation
// template NAME (its id or its name in either language) as the pattern dialog's template command
// does, with the crews' count and staggered start dates set: the template's own count, or N
// (1..8). Kinds, pattern, count and start dates are stored together or not at all (a settings
// file without room: "disk full", nothing changed). --apply-template list lists "id  name" a line.
struct TemplateRequest
{
    QString Name;
    QString Start;      // "" when not given
    QString Crews;      // "" when not given
};
void RunApplyTemplate(const AppEnv &env, const TemplateRequest &request, QTextStream &out);

// --check --year Y [--rules eu|de|ergonomic] [--format text|csv]: the planner's check of the year
// (its neighbours read for what crosses New Year), as sentences or as CSV. True when it found a
// rule broken. preset and format "" are eu and text.
bool RunCheck(const AppEnv &env, int year, const QString &preset, const QString &format, QTextStream &out);

// --demand CODE=MO,TU,WE,TH,FR,SA,SU[,HOLIDAY] stores how many crews work the kind CODE on each
// weekday (and on public holidays); CODE= clears it. Nothing is stored for a refused text.
void RunDemand(const AppEnv &env, const QString &assignment, QTextStream &out);

// The labels of the statistics text (English, as the command line speaks), in the order
// StatisticsText takes them.
QStringList StatisticsLabels();
