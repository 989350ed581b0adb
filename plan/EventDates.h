#pragma once
// The date of a day event in a given year, worked out from its stored timing texts.
//
// Recurrence kinds (Et_no) and what Ev_from / Ev_to hold for each:
//   1 one-off date      Ev_from = DateKey "yyyymmdd" of the day
//   2 yearly date       Ev_from = day 1..31, Ev_to = month 1..12 (decimal, no leading zero)
//   3 Easter offset     Ev_from = signed days from Easter Sunday (-2, 0, 39)
//   4 Advent offset     Ev_from = days 0..999 before the fourth Advent Sunday (0 and 1 = the Sunday)
//   5 weekday of month  Ev_from = "WWNNMM": weekday 00 Sunday .. 06 Saturday, occurrence 01..04
//                       or 05 and up for the last, month 01..12

#include "Calendar.h" // CalDate
#include "Rows.h"     // EasterDate

#include <QString>
#include <optional>

// The recurrence kinds above by name.
inline constexpr int kOneOff = 1;
inline constexpr int kYearly = 2;
inline constexpr int kEasterOffset = 3;
inline constexpr int kAdventOffset = 4;
inline constexpr int kWeekdayOfMonth = 5;

// Easter Sunday of a year (the anonymous Gregorian algorithm); the year is kept beside it.
EasterDate CalcEaster(int year);

// The DateKey of a day event in `year`, or nothing when the stored texts give no date there:
// an unknown kind, unreadable numbers, a day and month that do not exist in the year (29 February
// in a common year), a weekday beyond 06, occurrence 00, a month outside 01..12, or a date outside
// the years 1..9999. `easter` must be CalcEaster(year).
// Kinds 1, 3 and 4 may give a date of another year; callers that index one year drop those.
// Kind 1 hands Ev_from on unchanged.
std::optional<QString> CalcEventDate(int year, int etNo, const QString &evFrom, const QString &evTo,
                                     const EasterDate &easter);

// A day event's timing read once from its stored texts, to give its date in any year without
// reading the texts again (the day events kept between year switches hold it).
struct EventTiming
{
    int Kind = 0; // kOneOff .. kWeekdayOfMonth; 0: the texts give no date in any year
    int A = 0;    // one-off: the date as yyyymmdd; yearly: day; offsets: days; weekday of month: weekday 0..6
    int B = 0;    // yearly: month; weekday of month: occurrence 1.. (5 and up: the last)
    int C = 0;    // weekday of month: month 1..12
};

// The timing of a day event's stored texts. A one-off date counts only when it is a real date
// of exactly eight digits, as a year index takes it; the other kinds as CalcEventDate reads them.
EventTiming ReadEventTiming(int etNo, const QString &evFrom, const QString &evTo);

// The date of a timing in `year` (a one-off date, an Easter or Advent offset may lie in another
// year), or nothing where CalcEventDate gives none; for year 1..9999 and the texts the timing was
// read from, MakeDateKey of it is CalcEventDate's result (one-off dates that are no date aside).
std::optional<CalDate> TimingDate(const EventTiming &timing, int year, const EasterDate &easter);
