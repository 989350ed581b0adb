#pragma once
// TFrmDayChange: changes one crew's days: the kind worked instead or no shift, the reason and a
// note, over a range of days (a vacation); or a swap of two crews on one day (each works the
// other's planned kind). The reasons offered follow the kind: a worked kind takes the reasons of
// a worked change, no shift or a free kind the absences. Changes stored on the days are replaced
// only when the user says so, and a swap goes as a pair. "Remove change" returns the days to the
// rotation. Everything is checked before anything is stored, and each action is stored in one
// transaction.

#include "DayChanges.h"
#include "YearDays.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLocale;
class TDateField;
class QLabel;
class QLineEdit;
class QPushButton;
class TMdlData;

class TFrmDayChange : public QDialog
{
    Q_OBJECT
public:
    // crews: the crews shown (1..8); plannedDay: the planned days of a date's year, for the swap
    // (the shared year computation). german: which name of a reason is listed.
    TFrmDayChange(QWidget *owner, TMdlData &data, int crews, const QDate &day, int crew,
                  std::function<YearDays(int year)> plannedYear, bool german, const QString &languageFile,
                  const QLocale &locale);

    QLabel *lbCrew = nullptr;
    QComboBox *cbCrew = nullptr;       // crew 1..crews
    QLabel *lbFrom = nullptr;
    TDateField *dtFrom = nullptr;
    QLabel *lbTo = nullptr;
    TDateField *dtTo = nullptr;
    QLabel *lbKind = nullptr;
    QComboBox *cbKind = nullptr;       // "no shift", then every kind by code and name; data: Sa_no, 0 for none
    QLabel *lbReason = nullptr;
    QComboBox *cbReason = nullptr;     // the reasons fitting cbKind (ReasonsFor); data: Cr_no
    QPushButton *btnReasons = nullptr; // the user's own reasons (TFrmOwnReasons)
    QLabel *lbFreeNote = nullptr;      // an absence on days the crew is free anyway: how many
    QLabel *lbNote = nullptr;
    QLineEdit *edNote = nullptr;       // at most 100 characters
    QCheckBox *chkSwap = nullptr;      // swap with the crew in cbSwapCrew on the From day
    QComboBox *cbSwapCrew = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnRemove = nullptr;  // "Remove change"
    QPushButton *btnCancel = nullptr;

    // The work of the buttons; each throws TlError for bad input, storing nothing then. Store
    // asks (Prompt) before it replaces stored changes; false when the user says no.
    bool Store();
    void Remove();

    // What the last Store or Remove did (for the undo history); empty before either succeeded.
    const std::optional<DayChangesStep> &Done() const { return m_done; }

private:
    // The reasons for the kind chosen (or the swap), the fitting one preselected.
    void FillReasons();
    void ShowFreeNote();
    QString Text(const QString &key, const QString &german) const;

    // Runs `write` and records the changes of `crews` over `range` before and after it.
    void Recorded(const DateRange &range, const QList<int> &crews, const std::function<void()> &write);

    DateRange Range() const;
    int Crew() const;

    TMdlData &m_data;
    int m_crews;
    std::function<YearDays(int)> m_plannedYear;
    QList<ShiftKindRow> m_kinds;
    QList<ChangeReasonRow> m_reasons;
    std::optional<DayChangesStep> m_done;
    bool m_german;
    QString m_languageFile;
};
