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

// The date of a day, month and year, or nothing when it does not exist: a year outside
// 1..9999, a month outside 1..12 or a day the month does not have.
std::optional<CalDate> CheckedDate(int day, int month, int year)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysPerMonth(year, month))
        return std::nullopt;
    return CalDate{day, month, year};
}

// The date `days` calendar days after the Julian day `julian`, or nothing outside 1..9999.
// Summed in 64 bits: a stored offset may be any 32-bit number.
std::optional<CalDate> DateOfJulian(int julian, qint64 days)
{
    static const int first = DateToJulian(1, 1, 1);
    static const int last = DateToJulian(31, 12, 9999);
    const qint64 target = qint64(julian) + days;
    if (target < first || target > last)
        return std::nullopt;
    return JulianToDate(int(target));
}

// Day number `dayNumber` of `year`; numbers before 1 January or after 31 December count on in
// calendar days into the neighbouring years.
std::optional<CalDate> DateOfDayNumber(int year, qint64 dayNumber)
{
    const int daysInYear = IsLeapYear(year) ? 366 : 365;
    if (dayNumber >= 1 && dayNumber <= daysInYear)
        return DayOfYearToDate(int(dayNumber), year);
    return DateOfJulian(DateToJulian(1, 1, short(year)), dayNumber - 1);
}

std::optional<CalDate> EasterOffsetDate(const EasterDate &easter, int offset)
{
    return DateOfJulian(DateToJulian(easter.Day, easter.Month, easter.Year), offset);
}

// The fourth Sunday of Advent is the Sunday on or before 24 December. An offset of 0 or 1 means
// the Sunday itself; from 2 on it counts days back from it.
std::optional<CalDate> AdventOffsetDate(int year, int offset)
{
    const int christmasEve = DayOfYear(24, 12, year);
    const int fourthAdvent = christmasEve - WeekdayOf(year, christmasEve);
    const qint64 dayNumber = offset >= 2 ? qint64(fourthAdvent) - offset : fourthAdvent;
    return DateOfDayNumber(year, dayNumber);
}

// The `occurrence`-th (5 and up: the last) `weekday` (0 Sunday .. 6 Saturday) of `month`; the
// three are in range (ReadEventTiming checks them).
CalDate WeekdayOfMonthDate(int year, int weekday, int occurrence, int month)
{
    const bool last = occurrence >= 5;
    const int step = last ? -1 : 1;
    int dayNumber = last ? DayOfYear(DaysPerMonth(year, month), month, year) : DayOfYear(1, month, year);
    // A valid weekday is reached within six steps.
    for (int steps = 0; steps < 6 && WeekdayOf(year, dayNumber) != weekday; ++steps)
        dayNumber += step;
    if (!last)
        dayNumber += 7 * (occurrence - 1); // the fourth lands on the 22nd to 28th
    return DayOfYearToDate(dayNumber, year);
}

// A one-off date as it is stored: exactly eight digits "yyyymmdd" forming a real date.
std::optional<CalDate> OneOffDate(const QString &evFrom)
{
    if (evFrom.size() != 8)
        return std::nullopt;
    for (const QChar c : evFrom)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const QStringView key(evFrom);
    return CheckedDate(key.mid(6, 2).toInt(), key.mid(4, 2).toInt(), key.left(4).toInt());
}

std::optional<QString> KeyOf(const std::optional<CalDate> &date)
{
    return date ? MakeDateKey(*date) : std::nullopt;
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

EventTiming ReadEventTiming(int etNo, const QString &evFrom, const QString &evTo)
{
    EventTiming timing;
    switch (etNo) {
    case kOneOff:
        if (const std::optional<CalDate> date = OneOffDate(evFrom))
            timing = {kOneOff, date->Year * 10000 + date->Month * 100 + date->Day, 0, 0};
        break;
    case kYearly:
        if (const auto day = ReadNumber(evFrom), month = ReadNumber(evTo); day && month)
            timing = {kYearly, *day, *month, 0};
        break;
    case kEasterOffset:
    case kAdventOffset:
        if (const auto offset = ReadNumber(evFrom))
            timing = {etNo, *offset, 0, 0};
        break;
    case kWeekdayOfMonth: {
        const auto weekday = ReadNumber(evFrom.mid(0, 2));
        const auto occurrence = ReadNumber(evFrom.mid(2, 2));
        const auto month = ReadNumber(evFrom.mid(4, 2));
        if (weekday && occurrence && month && *weekday >= 0 && *weekday <= 6 && *occurrence >= 1 && *month >= 1
            && *month <= 12)
            timing = {kWeekdayOfMonth, *weekday, *occurrence, *month};
        break;
    }
    default:
        break;
    }
    return timing;
}

std::optional<CalDate> TimingDate(const EventTiming &timing, int year, const EasterDate &easter)
{
    if (year < 1 || year > 9999)
        return std::nullopt;
    switch (timing.Kind) {
    case kOneOff:
        return CalDate{timing.A % 100, timing.A / 100 % 100, timing.A / 10000};
    case kYearly:
        return CheckedDate(timing.A, timing.B, year); // 29 February of a common year gives no date
    case kEasterOffset:
        return EasterOffsetDate(easter, timing.A);
    case kAdventOffset:
        return AdventOffsetDate(year, timing.A);
    case kWeekdayOfMonth:
        return WeekdayOfMonthDate(year, timing.A, timing.B, timing.C);
    default:
        return std::nullopt;
    }
}

// A one-off date is handed on as it is stored, date or not; every other kind goes through its
// timing.
std::optional<QString> CalcEventDate(int year, int etNo, const QString &evFrom, const QString &evTo,
                                     const EasterDate &easter)
{
    if (year < 1 || year > 9999)
        return std::nullopt;
    if (etNo == kOneOff)
        return evFrom;
    return KeyOf(TimingDate(ReadEventTiming(etNo, evFrom, evTo), year, easter));
}
