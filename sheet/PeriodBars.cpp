// The period bars: every period of the displayed year as a vertical bar in its group's colour,
// one bar per month column the period touches, drawn first so that everything else lies on top.

#include "ShiftCal.h"

#include "Calendar.h"
#include "Color.h"
#include "DateKeys.h"
#include "Errors.h"

#include <QPainter>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

namespace {

// A period date's text can be drawn when its first eight characters are the digits of a real day.
// A year of many periods reads each once on every paint, checked in place without parts copied out.
bool IsReadablePeriodDateText(const QString &text)
{
    return text.size() >= 8 && ExactDateKeyToDate(QStringView(text).left(8)).isValid();
}

// The number yyyymm of a text that starts with six digits.
int YearMonthOf(const QString &text)
{
    int number = 0;
    for (int i = 0; i < 6; ++i)
        number = number * 10 + (text.at(i).unicode() - u'0');
    return number;
}

} // namespace

bool IsReadablePeriodDate(const QVariant &value)
{
    return !value.isNull() && IsReadablePeriodDateText(value.toString());
}

void TShiftCal::DrawPeriods()
{
    const int saved = m_brush;
    PeriodLanes.fill(0);
    if (Periods) {
        for (const PeriodRow &period : *Periods) {
            // A period missing a date, or with a date that is no day, is left out; the others
            // are still drawn.
            if (period.From.isNull() || period.To.isNull())
                continue;
            const QString fromText = period.From.toString();
            const QString toText = period.To.toString();
            if (!IsReadablePeriodDateText(fromText) || !IsReadablePeriodDateText(toText))
                continue;
            const int color = period.Color;
            // Both start with eight digits, so their "yyyymm" compare as numbers: only the months
            // of the half-year the period touches get a bar.
            const int fromMonth = YearMonthOf(fromText);
            const int toMonth = YearMonthOf(toText);
            for (int month = FirstMonth; month <= FirstMonth + 5; ++month) {
                const int yearMonth = Year * 100 + month;
                if (fromMonth <= yearMonth && yearMonth <= toMonth)
                    DrawMonthPeriod(month, fromText, toText, color);
            }
        }
    }
    m_brush = saved;
}

void TShiftCal::DrawMonthPeriod(int month, const QString &from, const QString &to, int color)
{
    // "yyyymm" texts compare in date order character by character.
    const QStringView fromMonth = QStringView(from).left(6);
    const QStringView toMonth = QStringView(to).left(6);
    const char16_t digits[6] = {char16_t(u'0' + Year / 1000 % 10), char16_t(u'0' + Year / 100 % 10),
                                char16_t(u'0' + Year / 10 % 10), char16_t(u'0' + Year % 10),
                                char16_t(u'0' + month / 10 % 10), char16_t(u'0' + month % 10)};
    const QStringView yearMonth(digits, 6);
    if (!(fromMonth <= yearMonth && toMonth >= yearMonth))
        return;

    const int first = fromMonth == yearMonth ? StrToInt(from.mid(6, 2)) : 1;
    const int last = toMonth == yearMonth ? StrToInt(to.mid(6, 2)) : DaysPerMonth(Year, month);
    const int lane = ++PeriodLanes[month - 1];

    // Lane 1 stands three bar widths left of the column's middle, lane 4 at the middle, and
    // every further lane one bar width further right.
    const int left = GridLeft + (month - FirstMonth) * MonthWidth + MonthWidth / 2 + (lane - 4) * ShiftWidth;
    const int top = GridTop + (first + 1) * RowHeight;
    const int bottom = top + (last - first + 1) * RowHeight;
    // Lanes from the eleventh on would start right of their own month column, in the next one:
    // each bar is cut to its own column, where the crew columns, drawn later, cover what remains.
    const int columnLeft = GridLeft + (month - FirstMonth) * MonthWidth;
    const QRect bar = QRect(left, top, ShiftWidth, bottom - top)
                          .intersected(QRect(columnLeft, top, MonthWidth, bottom - top));
    m_brush = color;
    if (!bar.isEmpty())
        DrawCanvas->fillRect(bar, TColorToQColor(m_brush));
}
