/*
 * Keeps one selected date inside a six-month span. Every change of the day goes through MoveTo,
 * which clamps it to the span and signals only a real change. SetHalf has to come first: until
 * then the day is invalid, SetDay refuses every date and HandleKey takes no key.
 */
#include "DayCursor.h"

#include <QKeyEvent>

#include <algorithm>

void TDayCursor::SetHalf(int year, int firstMonth)
{
    if (year < 1 || year > 9999 || (firstMonth != 1 && firstMonth != 7))
        return;
    // The column is the month's offset in the old half, so it is read before m_firstMonth changes.
    // From 31 August 2026 (column 1) to the first half of 2027, the cursor lands on 28 February.
    const int column = m_day.isValid() ? m_day.month() - m_firstMonth : 0;
    const int day = m_day.isValid() ? m_day.day() : 1;
    // Set before MoveTo, which clamps against these two through First and Last.
    m_year = year;
    m_firstMonth = firstMonth;
    const QDate monthStart(year, firstMonth + column, 1);
    MoveTo(QDate(year, monthStart.month(), std::min(day, monthStart.daysInMonth())));
}

bool TDayCursor::SetDay(const QDate &date)
{
    if (!date.isValid() || date < First() || date > Last())
        return false;
    MoveTo(date);
    return true;
}

QDate TDayCursor::First() const
{
    return m_year < 1 ? QDate() : QDate(m_year, m_firstMonth, 1);
}

QDate TDayCursor::Last() const
{
    return m_year < 1 ? QDate() : QDate(m_year, m_firstMonth + 5, 1).addMonths(1).addDays(-1);
}

void TDayCursor::MoveTo(QDate day)
{
    day = std::clamp(day, First(), Last());
    if (day == m_day)
        return;
    m_day = day;
    Q_EMIT Moved(m_day);
}

bool TDayCursor::HandleKey(const QKeyEvent &key)
{
    // Tested first, because the modifier check below would turn Shift+F10 away.
    if (m_day.isValid() && key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier) {
        Q_EMIT MenuAsked(m_day);
        return true;
    }
    // Keys of the number pad carry KeypadModifier and still count; with Ctrl, Alt or Shift the key
    // is left to the caller.
    if (!m_day.isValid() || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const auto sameDayOfMonth = [this](int months) {
        // Counting from the first of the month avoids short months: 31 March 2027 less one month
        // gives 1 February, then the 28th.
        const QDate start = QDate(m_day.year(), m_day.month(), 1).addMonths(months);
        return QDate(start.year(), start.month(), std::min(m_day.day(), start.daysInMonth()));
    };
    // A step past the half's edge leaves the cursor where it is.
    const auto step = [this](const QDate &day) {
        if (day >= First() && day <= Last())
            MoveTo(day);
    };
    switch (key.key()) {
    // A step stopped at the edge still returns true, so the caller does not treat the key as
    // unhandled.
    case Qt::Key_Up: step(m_day.addDays(-1)); return true;
    case Qt::Key_Down: step(m_day.addDays(1)); return true;
    case Qt::Key_Left: step(sameDayOfMonth(-1)); return true;
    case Qt::Key_Right: step(sameDayOfMonth(1)); return true;
    case Qt::Key_Home: MoveTo(First()); return true;
    case Qt::Key_End: MoveTo(Last()); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT Chosen(m_day);
        return true;
    case Qt::Key_Menu:
        Q_EMIT MenuAsked(m_day);
        return true;
    default:
        return false;
    }
}
