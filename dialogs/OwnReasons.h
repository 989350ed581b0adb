#pragma once
// TFrmOwnReasons: the user's own reasons for day changes, a short list beside the shipped ones:
// add, rename (with its absence flag and hours credit) and delete one that no change gives. Each
// button stores at once; a refusal (a name taken, a reason in use) is shown and changes nothing.

#include "DayChanges.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TMdlData;

class TFrmOwnReasons : public QDialog
{
    Q_OBJECT
public:
    TFrmOwnReasons(QWidget *owner, TMdlData &data, bool german, const QString &languageFile);

    QListWidget *lstReasons = nullptr; // the own reasons by number; data: Cr_no
    QLabel *lbName = nullptr;
    QLineEdit *edName = nullptr;       // 1..30 characters
    QCheckBox *chkAbsent = nullptr;    // the crew does not work
    QLabel *lbCredit = nullptr;
    QComboBox *cbCredit = nullptr;     // for an absence: data HoursCredit 0, 1, 2
    QPushButton *btnAdd = nullptr;
    QPushButton *btnSave = nullptr;    // stores the selected reason as edited
    QPushButton *btnDelete = nullptr;
    QPushButton *btnClose = nullptr;

    // The work of the buttons; each throws TlError when refused.
    void Add();
    void Save();
    void Delete();

private:
    void Reload(int select);
    ChangeReasonRow Edited(int crNo) const;

    TMdlData &m_data;
};
