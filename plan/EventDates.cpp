#include "EventDates.h"

#include "Calendar.h"
#include "Errors.h"

namespace {

std::optional<int> ReadNumber(const QString &text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        return std::nullopt;
    return value;
}

// The date `days` calendar days after the Julian day `julian`, or nothing outside 1..9999.
// Summed in 64 bits: a stored offset may be any 32-bit number.
std::optional<QString> DateKeyOfJulian(int julian, qint64 days)
{
    static const int first = DateToJulian(1, 1, 1);
    static const int last = DateToJulian(31, 12, 9999);
    const qint64 target = qint64(julian) + days;
    if (target < first || target > last)
        return std::nullopt;
    return MakeDateKey(JulianToDate(int(target)));
}

// Day number `dayNumber` of `year`; numbers before 1 January or after 31 December count on in
// calendar days into the neighbouring years.
std::optional<QString> DateKeyOfDayNumber(int year, qint64 dayNumber)
{
    const int daysInYear = IsLeapYear(year) ? 366 : 365;
    if (dayNumber >= 1 && dayNumber <= daysInYear)
        return MakeDateKey(DayOfYearToDate(int(dayNumber), year));
    return DateKeyOfJulian(DateToJulian(1, 1, short(year)), dayNumber - 1);
}

std::optional<QString> YearlyDate(int year, const QString &evFrom, const QString &evTo)
{
    const auto day = ReadNumber(evFrom);
    const auto month = ReadNumber(evTo);
    if (!day || !month)
        return std::nullopt;
    return MakeDateKey(*day, *month, year); // 29 February of a common year gives no date
}

std::optional<QString> EasterOffsetDate(const EasterDate &easter, const QString &evFrom)
{
    const auto offset = ReadNumber(evFrom);
    if (!offset)
        return std::nullopt;
    return DateKeyOfJulian(DateToJulian(easter.Day, easter.Month, easter.Year), *offset);
}

// The fourth Sunday of Advent is the Sunday on or before 24 December. An offset of 0 or 1 means
// the Sunday itself; from 2 on it counts days back from it.
std::optional<QString> AdventOffsetDate(int year, const QString &evFrom)
{
    const auto offset = ReadNumber(evFrom);
    if (!offset)
        return std::nullopt;
    const int christmasEve = DayOfYear(24, 12, year);
    const int fourthAdvent = christmasEve - WeekdayOf(year, christmasEve);
    const qint64 dayNumber = *offset >= 2 ? qint64(fourthAdvent) - *offset : fourthAdvent;
    return DateKeyOfDayNumber(year, dayNumber);
}

// "WWNNMM": the NN-th (05 and up: the last) weekday WW (00 Sunday .. 06 Saturday) of month MM.
std::optional<QString> WeekdayOfMonthDate(int year, const QString &evFrom)
{
    const auto weekday = ReadNumber(evFrom.mid(0, 2));
    const auto occurrence = ReadNumber(evFrom.mid(2, 2));
    const auto month = ReadNumber(evFrom.mid(4, 2));
    if (!weekday || !occurrence || !month)
        return std::nullopt;
    if (*weekday < 0 || *weekday > 6 || *occurrence < 1 || *month < 1 || *month > 12)
        return std::nullopt;

    const bool last = *occurrence >= 5;
    const int step = last ? -1 : 1;
    int dayNumber = last ? DayOfYear(DaysPerMonth(year, *month), *month, year) : DayOfYear(1, *month, year);
    // A valid weekday is reached within six steps.
    for (int steps = 0; steps < 6 && WeekdayOf(year, dayNumber) != *weekday; ++steps)
        dayNumber += step;
    if (!last)
        dayNumber += 7 * (*occurrence - 1); // the fourth lands on the 22nd to 28th
    return MakeDateKey(DayOfYearToDate(dayNumber, year));
}

} // namespace

EasterDate CalcEaster(int year)
{
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int r = (h + l - 7 * m + 115) % 31;

    EasterDate easter;
    easter.Day = short(r == 0 ? 31 : r);
    easter.Month = short(month); // 3 or 4
    easter.Year = short(year);
    return easter;
}

std::optional<QString> CalcEventDate(int year, int etNo, const QString &evFrom, const QString &evTo,
                                     const EasterDate &easter)
{
    if (year < 1 || year > 9999)
        return std::nullopt;
    switch (etNo) {
    case kOneOff:
        return evFrom;
    case kYearly:
        return YearlyDate(year, evFrom, evTo);
    case kEasterOffset:
        return EasterOffsetDate(easter, evFrom);
    case kAdventOffset:
        return AdventOffsetDate(year, evFrom);
    case kWeekdayOfMonth:
        return WeekdayOfMonthDate(year, evFrom);
    default:
        return std::nullopt;
    }
}
