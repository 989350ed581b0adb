#pragma once
// TFrmExport: what File > Export writes. A format (CSV of a range of days, PNG or PDF of the shown
// half-year, iCalendar of one crew's shifts over a range of days; the range is the shown year
// unless changed; XLSX, a spreadsheet of the shown year's days and statistics) and, for
// iCalendar, the crew, whether the events and periods come along, and a reminder before each
// timed shift, with a note that an imported file does not follow later changes. The file is
// chosen afterwards, under a suggested name ("turnolux-2027-crew2.ics").

#include <QDate>
#include <QDialog>
#include <QLocale>

class QCheckBox;
class QComboBox;
class QLocale;
class TDateField;
class QLabel;
class QPushButton;
class QSpinBox;

class TFrmExport : public QDialog
{
    Q_OBJECT
public:
    // The order of cbFormat's items; the settings keep the last one chosen by its number.
    enum Format { Csv = 0, Png = 1, Pdf = 2, ICalendar = 3, Xlsx = 4 };
    static constexpr int LastFormat = Xlsx;

    // crews: the number of crews shown (1..8); year: the shown year (1..9999), the iCalendar
    // range's default; languageFile: the texts of section "FrmExport"; locale: the interface
    // language's, whose short format the date fields show.
    TFrmExport(QWidget *parent, int crews, int year, const QString &languageFile, const QLocale &locale);

    Format ChosenFormat() const;
    void SetFormat(Format format);
    int ChosenCrew() const; // 1..crews
    bool WithEvents() const;
    QDate From() const; // the CSV and iCalendar range, both days included
    QDate To() const;

    // The file name offered in the save dialog: "turnolux-2027.csv", "turnolux-2027.xlsx" (the
    // shown year), "turnolux-2027-h2.png" (the
    // shown half: h1 January–June, h2 July–December), "turnolux-2027-crew2.ics"; a range over
    // two years names both ("turnolux-2027-2028-crew2.ics").
    QString SuggestedName(int year, int half) const;
    int AlarmMinutes() const; // minutes before a timed shift (0..10080); -1 for no reminder

    // The file name suffix and the save dialog's filter of a format.
    static QString Suffix(Format format);

    QLabel *lbFormat = nullptr;
    QComboBox *cbFormat = nullptr;
    QLabel *lbCrew = nullptr;
    QComboBox *cbCrew = nullptr;
    QCheckBox *cbWithEvents = nullptr;
    QLabel *lbFrom = nullptr;
    TDateField *deFrom = nullptr;
    QLabel *lbTo = nullptr;
    TDateField *deTo = nullptr;
    QCheckBox *cbAlarm = nullptr;  // a reminder before each timed shift
    QSpinBox *sbAlarm = nullptr;   // its minutes, 0..10080 (a week); 60 at first
    QLabel *lbIcsNote = nullptr;   // shown for iCalendar: a re-imported file keeps old shifts
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void cbFormatChange();
};
