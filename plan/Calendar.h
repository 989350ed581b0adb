#pragma once
// Gregorian calendar arithmetic shared by the shift rotation and the event dates. Everything is
// 32-bit integer arithmetic whose divisions truncate toward zero (C++ '/' and '%'), so negative
// dividends round toward zero exactly as the formulas below expect.
//
// The formulas hold for the years 1 to 9999 and well beyond; outside that range they still return
// without fault, but the results are only meaningful to the callers that range-check them.

#include <QString>
#include <optional>

// A calendar date split into its parts.
struct CalDate
{
    int Day = 0;   // 1 .. 31
    int Month = 0; // 1 = January ... 12 = December
    int Year = 0;
};

// Gregorian leap year: divisible by 4, and not by 100 unless by 400.
bool IsLeapYear(int year);

// Days of month 1..12 of a year; 0 for a month outside 1..12.
int DaysPerMonth(int year, int month);

// Julian Day Number of a Gregorian date (Fliegel and Van Flandern); 1 January 2000 = 2451545.
// The date parts are 16-bit values as the date functions receive them.
int DateToJulian(short day, short month, short year);

// The inverse of DateToJulian. Meaningful for day numbers of the years 1 to 9999; stays free of
// overflow for day numbers up to about 500 million.
CalDate JulianToDate(int julian);

// Day number within the year, 1 January = 1.
int DayOfYear(int day, int month, int year);

// The inverse of DayOfYear for day numbers 1 .. 365 (366 in a leap year).
CalDate DayOfYearToDate(int dayNumber, int year);

// Weekday of day number 1.. of a year: 0 = Sunday, 1 = Monday ... 6 = Saturday.
int WeekdayOf(int year, int dayNumber);

// The DateKey "yyyymmdd" of a date, or nothing when the date does not exist: a year outside
// 1..9999, a month outside 1..12 or a day the month does not have (29 February in a common year).
std::optional<QString> MakeDateKey(int day, int month, int year);
std::optional<QString> MakeDateKey(const CalDate &date);
