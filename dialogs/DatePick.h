#pragma once
// TFrmDatePick, the date picker: a month list and a year box choose the month the calendar
// shows, a click on a day picks the day. The caller's date is shown at creation and receives the
// calendar's date on every close, whatever the result; the result code tells whether to use it.

#include <QDate>
#include <QDialog>
#include <QLocale>
#include <QString>

class QCalendarWidget;
class QComboBox;
class QLineEdit;
class QPushButton;

class TFrmDatePick : public QDialog
{
    Q_OBJECT
public:
    // Result codes of exec().
    static constexpr int ResultOK = 1;
    static constexpr int ResultCancel = 2; // also the close box and Escape
    static constexpr int ResultNone = 5;   // "Kein Datum"

    // date: shown at creation and written on every close; it must outlive the dialog.
    // languageFile: the texts; locale: the long month names.
    TFrmDatePick(QWidget *owner, QDate &date, const QString &languageFile, const QLocale &locale);

    QComboBox *cbMonth = nullptr;
    QLineEdit *ebYear = nullptr;
    QCalendarWidget *cal = nullptr;
    QPushButton *btnNone = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnOK = nullptr;

    // The calendar's day, month and year, one at a time. A value of 0 or less changes nothing;
    // a date that does not exist is refused (false). The month clamps the day to the month's
    // last day instead of refusing it (31 March -> April gives 30 April).
    bool SetCalDay(int day);
    bool SetCalMonth(int month);
    bool SetCalYear(int year);

    // OK takes the date the year box, month list and day show; one that does not exist
    // (29 February of a common year, a year box without a year) is refused with a message.
    void done(int result) override;
    void reject() override; // the close box and Escape give ResultCancel
    QDate ShownDate() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void cbMonthChange();
    void ebYearChange();
    void calChanged();

private:
    void LoadTexts(const QString &languageFile);
    bool SetCalDate(const QDate &date);

    QDate &m_date;
    QLocale m_locale;
    QString m_languageFile;
};
