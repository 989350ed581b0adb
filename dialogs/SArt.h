#pragma once
// TFrmSArt, the shift kind dialog: name, one-character code and free flag of one row of the
// shift kinds table, and its times: start and end (HH:MM; an end at or before the start is on
// the next day) and unpaid break minutes, all empty for a kind without times. The caller puts the row into insert or edit state before showing it and
// posts or cancels after the result; the dialog only refuses to close with "Speichern" while the
// name or the code is missing or the times are refused, so nothing typed is lost. Escape in any field first takes back
// what was typed (the row's values return) and closes only when nothing was changed; the close
// box with a change asks whether to save it.

#include <QDialog>
#include <QString>

#include "ShiftTimes.h"

class QCheckBox;
class QDataWidgetMapper;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlTableModel;

class TFrmSArt : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ResultSave = 1;
    static constexpr int ResultCancel = 2; // also the close box and Escape

    // model: the shift kinds table; row: the row in insert or edit state; german: the language
    // of the dialog's own messages.
    TFrmSArt(QWidget *owner, QSqlTableModel *model, int row, const QString &languageFile,
             bool german);

    QLabel *Label1 = nullptr;
    QLineEdit *dbeName = nullptr; // Sa_name, at most 30 characters
    QLabel *Label2 = nullptr;
    QLineEdit *dbeKz = nullptr;   // Sa_kz, exactly one character
    QCheckBox *dbcFrei = nullptr; // Sa_frei
    QLabel *lblStart = nullptr;
    QLineEdit *edStart = nullptr; // Sa_start as HH:MM ("6", "0600", "6:00" are read too); "" none
    QLabel *lblEnd = nullptr;
    QLineEdit *edEnd = nullptr;   // Sa_end as HH:MM
    QLabel *lblBreak = nullptr;
    QLineEdit *edBreak = nullptr; // Sa_break in minutes; "" for none
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

    static constexpr int NameLength = 30;

    // The message that keeps the dialog open, or an empty text when the entry can be saved.
    // A blank code is refused only when it is new: a kind keeps the code it has (" " comes with
    // the Windows version's data); storedCode: the kind's code as stored, empty for a new kind.
    static QString CheckEntry(const QString &name, const QString &code, bool german,
                              const QString &storedCode = {});

    // The times typed into the three fields, checked: the message that keeps the dialog open
    // (empty when they can be saved) and the field to go back to.
    struct TimesCheck
    {
        QString Problem;
        int Field = 0; // 0 start, 1 end, 2 break
    };
    static TimesCheck CheckTimes(const QString &start, const QString &end, const QString &breakMinutes,
                                 bool german, ShiftTimes *times = nullptr);

    bool HasChanges() const; // a field differs from the row's values
    void done(int result) override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowTimes();
    QString StoredTimeText(const QString &field) const;
    QDataWidgetMapper *m_mapper;
    QSqlTableModel *m_model;
    int m_row;
    QString m_languageFile;
    bool m_german;
};
