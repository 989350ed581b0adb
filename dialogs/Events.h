#pragma once
// TFrmEvents, the events dialog: the list of all events by name on the left, and on the right
// the edit area (name, event art, group, recurrence kind) over one of three timing panels:
//   gbDates  one month calendar (one-off and yearly dates) or two (the first and last day of a
//            period), each with a month list and a month up-down that carries the year on past
//            December and back past January;
//   gbDays   a day count before or after Easter Sunday, or before the fourth Advent Sunday;
//   gbWoMo   the first .. fourth or last weekday of a month.
// Nothing is written until Save: the edit area holds the row being added or changed, and Save
// writes it whole through the data module. Escape cancels an open edit and closes the dialog only
// when none is open; closing with an open edit asks whether to save it.

#include "Data.h"

#include <QDate>
#include <QDialog>
#include <QLocale>
#include <QString>

class QAction;
class QCalendarWidget;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSqlTableModel;
class QTableView;
class TColumnsProxy;
class TStepArrows;
class TUndoSteps;

class TFrmEvents : public QDialog
{
    Q_OBJECT
public:
    // data: the data module; languageFile: the .spr file whose section "FrmEvents" gives the
    // texts; german: German is the active language (else the lookups show the English names);
    // locale: month and weekday names and the short date format; today: the date new rows start on.
    TFrmEvents(QWidget *parent, TMdlData &data, const QString &languageFile, bool german,
               const QLocale &locale, const QDate &today);
    ~TFrmEvents() override;

    enum class EditState { Browsing, Adding, Changing };
    EditState State() const { return m_state; }
    // The row in the edit area: as loaded (changing) or with the defaults of a new row (adding),
    // with the art, group and kind chosen since; its timing texts are written by StoreTiming.
    const EventRow &CurrentRow() const { return m_row; }
    int SelectedEventNo() const; // Ev_no of the list's current row; 0 when none

    // Where each change is recorded as a step that Ctrl+Z / Ctrl+Y (also in the list) undo and
    // redo; set by the owner before exec. Null: nothing is recorded.
    TUndoSteps *Undo = nullptr;

    // The defaults of a new row: a day event on a yearly date of the group "other" (3) or,
    // without it, of the lowest group.
    static constexpr int NewEventArt = 1;
    static constexpr int NewEventType = 2;
    static constexpr int NewEventGroup = 3;

    // The list and the edit area
    QTableView *dbgEvents = nullptr;
    QLabel *Label7 = nullptr;
    QGroupBox *gbEditEvent = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *dbeEvName = nullptr; // Ev_name, at most 50 characters
    QLabel *Label5 = nullptr;
    QComboBox *dblcEvArt = nullptr;  // Ea_no
    QLabel *Label6 = nullptr;
    QComboBox *dblcEvGrp = nullptr;  // Eg_no
    QLabel *Label2 = nullptr;
    QComboBox *dblcEvType = nullptr; // Et_no
    QPushButton *btnCancel = nullptr;
    QPushButton *btnSave = nullptr;
    QMenu *pmEditEvent = nullptr;
    QAction *iNew = nullptr;    // Ctrl+N
    QAction *iChange = nullptr; // Ctrl+E, the default item
    QAction *iDelete = nullptr; // Ctrl+D

    // Date panel
    QGroupBox *gbDates = nullptr;
    QLabel *lbZeitraum = nullptr;
    QLabel *Label3 = nullptr; // "von:", hidden
    QLabel *Label4 = nullptr; // "bis:", hidden
    QLabel *lbYear = nullptr;
    QComboBox *cbMonth = nullptr;  // position 0 = January
    TStepArrows *udMonth = nullptr; // 0 .. 11, wraps
    QCalendarWidget *cal = nullptr;
    QLabel *lbYearTo = nullptr;
    QComboBox *cbMonthTo = nullptr;
    TStepArrows *udMonthTo = nullptr;
    QCalendarWidget *calTo = nullptr;
    int MonthPosBefore = 0;   // udMonth's position before its last step
    int MonthToPosBefore = 0; // udMonthTo's

    // Day-count panel
    QGroupBox *gbDays = nullptr;
    QLineEdit *meDays = nullptr;   // up to three characters
    TStepArrows *udDays = nullptr; // 0 .. 366, no wrap
    QLabel *lbDays = nullptr;
    QRadioButton *rbVor = nullptr;
    QRadioButton *rbNach = nullptr;
    QLabel *lbEaster = nullptr;

    // Weekday-of-month panel
    QGroupBox *gbWoMo = nullptr;
    QComboBox *cbWoche = nullptr; // first .. fourth, last
    QComboBox *cbTag = nullptr;   // Monday (0) .. Sunday (6)
    QLabel *Label8 = nullptr;
    QComboBox *cbMonat = nullptr; // January (0) .. December (11)

    void LoadTexts();
    void LoadTiming();
    void ShowTimingPanel();
    void HideTimingPanels();
    void StoreTiming();
    void UpdatePeriodLabel();

public Q_SLOTS:
    void iNewClick();
    void iChangeClick();
    void iDeleteClick();
    void btnSaveClick();
    void btnCancelClick();
    void dblcEvArtCloseUp();
    void dblcEvTypeCloseUp();
    void dblcEvGrpCloseUp();
    void cbMonthChange();
    void cbMonthToChange();
    void udMonthChanging(int positionBefore);
    void udMonthClick();
    void udMonthToChanging(int positionBefore);
    void udMonthToClick();
    void calChange();
    void calToChange();
    void udDaysClick();
    void meDaysChange();
    void rbVorClick();
    void rbNachClick();

    void reject() override; // Escape: cancels an open edit, else closes

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct DateColumn; // one column of the date panel: year label, month list and up-down, calendar

    void BuildList();
    void BuildEditArea();
    void BuildDatePanel();
    void BuildDaysPanel();
    void BuildWoMoPanel();
    void BuildMenu();
    void SetAccessibleNames();
    QString Text(const QString &key) const; // a text of the dialog's section, read anew
    QString Say(const char16_t *german, const char16_t *english) const;

    void Browse();
    void ShowNewRow();
    void SetNewRowName(const QString &name);
    void DropNewRow();
    void OpenEditArea();
    void ShowRowInEditArea();
    void DeleteWithQuestion();
    void SelectEvent(int evNo);
    void CheckName(const QString &name) const;
    int CountFromText() const; // the day count typed in meDays, 0 .. 999

    DateColumn Left() const;
    DateColumn Right() const;
    void SetColumnDate(const DateColumn &column, const QDate &date);
    void SetColumnMonth(const DateColumn &column, int position);
    void StepColumnMonth(const DateColumn &column, int positionBefore);
    void FollowCalendar(const DateColumn &column);
    QString DateKeyOf(const QCalendarWidget *calendar) const;

    TMdlData &m_data;
    QString m_languageFile;
    bool m_german;
    QLocale m_locale;
    QDate m_today;
    TColumnsProxy *m_list = nullptr;
    EditState m_state = EditState::Browsing;
    int m_newRow = -1; // the table model's row shown for an event being added; -1: none
    EventRow m_row;
};
