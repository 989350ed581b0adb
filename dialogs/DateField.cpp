#include "DateField.h"

#include "DateKeys.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

TDateField::TDateField(const QLocale &locale, QWidget *parent) : QLineEdit(parent), m_locale(locale)
{
    connect(this, &QLineEdit::textEdited, this, &TDateField::Typed);
}

void TDateField::setDate(const QDate &date)
{
    const QDate taken = date.isValid() ? std::clamp(date, m_minimum, m_maximum) : QDate();
    if (taken == m_date && !text().isEmpty())
        return; // the text being typed stays
    setText(taken.isValid() ? ShortDate(taken, m_locale) : QString());
    Take(taken);
}

void TDateField::setDateRange(const QDate &minimum, const QDate &maximum)
{
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    if (m_date.isValid())
        setDate(m_date);
}

// A window of its own that closes when it loses the focus; the picked day is the field's date.
void TDateField::ShowCalendar()
{
    auto *calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setLocale(m_locale);
    calendar->setDateRange(m_minimum, m_maximum);
    if (m_date.isValid())
        calendar->setSelectedDate(m_date);
    connect(calendar, &QCalendarWidget::activated, this, [this, calendar](const QDate &picked) {
        setDate(picked);
        calendar->close();
        setFocus(Qt::PopupFocusReason);
        selectAll();
    });
    connect(calendar, &QCalendarWidget::clicked, calendar, &QCalendarWidget::activated);
    calendar->move(mapToGlobal(rect().bottomLeft()));
    calendar->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

void TDateField::Take(const QDate &date)
{
    if (date == m_date)
        return;
    m_date = date;
    Q_EMIT dateChanged(m_date);
}

// Every whole date on the way counts ("25.2.2" is 25 Feb 2002 before the "7" makes it 2027): the
// text stays as typed, and the date is the one the text makes when the typing stops.
void TDateField::Typed(const QString &text)
{
    const QDate typed = ParseShortDate(text, m_locale, m_date.isValid() ? m_date : QDate(2000, 1, 1));
    if (typed.isValid() && typed >= m_minimum && typed <= m_maximum)
        Take(typed);
}

void TDateField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // After the mouse press that gave the focus has placed the cursor.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
    selectAll();
}

void TDateField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        setText(m_date.isValid() ? ShortDate(m_date, m_locale) : QString());
}

void TDateField::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && event->modifiers() == Qt::NoModifier
        && m_date.isValid()) {
        setDate(m_date.addDays(event->key() == Qt::Key_Up ? 1 : -1));
        selectAll();
        return;
    }
    const bool opens = (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier)
                       || (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier);
    if (opens && m_calendar) {
        ShowCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TDateField::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_calendar)
        ShowCalendar();
    else
        QLineEdit::mouseDoubleClickEvent(event);
}
