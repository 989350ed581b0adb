#pragma once
// TFrmHolidays: adds the public holidays of a chosen region as day events of the work-free
// group. Holidays whose name is already taken (ignoring case) are skipped, and the message says
// how many.

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class TMdlData;

class TFrmHolidays : public QDialog
{
    Q_OBJECT
public:
    TFrmHolidays(QWidget *owner, TMdlData &data, const QString &languageFile, bool german);

    QLabel *Label1 = nullptr;          // "Region:"
    QListWidget *lbRegions = nullptr;  // the regions, each item's data its ISO code
    QPushButton *btnAdd = nullptr;
    QPushButton *btnCancel = nullptr;

    int Added = 0; // holidays added by the last btnAddClick

    // Adds the chosen region's holidays, tells the outcome and closes the dialog (accepted).
    void btnAddClick();

private:
    TMdlData &m_data;
    QString m_languageFile;
};
