#pragma once
// The clock times of a shift kind and the hours a shift on a given date gives: its real interval
// in a time zone, its paid hours and the parts that carry wage supplements (night, Sunday,
// work-free day). All figures are whole minutes of real (elapsed) time, so a shift across a
// daylight-saving change counts its true length.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <optional>

// A kind's times: both clock times or neither. An end at or before the start lies on the next
// day (a start equal to the end is a 24-hour shift).
struct ShiftTimes
{
    std::optional<int> Start; // minutes after midnight, 0..1439
    std::optional<int> End;   // minutes after midnight, 0..1439
    int Break = 0;            // unpaid minutes, 0 without times

    bool HasTimes() const { return Start.has_value() && End.has_value(); }
    friend bool operator==(const ShiftTimes &, const ShiftTimes &) = default;
};

// The night window for night hours: 23:00 to 06:00 local time.
inline constexpr int NightFrom = 23 * 60;
inline constexpr int NightTo = 6 * 60;

// "HH:MM-HH:MM" or "HH:MM-HH:MM,BREAK" (break in minutes); "" gives no times. Throws TlError
// for a time that is not HH:MM within 00:00..23:59, a break that is not a whole number of
// minutes, or a break not shorter than the shift's clock length.
ShiftTimes ParseShiftTimes(const QString &text);

// Checks times as the dialog and the store take them: start and end both or neither, each
// 0..1439, a break of 0 up to less than the clock length, and no break without times.
void CheckShiftTimes(const ShiftTimes &times);

// "HH:MM" of minutes after midnight.
QString ClockText(int minutes);

// "HH:MM" of a text the user typed: "6", "6:00", "06:00", "0600" are read; throws TlError
// otherwise. Used by the dialog's fields.
int ParseClock(const QString &text);

// "06:00-14:00", with ",30" for a break; "" without times.
QString ShiftTimesText(const ShiftTimes &times);

// The clock length in minutes (end minus start, plus a day when the end is not after the start),
// ignoring any daylight-saving change; 0 without times.
int ClockLength(const ShiftTimes &times);

// The real interval of the shift that starts on `date` in `zone`. Invalid date-times without
// times. A clock time that does not exist on that day (skipped by a change) moves forward as
// the zone does.
struct ShiftInterval
{
    QDateTime Start;
    QDateTime End;
};
ShiftInterval IntervalOn(const ShiftTimes &times, const QDate &date, const QTimeZone &zone);

// The hours of one shift, in minutes of real time.
struct ShiftHours
{
    int Paid = 0;     // the length less the break (never below 0)
    int Night = 0;    // the part between 23:00 and 06:00
    int Sunday = 0;   // the part on Sundays
    int WorkFree = 0; // the part on work-free days
    ShiftHours &operator+=(const ShiftHours &other);
    friend bool operator==(const ShiftHours &, const ShiftHours &) = default;
};

// The hours of the shift that starts on `date`; workFree tells whether a date is a work-free
// day (public holiday). The break is not placed in time, so it is taken from the paid hours
// only; the other parts count clock time, each at most the paid hours.
ShiftHours HoursOn(const ShiftTimes &times, const QDate &date, const QTimeZone &zone,
                   const std::function<bool(const QDate &)> &workFree);

// Minutes as hours with two decimals and a point ("7.50"), for the texts and CSV files.
QString HoursText(int minutes);
