/*
 * Checks a year's rotation against a set of limits and words what breaks them. CheckRotation lays
 * the year and its adjoining days into a Timeline with one DayShift per crew and day; the crew
 * rules, the kind rules and the fairness figures read from it, while coverage reads the year's
 * days directly. Findings carry raw minutes or counts until FindingsCsv or FindingSentence turns
 * them into text. The ids and the text lists are indexed by the value of CheckRule, so their order
 * must stay that of the enum. Crews count from 0 inside and from 1 in a finding, where 0 means no
 * single crew.
 */
#include "RotationCheck.h"

#include "Errors.h"

#include <QHash>
#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Minutes in an hour. Limits and working times are held in minutes, but the start and end of a
// shift in seconds, so mind the unit when the two meet.
constexpr int Hour = 60;

// Entry i is the id of CheckRule(i). The ids also go into the CSV and take part in the sort order
// of the findings, so renaming one changes both.
const std::array<QString, CheckRuleCount> &Ids()
{
    static const std::array<QString, CheckRuleCount> ids{
        u"rest"_s, u"shift-length"_s, u"break"_s, u"work-days"_s, u"nights"_s,
        u"rest-after-nights"_s, u"backward"_s, u"weekly-hours"_s, u"free-sundays"_s, u"coverage"_s};
    return ids;
}

// The presets as data: one row per preset, the rules not named switched off. Sources of the
// figures: EU directive 2003/88/EC (11 h daily rest, so at most 13 h a day; a break above 6 h;
// 48 h a week over 17 weeks; a weekly rest within 14 days, so at most 12 days in a row), the
// Arbeitszeitgesetz (10 h a day, 30/45 min breaks, 48 h over 24 weeks, 15 free Sundays) and
// occupational-health research (at most 3 nights, 48 h rest after them, forward rotation,
// at most 7 days in a row).
struct PresetRow
{
    // A plain UTF-16 literal instead of a QString lets the whole table be constexpr.
    const char16_t *Id;
    int ShiftHours;
    // Minutes of break due above 6 hours of work. With the value 1 a shift needs some break,
    // however short.
    int BreakMinutes1;
    // Minutes of break due above 9 hours of work, in place of the first figure and not on top of
    // it.
    int BreakMinutes2;
    int WorkDays;
    int Nights;            // 0: rule off
    int RestAfterNights;   // hours; 0: rule off
    bool Backward;
    // Length in weeks of the window over which the weekly hours are averaged.
    int WeeklyWeeks;
    int FreeSundays;       // 0: rule off
};

constexpr std::array<PresetRow, 3> PresetRows{{
    {u"eu", 13, 1, 1, 12, 0, 0, false, 17, 0},
    {u"de", 10, 30, 45, 12, 0, 0, false, 24, 15},
    {u"ergonomic", 10, 30, 45, 7, 3, 48, true, 17, 15},
}};

// Turns a row into limits in minutes: the row "de" gives 600 minutes a shift, 30 and 45 minutes of
// break and an average of 2880 minutes a week, with the rules for nights, rest after nights and
// backward rotation off.
CheckLimits LimitsOf(const PresetRow &row)
{
    CheckLimits limits;
    limits.Preset = QString::fromUtf16(row.Id);
    // All rules start switched on, and the SetOn calls below then switch off those the row leaves
    // out. Filling after them would undo that.
    limits.On.fill(true);
    limits.RestMinutes = 11 * Hour;
    limits.ShiftMinutes = row.ShiftHours * Hour;
    limits.BreakAbove1 = 6 * Hour;
    limits.BreakMinutes1 = row.BreakMinutes1;
    limits.BreakAbove2 = 9 * Hour;
    limits.BreakMinutes2 = row.BreakMinutes2;
    limits.WorkDays = row.WorkDays;
    limits.Nights = row.Nights;
    // Zero has to switch the rule off: taken as a limit, it would make a finding of every single
    // night.
    limits.SetOn(CheckRule::Nights, row.Nights > 0);
    limits.RestAfterNightsMinutes = row.RestAfterNights * Hour;
    limits.SetOn(CheckRule::RestAfterNights, row.RestAfterNights > 0);
    limits.SetOn(CheckRule::Backward, row.Backward);
    limits.WeeklyMinutes = 48 * Hour;
    limits.WeeklyWeeks = row.WeeklyWeeks;
    limits.FreeSundays = row.FreeSundays;
    limits.SetOn(CheckRule::FreeSundays, row.FreeSundays > 0);
    return limits;
}

// One crew's shift on one day of the timeline, as the rules read it.
struct DayShift
{
    // Also true for a shift without times. Such a shift counts for runs of days and for Sundays,
    // but not for rest or hours.
    bool Working = false;
    bool Timed = false;    // working, with times
    // Set when more than two hours of the work fall into the night window.
    bool Night = false;
    // The code actually worked that day, filled in for days off as well.
    QString Code;
    int StartClock = 0;    // minutes after midnight
    qint64 Start = 0;      // seconds since the epoch
    qint64 End = 0;
    int Work = 0;          // working minutes: the real length less the break
    int Break = 0;
};

// The real figures of the shifts with the same times on the same day, worked out once.
struct Measured
{
    // The key the entry is found by; the other fields follow from it and the day.
    ShiftTimes Times;
    qint64 Start = 0;
    qint64 End = 0;
    int Work = 0;
    bool Night = false;
};

// One day in the row that runs through the years. It borrows its YearDay from the inputs, so these
// must outlive the timeline and stay unchanged.
struct TimelineDay
{
    const YearDay *Day = nullptr;
    // False for the days taken from the years before and after. They give context, but nothing
    // that begins on them is reported.
    bool InYear = false;
    // Filled on demand and searched one by one, with an entry for each set of times worked on this
    // day.
    std::vector<Measured> Measures;
    // The day's local midnight in seconds since the epoch and whether the zone's offset stays
    // the same from it to two days later (no daylight-saving change): then a shift's real
    // figures follow from its clock times alone, without asking the zone for each of them.
    qint64 Midnight = 0;
    bool Steady = false;
};

// A day on a clock that does not change. It fits UTC reckoning, but not local days on which the
// zone moves its clock.
constexpr qint64 DaySeconds = 24 * 60 * 60;

// Minutes of [from, to) (minutes after the day's midnight, up to two days on) within the night
// window 23:00 to 06:00 of a day whose clock runs steadily.
int NightMinutes(int from, int to)
{
    int minutes = 0;
    // The interval may reach two days on, so three windows are tried. A shift from 22:00 to 06:00
    // is 1320 to 1800: it misses the window of day 0, meets that of day 1 (1380 to 1800) for 420
    // minutes and ends before that of day 2.
    for (int day = 0; day <= 2; ++day) {
        // The window opens the evening before, so for day 0 its start is negative (-60 for 23:00)
        // and takes in the hours after midnight.
        const int nightFrom = day * 24 * 60 - (24 * 60 - NightFrom);
        const int nightTo = day * 24 * 60 + NightTo;
        minutes += std::max(0, std::min(to, nightTo) - std::max(from, nightFrom));
    }
    return minutes;
}

// Puts the days in a row without gaps and works out each crew's shifts once, so that the rules can
// look at neighbouring days, over the turn of the year too, by index alone. Day t has the same
// index in Shifts for every crew.
class Timeline
{
public:
    // Without a valid zone in the inputs the system's zone is used. The steps in the body depend
    // on their order: the days first, then their midnights, then the shifts measured from these.
    explicit Timeline(const CheckInputs &inputs) : m_zone(inputs.Zone.isValid() ? inputs.Zone : QTimeZone::systemTimeZone())
    {
        // Of the year before only its last day matters: a run going on into 1 January, a night
        // reaching into it.
        if (!inputs.Before.Days.isEmpty() && inputs.Before.Days.constLast().Date.addDays(1) == QDate(inputs.Year.Year, 1, 1))
            Add(inputs.Before, inputs.Before.Days.size() - 1, false);
        Add(inputs.Year, 0, true);
        // The following year is added whole, so that a run, a rest or a window of weeks which
        // begins late in December can be followed to its end.
        if (!inputs.After.Days.isEmpty() && inputs.After.Year == inputs.Year.Year + 1)
            Add(inputs.After, 0, false);
        // Has to come after the last Add, because it reads the first and last day, and before
        // Fill, because Measure relies on Steady and Midnight.
        FindSteadyDays();
        // The crews of the checked year set the size for the adjoining years too; Fill copes with
        // days that have fewer.
        Crews = inputs.Year.Crews;
        Shifts.resize(size_t(Crews));
        for (int crew = 0; crew < Crews; ++crew) {
            std::vector<DayShift> &shifts = Shifts[size_t(crew)];
            shifts.resize(m_days.size());
            for (size_t t = 0; t < m_days.size(); ++t)
                Fill(shifts[t], t, crew);
        }
    }

    qsizetype Size() const { return qsizetype(m_days.size()); }
    const YearDay &Day(qsizetype t) const { return *m_days[size_t(t)].Day; }
    QDate Date(qsizetype t) const { return Day(t).Date; }
    bool InYear(qsizetype t) const { return m_days[size_t(t)].InYear; }
    // Seconds since the epoch of the local midnight starting day t.
    qint64 Midnight(qsizetype t) const
    {
        const TimelineDay &day = m_days[size_t(t)];
        // The stored value counts only for steady days; near a clock change the zone itself is
        // asked.
        return day.Steady ? day.Midnight : QDateTime(day.Day->Date, QTime(0, 0), m_zone).toSecsSinceEpoch();
    }

    int Crews = 0;
    std::vector<std::vector<DayShift>> Shifts; // per crew (index 0 = crew 1), per day of the timeline

private:
    void Add(const YearDays &days, qsizetype from, bool inYear)
    {
        // Keeps the address of each day instead of a copy.
        for (qsizetype i = from; i < days.Days.size(); ++i)
            m_days.push_back({&days.Days.at(i), inYear, {}});
    }

    void Fill(DayShift &shift, size_t t, int crew)
    {
        const YearDay &day = *m_days[t].Day;
        // A day with fewer crews leaves the shift at its defaults, which read as a day off.
        if (crew >= day.Crews.size())
            return;
        const CrewDay &crewDay = day.Crews.at(crew);
        shift.Working = crewDay.Working;
        shift.Code = crewDay.Actual;
        // A working shift without times keeps Working and Code but stays untimed, and
        // CheckRotation lists its code in LeftOut.
        if (!shift.Working || !crewDay.Times.HasTimes())
            return;
        const Measured &measured = Measure(t, crewDay.Times);
        // A shift whose real end is not after its start is treated like one without times.
        shift.Timed = measured.End > measured.Start;
        shift.Night = measured.Night;
        // Start is read only after HasTimes has been checked above.
        shift.StartClock = *crewDay.Times.Start;
        shift.Start = measured.Start;
        shift.End = measured.End;
        shift.Work = measured.Work;
        shift.Break = crewDay.Times.Break;
    }

    // Each day's local midnight and whether its next two days run steadily: the zone's changes
    // over the timeline are asked for once.
    void FindSteadyDays()
    {
        // The first and last day are read below, which needs at least one.
        if (m_days.empty())
            return;
        // The date's midnight as if the place were in UTC: 2 January 1970 gives 86400.
        const auto utcMidnight = [](const QDate &date) { return (date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * DaySeconds; };
        // The margins match the test in the loop, which looks from two days before a midnight to
        // three days after it. A narrower range would miss changes close to either end.
        const qint64 from = utcMidnight(m_days.front().Day->Date) - 2 * DaySeconds;
        const qint64 to = utcMidnight(m_days.back().Day->Date) + 3 * DaySeconds;
        QList<QPair<qint64, int>> changes; // when (UTC), the offset from then on
        // A zone without changes leaves the list empty, which makes all its days steady.
        if (m_zone.hasTransitions())
            for (const QTimeZone::OffsetData &change :
                 m_zone.transitions(QDateTime::fromSecsSinceEpoch(from, Qt::UTC), QDateTime::fromSecsSinceEpoch(to, Qt::UTC)))
                changes.append({change.atUtc.toSecsSinceEpoch(), change.offsetFromUtc});
        // The offset in force where the range begins; the changes passed in the loop replace it
        // one after another.
        int offset = m_zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(from, Qt::UTC));
        qsizetype next = 0;
        // The index into the changes only moves forward, so this takes the days in ascending order
        // and goes through the changes once.
        for (TimelineDay &day : m_days) {
            const qint64 midnight = utcMidnight(day.Day->Date);
            // A change more than two days before this midnight has taken effect, so its offset is
            // the one in force. Closer ones stay in the list and keep the day from being steady.
            while (next < changes.size() && changes.at(next).first < midnight - 2 * DaySeconds)
                offset = changes.at(next++).second;
            // A change from two days before to three days after the day's midnight in UTC
            // covers every offset a zone has (less than a day either way).
            day.Steady = next >= changes.size() || changes.at(next).first > midnight + 3 * DaySeconds;
            // With an offset of 3600 seconds local midnight comes an hour before that of UTC,
            // hence the minus. On a day that is not steady the value may be wrong, and it is not
            // used there.
            day.Midnight = midnight - offset;
        }
    }

    // Returns a reference into the day's vector, which a later call for the same day may move.
    // Fill therefore copies the figures at once.
    const Measured &Measure(size_t t, const ShiftTimes &times)
    {
        std::vector<Measured> &measures = m_days[t].Measures;
        for (const Measured &measured : measures)
            if (measured.Times == times)
                return measured;
        Measured measured;
        measured.Times = times;
        const TimelineDay &day = m_days[t];
        if (day.Steady) {
            // Clock minutes equal real minutes on a steady day, so no zone is needed. A start at
            // 1320 with a length of 480 and a break of 30 gives 450 minutes of work.
            const int length = ClockLength(times);
            measured.Start = day.Midnight + qint64(*times.Start) * 60;
            measured.End = measured.Start + qint64(length) * 60;
            measured.Work = std::max(0, length - times.Break);
            // Where the break lies is not known, so the night minutes are capped by the work:
            // min(420, 450) is 420, which is over 120 and makes a night shift. Exactly two hours
            // do not.
            measured.Night = std::min(NightMinutes(*times.Start, *times.Start + length), measured.Work) > 2 * Hour;
        } else {
            // Near a clock change a shift can last an hour more or less than its clock times say,
            // so both the interval and the hours are taken with the date and the zone.
            const ShiftInterval interval = IntervalOn(times, day.Day->Date, m_zone);
            const ShiftHours hours = HoursOn(times, day.Day->Date, m_zone, {});
            measured.Start = interval.Start.toSecsSinceEpoch();
            measured.End = interval.End.toSecsSinceEpoch();
            measured.Work = hours.Paid;
            measured.Night = hours.Night > 2 * Hour;
        }
        measures.push_back(measured);
        return measures.back();
    }

    QTimeZone m_zone;
    std::vector<TimelineDay> m_days;
};

// Takes the crew as it is reported, from 1, or 0 for a finding about a kind or a day. A value left
// empty means that the rule measures nothing.
CheckFinding Finding(CheckRule rule, int crew, const QString &kind, const QDate &from, const QDate &to,
                     std::optional<qint64> value, int limit)
{
    CheckFinding finding;
    finding.Rule = rule;
    finding.Crew = crew;
    finding.Kind = kind;
    finding.From = from;
    finding.To = to;
    finding.Value = value;
    finding.Limit = limit;
    return finding;
}

// Runs of days in a row on which `in` holds; a run that begins in the year and is longer than
// `limit` is a finding. A run that began the day before the year belongs to that year.
template <typename In>
void Runs(const Timeline &line, int crew, CheckRule rule, int limit, In in, QList<CheckFinding> &findings)
{
    const std::vector<DayShift> &shifts = line.Shifts[size_t(crew)];
    // The step depends on the day: one past a day outside a run, and past the whole run once it
    // has been measured, so a run gives at most one finding.
    for (qsizetype t = 0; t < line.Size();) {
        if (!in(shifts[size_t(t)])) {
            ++t;
            continue;
        }
        qsizetype end = t;
        // A run may go on into the following year, and those days count in its length. It is cut
        // off where the known days end.
        while (end + 1 < line.Size() && in(shifts[size_t(end + 1)]))
            ++end;
        const qint64 length = end - t + 1;
        // With a limit of 3, five nights in a row give a single finding with the value 5 that
        // spans all five, while three nights give none.
        if (line.InYear(t) && length > limit)
            findings << Finding(rule, crew + 1, QString(), line.Date(t), line.Date(end), length, limit);
        t = end + 1;
    }
}

// Applies the rules that follow one crew through time and appends what it finds. A finding belongs
// to the checked year when its first day lies there, so neighbouring years do not report the same
// case twice.
void CrewRules(const Timeline &line, int crew, const CheckLimits &limits, QList<CheckFinding> &findings)
{
    const std::vector<DayShift> &shifts = line.Shifts[size_t(crew)];
    const int number = crew + 1;
    if (limits.IsOn(CheckRule::WorkDays))
        Runs(line, crew, CheckRule::WorkDays, limits.WorkDays, [](const DayShift &s) { return s.Working; }, findings);
    if (limits.IsOn(CheckRule::Nights))
        Runs(line, crew, CheckRule::Nights, limits.Nights, [](const DayShift &s) { return s.Night; }, findings);

    // rest, rest-after-nights, backward: each shift with its predecessor. A working shift
    // without times between two breaks the chain: the rest between them cannot be measured.
    qsizetype previous = -1;
    // The loop keeps the index of the last timed shift in `previous`. Days off are skipped without
    // clearing it, so the rest is measured across them.
    for (qsizetype t = 0; t < line.Size(); ++t) {
        const DayShift &shift = shifts[size_t(t)];
        if (!shift.Working)
            continue;
        if (!shift.Timed) {
            previous = -1;
            continue;
        }
        // The year of the earlier shift decides. A short rest from 31 December to 1 January
        // belongs to the old year and is not reported again in the new one.
        if (previous >= 0 && line.InYear(previous)) {
            const DayShift &before = shifts[size_t(previous)];
            // Taken from real instants, so a clock change during the rest counts. A shift that
            // ends at 22:00 before one at 06:00 leaves 480 minutes, below the 660 of the presets.
            // Overlapping shifts give a negative rest.
            const qint64 rest = (shift.Start - before.End) / 60;
            if (limits.IsOn(CheckRule::Rest) && rest < limits.RestMinutes) {
                CheckFinding finding = Finding(CheckRule::Rest, number, shift.Code, line.Date(previous), line.Date(t),
                                               rest, limits.RestMinutes);
                finding.EarlierKind = before.Code;
                findings << finding;
            }
            // The last night of a run: the next day has no night.
            const bool lastNight = before.Night && !(previous + 1 < line.Size() && shifts[size_t(previous + 1)].Night);
            // Tested apart from the daily rest, so one gap can give two findings: eight hours
            // after the last night break both a limit of 11 hours and one of 48.
            if (limits.IsOn(CheckRule::RestAfterNights) && lastNight && rest < limits.RestAfterNightsMinutes) {
                CheckFinding finding = Finding(CheckRule::RestAfterNights, number, shift.Code, line.Date(previous),
                                               line.Date(t), rest, limits.RestAfterNightsMinutes);
                finding.EarlierKind = before.Code;
                findings << finding;
            }
            // Only shifts on directly following days are compared, and by clock time: a start at
            // 14:00 and then one at 06:00 goes backward. A day off in between allows any change.
            if (limits.IsOn(CheckRule::Backward) && previous == t - 1 && shift.StartClock < before.StartClock) {
                CheckFinding finding = Finding(CheckRule::Backward, number, shift.Code, line.Date(previous), line.Date(t),
                                               std::nullopt, 0);
                finding.EarlierKind = before.Code;
                findings << finding;
            }
        }
        // Set for shifts outside the year too; the test above sorts those out.
        previous = t;
    }

    // weekly-hours: a running sum over windows of W weeks that begin in the year and end within
    // the days known; the window with the highest sum, the earliest of equals.
    const qsizetype window = qsizetype(limits.WeeklyWeeks) * 7;
    // A window longer than the known days cannot be judged and gives no finding. 17 weeks need 119
    // days.
    if (limits.IsOn(CheckRule::WeeklyHours) && window > 0 && window <= line.Size()) {
        qint64 sum = 0;
        // Below any possible sum, so that the first full window is taken even when it holds no
        // work.
        qint64 best = -1;
        qsizetype bestFrom = -1;
        for (qsizetype t = 0; t < line.Size(); ++t) {
            sum += shifts[size_t(t)].Timed ? shifts[size_t(t)].Work : 0;
            // Once the sum covers more than one window, the day that has dropped out is taken off.
            // With 119 days, reaching t = 119 removes day 0.
            if (t >= window)
                sum -= shifts[size_t(t - window)].Timed ? shifts[size_t(t - window)].Work : 0;
            const qsizetype from = t - window + 1;
            // The strict comparison keeps the earliest of equal windows.
            if (from >= 0 && line.InYear(from) && sum > best) {
                best = sum;
                bestFrom = from;
            }
        }
        // Totals are compared, not averages, so no rounding can tip the result: 48 hours over 17
        // weeks are 48960 minutes, and only more than that is a finding.
        if (bestFrom >= 0 && best > qint64(limits.WeeklyMinutes) * limits.WeeklyWeeks) {
            CheckFinding finding = Finding(CheckRule::WeeklyHours, number, QString(), line.Date(bestFrom),
                                           line.Date(bestFrom + window - 1), best, limits.WeeklyMinutes);
            // The value is the sum of the window but the limit is for one week, so the text
            // functions need the number of weeks to divide by.
            finding.Weeks = limits.WeeklyWeeks;
            findings << finding;
        }
    }

    // free-sundays: no shift starts on the Sunday and none from the Saturday reaches into it.
    if (limits.IsOn(CheckRule::FreeSundays)) {
        int free = 0;
        QDate first;
        QDate last;
        for (qsizetype t = 0; t < line.Size(); ++t) {
            if (!line.InYear(t))
                continue;
            const QDate date = line.Date(t);
            if (!first.isValid())
                first = date;
            last = date;
            // A Sunday with a shift is not free, even when that shift has no times.
            if (date.dayOfWeek() != Qt::Sunday || shifts[size_t(t)].Working)
                continue;
            // The first known day has no Saturday before it in the timeline and is judged by its
            // own shift alone.
            if (t > 0) {
                const DayShift &saturday = shifts[size_t(t - 1)];
                // An end exactly at midnight leaves the Sunday free. A Saturday shift without
                // times cannot be seen to reach over.
                if (saturday.Timed && saturday.End > line.Midnight(t))
                    continue;
            }
            ++free;
        }
        // The finding spans the first to the last day of the year, from which FindingSentence
        // takes the year's number.
        if (free < limits.FreeSundays)
            findings << Finding(CheckRule::FreeSundays, number, QString(), first, last, free, limits.FreeSundays);
    }
}

// shift-length and break: one finding per kind, for its longest shift of the year.
void KindRules(const Timeline &line, const CheckLimits &limits, QList<CheckFinding> &findings)
{
    // Keeps the codes in the order they are first met, since the hash has none of its own.
    QList<QString> codes;
    QHash<QString, DayShift> longest;
    for (int crew = 0; crew < line.Crews; ++crew) {
        for (qsizetype t = 0; t < line.Size(); ++t) {
            const DayShift &shift = line.Shifts[size_t(crew)][size_t(t)];
            if (!line.InYear(t) || !shift.Timed)
                continue;
            // Longest by working time, not by the span from start to end. Among equals the first
            // met stays, and its break is the one checked below.
            auto found = longest.find(shift.Code);
            if (found == longest.end()) {
                codes << shift.Code;
                longest.insert(shift.Code, shift);
            } else if (shift.Work > found->Work) {
                *found = shift;
            }
        }
    }
    for (const QString &code : codes) {
        const DayShift &shift = longest.value(code);
        if (limits.IsOn(CheckRule::ShiftLength) && shift.Work > limits.ShiftMinutes)
            findings << Finding(CheckRule::ShiftLength, 0, code, {}, {}, shift.Work, limits.ShiftMinutes);
        // Work of exactly 9 hours still falls into the first step, and so does longer work when
        // the second figure is 0. Under "de", 450 minutes of work need 30 minutes of break and 600
        // need 45.
        const int due = shift.Work > limits.BreakAbove2 && limits.BreakMinutes2 > 0 ? limits.BreakMinutes2
                        : shift.Work > limits.BreakAbove1                          ? limits.BreakMinutes1
                                                                                   : 0;
        if (limits.IsOn(CheckRule::Break) && shift.Break < due) {
            // The limit reported is the break due for this length of work, so it differs between
            // kinds.
            CheckFinding finding = Finding(CheckRule::Break, 0, code, {}, {}, shift.Break, due);
            finding.WorkMinutes = shift.Work;
            findings << finding;
        }
    }
}

// Covers the days of the checked year alone and compares for equality, so a crew too many is a
// finding as well as one too few.
void CoverageRule(const CheckInputs &inputs, QList<CheckFinding> &findings)
{
    for (const YearDay &day : inputs.Year.Days) {
        for (const KindDemand &demand : inputs.Demand) {
            // A work-free day uses the holiday figure if the demand has one, else that of its
            // weekday. Qt counts Monday as 1, hence the minus one for the index.
            const int wanted = day.WorkFree && demand.Holiday ? *demand.Holiday
                                                              : demand.Weekdays.at(size_t(day.Date.dayOfWeek() - 1));
            int working = 0;
            // Shifts without times count here, since only the code matters.
            for (const CrewDay &crew : day.Crews)
                working += crew.Working && crew.Actual == demand.Code ? 1 : 0;
            if (working != wanted)
                findings << Finding(CheckRule::Coverage, 0, demand.Code, day.Date, day.Date, working, wanted);
        }
    }
}

// Fills one set of figures per crew, in crew order, and then the differences between the crews.
// None of it becomes a finding.
void Fairness(const Timeline &line, const CheckInputs &inputs, CheckResult &result)
{
    // The cycle's weekly hours: the same rotation for every crew, taken at its nominal lengths.
    double cycle = 0;
    const qsizetype entries = inputs.Pattern.ShiftCodes.size();
    // An empty pattern keeps the hours at 0 and avoids a division by zero.
    if (entries > 0) {
        qint64 minutes = 0;
        for (qsizetype entry = 0; entry < entries; ++entry) {
            const ShiftTimes times = inputs.EntryTimes.value(entry);
            // The free flag is stored as text, and an entry counts as work only when it reads
            // "false". If the list is shorter than the codes, the missing entries are left out.
            if (inputs.Pattern.ShiftFree.value(entry) == u"false"_s && times.HasTimes())
                minutes += ClockLength(times) - times.Break;
        }
        // Scales the cycle to seven days: early, late, night and off at 480 minutes each give 1440
        // * 7 / 4 = 2520 minutes, or 42 hours a week.
        cycle = double(minutes) * 7 / double(entries);
    }
    for (int crew = 0; crew < line.Crews; ++crew) {
        CrewFairness figures;
        figures.CycleWeeklyMinutes = cycle;
        for (qsizetype t = 0; t < line.Size(); ++t) {
            const DayShift &shift = line.Shifts[size_t(crew)][size_t(t)];
            if (!line.InYear(t) || !shift.Working)
                continue;
            // A shift counts for the day it starts on, so a Saturday night that runs into Sunday
            // is a Saturday. One shift can raise several of these counts.
            const int weekday = line.Date(t).dayOfWeek();
            figures.Nights += shift.Night ? 1 : 0;
            figures.Saturdays += weekday == Qt::Saturday ? 1 : 0;
            figures.Sundays += weekday == Qt::Sunday ? 1 : 0;
            figures.Holidays += line.Day(t).WorkFree ? 1 : 0;
            figures.WorkMinutes += shift.Timed ? shift.Work : 0;
        }
        result.Fairness << figures;
    }
    // Without crews there is no lowest or highest element to read below.
    if (result.Fairness.isEmpty())
        return;
    // The highest figure less the lowest, so 0 means that all crews are equal. It takes a member
    // pointer and so serves counts and minutes alike.
    const auto spread = [&result](auto member) {
        auto [low, high] = std::minmax_element(result.Fairness.cbegin(), result.Fairness.cend(),
                                               [member](const CrewFairness &a, const CrewFairness &b) { return a.*member < b.*member; });
        return (*high).*member - (*low).*member;
    };
    result.Spread.Nights = spread(&CrewFairness::Nights);
    result.Spread.Saturdays = spread(&CrewFairness::Saturdays);
    result.Spread.Sundays = spread(&CrewFairness::Sundays);
    result.Spread.Holidays = spread(&CrewFairness::Holidays);
    result.Spread.WorkMinutes = spread(&CrewFairness::WorkMinutes);
    // Always 0, as each crew was given the same cycle value above.
    result.Spread.CycleWeeklyMinutes = spread(&CrewFairness::CycleWeeklyMinutes);
}

QString MinutesAsHours(qint64 minutes)
{
    return HoursText(int(minutes));
}

// The CSV form of a value: hours for the rules that measure time, and the bare number for the
// others, which for breaks means minutes.
QString ValueText(const CheckFinding &finding, qint64 value)
{
    switch (finding.Rule) {
    case CheckRule::Rest:
    case CheckRule::ShiftLength:
    case CheckRule::RestAfterNights:
        return MinutesAsHours(value);
    case CheckRule::WeeklyHours: {
        // The average per week in hundredths of an hour, rounded half up.
        const qint64 weeks = std::max(1, finding.Weeks);
        // Whole numbers only; the added term is half of the divisor and does the rounding. 50000
        // minutes over 17 weeks give 10001020 / 2040 = 4902, written as 49.02.
        const qint64 hundredths = (value * 100 * 2 + 60 * weeks) / (2 * 60 * weeks);
        // The fraction is padded to two digits, so 4805 becomes 48.05 and not 48.5.
        return u"%1.%2"_s.arg(hundredths / 100).arg(int(hundredths % 100), 2, 10, QChar(u'0'));
    }
    default:
        return QString::number(value);
    }
}

// Follows the units of ValueText, so that both columns of a row can be compared. The weekly limit
// is already hours for one week and is not divided.
QString LimitText(const CheckFinding &finding)
{
    switch (finding.Rule) {
    case CheckRule::Rest:
    case CheckRule::ShiftLength:
    case CheckRule::RestAfterNights:
    case CheckRule::WeeklyHours:
        return MinutesAsHours(finding.Limit);
    // Backward rotation has no figure to keep to, so the column stays empty.
    case CheckRule::Backward:
        return QString();
    default:
        return QString::number(finding.Limit);
    }
}

// Quotes a field only when it holds a comma, a quote or a line break, as such a character would
// otherwise split the row.
QString FindingCsvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    // Quotes inside the field are doubled before the outer ones are put round it; the other way
    // round those would be doubled too.
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

// Hours for a sentence: one decimal with the language's separator ("8,0").
QString SentenceHours(double minutes, bool german)
{
    // 450 minutes become 7.5, or 7,5 in German.
    QString text = QString::number(minutes / 60.0, 'f', 1);
    return german ? text.replace(u'.', u',') : text;
}

// A limit for a sentence: whole hours without decimals ("11"), else as many as needed.
QString SentenceLimitHours(int minutes, bool german)
{
    // Four significant digits at most: 630 minutes become 10.5 and 650 become 10.83.
    QString text = minutes % 60 == 0 ? QString::number(minutes / 60) : QString::number(minutes / 60.0, 'g', 4);
    return german ? text.replace(u'.', u',') : text;
}

// Writes a range without repeating what both ends share: 28 to 30 March 2025 is "28.–30.03.2025"
// in German and "28–30 Mar 2025" in English. Findings about a kind have no dates and give an empty
// text.
QString DaysText(const QDate &from, const QDate &to, const CheckTexts &texts)
{
    if (!from.isValid())
        return QString();
    if (texts.German) {
        // A range without a valid end is written as its first day.
        if (from == to || !to.isValid())
            return from.toString(u"dd.MM.yyyy"_s);
        if (from.year() != to.year())
            return from.toString(u"dd.MM.yyyy"_s) + u'–' + to.toString(u"dd.MM.yyyy"_s);
        if (from.month() != to.month())
            return from.toString(u"dd.MM."_s) + u'–' + to.toString(u"dd.MM.yyyy"_s);
        return from.toString(u"dd."_s) + u'–' + to.toString(u"dd.MM.yyyy"_s);
    }
    // Month names come from the texts and not from the system's locale. A missing entry gives an
    // empty name.
    const auto month = [&texts](const QDate &date) { return texts.Months.value(date.month() - 1); };
    const auto full = [&](const QDate &date) { return u"%1 %2 %3"_s.arg(date.day()).arg(month(date)).arg(date.year()); };
    if (from == to || !to.isValid())
        return full(from);
    if (from.year() != to.year())
        return full(from) + u" – "_s + full(to);
    if (from.month() != to.month())
        return u"%1 %2 – "_s.arg(from.day()).arg(month(from)) + full(to);
    return QString::number(from.day()) + u'–' + full(to);
}

QString KindName(const QString &code, const QList<ShiftKindRow> &kinds)
{
    for (const ShiftKindRow &kind : kinds)
        if (kind.Sa_kz == code && !kind.Sa_name.isEmpty())
            return kind.Sa_name;
    // A kind that is missing or has no name is shown by its code.
    return code;
}

} // namespace

QString RuleId(CheckRule rule)
{
    return Ids().at(size_t(rule));
}

// Has to match exactly, case included, unlike the names of the presets.
std::optional<CheckRule> RuleOfId(const QString &id)
{
    for (size_t i = 0; i < Ids().size(); ++i)
        if (Ids()[i] == id)
            return CheckRule(i);
    return std::nullopt;
}

QList<CheckRule> AllCheckRules()
{
    QList<CheckRule> rules;
    for (int i = 0; i < CheckRuleCount; ++i)
        rules << CheckRule(i);
    return rules;
}

QStringList CheckPresetIds()
{
    QStringList ids;
    for (const PresetRow &row : PresetRows)
        ids << QString::fromUtf16(row.Id);
    return ids;
}

// Spaces around the name and its case do not matter. An unknown name throws and does not fall back
// to a preset.
CheckLimits PresetLimits(const QString &id)
{
    for (const PresetRow &row : PresetRows)
        if (id.trimmed().compare(QString::fromUtf16(row.Id), Qt::CaseInsensitive) == 0)
            return LimitsOf(row);
    throw TlError(u"UnknownCheckPreset"_s, u"'%1' is not a set of rules: write eu, de or ergonomic."_s, {id});
}

// Reads one assignment such as F=1,1,1,1,1,0,0,0: a known code, then seven weekday counts from
// Monday and perhaps an eighth for holidays. Anything else throws, so a result is complete or not
// given at all.
DemandAssignment ParseDemand(const QString &text, const QStringList &codes)
{
    const qsizetype equals = text.indexOf(u'=');
    // Builds the error without throwing it, so that the places below share one text.
    const auto refuse = [&text] {
        return TlError(u"NotADemand"_s,
                       u"'%1' is not a demand: write CODE=MO,TU,WE,TH,FR,SA,SU[,HOLIDAY] with whole numbers of crews from 0 to 8, or CODE= to clear it."_s,
                       {text});
    };
    if (equals < 0)
        throw refuse();
    DemandAssignment assignment;
    assignment.Demand.Code = text.left(equals).trimmed();
    if (!codes.contains(assignment.Demand.Code))
        throw TlError(u"DemandNoKind"_s, u"'%1' is not the code of a shift kind (known: %2)."_s,
                      {assignment.Demand.Code, codes.join(u", "_s)});
    const QString counts = text.mid(equals + 1).trimmed();
    // Nothing after the equals sign is a request to clear, which differs from a demand of zeros:
    // that one would still be checked.
    if (counts.isEmpty()) {
        assignment.Clear = true;
        return assignment;
    }
    const QStringList parts = counts.split(u',');
    if (parts.size() != 7 && parts.size() != 8)
        throw refuse();
    std::array<int, 8> numbers{};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString part = parts.at(i).trimmed();
        // Only ASCII digits pass. That keeps out signs, inner spaces and the digits of other
        // scripts, which isDigit alone would accept.
        bool ok = !part.isEmpty() && std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
        numbers.at(size_t(i)) = ok ? part.toInt(&ok) : -1;
        // A number too large for int also ends here, because toInt then sets ok to false.
        if (!ok || numbers.at(size_t(i)) > 8)
            throw refuse();
    }
    std::copy_n(numbers.cbegin(), 7, assignment.Demand.Weekdays.begin());
    // With seven counts Holiday stays unset, and a work-free day is measured by its weekday.
    if (parts.size() == 8)
        assignment.Demand.Holiday = numbers.at(7);
    return assignment;
}

// Writes the part after the equals sign in the form ParseDemand reads, with the eighth number only
// where a holiday count is set.
QString DemandText(const KindDemand &demand)
{
    QStringList parts;
    for (int count : demand.Weekdays)
        parts << QString::number(count);
    if (demand.Holiday)
        parts << QString::number(*demand.Holiday);
    return parts.join(u',');
}

// The one entry that runs the rules. The inputs are only read, and the timeline built from them
// ends with the call.
CheckResult CheckRotation(const CheckInputs &inputs)
{
    CheckResult result;
    result.Year = inputs.Year.Year;
    const Timeline line(inputs);
    const CheckLimits &limits = inputs.Limits;

    for (int crew = 0; crew < line.Crews; ++crew) {
        for (qsizetype t = 0; t < line.Size(); ++t) {
            const DayShift &shift = line.Shifts[size_t(crew)][size_t(t)];
            if (!line.InYear(t) || !shift.Working)
                continue;
            // HasTimes tells whether any shift could be measured. LeftOut names each code without
            // times once, as the rules about hours and rest pass over it.
            if (shift.Timed)
                result.HasTimes = true;
            else if (!result.LeftOut.contains(shift.Code))
                result.LeftOut << shift.Code;
        }
        CrewRules(line, crew, limits, result.Findings);
    }
    // Kinds are judged after the loop over the crews, since their longest shift is sought among
    // all of them.
    KindRules(line, limits, result.Findings);
    if (limits.IsOn(CheckRule::Coverage))
        CoverageRule(inputs, result.Findings);
    Fairness(line, inputs, result);

    std::stable_sort(result.Findings.begin(), result.Findings.end(), [](const CheckFinding &a, const CheckFinding &b) {
        // Findings without dates get -1 and so come first. On the same day the order is by crew,
        // with 0 in front, then by the text of the rule's id, so "backward" precedes "rest".
        const auto key = [](const CheckFinding &f) {
            return std::make_tuple(f.From.isValid() ? f.From.toJulianDay() : qint64(-1), f.Crew, RuleId(f.Rule), f.Kind,
                                   f.To.isValid() ? f.To.toJulianDay() : qint64(-1));
        };
        return key(a) < key(b);
    });
    return result;
}

// The machine-readable form, the same in every language: ISO dates, rule ids and kind codes
// instead of names. A row has seven fields even where some are empty.
QString FindingsCsv(const QList<CheckFinding> &findings)
{
    QString csv = u"rule,crew,kind,from,to,value,limit\r\n"_s;
    for (const CheckFinding &finding : findings) {
        const QStringList fields{RuleId(finding.Rule),
                                 finding.Crew > 0 ? QString::number(finding.Crew) : QString(),
                                 FindingCsvField(finding.Kind),
                                 finding.From.isValid() ? finding.From.toString(Qt::ISODate) : QString(),
                                 finding.To.isValid() ? finding.To.toString(Qt::ISODate) : QString(),
                                 finding.Value ? ValueText(finding, *finding.Value) : QString(),
                                 LimitText(finding)};
        csv += fields.join(u',') + u"\r\n"_s;
    }
    return csv;
}

// The lists below follow the order of CheckRule. Months is not filled, because DaysText writes
// German dates in figures.
CheckTexts GermanCheckTexts()
{
    CheckTexts texts;
    texts.German = true;
    texts.Crew = u"Schicht %1"_s;
    // The places are those FindingSentence fills: %1 crew, %2 days, %3 value, %4 limit, %5 earlier
    // kind, %6 kind, %7 weeks or working hours. A sentence may leave out those it does not need.
    texts.Sentences = {
        u"%1, %2: %3 Stunden Ruhezeit zwischen %5 und %6 (mindestens %4)"_s,
        u"%6: %3 Stunden Arbeitszeit in einer Schicht (höchstens %4)"_s,
        u"%6: %3 Minuten Pause bei %7 Stunden Arbeitszeit (mindestens %4)"_s,
        u"%1, %2: %3 Tage in Folge mit Schichtbeginn (höchstens %4)"_s,
        u"%1, %2: %3 Nachtschichten in Folge (höchstens %4)"_s,
        u"%1, %2: %3 Stunden Ruhe nach der letzten Nachtschicht bis %6 (mindestens %4)"_s,
        u"%1, %2: %6 beginnt früher am Tag als %5 am Vortag (Rückwärtswechsel)"_s,
        u"%1, %2: durchschnittlich %3 Stunden pro Woche über %7 Wochen (höchstens %4)"_s,
        u"%1, %2: %3 freie Sonntage (mindestens %4)"_s,
        u"%2, %6: Bedarf %4, im Dienst %3"_s,
    };
    texts.Names = {u"Ruhezeit"_s, u"Schichtlänge"_s, u"Pausen"_s, u"Arbeitstage in Folge"_s,
                   u"Nachtschichten in Folge"_s, u"Ruhe nach Nachtschichten"_s, u"Rückwärtswechsel"_s,
                   u"Wochenstunden"_s, u"Freie Sonntage"_s, u"Bedarf"_s};
    texts.Sources = {
        u"EU-Arbeitszeitrichtlinie 2003/88/EG Art. 3; Arbeitszeitgesetz § 5"_s,
        u"EU-Arbeitszeitrichtlinie 2003/88/EG Art. 3 (13 Stunden aus 11 Stunden Ruhe); Arbeitszeitgesetz § 3"_s,
        u"EU-Arbeitszeitrichtlinie 2003/88/EG Art. 4; Arbeitszeitgesetz § 4"_s,
        u"EU-Arbeitszeitrichtlinie 2003/88/EG Art. 5 und 16 (wöchentliche Ruhe binnen 14 Tagen); Arbeitszeitgesetz § 11; arbeitsmedizinische Empfehlungen (höchstens 7)"_s,
        u"Arbeitsmedizinische Empfehlungen zur Schichtarbeit; Nachtarbeit nach Arbeitszeitgesetz § 2"_s,
        u"Arbeitsmedizinische Empfehlungen zur Schichtarbeit"_s,
        u"Arbeitsmedizinische Empfehlungen zur Schichtarbeit (vorwärts rotieren)"_s,
        u"EU-Arbeitszeitrichtlinie 2003/88/EG Art. 6 und 16 (17 Wochen); Arbeitszeitgesetz § 3 (24 Wochen)"_s,
        u"Arbeitszeitgesetz § 11"_s,
        u"Der Bedarf des Planers"_s,
    };
    return texts;
}

CheckTexts EnglishCheckTexts()
{
    CheckTexts texts;
    texts.Crew = u"Crew %1"_s;
    // From January on, as DaysText looks up the month's number less one.
    texts.Months = {u"Jan"_s, u"Feb"_s, u"Mar"_s, u"Apr"_s, u"May"_s, u"Jun"_s,
                    u"Jul"_s, u"Aug"_s, u"Sep"_s, u"Oct"_s, u"Nov"_s, u"Dec"_s};
    // The same order and the same numbered places as in the German list; the two must be changed
    // together.
    texts.Sentences = {
        u"%1, %2: %3 hours of rest between %5 and %6 (at least %4)"_s,
        u"%6: %3 working hours in one shift (at most %4)"_s,
        u"%6: %3 minutes of break for %7 working hours (at least %4)"_s,
        u"%1, %2: %3 days in a row starting a shift (at most %4)"_s,
        u"%1, %2: %3 night shifts in a row (at most %4)"_s,
        u"%1, %2: %3 hours of rest after the last night shift before %6 (at least %4)"_s,
        u"%1, %2: %6 starts earlier in the day than %5 the day before (backward rotation)"_s,
        u"%1, %2: on average %3 hours a week over %7 weeks (at most %4)"_s,
        u"%1, %2: %3 free Sundays (at least %4)"_s,
        u"%2, %6: demand %4, working %3"_s,
    };
    texts.Names = {u"Rest"_s, u"Shift length"_s, u"Breaks"_s, u"Working days in a row"_s,
                   u"Nights in a row"_s, u"Rest after nights"_s, u"Backward rotation"_s,
                   u"Weekly hours"_s, u"Free Sundays"_s, u"Demand"_s};
    texts.Sources = {
        u"EU working-time directive 2003/88/EC Art. 3; Arbeitszeitgesetz § 5"_s,
        u"EU working-time directive 2003/88/EC Art. 3 (13 hours from 11 hours of rest); Arbeitszeitgesetz § 3"_s,
        u"EU working-time directive 2003/88/EC Art. 4; Arbeitszeitgesetz § 4"_s,
        u"EU working-time directive 2003/88/EC Art. 5 and 16 (weekly rest within 14 days); Arbeitszeitgesetz § 11; occupational-health recommendations (at most 7)"_s,
        u"Occupational-health recommendations for shift work; night work as in Arbeitszeitgesetz § 2"_s,
        u"Occupational-health recommendations for shift work"_s,
        u"Occupational-health recommendations for shift work (forward rotation)"_s,
        u"EU working-time directive 2003/88/EC Art. 6 and 16 (17 weeks); Arbeitszeitgesetz § 3 (24 weeks)"_s,
        u"Arbeitszeitgesetz § 11"_s,
        u"The planner's demand"_s,
    };
    return texts;
}

// Works out all seven arguments first and lets the sentence of the rule pick. Findings without a
// crew still get a crew text, but the sentences of those rules have no place for it.
QString FindingSentence(const CheckFinding &finding, const QList<ShiftKindRow> &kinds, const CheckTexts &texts)
{
    const bool german = texts.German;
    QString value;
    // Right for counts and for break minutes; the rules that measure hours replace it below.
    QString limit = QString::number(finding.Limit);
    QString extra;
    switch (finding.Rule) {
    case CheckRule::Rest:
    case CheckRule::ShiftLength:
    case CheckRule::RestAfterNights:
        value = SentenceHours(double(finding.Value.value_or(0)), german);
        limit = SentenceLimitHours(finding.Limit, german);
        break;
    case CheckRule::WeeklyHours:
        // The sum of the window is divided by its weeks, at least 1, before it is turned into
        // hours: 50000 minutes over 17 weeks read as 49.0.
        value = SentenceHours(double(finding.Value.value_or(0)) / std::max(1, finding.Weeks), german);
        limit = SentenceLimitHours(finding.Limit, german);
        extra = QString::number(finding.Weeks);
        break;
    case CheckRule::Break:
        value = QString::number(finding.Value.value_or(0));
        // The working time that made the break due, given as the seventh argument.
        extra = SentenceHours(finding.WorkMinutes, german);
        break;
    default:
        // Backward rotation has no value, and its sentence no place for one.
        value = finding.Value ? QString::number(*finding.Value) : QString();
        break;
    }
    // Free Sundays concern the whole year, so its number stands in place of a range from January
    // to December.
    const QString days = finding.Rule == CheckRule::FreeSundays ? QString::number(finding.From.year())
                                                                : DaysText(finding.From, finding.To, texts);
    return FillArgs(texts.Sentences.value(int(finding.Rule)),
                    {FillArgs(texts.Crew, {QString::number(finding.Crew)}), days, value, limit,
                     KindName(finding.EarlierKind, kinds), KindName(finding.Kind, kinds), extra});
}
