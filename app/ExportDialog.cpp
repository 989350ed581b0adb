/*
 * Builds the dialog that asks what to export and reports the choices; it writes no file itself.
 * The constructor makes the controls with German texts, lets LoadWindowTexts go over them when a
 * language file is given, and ends with cbFormatChange, which enables what the chosen format uses.
 * The accessors read the controls directly, so no second copy of a choice can fall out of step,
 * and the suggested file name comes from the same controls plus the shown year and half.
 */
#include "ExportDialog.h"

#include "DateField.h"
#include "Lang.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

TFrmExport::TFrmExport(QWidget *parent, int crews, int year, const QString &languageFile, const QLocale &locale)
    : QDialog(parent)
{
    setObjectName(u"FrmExport"_s);
    setWindowTitle(u"Exportieren"_s);

    lbFormat = new QLabel(u"Format:"_s, this);
    lbFormat->setObjectName(u"lbFormat"_s);
    cbFormat = new QComboBox(this);
    cbFormat->setObjectName(u"cbFormat"_s);
    // The order must match the numbers of Format, because ChosenFormat turns the index straight
    // into the enum: iCalendar is item 3, XLSX item 4. A new format goes at the end, and
    // LastFormat moves with it.
    cbFormat->addItems({u"CSV"_s, u"PNG"_s, u"PDF"_s, u"iCalendar"_s, u"XLSX"_s});
    lbFormat->setBuddy(cbFormat);

    lbCrew = new QLabel(u"Schicht:"_s, this);
    lbCrew->setObjectName(u"lbCrew"_s);
    cbCrew = new QComboBox(this);
    cbCrew->setObjectName(u"cbCrew"_s);
    // At least one entry is made even for 0 crews, so the list has a current item and ChosenCrew
    // starts at 1.
    for (int crew = 1; crew <= qMax(1, crews); ++crew)
        cbCrew->addItem(QString::number(crew));
    lbCrew->setBuddy(cbCrew);

    lbFrom = new QLabel(u"Vom:"_s, this);
    lbFrom->setObjectName(u"lbFrom"_s);
    deFrom = new TDateField(locale, this);
    deFrom->setObjectName(u"deFrom"_s);
    lbTo = new QLabel(u"Bis:"_s, this);
    lbTo->setObjectName(u"lbTo"_s);
    deTo = new TDateField(locale, this);
    deTo->setObjectName(u"deTo"_s);
    for (TDateField *edit : {deFrom, deTo})
        edit->setCalendarPopup(true);
    deFrom->setDate(QDate(year, 1, 1));
    deTo->setDate(QDate(year, 12, 31));
    lbFrom->setBuddy(deFrom);
    lbTo->setBuddy(deTo);

    cbWithEvents = new QCheckBox(u"Ereignisse und Zeiträume dazu"_s, this);
    cbWithEvents->setObjectName(u"cbWithEvents"_s);
    cbAlarm = new QCheckBox(u"Erinnerung, Minuten vorher:"_s, this);
    cbAlarm->setObjectName(u"cbAlarm"_s);
    sbAlarm = new QSpinBox(this);
    sbAlarm->setObjectName(u"sbAlarm"_s);
    sbAlarm->setRange(0, 7 * 24 * 60);
    sbAlarm->setValue(60);
    lbIcsNote = new QLabel(this);
    lbIcsNote->setObjectName(u"lbIcsNote"_s);
    lbIcsNote->setWordWrap(true);

    btnOK = new QPushButton(u"OK"_s, this);
    btnOK->setObjectName(u"btnOK"_s);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(u"Abbrechen"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);

    auto *form = new QFormLayout;
    form->addRow(lbFormat, cbFormat);
    form->addRow(lbCrew, cbCrew);
    form->addRow(lbFrom, deFrom);
    form->addRow(lbTo, deTo);
    form->addRow(QString(), cbWithEvents);
    form->addRow(cbAlarm, sbAlarm);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lbIcsNote);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Follows the index, not the user's click, so a format set through SetFormat updates the
    // controls as well.
    connect(cbFormat, &QComboBox::currentIndexChanged, this, &TFrmExport::cbFormatChange);

    // Has to run before the accessible names are set, since they are copied from the label texts
    // as they stand at that moment.
    if (!languageFile.isEmpty())
        LoadWindowTexts(this, u"FrmExport"_s, languageFile);
    // The lists are named by their labels, without the colon.
    cbFormat->setAccessibleName(lbFormat->text().remove(u':').remove(u'&').trimmed());
    // The & that marks a shortcut letter is removed too: "S&chicht:" would be announced as
    // "Schicht".
    cbCrew->setAccessibleName(lbCrew->text().remove(u':').remove(u'&').trimmed());
    sbAlarm->setAccessibleName(cbAlarm->text().remove(u':').remove(u'&').trimmed());
    connect(cbAlarm, &QCheckBox::toggled, this, &TFrmExport::cbFormatChange);
    // The index became 0 before the signal was connected, so the first state is set by hand;
    // without this the iCalendar controls would start enabled although CSV is chosen.
    cbFormatChange();
}

// The days matter to the CSV and iCalendar files, the crew, the events and the reminder to the
// iCalendar file only; PNG and PDF show the shown half-year, XLSX the shown year.
void TFrmExport::cbFormatChange()
{
    const bool calendar = ChosenFormat() == ICalendar;
    const bool days = calendar || ChosenFormat() == Csv;
    for (QWidget *control : std::initializer_list<QWidget *>{lbFrom, deFrom, lbTo, deTo})
        control->setEnabled(days);
    for (QWidget *control : std::initializer_list<QWidget *>{lbCrew, cbCrew, cbWithEvents, cbAlarm})
        control->setEnabled(calendar);
    // Needs both conditions: another format greys the minutes out while the tick stays, and going
    // back to iCalendar enables them again.
    sbAlarm->setEnabled(calendar && cbAlarm->isChecked());
    lbIcsNote->setVisible(calendar);
}

int TFrmExport::AlarmMinutes() const
{
    // Reads the tick whatever the format, so the value has a meaning only for iCalendar. 0 is a
    // valid number of minutes, which is why -1 stands for no reminder.
    return cbAlarm->isChecked() ? sbAlarm->value() : -1;
}

void TFrmExport::SetFormat(Format format)
{
    // A number outside the list is pulled to its nearest end: 9 selects item 4, XLSX, and -3
    // selects item 0, CSV.
    cbFormat->setCurrentIndex(qBound(0, int(format), cbFormat->count() - 1));
}

QDate TFrmExport::From() const
{
    return deFrom->date();
}

QDate TFrmExport::To() const
{
    return deTo->date();
}

QString TFrmExport::SuggestedName(int year, int half) const
{
    const Format format = ChosenFormat();
    const QString suffix = Suffix(format);
    // XLSX, PNG and PDF are named after the shown year and half passed in; CSV and iCalendar leave
    // the switch and are named after the chosen dates.
    switch (format) {
    case Csv:
        break;
    case Xlsx:
        return u"turnolux-%1.%2"_s.arg(year).arg(suffix);
    case Png:
    case Pdf:
        return u"turnolux-%1-h%2.%3"_s.arg(year).arg(half).arg(suffix);
    case ICalendar:
        break;
    }
    // December 2027 to January 2028 gives "2027-2028". Only the years count, so March 2027 alone
    // and the whole of 2027 suggest the same name.
    const QString years = From().year() == To().year() ? QString::number(From().year())
                                                       : u"%1-%2"_s.arg(From().year()).arg(To().year());
    return format == Csv ? u"turnolux-%1.%2"_s.arg(years, suffix)
                         : u"turnolux-%1-crew%2.%3"_s.arg(years).arg(ChosenCrew()).arg(suffix);
}

TFrmExport::Format TFrmExport::ChosenFormat() const
{
    // A combo box with nothing selected has the index -1, which is read here as 0, CSV.
    return Format(qBound(0, cbFormat->currentIndex(), int(LastFormat)));
}

int TFrmExport::ChosenCrew() const
{
    // The entries start with crew 1 at index 0.
    return cbCrew->currentIndex() + 1;
}

bool TFrmExport::WithEvents() const
{
    return cbWithEvents->isChecked();
}

QString TFrmExport::Suffix(Format format)
{
    // Without a default case, a compiler can warn when a new Format value has no suffix here.
    // ICalendar leaves the switch for the final return, which also gives any value outside the
    // enum a suffix.
    switch (format) {
    case Csv:
        return u"csv"_s;
    case Png:
        return u"png"_s;
    case Pdf:
        return u"pdf"_s;
    case Xlsx:
        return u"xlsx"_s;
    case ICalendar:
        break;
    }
    return u"ics"_s;
}
