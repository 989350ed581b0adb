#pragma once
// The date field of every dialog: one text field (one Tab stop) that shows its date in the
// locale's short format and takes a whole date typed over it ("25.02.2027", "25.2.27", the
// digits alone; ParseShortDate). It selects all when it gets the focus, so that a typed date
// replaces the shown one; Up and Down step a day; with a calendar, Alt+Down, F4 or a double-click
// open it. A text that is no date in the range leaves the
// date as it was, and leaving the field shows that date again.

#include <QDate>
#include <QLineEdit>
#include <QLocale>

class TDateField : public QLineEdit
{
    Q_OBJECT
public:
    TDateField(const QLocale &locale, QWidget *parent = nullptr);

    // The last whole date typed or set; invalid while the field was never given one.
    QDate date() const { return m_date; }
    // Shows the date (an invalid one as an empty field); dateChanged when it differs.
    void setDate(const QDate &date);
    // The dates taken, both ends included; a date set outside is brought to the nearer end.
    void setDateRange(const QDate &minimum, const QDate &maximum);
    // Alt+Down, F4 and a double-click open a month calendar to pick from.
    void setCalendarPopup(bool shown) { m_calendar = shown; }

Q_SIGNALS:
    void dateChanged(const QDate &date);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void Typed(const QString &text);
    void Take(const QDate &date);
    void ShowCalendar();

    QLocale m_locale;
    bool m_calendar = false;
    QDate m_date;
    QDate m_minimum{1, 1, 1};
    QDate m_maximum{9999, 12, 31};
};
