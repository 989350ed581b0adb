#include "Calendar.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

bool IsLeapYear(int year)
{
    if (year % 4 != 0)
        return false;
    if (year % 100 != 0)
        return true;
    return year % 400 == 0;
}

int DaysPerMonth(int year, int month)
{
    static constexpr std::array<int, 12> monthLength{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    const int leapDay = (month == 2 && IsLeapYear(year)) ? 1 : 0;
    return monthLength[month - 1] + leapDay;
}

int DateToJulian(short day, short month, short year)
{
    // a is -1 for January and February (the truncating division of -13 or -12 by 12), else 0:
    // the formula counts those two months as the end of the previous year.
    const int a = (month - 14) / 12;
    return day - 32075
        + (1461 * (year + 4800 + a)) / 4
        + (367 * (month - 2 - 12 * a)) / 12
        - (3 * ((year + 4900 + a) / 100)) / 4;
}

CalDate JulianToDate(int julian)
{
    int l = julian + 68569;
    const int n = (4 * l) / 146097;
    l = l - (146097 * n + 3) / 4;
    const int i = (4000 * (l + 1)) / 1461001;
    l = l - (1461 * i) / 4 + 31;
    const int j = (80 * l) / 2447;
    CalDate date;
    date.Day = l - (2447 * j) / 80;
    const int l2 = j / 11;
    date.Month = j + 2 - 12 * l2;
    date.Year = 100 * (n - 49) + i + l2;
    return date;
}

// 1 in a leap year, else 0, written without a comparison as the day-number formulas use it.
static int LeapTerm(int year)
{
    return 1 - ((year % 4 + 3) / 4) + ((year % 100 + 99) / 100) - ((year % 400 + 399) / 400);
}

int DayOfYear(int day, int month, int year)
{
    const int afterFebruary = (month + 10) / 13; // 0 for January and February, 1 from March on
    return day + (3055 * month + 6110) / 100 - 2 * afterFebruary - 91 + LeapTerm(year) * afterFebruary;
}

CalDate DayOfYearToDate(int dayNumber, int year)
{
    const int leap = IsLeapYear(year) ? 1 : 0;
    const int shift = dayNumber > 59 + leap ? 2 - leap : 0;
    const int t = dayNumber + shift + 91;
    const int m = (100 * t) / 3055;
    CalDate date;
    date.Day = t - (3055 * m) / 100;
    date.Month = m - 2;
    date.Year = year;
    return date;
}

int WeekdayOf(int year, int dayNumber)
{
    const int c = (year - 1) % 100;
    const int s = (year - 1) / 100;
    return (dayNumber + c + c / 4 + s / 4 + 5 * s + 28) % 7;
}

std::optional<QString> MakeDateKey(int day, int month, int year)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysPerMonth(year, month))
        return std::nullopt;
    // Digit by digit: the year index makes one key per event.
    const char16_t key[8] = {char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10),
                             char16_t(u'0' + year / 10 % 10), char16_t(u'0' + year % 10),
                             char16_t(u'0' + month / 10), char16_t(u'0' + month % 10),
                             char16_t(u'0' + day / 10), char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar *>(key), 8);
}

std::optional<QString> MakeDateKey(const CalDate &date)
{
    return MakeDateKey(date.Day, date.Month, date.Year);
}
