#pragma once
// TDayCursor: the sheet's day cursor, one day of the shown half-year that the keyboard moves.
// It knows nothing of drawing: the view asks it for the day, hands it the keys, and hears when
// it moved (to redraw and to tell a screen reader) or when the day was chosen with Enter or
// the context-menu key (to show the day's details, or anything else done with one day).

#include <QDate>
#include <QObject>

class QKeyEvent;

class TDayCursor : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QDate Day() const { return m_day; }

    // The half-year shown: year 1..9999, firstMonth 1 or 7. The cursor keeps its place within the
    // half (the same month column and day, clamped to the month's end) and starts on its first day.
    void SetHalf(int year, int firstMonth);
    // Puts the cursor on date when the shown half holds it (a click on a day, today).
    bool SetDay(const QDate &date);

    // The sheet's keys: Up / Down the day before / after, Left / Right the same day of the month
    // column before / after (clamped to that month's last day), Home / End the half's first /
    // last day, all within the half; Enter and Return choose the day; the context-menu key and
    // Shift+F10 ask for the day's menu.
    // False for a key that is not the cursor's.
    bool HandleKey(const QKeyEvent &key);

Q_SIGNALS:
    void Moved(const QDate &day);
    void Chosen(const QDate &day);
    void MenuAsked(const QDate &day);

private:
    QDate First() const;
    QDate Last() const;
    void MoveTo(QDate day);

    int m_year = 0;
    int m_firstMonth = 1;
    QDate m_day;
};
