/*
 * Edits the event groups in a grid with an edit box beside it, and m_state tells whether the box
 * is closed, changing a group or adding one. ShowRow fills the box and keeps the loaded row in
 * m_row, SaveInProgress checks and writes it, and Browse closes the box and discards what it
 * holds. Moving the grid's cursor during an edit saves first and then loads the new row;
 * m_following marks the moves the code makes itself, so that they don't trigger this. Successful
 * writes also pass through Record for the undo history.
 */
#include "EvGrps.h"

#include "Color.h"
#include "ColumnsProxy.h"
#include "Controls.h"
#include "DbErrors.h"
#include "EditMenu.h"
#include "Errors.h"
#include "Guard.h"
#include "KeepEdit.h"
#include "UndoSteps.h"
#include "Lang.h"
#include "Prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString GroupsSection = u"FrmEvGrps"_s;
constexpr int GroupNameLength = 50; // Eg_name holds at most 50 characters
constexpr int LastPermanentGroup = 3;

// In-place editing of a group name: the editor takes at most 50 characters, and the name typed
// goes to the data module instead of the grid's model.
class TNameDelegate : public QStyledItemDelegate
{
public:
    using Commit = std::function<void(const QModelIndex &, const QString &)>;
    TNameDelegate(Commit commit, QObject *parent) : QStyledItemDelegate(parent), m_commit(std::move(commit)) {}

    // The length limit is set on the editor Qt makes for the cell; an editor that is not a line
    // edit passes through unchanged.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setMaxLength(GroupNameLength);
        return editor;
    }

    // The model argument is left unused on purpose: writing to it would bypass the name check and
    // the undo record that RenameInPlace makes.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            m_commit(index, line->text());
    }

private:
    Commit m_commit;
};

} // namespace

// The order matters: the table is read before the grid is built on it, the texts are loaded once
// every widget exists, and Browse then hides the edit box. Selecting the first row at the end
// queues a FollowGrid call, which does nothing while browsing.
TFrmEvGrps::TFrmEvGrps(QWidget *parent, TMdlData &data, const QString &languageFile, bool german)
    : QDialog(parent), m_data(data), m_languageFile(languageFile), m_german(german)
{
    setObjectName(u"FrmEvGrps"_s);
    setWindowTitle(u"Gruppen"_s);
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(540, 322);
    // A failed read throws out of the constructor, so the dialog never opens on an unread table.
    if (!m_data.tbEvGrp->select())
        throw TlError(DatabaseMessage(m_data.tbEvGrp->lastError()));
    BuildGrid();
    BuildEditBox();
    BuildMenu();
    LoadTexts();
    Browse();
    AddUndoKeys(this, [this](bool undo) {
        Guarded(this, [this, undo] {
            // Undo and redo are ignored while the edit box is open, so a step cannot change the
            // stored group underneath the input.
            if (!Undo || m_state != EditState::Browsing)
                return;
            const int row = dbgEvGrps->currentIndex().row();
            undo ? Undo->undo() : Undo->redo();
            if (m_grid->rowCount() > 0) {
                m_following = true;
                // The cursor returns to its old position, held within the rows that are left: with
                // row 4 current and four rows remaining, qBound(0, 4, 3) gives 3; with no current
                // row, -1 becomes 0.
                dbgEvGrps->setCurrentIndex(m_grid->index(qBound(0, row, m_grid->rowCount() - 1), 0));
                m_following = false;
            }
        });
    });
    dbgEvGrps->setFocus();
    if (m_grid->rowCount() > 0)
        dbgEvGrps->setCurrentIndex(m_grid->index(0, 0));
}

TFrmEvGrps::~TFrmEvGrps() = default;

void TFrmEvGrps::BuildGrid()
{
    // The proxy shows the name column only, so view column 0 is Eg_name; the group number is
    // fetched through FieldValue by row.
    m_grid = new TColumnsProxy(m_data.tbEvGrp, {u"Eg_name"_s}, this);
    m_grid->BlankRowHeaders = true;
    m_grid->setHeaderData(0, Qt::Horizontal, u"Gruppe"_s);
    dbgEvGrps = Make<QTableView>(this, u"dbgEvGrps"_s, QRect(8, 8, 257, 306));
    dbgEvGrps->setModel(m_grid); // in the table's order
    dbgEvGrps->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgEvGrps->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgEvGrps->setColumnWidth(0, 225);
    dbgEvGrps->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dbgEvGrps->verticalHeader()->setDefaultSectionSize(18);
    dbgEvGrps->verticalHeader()->setFixedWidth(12); // the row indicator
    dbgEvGrps->horizontalHeader()->setStretchLastSection(true);
    // Typing in a cell (or F2) edits the name in place; a double click opens the edit box.
    dbgEvGrps->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    // A view does not take ownership of its delegate, so the grid is passed as the delegate's
    // parent.
    dbgEvGrps->setItemDelegate(new TNameDelegate(
        [this](const QModelIndex &index, const QString &name) {
            // The number is read at once, because the index may no longer fit after the grid is
            // read again. It stays 0 when the field holds no number, and RenameInPlace then writes
            // nothing.
            int egNo = 0;
            TryStrToInt(m_grid->FieldValue(index.row(), u"Eg_no"_s).toString(), egNo);
            // The grid is read again after the rename, which must not happen while the grid
            // is still closing its editor.
            QTimer::singleShot(0, this, [this, egNo, name] { RenameInPlace(egNo, name); });
        },
        dbgEvGrps));
    connect(dbgEvGrps, &QTableView::doubleClicked, this, [this] { iEditClick(); });
    // Connected after setModel, which gives the view a new selection model; an earlier connection
    // would watch the old one.
    connect(dbgEvGrps->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The mark follows every move, including those made by the code, so it comes
                // before the m_following test.
                UpdateMark();
                if (m_following || !current.isValid())
                    return;
                int egNo = 0;
                TryStrToInt(m_grid->FieldValue(current.row(), u"Eg_no"_s).toString(), egNo);
                // Handled once the grid has finished moving: saving reads the grid again.
                QTimer::singleShot(0, this, [this, egNo] { FollowGrid(egNo); });
            });

    Label1 = Make<QLabel>(this, u"Label1"_s, QRect(276, 8, 256, 44));
    Label1->setText(u"Doppelklick oder rechte Maustaste auf einen Eintrag zum Bearbeiten..."_s);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TFrmEvGrps::BuildEditBox()
{
    // The colour lives as a number in text form in the hidden dbeColor. A change of that text
    // repaints the swatch ebColor, which is read-only and opens the colour dialog through
    // eventFilter.
    gbEditGrp = Make<QGroupBox>(this, u"gbEditGrp"_s, QRect(276, 60, 256, 150));
    gbEditGrp->setTitle(u"Gruppe bearbeiten"_s);
    Label2 = Make<QLabel>(gbEditGrp, u"Label2"_s, QRect(10, 25, 50, 16));
    Label2->setText(u"Name:"_s);
    dbeEvGrpName = Make<QLineEdit>(gbEditGrp, u"dbeEvGrpName"_s, QRect(62, 22, 184, 21));
    dbeEvGrpName->setMaxLength(GroupNameLength);
    Label2->setBuddy(dbeEvGrpName);
    Label3 = Make<QLabel>(gbEditGrp, u"Label3"_s, QRect(10, 55, 50, 16));
    Label3->setText(u"Farbe:"_s);
    ebColor = Make<QLineEdit>(gbEditGrp, u"ebColor"_s, QRect(62, 52, 25, 21));
    ebColor->setReadOnly(true);
    ebColor->setCursor(Qt::ArrowCursor);
    ebColor->installEventFilter(this);
    Label3->setBuddy(ebColor);
    dbeColor = Make<QLineEdit>(gbEditGrp, u"dbeColor"_s, QRect(92, 52, 60, 21));
    dbeColor->hide();
    dbeColor->setFocusPolicy(Qt::NoFocus); // holds the colour; the swatch is what the user reaches
    connect(dbeColor, &QLineEdit::textChanged, this, &TFrmEvGrps::dbeColorChange);
    // The new row in the grid shows the name as it is typed.
    connect(dbeEvGrpName, &QLineEdit::textChanged, this, [this](const QString &name) {
        // m_newRow is -1 unless a group is being added, so typing in an existing group's name
        // leaves the grid as it is until the save.
        if (m_newRow >= 0)
            m_data.tbEvGrp->setData(m_data.tbEvGrp->index(m_newRow, m_data.tbEvGrp->fieldIndex(u"Eg_name"_s)), name);
    });
    dbcEvGrpFree = Make<QCheckBox>(gbEditGrp, u"dbcEvGrpFree"_s, QRect(10, 84, 236, 18));
    dbcEvGrpFree->setText(u"arbeitsfrei"_s);
    btnSave = Make<QPushButton>(gbEditGrp, u"btnSave"_s, QRect(90, 114, 75, 25));
    btnSave->setText(u"Speichern"_s);
    btnSave->setDefault(true);
    btnCancel = Make<QPushButton>(gbEditGrp, u"btnCancel"_s, QRect(171, 114, 75, 25));
    btnCancel->setText(u"Abbrechen"_s);
    btnCancel->setAutoDefault(false);
    connect(btnSave, &QPushButton::clicked, this, &TFrmEvGrps::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmEvGrps::btnCancelClick);
}

void TFrmEvGrps::BuildMenu()
{
    // The right click moves the cursor without setting m_following, so during an edit it counts as
    // a move of the user's and FollowGrid saves the change in progress.
    const EditMenu menu = BuildEditMenu(
        this, dbgEvGrps, u"pmEditGrp"_s, u"iEdit"_s, [this](const QModelIndex &index) { dbgEvGrps->setCurrentIndex(index); },
        [this] { DeleteWithQuestion(); });
    pmEditGrp = menu.Menu;
    iNew = menu.New;
    iEdit = menu.Change;
    iDelete = menu.Delete;
    connect(iNew, &QAction::triggered, this, &TFrmEvGrps::iNewClick);
    connect(iEdit, &QAction::triggered, this, &TFrmEvGrps::iEditClick);
    connect(iDelete, &QAction::triggered, this, &TFrmEvGrps::iDeleteClick);
}

void TFrmEvGrps::LoadTexts()
{
    // Must come first: the accessible names below are taken from the captions and the title this
    // call has put in place.
    LoadWindowTexts(this, GroupsSection, m_languageFile);
    dbgEvGrps->setAccessibleName(windowTitle());
    dbeEvGrpName->setAccessibleName(NameOf(Label2->text()));
    ebColor->setAccessibleName(NameOf(Label3->text()));
    ebColor->setAccessibleDescription(Say(u"Klicken oder Leertaste: Farbe wählen",
                                          u"Click or press Space to choose the colour"));
    ebColor->setToolTip(ebColor->accessibleDescription());
    dbcEvGrpFree->setAccessibleName(NameOf(dbcEvGrpFree->text()));
    btnSave->setAccessibleName(NameOf(btnSave->text()));
    btnCancel->setAccessibleName(NameOf(btnCancel->text()));
}

QString TFrmEvGrps::Say(const char16_t *german, const char16_t *english) const
{
    return QString::fromUtf16(m_german ? german : english);
}

int TFrmEvGrps::SelectedGroupNo() const
{
    // Returns 0 when there is no current row or its number cannot be read; callers treat 0 as no
    // group.
    const QModelIndex current = dbgEvGrps->currentIndex();
    int egNo = 0;
    return current.isValid() && TryStrToInt(m_grid->FieldValue(current.row(), u"Eg_no"_s).toString(), egNo)
        ? egNo
        : 0;
}

void TFrmEvGrps::SelectGroup(int egNo)
{
    const int row = m_grid->RowOf(u"Eg_no"_s, egNo);
    // A group that is not in the grid leaves the cursor where it is.
    if (row < 0)
        return;
    m_following = true; // a move made here is not a move of the user's
    dbgEvGrps->setCurrentIndex(m_grid->index(row, 0));
    m_following = false;
}

// ---- States ------------------------------------------------------------------------------------

void TFrmEvGrps::Browse()
{
    // The state changes before the row is dropped, because dropping it can move the cursor and
    // UpdateMark then draws the mark from m_state. Input still wanted must be saved before this
    // call.
    m_state = EditState::Browsing;
    DropNewRow();
    gbEditGrp->hide();
    UpdateMark();
}

// While a group is added, the grid shows it as its last row, marked "*", with the name typed so
// far; it is the model's row not yet stored, dropped on save (the stored row replaces it) or cancel.
void TFrmEvGrps::ShowNewRow()
{
    QSqlTableModel *table = m_data.tbEvGrp;
    const int at = table->rowCount();
    // If the model refuses the row, m_newRow stays -1: the edit box still works, only without a
    // preview in the grid.
    if (!table->insertRow(at))
        return;
    m_newRow = at;
    const QModelIndex shown = m_grid->mapFromSource(table->index(at, table->fieldIndex(u"Eg_name"_s)));
    m_following = true;
    dbgEvGrps->setCurrentIndex(shown);
    m_following = false;
    dbgEvGrps->scrollTo(shown);
}

void TFrmEvGrps::DropNewRow()
{
    if (m_newRow < 0)
        return;
    // Cleared before the revert, so that nothing writes to a row that is going away; m_following
    // keeps cursor moves caused by the revert from starting a save.
    m_newRow = -1;
    m_following = true;
    m_data.tbEvGrp->revertAll();
    m_following = false;
}

void TFrmEvGrps::UpdateMark()
{
    const RecordState state = m_state == EditState::Appending ? RecordState::Inserting
                              : m_state == EditState::Editing ? RecordState::Editing
                                                              : RecordState::Browsing;
    m_grid->SetMark(dbgEvGrps->currentIndex().row(), RecordMark(state));
}

void TFrmEvGrps::ShowRow(const GroupRow &row)
{
    // The loaded row is kept as the state HasChanges compares the box with, and SaveInProgress
    // starts from it.
    m_row = row;
    dbeEvGrpName->setText(row.Eg_name);
    dbcEvGrpFree->setChecked(row.Eg_free);
    // QLineEdit sends textChanged only for a different text. Going from one group to another of
    // the same colour would send nothing, hence the direct call.
    if (dbeColor->text() == row.Eg_color)
        dbeColorChange(); // the same text: the swatch still follows it
    else
        dbeColor->setText(row.Eg_color);
}

bool TFrmEvGrps::HasChanges() const
{
    // A group being added counts as changed even with an empty name. For a stored group the raw
    // texts are compared, so an added trailing blank counts as a change too.
    return m_state == EditState::Appending || dbeEvGrpName->text() != m_row.Eg_name
        || dbeColor->text() != m_row.Eg_color || dbcEvGrpFree->isChecked() != m_row.Eg_free;
}

void TFrmEvGrps::iNewClick()
{
    Guarded(this, [this] {
        // If this save is refused, the exception leaves the whole block and the open edit keeps
        // its input; no new group is begun.
        if (m_state != EditState::Browsing)
            SaveInProgress();
        GroupRow row;
        row.Eg_color = QString::number(NewGroupColor);
        ShowRow(row);
        // ShowRow runs before the new row exists, and the state is set before ShowNewRow moves the
        // cursor, so that the mark drawn by that move is already the one for inserting.
        m_state = EditState::Appending;
        ShowNewRow();
        gbEditGrp->show();
        UpdateMark();
        dbeEvGrpName->setFocus();
    });
}

void TFrmEvGrps::iEditClick()
{
    Guarded(this, [this] {
        const int egNo = SelectedGroupNo();
        // Another group in progress is saved before the box is loaded anew; reloading the same
        // group would throw away what has been typed.
        if (m_state != EditState::Browsing && m_row.Eg_no != egNo)
            SaveInProgress();
        else if (m_state != EditState::Browsing)
            return; // already editing this group
        const std::optional<GroupRow> row = m_data.GroupByNo(egNo);
        if (!row)
            return;
        ShowRow(*row);
        m_state = EditState::Editing;
        gbEditGrp->show();
        UpdateMark();
        dbeEvGrpName->setFocus();
    });
}

// Groups 1 to 3 stay: the program needs them.
void TFrmEvGrps::iDeleteClick()
{
    Guarded(this, [this] {
        const int egNo = SelectedGroupNo();
        // This also catches the 0 of SelectedGroupNo, so without a selected group nothing is
        // deleted. The refusal is silent here; DeleteWithQuestion explains it.
        if (egNo <= LastPermanentGroup)
            return;
        // Position and stored row are both read before the delete: the first places the cursor
        // afterwards, the second is what undo needs to bring the group back.
        const int row = dbgEvGrps->currentIndex().row();
        const std::optional<GroupRow> before = m_data.GroupByNo(egNo);
        m_data.DeleteGroup(egNo);
        Record(before, std::nullopt);
        // The box is closed without saving when its group has just been deleted, since there is no
        // row left to update.
        if (m_state == EditState::Editing && m_row.Eg_no == egNo)
            Browse();
        if (m_grid->rowCount() > 0) {
            m_following = true;
            // The cursor goes to the row that moved up, or to the new last one: deleting row 4 of
            // rows 0 to 4 leaves four rows, and qMin(4, 3) gives 3.
            dbgEvGrps->setCurrentIndex(m_grid->index(qMin(row, m_grid->rowCount() - 1), 0));
            m_following = false;
        }
    });
}

void TFrmEvGrps::DeleteWithQuestion()
{
    const int egNo = SelectedGroupNo();
    if (egNo == 0)
        return;
    // Thrown rather than shown here, because BuildEditMenu runs this method inside Guarded.
    if (egNo <= LastPermanentGroup)
        throw TlError(Say(u"Die Gruppen 1 bis 3 werden gebraucht und können nicht gelöscht werden.",
                          u"Groups 1 to 3 are needed and cannot be deleted."));
    if (Prompt::message(this, windowTitle(), u"Delete record?"_s, QMessageBox::Question,
                        QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok)
        iDeleteClick();
}

QString TFrmEvGrps::CheckedName(const QString &typed) const
{
    // Trimming comes first, so a name of blanks only is refused as empty, and 50 characters with
    // two blanks around them still pass the length check.
    const QString name = typed.trimmed();
    if (name.isEmpty())
        throw TlError(Say(u"Bitte geben Sie der Gruppe einen Namen.", u"Please give the group a name."));
    if (name.size() > GroupNameLength)
        throw TlError(Say(u"Der Name ist %1 Zeichen lang; erlaubt sind höchstens %2.",
                          u"The name is %1 characters long; at most %2 are allowed.")
                          .arg(name.size())
                          .arg(GroupNameLength));
    return name;
}

// Writes the edit box; a refusal throws before anything is written and the box keeps its input.
void TFrmEvGrps::SaveInProgress()
{
    if (m_state == EditState::Browsing)
        return;
    // Starting from m_row keeps the group's number, which the update and the read-back below
    // depend on.
    GroupRow row = m_row;
    row.Eg_name = CheckedName(dbeEvGrpName->text());
    row.Eg_color = dbeColor->text().trimmed();
    // An empty colour is kept as empty; any other text is converted to a number and back, so it is
    // stored in plain decimal form.
    if (!row.Eg_color.isEmpty())
        row.Eg_color = QString::number(StrToInt(row.Eg_color));
    row.Eg_free = dbcEvGrpFree->isChecked();
    // The old row is read before the write; a missing one tells the undo history that the group
    // was added.
    const std::optional<GroupRow> before = m_state == EditState::Appending ? std::nullopt : m_data.GroupByNo(row.Eg_no);
    if (m_state == EditState::Appending)
        row.Eg_no = m_data.InsertGroup(row);
    else if (HasChanges())
        m_data.UpdateGroup(row);
    // The group is read back, so the undo step records what is stored and not what was typed.
    Record(before, m_data.GroupByNo(row.Eg_no));
    m_row = row;
    // Browse drops the unsaved row before SelectGroup looks for the stored one by its number.
    Browse();
    SelectGroup(row.Eg_no);
}

void TFrmEvGrps::btnSaveClick()
{
    Guarded(this, [this] {
        // A refused save throws past the focus change and leaves m_state unchanged, which
        // closeEvent relies on to see that the edit is still open.
        SaveInProgress();
        dbgEvGrps->setFocus();
    });
}

void TFrmEvGrps::btnCancelClick()
{
    Guarded(this, [this] {
        const int egNo = m_row.Eg_no;
        Browse();
        SelectGroup(egNo);
        dbgEvGrps->setFocus();
    });
}

// The user moved to another row while the edit box is open: the change in progress is saved
// and the box edits the new row. A refused save moves the grid back to the row being edited.
void TFrmEvGrps::FollowGrid(int egNo)
{
    // The call arrives through a timer, so the state may have changed since the move: a finished
    // edit, a row without a number, or a return to the group being edited needs no work.
    if (m_state == EditState::Browsing || egNo == 0 || (m_state == EditState::Editing && egNo == m_row.Eg_no))
        return;
    const int editing = m_row.Eg_no;
    const bool saved = Guarded(this, [this] { SaveInProgress(); });
    if (!saved) {
        SelectGroup(editing);
        return;
    }
    // SaveInProgress leaves the cursor on the group it saved. If the user goes from group 5 to
    // group 7, it is back on 5 here and must be moved to 7 before the box loads that group.
    SelectGroup(egNo);
    Guarded(this, [this, egNo] {
        const std::optional<GroupRow> row = m_data.GroupByNo(egNo);
        if (!row)
            return;
        ShowRow(*row);
        m_state = EditState::Editing;
        gbEditGrp->show();
        UpdateMark();
    });
}

void TFrmEvGrps::RenameInPlace(int egNo, const QString &name)
{
    // The grid is read again afterwards; its cursor stays where the user has moved it.
    const int current = SelectedGroupNo() != 0 ? SelectedGroupNo() : egNo;
    Guarded(this, [this, egNo, &name] {
        if (egNo == 0)
            return;
        const std::optional<GroupRow> row = m_data.GroupByNo(egNo);
        // A group that is gone or a name left as it was writes nothing and records no undo step.
        if (!row || row->Eg_name == name)
            return;
        const QString checked = CheckedName(name);
        m_data.RenameGroup(egNo, checked);
        Record(row, m_data.GroupByNo(egNo));
        // When the box is editing the same group, m_row takes the new name along with the field,
        // so HasChanges does not report the rename as unsaved; a changed colour or check box stays
        // pending.
        if (m_state == EditState::Editing && m_row.Eg_no == egNo) {
            m_row.Eg_name = checked;
            dbeEvGrpName->setText(checked);
        }
    });
    // Outside the guarded block, so the cursor is put back after a refused name as well.
    SelectGroup(current);
}

void TFrmEvGrps::Record(const std::optional<GroupRow> &before, const std::optional<GroupRow> &after)
{
    if (!Undo)
        return;
    // The step is labelled with the new name, or with the old one after a delete, where `after` is
    // empty.
    const QString name = after ? after->Eg_name : before ? before->Eg_name : QString();
    Undo->GroupChanged(StepText(m_languageFile, u"undoGroup"_s, name), before, after);
}

void TFrmEvGrps::reject()
{
    // Escape takes two steps: the first leaves the edit box and drops its input, the next closes
    // the dialog.
    if (m_state != EditState::Browsing) {
        btnCancelClick();
        return;
    }
    QDialog::reject();
}

// The close box with an unsaved change asks first: Yes saves (a refused save keeps the dialog
// open with the input), No drops the change, Cancel stays.
void TFrmEvGrps::closeEvent(QCloseEvent *event)
{
    // An open box without changes closes without a question. The last callback tells
    // SettleEditOnClose whether the edit is still open after an attempt to save.
    if (m_state != EditState::Browsing && HasChanges()
        && !SettleEditOnClose(this, m_languageFile, [this] { btnSaveClick(); }, [this] { Browse(); },
                              [this] { return m_state != EditState::Browsing; })) {
        event->ignore();
        return;
    }
    // QDialog::closeEvent calls reject, which during an edit would only cancel the edit and keep
    // the window open; returning to browsing first lets the close go through.
    Browse();
    QDialog::closeEvent(event);
}

// Closing by other means (the owner, a test) discards what the edit box holds: nothing of it
// was written yet.
void TFrmEvGrps::done(int result)
{
    if (m_state != EditState::Browsing)
        Browse();
    QDialog::done(result);
}

// ---- Colour ------------------------------------------------------------------------------------

void TFrmEvGrps::ebColorClick()
{
    Guarded(this, [this] {
        // An empty colour field starts the dialog on black.
        const QString text = dbeColor->text();
        const int tcolor = text.trimmed().isEmpty() ? 0 : StrToInt(text);
        const std::optional<QColor> chosen = Prompt::pickColor(this, TColorToQColor(tcolor));
        // Only the hidden field is written; its textChanged signal repaints the swatch. Cancelling
        // the dialog leaves the colour as it was.
        if (chosen)
            dbeColor->setText(QString::number(QColorToTColor(*chosen)));
    });
}

void TFrmEvGrps::dbeColorChange()
{
    Guarded(this, [this] {
        const QString text = dbeColor->text();
        // An empty colour field shows an empty swatch.
        const QColor color = text.trimmed().isEmpty() ? QColor() : TColorToQColor(StrToInt(text));
        m_swatch = color;
        // An invalid colour clears the style sheet, so the field returns to its normal look and
        // shows no colour of the previous group.
        ebColor->setStyleSheet(color.isValid() ? u"QLineEdit { background-color: %1; }"_s.arg(color.name())
                                               : QString());
    });
}

bool TFrmEvGrps::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ebColor) {
        if (event->type() == QEvent::MouseButtonPress) {
            ebColorClick();
            // Returning true consumes the event. Otherwise Enter on the swatch would go on to the
            // dialog and press the default button, Save; other keys, such as Tab, pass through.
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                ebColorClick();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
