/*
 * Each command checks what it can of its text arguments, opens the data directory as a TMdlData,
 * hands the work to the shared model functions and writes the answer to the stream it was given.
 * Settings are loaded only by the commands that need them, mostly for the crew count and the
 * rotation. Damage and start notices go to stderr, so the stream holds nothing but the result and
 * CSV stays readable by other programs. A refusal leaves as a TlError, and the commands that store
 * something raise their own refusals before the storing call.
 */
#include "ScriptCommands.h"

#include "Data.h"
#include "DateKeys.h"
#include "Errors.h"
#include "HolidayEvents.h"
#include "Presets.h"
#include "RotationCheck.h"
#include "RegStore.h"
#include "Settings.h"
#include "ShiftKinds.h"
#include "ShiftModel.h"
#include "Startup.h"
#include "Template.h"
#include "Statistics.h"
#include "StoredChanges.h"
#include "StoredDemand.h"
#include "StoredYear.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

void Warn(const QString &message)
{
    // The UTF-8 copy is a temporary that lives until the end of this statement, which is long
    // enough for fprintf to read its bytes.
    std::fprintf(stderr, "turnolux: %s\n", message.toUtf8().constData());
}

// Two kinds of trouble are kept apart: settings that cannot be opened end the command, while
// damaged ones only give a warning and the command goes on with the values RunSettingsStartup
// could supply.
SettingsData LoadSettingsOrFail(const AppEnv &env)
{
    const SettingsStartup settings = RunSettingsStartup(env.SettingsFile);
    if (settings.KeyOpenFailed)
        throw TlError(KeyOpenFailedMessage(env.SettingsFile));
    if (settings.Damaged())
        Warn(DamagedSettingsMessage(settings, false)); // the command line speaks English
    return settings.Settings;
}

// Called right after a TMdlData is opened and before any work on it, so the notices are printed
// even if a later step throws.
void WarnNotices(const TMdlData &data)
{
    for (const QString &notice : data.StartNotices)
        Warn(notice);
}

} // namespace

QStringList StatisticsLabels()
{
    return {u"Crew"_s, u"Month"_s, u"Working days"_s, u"Saturdays"_s, u"Sundays"_s,
            u"Work-free days"_s, u"Free weekends"_s, u"Year"_s, u"Paid hours"_s, u"Night hours"_s,
            u"Sunday hours"_s, u"Work-free day hours"_s, u"Absence (calendar days)"_s,
            u"Absence on working days"_s, u"Credited hours"_s};
}

// The format is compared in lower case, so "CSV" works too, and an empty format falls through to
// the text form. Both arguments are checked before settings or data are opened.
void RunStatistics(const AppEnv &env, int year, const QString &format, QTextStream &out)
{
    const QString kind = format.toLower();
    if (!kind.isEmpty() && kind != u"csv"_s && kind != u"text"_s)
        throw TlError(u"'%1' is not a format of the statistics: write csv or text."_s.arg(format));
    if (year < 1 || year > 9999)
        throw TlError(u"The year %1 has no statistics: choose a year from 1 to 9999."_s.arg(year));
    const SettingsData settings = LoadSettingsOrFail(env);
    TMdlData data(env.DataDir, env.Locale);
    WarnNotices(data);
    const ShiftPattern pattern = LoadShiftPattern(data);
    const YearStatistics statistics = ComputeStatistics(ComputeWorkFreeYear(data, settings, pattern, year), data.SchichtRows(), env.Zone);
    if (kind == u"csv"_s) {
        out << StatisticsCsv(statistics);
        return;
    }
    // In English, as everything the command line says, whatever the interface language.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QStringList months;
    // The standalone form is the one for a month name without a day beside it. The list runs from
    // January at index 0.
    for (int month = 1; month <= 12; ++month)
        months << english.standaloneMonthName(month, QLocale::LongFormat);
    out << StatisticsText(statistics, months, StatisticsLabels());
}

void RunAddHolidays(const AppEnv &env, const QString &region, QTextStream &out, const HolidayChoice &choice)
{
    // Answered before the data is opened, so listing the regions does not depend on a usable data
    // directory.
    if (region.compare(u"list"_s, Qt::CaseInsensitive) == 0) {
        // Codes are padded to six columns to line up the names: a five-character code gets one
        // space. A longer code is not cut.
        for (const HolidayRegion &known : HolidayRegions())
            out << known.Code.leftJustified(6) << known.NameEn << u'\n';
        return;
    }
    // An empty holiday list is the sign of an unknown region. The test has to come before
    // AddHolidays, because with choice.Replace a mistyped region could otherwise cost stored
    // holidays.
    if (HolidaysOf(region).isEmpty())
        throw TlError(u"'%1' is not a region with public holidays here; --add-holidays list names them."_s.arg(region));
    TMdlData data(env.DataDir, env.Locale);
    WarnNotices(data);
    const HolidayAddition added = AddHolidays(data, region, choice);
    // This sentence ends in a space, not a line break: the whole answer is one line, closed by the
    // last statement.
    if (choice.Replace)
        out << u"%1 public holidays removed. "_s.arg(added.Removed);
    out << u"%1 holidays added, %2 already present."_s.arg(added.Added).arg(added.Skipped.size());
    if (!added.Skipped.isEmpty())
        out << u" Skipped: "_s << added.Skipped.join(u", "_s) << u'.';
    out << u'\n';
}

namespace {

// Turns the --crew text into a number and checks it against the crews in use. It needs the
// settings for that, so callers load them first.
int CrewOf(const QString &text, const SettingsData &settings)
{
    if (text.isEmpty())
        throw TlError(u"A change needs --crew."_s);
    int crew = 0;
    if (!TryStrToInt(text, crew))
        throw TlError(u"--crew '%1' is not a crew number."_s.arg(text));
    // The stored count is forced into 1..8 before it serves as the limit: a ShiftCnt of 0 allows
    // crew 1 only, and one of 12 allows crews 1 to 8.
    CheckCrew(crew, qBound(1, settings.ShiftCnt, 8));
    return crew;
}

} // namespace

namespace {

// All eight crews, whatever count the settings show. Searching only the crew in question would
// miss the other side of a swap, and going by the settings would miss changes of a crew no longer
// shown.
QList<int> EveryCrew()
{
    return {1, 2, 3, 4, 5, 6, 7, 8};
}

// The days of an absence on which the crew is free by the rotation anyway: one line, or none.
QString FreeAnywayLine(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern,
                       const DateRange &range, int crew)
{
    int free = 0;
    // A range may cross New Year, and a YearDays covers one year, so each year touched is computed
    // and its free days are added. For 2026-12-30..2027-01-02 the loop runs for 2026 and 2027.
    for (int year = range.From.year(); year <= range.To.year(); ++year)
        free += int(PlannedFreeDays(ComputeYear(data, settings, pattern, year), crew, range).size());
    if (free == 0)
        return {};
    // daysTo leaves out the first day: from 30 December to 2 January it gives 3, and the added 1
    // makes the 4 days of the range.
    const int days = int(range.From.daysTo(range.To)) + 1;
    return u"Crew %1 is free anyway on %2 of these %3 days: they count as no working day missed.\n"_s.arg(crew).arg(free).arg(days);
}

} // namespace

// Works in four steps: check that the options fit together, build the new rows for a swap, an
// absence or a worked kind, compare them with what is stored, then store and report. Every throw
// in this function stands before StoreReplacing, so a refused request leaves the stored changes as
// they were.
void RunDayChange(const AppEnv &env, const DayChangeRequest &request, QTextStream &out)
{
    const bool swap = !request.SwapWith.isEmpty();
    if (swap && (request.KindGiven || request.AbsentGiven || !request.Reason.isEmpty()))
        throw TlError(u"A swap takes the crews' planned kinds and the reason Swap: give --swap-with without --kind, --absent or --reason."_s);
    // The two flags are equal both when neither option was given and when both were, so one
    // comparison refuses both cases.
    if (!swap && request.KindGiven == request.AbsentGiven)
        throw TlError(u"A change needs either --kind CODE (the shift worked instead), --absent REASON or --swap-with M."_s);
    if (request.AbsentGiven && !request.Reason.isEmpty())
        throw TlError(u"--absent names the reason already: give --reason only with --kind."_s);
    const DateRange range = ParseDateRange(request.Range);
    CheckNote(request.Note);
    const SettingsData settings = LoadSettingsOrFail(env);
    const int crew = CrewOf(request.Crew, settings);
    TMdlData data(env.DataDir, env.Locale);
    WarnNotices(data);
    // Reasons and kinds are read once and serve twice: to check the request, and to word the
    // stored changes in the messages at the end.
    const QList<ChangeReasonRow> reasons = ChangeReasons(data);
    const QList<ShiftKindRow> kinds = ShiftKindRows(data);
    const ShiftPattern pattern = LoadShiftPattern(data);
    QList<DayChangeRow> rows;
    if (swap) {
        // The kinds to exchange are read from one day of the year below, so a longer range has no
        // meaning here.
        if (range.From != range.To)
            throw TlError(u"A swap is for one day: give --change yyyy-mm-dd."_s);
        int other = 0;
        if (!TryStrToInt(request.SwapWith, other))
            throw TlError(u"--swap-with '%1' is not a crew number."_s.arg(request.SwapWith));
        CheckCrew(other, qBound(1, settings.ShiftCnt, 8));
        const YearDays year = ComputeYear(data, settings, pattern, range.From.year());
        // dayOfYear counts from 1 and the list from 0: 1 February is day 32 and stands at index
        // 31.
        const YearDay &planned = year.Days.at(range.From.dayOfYear() - 1);
        // Finds the number of the kind whose code the crew has on that day. An empty code, or one
        // that no kind carries, gives nullopt, which goes into the swap as "no kind".
        const auto kindOf = [&](int c) -> std::optional<int> {
            const QString code = planned.Crews.value(c - 1).Code;
            for (const ShiftKindRow &kind : kinds)
                if (!code.isEmpty() && kind.Sa_kz == code)
                    return kind.Sa_no;
            return std::nullopt;
        };
        rows = SwapRows(range.From, crew, kindOf(crew), other, kindOf(other), request.Note);
    } else if (request.AbsentGiven) {
        const int reason = ReasonByName(reasons, request.Absent);
        // An absence has no kind worked instead, so the check and the rows both get nullopt in its
        // place.
        CheckReasonFits(reasons, kinds, std::nullopt, reason);
        rows = ChangeRows(range, crew, std::nullopt, reason, request.Note);
    } else {
        const int kind = KindByCode(kinds, request.Kind);
        // 0 stands for "no reason given" until the rows are built; the loop further down then puts
        // a real reason into each row.
        const int reason = request.Reason.isEmpty() ? 0 : ReasonByName(reasons, request.Reason);
        // With a reason, CheckReasonFits judges the pair of kind and reason. Without one there is
        // no pair to judge, so a free kind has to be refused here, with a pointer to --absent.
        if (reason != 0)
            CheckReasonFits(reasons, kinds, kind, reason);
        else if (!IsWorkedKind(kinds, kind))
            throw TlError(u"The kind '%1' is a free kind: for a day not worked give --absent REASON."_s.arg(request.Kind));
        rows = ChangeRows(range, crew, kind, reason, request.Note);
        if (reason == 0) {
            YearDays year;
            // The reason is chosen day by day, because one range can hold both working and free
            // days. The computed year is kept between rows and replaced only when a row falls in
            // another year, so a range within one year does not compute it again for every day.
            for (DayChangeRow &row : rows) {
                const QDate date = DateKeyToDate(row.DateKey);
                if (year.Year != date.year())
                    year = ComputeYear(data, settings, pattern, date.year());
                // By the rotation, whatever change the day has now.
                const bool rotationWorks = year.Days.at(date.dayOfYear() - 1).Crews.value(crew - 1).PlannedWorking;
                row.Cr_no = rotationWorks ? Reason::Other : Reason::ExtraShift;
            }
        }
    }
    // Looks through the stored changes of every crew in the range, so the partner's row of an
    // earlier swap is found even though the request names only one crew.
    const QList<DayChangeRow> replaced = ChangesReplaced(rows, ChangesIn(data, range, EveryCrew()));
    // Keeps the replaced changes that differ from the new rows in day, crew, kind or reason. The
    // note is not compared: giving the same change again with another note needs no --replace.
    QList<DayChangeRow> differing;
    for (const DayChangeRow &old : replaced)
        if (std::none_of(rows.cbegin(), rows.cend(), [&](const DayChangeRow &row) {
                return row.DateKey == old.DateKey && row.Crew == old.Crew && row.Sa_no == old.Sa_no && row.Cr_no == old.Cr_no;
            }))
            differing << old;
    if (!differing.isEmpty() && !request.Replace)
        throw TlError(u"Nothing stored: the change would replace these stored changes; give --replace to replace them:\n  %1"_s.arg(
            ChangeLines(differing, kinds, reasons, false).join(u"\n  "_s)));
    // Gets all of the replaced changes, not only the differing ones, so an identical change also
    // gives way to its new row, which may carry another note.
    StoreReplacing(data, replaced, rows);
    if (swap) {
        // Relies on SwapRows giving the rows of the two crews as its first two.
        out << u"Crews %1 and %2 swap on %3.\n"_s.arg(rows.at(0).Crew).arg(rows.at(1).Crew).arg(range.From.toString(Qt::ISODate));
    } else {
        out << (rows.size() == 1 ? u"1 day changed for crew %1.\n"_s.arg(crew)
                                  : u"%1 days changed for crew %2.\n"_s.arg(rows.size()).arg(crew));
    }
    if (!differing.isEmpty())
        out << u"Replaced:\n  %1\n"_s.arg(ChangeLines(differing, kinds, reasons, false).join(u"\n  "_s));
    // Information only: the absence is already stored, and free days within it do not prevent it.
    if (request.AbsentGiven)
        out << FreeAnywayLine(data, settings, pattern, range, crew);
}

// The rows built by ChangeRows are never stored. They only tell ChangesReplaced which days and
// which crew are meant, and what it finds is then removed.
void RunClearChange(const AppEnv &env, const QString &rangeText, const QString &crewText, QTextStream &out)
{
    const DateRange range = ParseDateRange(rangeText);
    const SettingsData settings = LoadSettingsOrFail(env);
    const int crew = CrewOf(crewText, settings);
    TMdlData data(env.DataDir, env.Locale);
    WarnNotices(data);
    // A swap's other side goes with it.
    const QList<DayChangeRow> removed = ChangesReplaced(ChangeRows(range, crew, std::nullopt, 0, {}), ChangesIn(data, range, EveryCrew()));
    // With an empty list of new rows, the call only removes.
    StoreReplacing(data, removed, {});
    // Partner rows of swaps are in the list too, so its size would be too high for the crew asked
    // about. Clearing one swapped day gives "1 change removed" and a separate line for the other
    // crew.
    int own = 0;
    for (const DayChangeRow &row : removed)
        own += row.Crew == crew ? 1 : 0;
    // A range without stored changes is no error: it reports 0 changes removed.
    out << (own == 1 ? u"1 change removed for crew %1.\n"_s.arg(crew)
                     : u"%1 changes removed for crew %2.\n"_s.arg(own).arg(crew));
    for (const DayChangeRow &row : removed)
        if (row.Crew != crew)
            out << u"The other side of the swap on %1 removed too: crew %2.\n"_s.arg(DateKeyToDate(row.DateKey).toString(Qt::ISODate)).arg(row.Crew);
}

// No settings are loaded, so the number of crews shown plays no part in what is listed.
void RunListChanges(const AppEnv &env, int year, QTextStream &out)
{
    if (year < 1 || year > 9999)
        throw TlError(u"The year %1 has no changes: choose a year from 1 to 9999."_s.arg(year));
    TMdlData data(env.DataDir, env.Locale);
    WarnNotices(data);
    out << ChangesCsv(ChangesOfYear(data, year), ShiftKindRows(data), ChangeReasons(data));
}

void RunKindTimes(const AppEnv &env, const QString &assignment, QTextStream &out)
{
    const qsizetype equals = assignment.indexOf(u'=');
    // indexOf gives -1 without an equals sign and 0 when nothing stands before it; both mean that
    // the code is missing.
    if (equals < 1)
        throw TlError(u"--kind-times '%1' names no shift kind: write CODE=HH:MM-HH:MM[,BREAK], or CODE= to clear."_s.arg(assignment));
    const QString code = assignment.left(equals);
    // Parsed before the data is opened, so a refused text stores nothing. For "F=06:00-14:00,30"
    // the code is F and the rest is "06:00-14:00,30"; for "F=" the rest is empty, which clears the
    // times.
    const ShiftTimes times = ParseShiftTimes(assignment.mid(equals + 1));
    TMdlData data(env.DataDir, env.Locale);
    WarnNotices(data);
    SetKindTimes(data, code, times);
    // This case has to come first: the other two dereference Start and End, which cleared times do
    // not have.
    if (!times.HasTimes())
        out << u"Shift kind %1: times cleared.\n"_s.arg(code);
    else if (times.Break > 0)
        out << u"Shift kind %1: %2 to %3, break %4 minutes, %5 paid hours.\n"_s.arg(code, ClockText(*times.Start), ClockText(*times.End))
                   .arg(times.Break)
                   .arg(HoursText(ClockLength(times) - times.Break));
    else
        out << u"Shift kind %1: %2 to %3, %4 paid hours.\n"_s.arg(code, ClockText(*times.Start), ClockText(*times.End),
                                                                 HoursText(ClockLength(times)));
}

// Gathers everything the rules need in one CheckInputs, lets CheckRotation judge it, and then only
// words the result. The return value depends on the findings alone and is the same for both
// formats.
bool RunCheck(const AppEnv &env, int year, const QString &preset, const QString &format, QTextStream &out)
{
    const QString kind = format.toLower();
    if (!kind.isEmpty() && kind != u"csv"_s && kind != u"text"_s)
        throw TlError(u"'%1' is not a format of the check: write csv or text."_s.arg(format));
    if (year < 1 || year > 9999)
        throw TlError(u"The year %1 cannot be checked: choose a year from 1 to 9999."_s.arg(year));
    CheckInputs inputs;
    inputs.Limits = PresetLimits(preset.isEmpty() ? u"eu"_s : preset);
    const SettingsData settings = LoadSettingsOrFail(env);
    TMdlData data(env.DataDir, env.Locale);
    WarnNotices(data);
    inputs.Pattern = LoadShiftPattern(data);
    inputs.EntryTimes = PatternTimes(data);
    inputs.Kinds = ShiftKindRows(data);
    inputs.Demand = DemandRows(data);
    inputs.Zone = env.Zone;
    inputs.Year = ComputeWorkFreeYear(data, settings, inputs.Pattern, year);
    // The neighbouring years are computed with the same pattern and settings; for 2027 they are
    // 2026 and 2028. At the ends of the accepted range, year 1 and year 9999, the neighbour is
    // left at its default.
    if (year > 1)
        inputs.Before = ComputeWorkFreeYear(data, settings, inputs.Pattern, year - 1);
    if (year < 9999)
        inputs.After = ComputeWorkFreeYear(data, settings, inputs.Pattern, year + 1);
    const CheckResult result = CheckRotation(inputs);
    if (kind == u"csv"_s) {
        // CSV ends here, so the remarks about missing times and the closing sentence never mix
        // with the rows.
        out << FindingsCsv(result.Findings);
        return !result.Findings.isEmpty();
    }
    // In English, as everything the command line says, whatever the interface language.
    const CheckTexts texts = EnglishCheckTexts();
    for (const CheckFinding &finding : result.Findings)
        out << RuleId(finding.Rule) << u": "_s << FindingSentence(finding, inputs.Kinds, texts) << u'\n';
    // When no shift has times this one sentence covers it; the kinds are named only when the time
    // rules ran for some of them.
    if (!result.HasTimes)
        out << u"No shift of the year has times: the time rules were left out.\n"_s;
    else if (!result.LeftOut.isEmpty())
        out << u"Shift kinds without times, left out of the time rules: %1.\n"_s.arg(result.LeftOut.join(u", "_s));
    if (result.Findings.isEmpty())
        out << u"%1: no rule of the preset %2 is broken.\n"_s.arg(year).arg(inputs.Limits.Preset);
    else
        out << u"%1: %2 %3 under the preset %4.\n"_s.arg(year)
                   .arg(result.Findings.size())
                   .arg(result.Findings.size() == 1 ? u"finding"_s : u"findings"_s)
                   .arg(inputs.Limits.Preset);
    return !result.Findings.isEmpty();
}

void RunDemand(const AppEnv &env, const QString &assignment, QTextStream &out)
{
    TMdlData data(env.DataDir, env.Locale);
    WarnNotices(data);
    // SetDemand both takes the text apart and stores it, so unlike in RunKindTimes the data is
    // opened first. The answer is worded from what it returns, not from the text typed.
    const DemandAssignment stored = SetDemand(data, assignment);
    if (stored.Clear)
        out << u"Shift kind %1: demand cleared.\n"_s.arg(stored.Demand.Code);
    else
        out << u"Shift kind %1: demand %2 (Monday to Sunday%3).\n"_s.arg(stored.Demand.Code, DemandText(stored.Demand),
                                                                          stored.Demand.Holiday ? u", public holidays"_s : QString());
}

namespace {

// Accepts the id or either name, ignoring case and surrounding spaces, and the first match wins.
// The result refers to the entry in the list itself, not to a copy, so it is good only as long as
// that list lives.
const RotationPreset &PresetNamed(const QString &name)
{
    for (const RotationPreset &preset : RotationPresets())
        for (const QString &known : {preset.Id, preset.NameEn, preset.NameDe})
            if (known.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                return preset;
    throw TlError(u"'%1' is not a rotation template; --apply-template list names them."_s.arg(name));
}

} // namespace

// Name, start date and crew count are all checked before the settings or the data are opened.
// Settings and data then stay open together, because ApplyTemplate changes both.
void RunApplyTemplate(const AppEnv &env, const TemplateRequest &request, QTextStream &out)
{
    if (request.Name.compare(u"list"_s, Qt::CaseInsensitive) == 0) {
        for (const RotationPreset &preset : RotationPresets())
            out << preset.Id.leftJustified(12) << preset.NameEn << u'\n';
        return;
    }
    const RotationPreset &preset = PresetNamed(request.Name);
    // The pattern fixes the written form and the date must exist as well: "2027-3-1" fails the
    // first test, "2027-02-30" the second.
    static const QRegularExpression form(u"^\\d{4}-\\d{2}-\\d{2}$"_s);
    const QDate start = QDate::fromString(request.Start, u"yyyy-MM-dd"_s);
    // Tested first, so that a missing --start is reported as missing and not as a badly written
    // date.
    if (request.Start.isEmpty())
        throw TlError(u"--apply-template needs --start yyyy-mm-dd, the first crew's start date."_s);
    if (!form.match(request.Start).hasMatch() || !start.isValid())
        throw TlError(u"--start '%1' is not a date: write it as yyyy-mm-dd, for example 2027-03-01."_s.arg(request.Start));
    // The template's own count, at most 8, holds unless --crews is given. TryStrToInt then writes
    // into the same variable, so it has to run before the range tests: "9" is refused, while a
    // template for 10 crews would start with 8.
    int crews = qMin(preset.Crews, 8);
    if (!request.Crews.isEmpty() && (!TryStrToInt(request.Crews, crews) || crews < 1 || crews > 8))
        throw TlError(u"--crews '%1' is not a number of crews from 1 to 8."_s.arg(request.Crews));

    // Opened here rather than through LoadSettingsOrFail, because ApplyTemplate needs the same
    // open store to write to, and it has to live until that call is done.
    RegStore key(env.SettingsFile);
    SettingsStartup settings = RunSettingsStartup(key);
    if (settings.KeyOpenFailed)
        throw TlError(KeyOpenFailedMessage(env.SettingsFile));
    if (settings.Damaged())
        Warn(DamagedSettingsMessage(settings, false)); // the command line speaks English
    TMdlData data(env.DataDir, env.Locale);
    WarnNotices(data);
    // The interface language picks the language passed to ApplyTemplate and the template name
    // printed below; the sentence around the name stays English.
    const bool german = settings.Settings.Language == 1;
    // Kinds, pattern, crew count and start dates land together or not at all.
    ApplyTemplate(data, preset, german, start, &key, &settings.Settings, crews);
    out << u"Template \"%1\" applied: %2 days a cycle, %3 crews from %4.\n"_s
               .arg(german ? preset.NameDe : preset.NameEn)
               .arg(preset.Pattern.size())
               .arg(crews)
               .arg(start.toString(u"yyyy-MM-dd"_s));
}
