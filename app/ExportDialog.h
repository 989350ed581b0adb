#pragma once
// TFrmExport: what File > Export writes. A format (CSV of the shown year, PNG or PDF of the shown
// half-year, iCalendar of one crew's shifts in the shown year) and, for iCalendar, the crew and
// whether the year's events and periods come along, and a reminder before each timed shift. The
// file is chosen afterwards.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TFrmExport : public QDialog
{
    Q_OBJECT
public:
    enum Format { Csv = 0, Png = 1, Pdf = 2, ICalendar = 3 }; // the order of cbFormat's items

    // crews: the number of crews shown (1..8); languageFile: the texts of section "FrmExport".
    TFrmExport(QWidget *parent, int crews, const QString &languageFile);

    Format ChosenFormat() const;
    int ChosenCrew() const; // 1..crews
    bool WithEvents() const;
    int AlarmMinutes() const; // minutes before a timed shift (0..10080); -1 for no reminder

    // The file name suffix and the save dialog's filter of a format.
    static QString Suffix(Format format);

    QLabel *lbFormat = nullptr;
    QComboBox *cbFormat = nullptr;
    QLabel *lbCrew = nullptr;
    QComboBox *cbCrew = nullptr;
    QCheckBox *cbWithEvents = nullptr;
    QCheckBox *cbAlarm = nullptr;  // a reminder before each timed shift
    QSpinBox *sbAlarm = nullptr;   // its minutes, 0..10080 (a week); 60 at first
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void cbFormatChange();
};
