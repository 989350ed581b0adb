#include "ExportDialog.h"

#include "Lang.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TFrmExport::TFrmExport(QWidget *parent, int crews, const QString &languageFile) : QDialog(parent)
{
    setObjectName(u"FrmExport"_s);
    setWindowTitle(u"Exportieren"_s);

    lbFormat = new QLabel(u"Format:"_s, this);
    lbFormat->setObjectName(u"lbFormat"_s);
    cbFormat = new QComboBox(this);
    cbFormat->setObjectName(u"cbFormat"_s);
    cbFormat->addItems({u"CSV"_s, u"PNG"_s, u"PDF"_s, u"iCalendar"_s});
    lbFormat->setBuddy(cbFormat);

    lbCrew = new QLabel(u"Schicht:"_s, this);
    lbCrew->setObjectName(u"lbCrew"_s);
    cbCrew = new QComboBox(this);
    cbCrew->setObjectName(u"cbCrew"_s);
    for (int crew = 1; crew <= qMax(1, crews); ++crew)
        cbCrew->addItem(QString::number(crew));
    lbCrew->setBuddy(cbCrew);

    cbWithEvents = new QCheckBox(u"Ereignisse und Zeiträume dazu"_s, this);
    cbWithEvents->setObjectName(u"cbWithEvents"_s);
    cbAlarm = new QCheckBox(u"Erinnerung, Minuten vorher:"_s, this);
    cbAlarm->setObjectName(u"cbAlarm"_s);
    sbAlarm = new QSpinBox(this);
    sbAlarm->setObjectName(u"sbAlarm"_s);
    sbAlarm->setRange(0, 7 * 24 * 60);
    sbAlarm->setValue(60);

    btnOK = new QPushButton(u"OK"_s, this);
    btnOK->setObjectName(u"btnOK"_s);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(u"Abbrechen"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);

    auto *form = new QFormLayout;
    form->addRow(lbFormat, cbFormat);
    form->addRow(lbCrew, cbCrew);
    form->addRow(QString(), cbWithEvents);
    form->addRow(cbAlarm, sbAlarm);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbFormat, &QComboBox::currentIndexChanged, this, &TFrmExport::cbFormatChange);

    if (!languageFile.isEmpty())
        LoadWindowTexts(this, u"FrmExport"_s, languageFile);
    // The lists are named by their labels, without the colon.
    cbFormat->setAccessibleName(lbFormat->text().remove(u':').remove(u'&').trimmed());
    cbCrew->setAccessibleName(lbCrew->text().remove(u':').remove(u'&').trimmed());
    sbAlarm->setAccessibleName(cbAlarm->text().remove(u':').remove(u'&').trimmed());
    connect(cbAlarm, &QCheckBox::toggled, this, &TFrmExport::cbFormatChange);
    cbFormatChange();
}

// The crew and the events matter to the iCalendar file only.
void TFrmExport::cbFormatChange()
{
    const bool calendar = ChosenFormat() == ICalendar;
    lbCrew->setEnabled(calendar);
    cbCrew->setEnabled(calendar);
    cbWithEvents->setEnabled(calendar);
    cbAlarm->setEnabled(calendar);
    sbAlarm->setEnabled(calendar && cbAlarm->isChecked());
}

int TFrmExport::AlarmMinutes() const
{
    return cbAlarm->isChecked() ? sbAlarm->value() : -1;
}

TFrmExport::Format TFrmExport::ChosenFormat() const
{
    return Format(qBound(0, cbFormat->currentIndex(), 3));
}

int TFrmExport::ChosenCrew() const
{
    return cbCrew->currentIndex() + 1;
}

bool TFrmExport::WithEvents() const
{
    return cbWithEvents->isChecked();
}

QString TFrmExport::Suffix(Format format)
{
    switch (format) {
    case Csv:
        return u"csv"_s;
    case Png:
        return u"png"_s;
    case Pdf:
        return u"pdf"_s;
    case ICalendar:
        break;
    }
    return u"ics"_s;
}
