/*
 * Counts each crew's shifts, hours, absences and free weekends over a year and writes the figures
 * as CSV or as aligned text tables. ComputeStatistics first settles the kind and reason columns,
 * because the per-kind and per-reason counts are lists indexed by them, and then adds each day to
 * the year's figures and to its month's. Both outputs build their rows with Numbers and
 * WithAbsences, so the order of fields there and the order of the two headers have to change
 * together. HasHours and HasAbsences decide for the whole result which optional columns appear.
 */
#include "Statistics.h"

#include "CsvText.h"
#include "Rows.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The column of each pattern entry in Kinds, filling Kinds on the way.
QList<int> KindColumns(const QList<SchichtRow> &rows, QList<StatKind> &kinds)
{
    QList<int> columns;
    for (const SchichtRow &row : rows) {
        // Rows without a code share the number 0 and so one column. Entries of the same kind share
        // a column too: kinds 1, 1, 2 in the pattern give two columns and the list 0, 0, 1.
        const int saNo = row.Sa_kz.isEmpty() ? 0 : row.Sa_no;
        qsizetype column = -1;
        for (qsizetype k = 0; k < kinds.size(); ++k)
            if (kinds.at(k).Sa_no == saNo)
                column = k;
        if (column < 0) {
            kinds.append({saNo, row.Sa_kz, row.Ss_name});
            column = kinds.size() - 1;
        }
        columns << int(column);
    }
    return columns;
}

// The kinds worked on changed days that the pattern lacks, and the reasons of the changes.
void AddChangeColumns(const YearDays &days, QList<StatKind> &kinds, QList<StatReason> &reasons)
{
    for (const YearDay &day : days.Days) {
        for (const CrewDay &shift : day.Crews) {
            if (!shift.Changed)
                continue;
            const auto hasKind = [&](const StatKind &k) { return k.Sa_no == shift.ChangedKind; };
            // New kinds go behind those of the pattern, so the column numbers KindColumns has
            // handed out stay right. For the same reason the kinds must not be sorted afterwards.
            if (shift.ChangedKind != 0 && !shift.Actual.isEmpty() && std::none_of(kinds.cbegin(), kinds.cend(), hasKind))
                kinds.append({shift.ChangedKind, shift.Actual, shift.ChangedName});
            const auto hasReason = [&](const StatReason &r) { return r.Cr_no == shift.Reason; };
            if (std::none_of(reasons.cbegin(), reasons.cend(), hasReason))
                reasons.append({shift.Reason, shift.ReasonName});
        }
    }
    // Sorting makes the column order independent of which reason comes up first in the year. It
    // has to happen before ComputeStatistics looks up reason columns by position.
    std::sort(reasons.begin(), reasons.end(), [](const StatReason &a, const StatReason &b) { return a.Cr_no < b.Cr_no; });
}

// The kind column of a day: the planned entry's, or on a changed day the changed kind's (none
// for an absence or no shift).
int ColumnOf(const CrewDay &shift, const QList<int> &entryColumns, const QList<StatKind> &kinds)
{
    // An entry outside the pattern, such as -1, gives -1, and CountDay then counts no kind.
    if (!shift.Changed)
        return entryColumns.value(shift.Entry, -1);
    if (shift.Absent || shift.ChangedKind == 0 || shift.Actual.isEmpty())
        return -1;
    for (qsizetype k = 0; k < kinds.size(); ++k)
        if (kinds.at(k).Sa_no == shift.ChangedKind)
            return int(k);
    return -1;
}

void CountDay(CrewFigures &figures, const YearDay &day, const CrewDay &shift, int kindColumn, int reasonColumn,
              const ShiftHours &hours, int creditedMinutes)
{
    // Hours and credit are added before the return for days without work below, so an absence can
    // still bring in the hours credited for it.
    figures.Hours += hours;
    figures.CreditedMinutes += creditedMinutes;
    if (kindColumn >= 0 && kindColumn < figures.PerKind.size())
        ++figures.PerKind[kindColumn];
    // An absence counts the days it takes from work, not the days off it covers.
    const bool counts = !shift.Absent || shift.PlannedWorking;
    if (counts && reasonColumn >= 0 && reasonColumn < figures.PerReason.size())
        ++figures.PerReason[reasonColumn];
    // Seven days of absence covering five planned shifts add 7 to AbsenceDays, but 5 to
    // AbsenceWorkingDays and 5 to their reason.
    if (shift.Changed && shift.Absent) {
        ++figures.AbsenceDays;
        if (shift.PlannedWorking)
            ++figures.AbsenceWorkingDays;
    }
    if (!shift.Working)
        return;
    ++figures.WorkingDays;
    const int dow = day.Date.dayOfWeek(); // 1 = Monday ... 7 = Sunday
    if (dow == 6)
        ++figures.Saturdays;
    if (dow == 7)
        ++figures.Sundays;
    if (day.WorkFree)
        ++figures.WorkFreeDays;
}

} // namespace

YearStatistics ComputeStatistics(const YearDays &days, const QList<SchichtRow> &patternRows, const QTimeZone &zone)
{
    // Looks the date up by position, so the days must run without gaps from 1 January. A shift on
    // 31 December can reach into the next year; without the test of the year its 1 January would
    // be read from this year's first day.
    const auto workFree = [&days](const QDate &date) {
        return date.year() == days.Year && days.Days.value(date.dayOfYear() - 1).WorkFree;
    };
    YearStatistics result;
    result.Year = days.Year;
    const QList<int> columns = KindColumns(patternRows, result.Kinds);
    AddChangeColumns(days, result.Kinds, result.Reasons);
    for (int crew = 0; crew < days.Crews; ++crew) {
        // Index 0 holds the whole year and 1 to 12 the months, so a month number serves directly
        // as index. The lists get their full size here because CountDay skips a column beyond the
        // end.
        std::array<CrewFigures, 13> periods;
        for (CrewFigures &figures : periods) {
            figures.PerKind = QList<int>(result.Kinds.size(), 0);
            figures.PerReason = QList<int>(result.Reasons.size(), 0);
        }
        for (qsizetype i = 0; i < days.Days.size(); ++i) {
            const YearDay &day = days.Days.at(i);
            const CrewDay &shift = day.Crews.at(crew);
            const int column = ColumnOf(shift, columns, result.Kinds);
            int reason = -1;
            for (qsizetype r = 0; shift.Changed && r < result.Reasons.size(); ++r)
                if (result.Reasons.at(r).Cr_no == shift.Reason)
                    reason = int(r);
            ShiftHours hours;
            int credited = 0;
            if (shift.Working && shift.Times.HasTimes()) {
                hours = HoursOn(shift.Times, day.Date, zone, workFree);
                result.HasHours = true;
            }
            if (shift.Changed && shift.Absent) {
                result.HasAbsences = true;
                // An absence is credited from the planned shift, not the actual one. For 06:00 to
                // 14:00 with a break of 30, HoursCredit::Worked puts the planned hours, 450 paid
                // minutes with their night and Sunday parts, in with the worked ones; another
                // credit adds just the 450 to CreditedMinutes.
                if (shift.PlannedWorking && shift.PlannedTimes.HasTimes() && shift.Credit != HoursCredit::None) {
                    const ShiftHours planned = HoursOn(shift.PlannedTimes, day.Date, zone, workFree);
                    if (shift.Credit == HoursCredit::Worked)
                        hours = planned;
                    else
                        credited = planned.Paid;
                    result.HasHours = true;
                }
            }
            CountDay(periods[0], day, shift, column, reason, hours, credited);
            CountDay(periods[day.Date.month()], day, shift, column, reason, hours, credited);
            // A weekend is free when the crew works on neither day, and it belongs to the
            // Saturday's month: Saturday 31 January with Sunday 1 February counts for January. A
            // Saturday on 31 December has no following day in the list and is not counted.
            if (day.Date.dayOfWeek() == 6 && i + 1 < days.Days.size() && !shift.Working
                && !days.Days.at(i + 1).Crews.at(crew).Working) {
                ++periods[0].FreeWeekends;
                ++periods[day.Date.month()].FreeWeekends;
            }
        }
        result.Crews << periods;
    }
    return result;
}

QStringList AbsenceFigures(const YearStatistics &statistics, const CrewFigures &figures)
{
    QStringList fields;
    // Tests the whole year's flag and not this row's figures, so a month without absences still
    // gets its zeros and the rows keep equal length.
    if (!statistics.HasAbsences)
        return fields;
    fields << QString::number(figures.AbsenceDays) << QString::number(figures.AbsenceWorkingDays);
    if (statistics.HasHours)
        fields << HoursText(figures.CreditedMinutes);
    return fields;
}

namespace {

QStringList Numbers(const CrewFigures &f, bool withHours)
{
    // The order must match the headers in StatisticsColumns and StatisticsText, which name these
    // fields by position alone.
    QStringList fields{QString::number(f.WorkingDays)};
    for (int count : f.PerKind)
        fields << QString::number(count);
    fields << QString::number(f.Saturdays) << QString::number(f.Sundays) << QString::number(f.WorkFreeDays)
           << QString::number(f.FreeWeekends);
    if (withHours)
        fields << HoursText(f.Hours.Paid) << HoursText(f.Hours.Night) << HoursText(f.Hours.Sunday)
               << HoursText(f.Hours.WorkFree);
    for (int count : f.PerReason)
        fields << QString::number(count);
    return fields;
}

QStringList WithAbsences(QStringList fields, const YearStatistics &statistics, const CrewFigures &figures)
{
    return fields << AbsenceFigures(statistics, figures);
}

QString KindLabel(const StatKind &kind)
{
    return kind.Sa_no == 0 ? u"?"_s : kind.Name;
}

// A kind's CSV column: "kind_" and its code ("kind_F"), the same in every language; "kind_?" for
// pattern rows whose kind is gone.
QString KindColumn(const StatKind &kind)
{
    return u"kind_"_s + (kind.Sa_no == 0 ? u"?"_s : kind.Code);
}

} // namespace

QStringList StatisticsColumns(const YearStatistics &statistics)
{
    QStringList header{u"crew"_s, u"month"_s, u"working_days"_s};
    for (const StatKind &kind : statistics.Kinds)
        header << KindColumn(kind);
    header << u"saturdays"_s << u"sundays"_s << u"work_free_days"_s << u"free_weekends"_s;
    if (statistics.HasHours)
        header << u"paid_hours"_s << u"night_hours"_s << u"sunday_hours"_s << u"work_free_hours"_s;
    // The reason's number goes into the column name, while the text table shows its name.
    for (const StatReason &reason : statistics.Reasons)
        header << u"reason_%1"_s.arg(reason.Cr_no);
    if (statistics.HasAbsences)
        header << u"absence_days"_s << u"absence_working_days"_s;
    if (statistics.HasAbsences && statistics.HasHours)
        header << u"credited_hours"_s;
    return header;
}

QString StatisticsCsv(const YearStatistics &statistics)
{
    CsvText csv;
    for (const QString &column : StatisticsColumns(statistics))
        csv.Field(column);
    csv.EndRow();
    for (qsizetype crew = 0; crew < statistics.Crews.size(); ++crew) {
        // Thirteen rows per crew, the year first; the text table puts it last.
        for (int period = 0; period <= 12; ++period) {
            QStringList fields{QString::number(crew + 1), period == 0 ? u"year"_s : QString::number(period)};
            fields << WithAbsences(Numbers(statistics.Crews.at(crew)[period], statistics.HasHours), statistics,
                                   statistics.Crews.at(crew)[period]);
            for (const QString &field : std::as_const(fields))
                csv.Field(field);
            csv.EndRow();
        }
    }
    return csv.Text();
}

QString StatisticsText(const YearStatistics &statistics, const QStringList &monthNames,
                       const QStringList &labels)
{
    // Labels are taken by position: 0 heads each crew's table, 7 names the year's row and the
    // others are column titles. A list that is too short leaves blank titles, since value() gives
    // an empty string past the end.
    QStringList header{labels.value(1)};
    header << labels.value(2);
    for (const StatKind &kind : statistics.Kinds)
        header << KindLabel(kind);
    header << labels.value(3) << labels.value(4) << labels.value(5) << labels.value(6);
    if (statistics.HasHours)
        header << labels.value(8) << labels.value(9) << labels.value(10) << labels.value(11);
    for (const StatReason &reason : statistics.Reasons)
        header << reason.Name;
    if (statistics.HasAbsences)
        header << labels.value(12) << labels.value(13);
    if (statistics.HasAbsences && statistics.HasHours)
        header << labels.value(14);

    QString text;
    for (qsizetype crew = 0; crew < statistics.Crews.size(); ++crew) {
        QList<QStringList> rows{header};
        for (int period = 1; period <= 13; ++period) {
            const int index = period % 13; // the year last
            QStringList row{index == 0 ? labels.value(7) : monthNames.value(index - 1)};
            row << WithAbsences(Numbers(statistics.Crews.at(crew)[index], statistics.HasHours), statistics,
                                statistics.Crews.at(crew)[index]);
            rows << row;
        }
        // Sized by the header, so a row with more fields than the header would index past the end.
        QList<qsizetype> widths(header.size(), 0);
        for (const QStringList &row : rows)
            for (qsizetype c = 0; c < row.size(); ++c)
                widths[c] = qMax(widths[c], row.at(c).size());
        text += u"%1 %2, %3\n"_s.arg(labels.value(0)).arg(crew + 1).arg(statistics.Year);
        for (const QStringList &row : rows) {
            QStringList cells;
            // Names in the first column are aligned left and the numbers right, so their digits
            // line up.
            for (qsizetype c = 0; c < row.size(); ++c)
                cells << (c == 0 ? row.at(c).leftJustified(widths[c]) : row.at(c).rightJustified(widths[c]));
            text += cells.join(u"  "_s).trimmed() + u'\n';
        }
        text += u'\n';
    }
    return text;
}
