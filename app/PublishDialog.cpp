/*
 * Shows the dialog that asks for a calendar address, a login, a crew and a range of days, and
 * returns the answers as a PublishChoice. The constructor creates the controls, lays them out,
 * connects them and then loads the texts of the chosen language. SetChoice fills the fields and
 * Choice reads them back; between the two, UpdateOK keeps the publish button in step with the
 * address and the dates.
 */
#include "PublishDialog.h"

#include "DateField.h"
#include "Lang.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Returns the control with its own type, so it can be created, named and stored in one line. The
// parent owns the control from here on and deletes it.
template<typename Control>
Control *Named(QWidget *parent, const QString &name, Control *control)
{
    control->setObjectName(name);
    control->setParent(parent);
    return control;
}

} // namespace

TFrmPublish::TFrmPublish(QWidget *parent, int crews, const QString &languageFile, bool secretStore,
                         const QLocale &locale)
    : QDialog(parent)
{
    setObjectName(u"FrmPublish"_s);
    setWindowTitle(u"Im Kalender veröffentlichen"_s);

    lbUrl = Named(this, u"lbUrl"_s, new QLabel(u"Kalender-Adresse:"_s));
    edUrl = Named(this, u"edUrl"_s, new QLineEdit);
    edUrl->setPlaceholderText(u"https://cloud.example.org/remote.php/dav/calendars/NAME/schichten/"_s);
    edUrl->setMinimumWidth(420);
    lbUser = Named(this, u"lbUser"_s, new QLabel(u"Benutzer:"_s));
    edUser = Named(this, u"edUser"_s, new QLineEdit);
    lbPassword = Named(this, u"lbPassword"_s, new QLabel(u"Passwort:"_s));
    edPassword = Named(this, u"edPassword"_s, new QLineEdit);
    edPassword->setEchoMode(QLineEdit::Password);
    lbNoStore = Named(this, u"lbNoStore"_s,
                      new QLabel(u"Kein Passwortspeicher des Desktops erreichbar: das Passwort wird jedes Mal erfragt."_s));
    lbNoStore->setWordWrap(true);
    lbNoStore->setVisible(!secretStore);
    // Why a desktop prompt (the keyring's, in the desktop's words and language) may follow.
    lbWhyStore = Named(this, u"lbWhyStore"_s,
                       new QLabel(u"Das Passwort wird im Passwortspeicher des Desktops aufbewahrt, nie in der "
                                  u"Einstellungsdatei: darum kann der Desktop mit eigenen Worten fragen, ob er "
                                  u"diesen Speicher öffnen darf."_s));
    lbWhyStore->setWordWrap(true);
    // Exactly one of the two notes is meant for display: this one when a password store can be
    // reached, lbNoStore when none can.
    lbWhyStore->setVisible(secretStore);
    lbCrew = Named(this, u"lbCrew"_s, new QLabel(u"Schicht:"_s));
    cbCrew = Named(this, u"cbCrew"_s, new QComboBox);
    // The list has at least one entry, even for a crew count of 0, so an index is always there to
    // select. Four crews give the entries 1 to 4 at the indexes 0 to 3.
    for (int crew = 1; crew <= qMax(1, crews); ++crew)
        cbCrew->addItem(QString::number(crew));
    lbFrom = Named(this, u"lbFrom"_s, new QLabel(u"Vom:"_s));
    deFrom = Named(this, u"deFrom"_s, new TDateField(locale));
    lbTo = Named(this, u"lbTo"_s, new QLabel(u"Bis:"_s));
    deTo = Named(this, u"deTo"_s, new TDateField(locale));
    for (TDateField *edit : {deFrom, deTo})
        edit->setCalendarPopup(true);
    cbWithEvents = Named(this, u"cbWithEvents"_s, new QCheckBox(u"Ereignisse und Zeiträume dazu"_s));
    btnOK = Named(this, u"btnOK"_s, new QPushButton(u"Veröffentlichen"_s));
    btnOK->setDefault(true);
    btnCancel = Named(this, u"btnCancel"_s, new QPushButton(u"Abbrechen"_s));
    // A buddy lets the shortcut letter in a label's text move the focus to its field.
    lbUrl->setBuddy(edUrl);
    lbUser->setBuddy(edUser);
    lbPassword->setBuddy(edPassword);
    lbCrew->setBuddy(cbCrew);
    lbFrom->setBuddy(deFrom);
    lbTo->setBuddy(deTo);

    auto *form = new QFormLayout;
    form->addRow(lbUrl, edUrl);
    form->addRow(lbUser, edUser);
    form->addRow(lbPassword, edPassword);
    form->addRow(QString(), lbNoStore);
    form->addRow(QString(), lbWhyStore);
    form->addRow(lbCrew, cbCrew);
    form->addRow(lbFrom, deFrom);
    form->addRow(lbTo, deTo);
    form->addRow(QString(), cbWithEvents);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only the address and the two dates decide whether publishing is possible, so the user and
    // password fields are not connected; both may stay empty.
    connect(edUrl, &QLineEdit::textChanged, this, &TFrmPublish::UpdateOK);
    connect(deFrom, &TDateField::dateChanged, this, &TFrmPublish::UpdateOK);
    connect(deTo, &TDateField::dateChanged, this, &TFrmPublish::UpdateOK);

    // Loaded once the controls exist and before the accessible names are taken from the labels, so
    // those names follow the language. Without a language file the German texts set above remain.
    if (!languageFile.isEmpty())
        LoadWindowTexts(this, u"FrmPublish"_s, languageFile);
    // Gives screen readers the label text without colon and shortcut mark: "Be&nutzer:" becomes
    // "Benutzer". The label itself keeps its text, since text() returns a copy.
    for (auto [label, control] : std::initializer_list<std::pair<QLabel *, QWidget *>>{
             {lbUrl, edUrl}, {lbUser, edUser}, {lbPassword, edPassword}, {lbCrew, cbCrew}, {lbFrom, deFrom}, {lbTo, deTo}})
        control->setAccessibleName(label->text().remove(u':').remove(u'&').trimmed());
    // Sets the first state of the button: the address is still empty, so it starts disabled.
    UpdateOK();
}

// Publishing needs an address and a first day not after the last.
void TFrmPublish::UpdateOK()
{
    // An address of spaces alone counts as empty, and the placeholder does not count as text.
    // Equal dates pass, which publishes a single day.
    btnOK->setEnabled(!edUrl->text().trimmed().isEmpty() && deFrom->date() <= deTo->date());
}

void TFrmPublish::SetChoice(const PublishChoice &choice)
{
    edUrl->setText(choice.Url);
    edUser->setText(choice.User);
    edPassword->setText(choice.Password);
    // Crews count from 1, list entries from 0. A crew outside the list is moved to the nearest
    // entry: with four crews, 9 selects index 3 and 0 selects index 0.
    cbCrew->setCurrentIndex(qBound(0, choice.Crew - 1, cbCrew->count() - 1));
    deFrom->setDate(choice.From);
    deTo->setDate(choice.To);
    cbWithEvents->setChecked(choice.WithEvents);
    // With a known address the focus goes to what is left to do: the password if it is missing,
    // otherwise the publish button. Without an address the focus is left alone. This comes after
    // the fields are filled, because a disabled button cannot take the focus.
    if (!choice.Url.isEmpty())
        (choice.Password.isEmpty() ? static_cast<QWidget *>(edPassword) : btnOK)->setFocus();
}

PublishChoice TFrmPublish::Choice() const
{
    // The values are matched by position, so their order must follow that of PublishChoice.
    // Address and user lose surrounding spaces, but the password is passed on exactly as typed, as
    // spaces may belong to it. Index 2 becomes crew 3, the reverse of the step in SetChoice.
    return {edUrl->text().trimmed(), edUser->text().trimmed(), edPassword->text(), cbCrew->currentIndex() + 1,
            deFrom->date(), deTo->date(), cbWithEvents->isChecked()};
}
