/*
 * Builds the dialog in code with German texts, then lets a language file replace them, and edits
 * the reasons numbered from Reason::FirstOwn upwards. Choosing a row copies its stored values into
 * the fields; the buttons collect the fields through Edited, pass them to the store functions and
 * refill the list with Reload. The number kept under Qt::UserRole in each list item ties a row to
 * its stored reason. The store functions run before Reload, so an exception from one leaves list
 * and fields as they were.
 */
#include "OwnReasons.h"

#include "Errors.h"
#include "Guard.h"
#include "Lang.h"
#include "StoredChanges.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

TFrmOwnReasons::TFrmOwnReasons(QWidget *owner, TMdlData &data, bool german, const QString &languageFile)
    : QDialog(owner), m_data(data)
{
    Q_UNUSED(german); // an own reason has one name for both languages
    setObjectName(u"FrmOwnReasons"_s);
    setWindowTitle(u"Eigene Gründe"_s);

    lstReasons = new QListWidget(this);
    lstReasons->setObjectName(u"lstReasons"_s);
    edName = new QLineEdit(this);
    edName->setObjectName(u"edName"_s);
    edName->setMaxLength(30);
    lbName = new QLabel(u"Name:"_s, this);
    lbName->setObjectName(u"lbName"_s);
    lbName->setBuddy(edName);
    chkAbsent = new QCheckBox(u"Abwesend (keine Schicht)"_s, this);
    chkAbsent->setObjectName(u"chkAbsent"_s);
    chkAbsent->setChecked(true);
    cbCredit = new QComboBox(this);
    cbCredit->setObjectName(u"cbCredit"_s);
    cbCredit->addItem(u"keine"_s, int(HoursCredit::None));
    cbCredit->addItem(u"geplante Stunden gutschreiben"_s, int(HoursCredit::Planned));
    cbCredit->addItem(u"zählt als gearbeitet"_s, int(HoursCredit::Worked));
    lbCredit = new QLabel(u"Stunden:"_s, this);
    lbCredit->setObjectName(u"lbCredit"_s);
    lbCredit->setBuddy(cbCredit);
    // The box was ticked before this connection existed; that fits, because a new combo box starts
    // enabled.
    connect(chkAbsent, &QCheckBox::toggled, cbCredit, &QWidget::setEnabled);

    btnAdd = new QPushButton(u"Hinzufügen"_s, this);
    btnAdd->setObjectName(u"btnAdd"_s);
    btnSave = new QPushButton(u"Ändern"_s, this);
    btnSave->setObjectName(u"btnSave"_s);
    btnDelete = new QPushButton(u"Löschen"_s, this);
    btnDelete->setObjectName(u"btnDelete"_s);
    btnClose = new QPushButton(u"Schließen"_s, this);
    btnClose->setObjectName(u"btnClose"_s);

    auto *grid = new QGridLayout(this);
    grid->addWidget(lstReasons, 0, 0, 1, 2);
    grid->addWidget(lbName, 1, 0);
    grid->addWidget(edName, 1, 1);
    grid->addWidget(chkAbsent, 2, 1);
    grid->addWidget(lbCredit, 3, 0);
    grid->addWidget(cbCredit, 3, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {btnAdd, btnSave, btnDelete, btnClose})
        buttons->addWidget(button);
    grid->addLayout(buttons, 4, 0, 1, 2);

    // Runs when the user moves through the list. The values are looked up afresh by number, so
    // they come from the store and not from the item's text. With no row the fields keep their
    // contents.
    connect(lstReasons, &QListWidget::currentRowChanged, this, [this](int row) {
        btnSave->setEnabled(row >= 0);
        btnDelete->setEnabled(row >= 0);
        if (row < 0)
            return;
        for (const ChangeReasonRow &reason : ChangeReasons(m_data))
            if (reason.Cr_no == lstReasons->item(row)->data(Qt::UserRole).toInt()) {
                edName->setText(reason.Name);
                chkAbsent->setChecked(reason.Absent);
                // findData gives -1 for a credit the box does not offer; qMax turns that into
                // index 0, "keine".
                cbCredit->setCurrentIndex(qMax(0, cbCredit->findData(int(reason.Credit))));
            }
    });
    // The three storing buttons run inside Guarded because their methods throw, and an exception
    // must not escape from a slot into Qt's event loop.
    connect(btnAdd, &QPushButton::clicked, this, [this] { Guarded(this, [&] { Add(); }); });
    connect(btnSave, &QPushButton::clicked, this, [this] { Guarded(this, [&] { Save(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { Guarded(this, [&] { Delete(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    if (!languageFile.isEmpty()) {
        LoadWindowTexts(this, u"FrmOwnReasons"_s, languageFile);
        // The key uses the position in the box, Credit0 to Credit2, not the item's data. An empty
        // text keeps the German entry.
        for (int i = 0; i < cbCredit->count(); ++i) {
            const QString text = ReadLangText(languageFile, u"FrmOwnReasons"_s, u"Credit%1"_s.arg(i));
            if (!text.isEmpty())
                cbCredit->setItemText(i, text);
        }
    }
    // Set after the language file is read, so that the list is announced with the translated
    // title.
    lstReasons->setAccessibleName(windowTitle());
    Reload(-1);
}

void TFrmOwnReasons::Reload(int select)
{
    // Refilling must not run the row handler, which would overwrite the fields with stored values.
    // The buttons are therefore set by hand below.
    const QSignalBlocker quiet(lstReasons);
    lstReasons->clear();
    for (const ChangeReasonRow &reason : ChangeReasons(m_data)) {
        if (reason.Cr_no < Reason::FirstOwn)
            continue;
        auto *item = new QListWidgetItem(reason.Name, lstReasons);
        item->setData(Qt::UserRole, reason.Cr_no);
        if (reason.Cr_no == select)
            lstReasons->setCurrentItem(item);
    }
    btnSave->setEnabled(lstReasons->currentRow() >= 0);
    btnDelete->setEnabled(lstReasons->currentRow() >= 0);
}

// Add passes 0, having no number yet; Save passes the number of the selected row. A name typed as
// " urlaub " becomes "urlaub" with the mark "U".
ChangeReasonRow TFrmOwnReasons::Edited(int crNo) const
{
    ChangeReasonRow reason;
    reason.Cr_no = crNo;
    reason.Name = edName->text().trimmed();
    reason.Name_e = reason.Name;
    reason.Mark = reason.Name.left(1).toUpper(); // shown on the sheet for an absence
    reason.Absent = chkAbsent->isChecked();
    // The disabled box keeps its last choice, so it is ignored here: with "Abwesend" unticked and
    // "zählt als gearbeitet" still showing, the credit is None.
    reason.Credit = reason.Absent ? HoursCredit(cbCredit->currentData().toInt()) : HoursCredit::None;
    return reason;
}

void TFrmOwnReasons::Add()
{
    // The number returned for the new reason selects its row, which also enables Ändern and
    // Löschen.
    Reload(AddOwnReason(m_data, Edited(0)));
}

void TFrmOwnReasons::Save()
{
    // The button is disabled without a selection, but the method is public and can be called
    // directly.
    if (!lstReasons->currentItem())
        throw TlError(u"Choose the reason to change."_s);
    const int crNo = lstReasons->currentItem()->data(Qt::UserRole).toInt();
    UpdateOwnReason(m_data, Edited(crNo));
    Reload(crNo);
}

void TFrmOwnReasons::Delete()
{
    if (!lstReasons->currentItem())
        throw TlError(u"Choose the reason to delete."_s);
    RemoveOwnReason(m_data, lstReasons->currentItem()->data(Qt::UserRole).toInt());
    // The fields still hold the deleted reason's values, since Reload does not touch them.
    Reload(-1);
}
