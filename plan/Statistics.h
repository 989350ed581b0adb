#pragma once
// Year statistics per crew, counted from the shared computation of the year (YearDays), for the
// whole year and for each month.

#include "ShiftTimes.h"
#include "YearDays.h"

#include <QList>
#include <QString>
#include <QTimeZone>
#include <array>

struct SchichtRow;

// A shift kind of the pattern: the figures count its days per crew.
struct StatKind
{
    int Sa_no = 0;   // 0: pattern rows whose kind is gone
    QString Code;
    QString Name;
};

// A reason of changes that occur in the year: the figures count its days per crew.
struct StatReason
{
    int Cr_no = 0;
    QString Name;
};

struct CrewFigures
{
    int WorkingDays = 0;   // days whose pattern entry is not a free kind
    QList<int> PerKind;    // days per kind actually worked, parallel to YearStatistics::Kinds
    QList<int> PerReason;  // changed days per reason, parallel to YearStatistics::Reasons; for an
                           // absence only the days the rotation has the crew work
    int Saturdays = 0;     // working days that are Saturdays
    int Sundays = 0;       // working days that are Sundays
    int WorkFreeDays = 0;  // working days on which a work-free event falls
    int FreeWeekends = 0;  // Saturday and Sunday both not working; counted in the Saturday's month;
                           // a Saturday on 31 December has its Sunday in the next year and is not counted
    ShiftHours Hours;      // minutes of the shifts worked with times, each counted in the month
                           // it starts in; a night from 31 December into a work-free 1 January
                           // counts no work-free hours (the next year is not computed); an
                           // absence that counts as worked (training) adds its planned shift
    int AbsenceDays = 0;        // calendar days of absences
    int AbsenceWorkingDays = 0; // of them the days the rotation has the crew work
    int CreditedMinutes = 0;    // paid minutes of the planned shifts credited for absences
                                // (vacation, sick), beside Hours
};

struct YearStatistics
{
    int Year = 0;
    QList<StatKind> Kinds; // each kind once, in the order of its first pattern row; then the
                           // kinds worked on changed days that the pattern lacks
    QList<StatReason> Reasons; // the reasons of the year's changes, by Cr_no
    // Per crew (index 0 = crew 1), per period: index 0 the whole year, 1..12 the months.
    QList<std::array<CrewFigures, 13>> Crews;
    bool HasHours = false; // some shift of the year has times: the texts and CSV show the hours
    bool HasAbsences = false; // some crew is absent on some day: the absence figures are shown
};

// The absence figures after the others, when the year has absences: absence days, of them
// working days, and the credited hours when the year has hours.
QStringList AbsenceFigures(const YearStatistics &statistics, const CrewFigures &figures);

// patternRows: the pattern in rotation order (the rows the ShiftPattern of `days` was made from);
// zone: where the shifts are worked, for their real length across a daylight-saving change.
YearStatistics ComputeStatistics(const YearDays &days, const QList<SchichtRow> &patternRows, const QTimeZone &zone);

// The figures as CSV (written by CsvText: UTF-8, CRLF, texts neutralised; a header row of
// English identifiers, the same in every language): crew, month ("year" or 1..12),
// working_days, one column per kind ("kind_" and its code: kind_F), saturdays, sundays,
// work_free_days, free_weekends, then paid_hours, night_hours, sunday_hours, work_free_hours
// (hours with two decimals) when the year has shifts with times, then one column per reason
// ("reason_" and its number: reason_1) when the year has changes, then absence_days,
// absence_working_days and (with hours) credited_hours when it has absences.
QString StatisticsCsv(const YearStatistics &statistics);

// The column titles of StatisticsCsv, unquoted; the spreadsheet export's statistics sheet has the same.
QStringList StatisticsColumns(const YearStatistics &statistics);

// The figures as a plain-text table per crew, months as rows and the year as the last row.
// monthNames: the 12 month names; labels: "Crew", "Month", "Working days", "Saturdays",
// "Sundays", "Work-free days", "Free weekends", "Year", in that order, then "Paid hours",
// "Night hours", "Sunday hours", "Work-free hours" for the hour columns (shown when HasHours),
// then "Absence days", "Absent on working days", "Credited hours" (shown when HasAbsences).
QString StatisticsText(const YearStatistics &statistics, const QStringList &monthNames,
                       const QStringList &labels);
