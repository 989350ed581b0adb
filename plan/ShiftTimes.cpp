/*
 * Converts shift times between text and minutes after midnight, and works out the hours of a shift
 * on a date. ParseShiftTimes splits the text, reads both times with ClockOf and runs
 * CheckShiftTimes before it returns. HoursOn has IntervalOn place the times in a zone, cuts that
 * interval at the moments NextBoundary gives and adds each piece to the figures it belongs to. Bad
 * text is thrown as a TlError, while absent times give an empty text or zero.
 */
#include "ShiftTimes.h"

#include "Errors.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int DayMinutes = 24 * 60;

int ClockOf(const QString &text)
{
    static const QRegularExpression form(u"^([0-9]{2}):([0-9]{2})$"_s);
    const QRegularExpressionMatch match = form.match(text.trimmed());
    // 99 lies outside both ranges, so text that does not match fails the same check as 24:00 or
    // 12:60.
    const int hours = match.hasMatch() ? match.captured(1).toInt() : 99;
    const int minutes = match.hasMatch() ? match.captured(2).toInt() : 99;
    if (hours > 23 || minutes > 59)
        throw TlError(u"NotATime"_s, u"'%1' is not a time between 00:00 and 23:59 (HH:MM)"_s, {text.trimmed()});
    return hours * 60 + minutes;
}

// The next moment after `from` at which a local wall-clock minute of the day is reached: one of
// the boundaries the hour parts change at (midnight, 06:00, 23:00).
QDateTime NextBoundary(const QDateTime &from, const QTimeZone &zone)
{
    // Tries the three clock times on the day of `from` and on the day after, and keeps the
    // earliest one later than `from`: 22:00 gives 23:00, and 23:00 gives the next midnight. The
    // comparison has to be strict, because a result equal to `from` would stop the loop in HoursOn
    // from advancing.
    QDateTime next;
    for (int dayOffset = 0; dayOffset <= 1 && !next.isValid(); ++dayOffset) {
        const QDate date = from.date().addDays(dayOffset);
        for (int minute : {0, NightTo, NightFrom}) {
            const QDateTime candidate(date, QTime(minute / 60, minute % 60), zone);
            if (candidate > from && (!next.isValid() || candidate < next))
                next = candidate;
        }
    }
    if (!next.isValid())
        next = QDateTime(from.date().addDays(2), QTime(0, 0), zone);
    return next;
}

} // namespace

QString ClockText(int minutes)
{
    return u"%1:%2"_s.arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
}

int ParseClock(const QString &text)
{
    // "6", "06", "600", "0600", "6:00" and "06:00" all read as 06:00.
    QString form = text.trimmed();
    // With three digits the first group gives one back, so "123" reads as 01:23 and "1234" as
    // 12:34. Text that does not match goes on unchanged for ClockOf to refuse.
    static const QRegularExpression shortForm(u"^([0-9]{1,2})(?::?([0-9]{2}))?$"_s);
    const QRegularExpressionMatch match = shortForm.match(form);
    if (match.hasMatch())
        form = u"%1:%2"_s.arg(match.captured(1).toInt(), 2, 10, QChar(u'0'))
                   .arg(match.captured(2).isEmpty() ? u"00"_s : match.captured(2));
    try {
        return ClockOf(form);
    } catch (const TlError &) {
        // Thrown anew to name the text as typed: for "2400" ClockOf would report the padded
        // "24:00".
        throw TlError(u"NotATime"_s, u"'%1' is not a time between 00:00 and 23:59 (HH:MM)"_s, {text.trimmed()});
    }
}

int ClockLength(const ShiftTimes &times)
{
    if (!times.HasTimes())
        return 0;
    const int length = *times.End - *times.Start;
    return length > 0 ? length : length + DayMinutes;
}

void CheckShiftTimes(const ShiftTimes &times)
{
    if (times.Start.has_value() != times.End.has_value())
        throw TlError(u"StartAndEnd"_s, u"A shift needs both a start and an end time, or neither"_s, {});
    for (const std::optional<int> &minute : {times.Start, times.End})
        if (minute && (*minute < 0 || *minute >= DayMinutes))
            throw TlError(u"NotATime"_s, u"'%1' is not a time between 00:00 and 23:59 (HH:MM)"_s, {QString::number(*minute)});
    if (times.Break < 0)
        throw TlError(u"NegativeBreak"_s, u"A break cannot be negative"_s, {});
    if (times.Break > 0 && !times.HasTimes())
        throw TlError(u"BreakNeedsTimes"_s, u"A break needs the shift's start and end times"_s, {});
    // For 06:00 to 14:00 a break of 479 minutes passes and 480 is refused.
    if (times.HasTimes() && times.Break >= ClockLength(times))
        throw TlError(u"BreakTooLong"_s, u"A break of %1 minutes is not shorter than the shift (%2 minutes)"_s,
                      {QString::number(times.Break), QString::number(ClockLength(times))});
}

ShiftTimes ParseShiftTimes(const QString &text)
{
    const QString form = text.trimmed();
    ShiftTimes times;
    if (form.isEmpty())
        return times;
    const qsizetype comma = form.indexOf(u',');
    const QString span = comma < 0 ? form : form.left(comma);
    // The dash is looked for before the comma, so a minus sign in the break is not taken for it:
    // "06:00-14:00,-5" reaches CheckShiftTimes as a break of -5 and is refused there.
    const qsizetype dash = span.indexOf(u'-');
    if (dash < 0) {
        if (comma >= 0)
            throw TlError(u"BreakNeedsTimes"_s, u"A break needs the shift's start and end times"_s, {});
        throw TlError(u"NotAShiftTime"_s, u"'%1' is not a shift time (HH:MM-HH:MM, or HH:MM-HH:MM,BREAK)"_s, {form});
    }
    times.Start = ClockOf(span.left(dash));
    times.End = ClockOf(span.mid(dash + 1));
    if (comma >= 0) {
        bool ok = false;
        const QString breakText = form.mid(comma + 1).trimmed();
        times.Break = breakText.toInt(&ok);
        // toInt accepts a leading plus sign, hence the extra test. An empty text after the comma
        // already fails in toInt.
        if (!ok || breakText.startsWith(u'+'))
            throw TlError(u"NotABreak"_s, u"'%1' is not a break in whole minutes"_s, {breakText});
    }
    CheckShiftTimes(times);
    return times;
}

QString ShiftTimesText(const ShiftTimes &times)
{
    if (!times.HasTimes())
        return QString();
    QString text = ClockText(*times.Start) + u'-' + ClockText(*times.End);
    if (times.Break > 0)
        text += u',' + QString::number(times.Break);
    return text;
}

ShiftInterval IntervalOn(const ShiftTimes &times, const QDate &date, const QTimeZone &zone)
{
    if (!times.HasTimes() || !date.isValid())
        return {};
    const QDate endDate = *times.End > *times.Start ? date : date.addDays(1);
    return {QDateTime(date, QTime(*times.Start / 60, *times.Start % 60), zone),
            QDateTime(endDate, QTime(*times.End / 60, *times.End % 60), zone)};
}

ShiftHours &ShiftHours::operator+=(const ShiftHours &other)
{
    Paid += other.Paid;
    Night += other.Night;
    Sunday += other.Sunday;
    WorkFree += other.WorkFree;
    return *this;
}

ShiftHours HoursOn(const ShiftTimes &times, const QDate &date, const QTimeZone &zone,
                   const std::function<bool(const QDate &)> &workFree)
{
    const ShiftInterval interval = IntervalOn(times, date, zone);
    ShiftHours hours;
    if (!interval.Start.isValid() || !interval.End.isValid() || interval.End <= interval.Start)
        return hours;
    // Walk the shift in pieces that lie within one local day and one side of the night window.
    for (QDateTime from = interval.Start; from < interval.End;) {
        // A piece does not cross midnight, 06:00 or 23:00, so the clock and date at its start hold
        // for the whole piece. Saturday 22:00 to 06:00 gives pieces of 60, 60 and 360 minutes: 480
        // paid, 420 night, 360 Sunday.
        const QDateTime to = std::min(NextBoundary(from, zone), interval.End);
        const int minutes = int(from.secsTo(to) / 60);
        const QDateTime local = from.toTimeZone(zone);
        const int clock = local.time().hour() * 60 + local.time().minute();
        if (clock >= NightFrom || clock < NightTo)
            hours.Night += minutes;
        if (local.date().dayOfWeek() == Qt::Sunday)
            hours.Sunday += minutes;
        if (workFree && workFree(local.date()))
            hours.WorkFree += minutes;
        hours.Paid += minutes;
        from = to;
    }
    // The caps below need the break taken off Paid first. For 23:00 to 06:00 with a break of 60,
    // Paid drops from 420 to 360 and Night is cut to 360 with it.
    hours.Paid = std::max(0, hours.Paid - times.Break);
    hours.Night = std::min(hours.Night, hours.Paid);
    hours.Sunday = std::min(hours.Sunday, hours.Paid);
    hours.WorkFree = std::min(hours.WorkFree, hours.Paid);
    return hours;
}

QString HoursText(int minutes)
{
    // Hundredths of an hour, rounded half up: 20 minutes are "0.33", 40 minutes "0.67".
    const qint64 hundredths = (qint64(std::abs(minutes)) * 100 + 30) / 60;
    // The sign is written apart because -30 minutes have 0 whole hours, which would lose it; the
    // result is "-0.50".
    return (minutes < 0 ? u"-"_s : QString()) + u"%1.%2"_s.arg(hundredths / 100).arg(int(hundredths % 100), 2, 10, QChar(u'0'));
}
