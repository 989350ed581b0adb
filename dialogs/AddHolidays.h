#pragma once
// TFrmHolidays: adds the public holidays of a chosen region as day events of the work-free
// group. Holidays whose name is already taken (ignoring case) are skipped, and the message says
// how many. The regions are listed by their names in the active language; the region the
// desktop's locale names (Austria, Switzerland) is chosen at first, else none. Bavaria offers
// Assumption Day (checked), and every region the replacement of the public holidays already
// entered (unchecked).

#include <QDialog>
#include <QLocale>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class TMdlData;

class TFrmHolidays : public QDialog
{
    Q_OBJECT
public:
    TFrmHolidays(QWidget *owner, TMdlData &data, const QString &languageFile, bool german,
                 const QLocale &desktop = QLocale(QLocale::English, QLocale::UnitedKingdom));

    QLabel *Label1 = nullptr;          // "Region:"
    QListWidget *lbRegions = nullptr;  // the regions, each item's data its ISO code
    QCheckBox *cbAssumption = nullptr; // Bavaria: with Assumption Day; enabled for Bavaria only
    QCheckBox *cbReplace = nullptr;    // replace the public holidays already entered
    QPushButton *btnAdd = nullptr;
    QPushButton *btnCancel = nullptr;

    int Added = 0; // holidays added by the last btnAddClick

    // Adds the chosen region's holidays, tells the outcome and closes the dialog (accepted).
    void btnAddClick();

private:
    TMdlData &m_data;
    QString m_languageFile;
};
