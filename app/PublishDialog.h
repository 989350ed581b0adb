#pragma once
// TFrmPublish: File > Publish to calendar. The calendar collection's address, the user and the
// password, the crew, the first and last day, and whether the events and periods come along.
// The publish itself runs after the dialog closes, under a progress window that can cancel it.

#include <QDate>
#include <QDialog>
#include <QLocale>

class QCheckBox;
class QComboBox;
class QLocale;
class TDateField;
class QLabel;
class QLineEdit;
class QPushButton;

struct PublishChoice
{
    QString Url;
    QString User;
    QString Password;
    int Crew = 1;
    QDate From;
    QDate To;
    bool WithEvents = false;
};

class TFrmPublish : public QDialog
{
    Q_OBJECT
public:
    // crews: the number of crews shown (1..8); languageFile: the texts of section "FrmPublish";
    // secretStore: whether the desktop keeps the password (lbWhyStore then says why the desktop
    // may ask about its store; otherwise lbNoStore says there is none); locale: the interface
    // language's, whose short format the date fields show.
    TFrmPublish(QWidget *parent, int crews, const QString &languageFile, bool secretStore,
                const QLocale &locale);

    void SetChoice(const PublishChoice &choice);
    PublishChoice Choice() const;

    QLabel *lbUrl = nullptr;
    QLineEdit *edUrl = nullptr;
    QLabel *lbUser = nullptr;
    QLineEdit *edUser = nullptr;
    QLabel *lbPassword = nullptr;
    QLineEdit *edPassword = nullptr;
    QLabel *lbNoStore = nullptr;
    QLabel *lbWhyStore = nullptr; // why the desktop may ask about its password store
    QLabel *lbCrew = nullptr;
    QComboBox *cbCrew = nullptr;
    QLabel *lbFrom = nullptr;
    TDateField *deFrom = nullptr;
    QLabel *lbTo = nullptr;
    TDateField *deTo = nullptr;
    QCheckBox *cbWithEvents = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void UpdateOK();
};
