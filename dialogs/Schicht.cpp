/*
 * Edits the ordered shift pattern as a table in which one entry at a time may be pending.
 * `m_stored` mirrors the database rows, while `m_mode`, `m_pendingRow` and `m_pendingKind`
 * describe the pending entry; `ShowEntries` lays that entry over a copy of `m_stored` and hands
 * the result to the grid model. A choice in the drop-down travels from the delegate through the
 * model's `setData` and `KindChosen` to `OnKindChosen`, which changes just the pending state.
 * Posting writes through the data module, then reloads the rows and restores the current one.
 * Commands that move, add or refresh call `CheckBrowse` first, so that the previous entry is
 * settled before row numbers are used again.
 */
#include "Schicht.h"

#include "Data.h"
#include "DbErrors.h"
#include "Errors.h"
#include "ColumnsProxy.h"
#include "Geometry.h"
#include "Guard.h"
#include "KeepEdit.h"
#include "Lang.h"
#include "Prompt.h"
#include "Template.h"
#include "UndoSteps.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QHeaderView>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A drop-down that finds a kind by the letters typed in a row ("Frei" finds "Frei", not "Früh"),
// also while none is chosen yet (the plain search would start in the list's hidden first column).
// A pause longer than the desktop's keyboard input interval starts a new search.
class KindCombo final : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString text = event->text();
        // Control keys and Ctrl or Alt combinations keep the normal combo behaviour. A space
        // counts as printable, so it extends the search text.
        if (text.isEmpty() || !text.at(0).isPrint() || (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
            QComboBox::keyPressEvent(event);
            return;
        }
        // The validity test comes first because a timer that was never started has no meaningful
        // elapsed time.
        if (!m_typing.isValid() || m_typing.elapsed() > QApplication::keyboardInputInterval())
            m_typed.clear();
        m_typing.start();
        m_typed += text;
        // The first match in list order wins. With "Früh" before "Frei", typing "F" and "r" stops
        // at "Früh", and the "e" moves on to "Frei". Without a match the selection stays, but the
        // letters remain in `m_typed` until the pause runs out.
        for (int row = 0; row < count(); ++row) {
            if (itemText(row).startsWith(m_typed, Qt::CaseInsensitive)) {
                if (row != currentIndex()) {
                    setCurrentIndex(row);
                    // `setCurrentIndex` does not emit `activated`, and the delegate commits on
                    // that signal, so it is sent by hand. When the match is already selected
                    // nothing is emitted and nothing is committed.
                    Q_EMIT activated(row);
                }
                return;
            }
        }
    }

private:
    QString m_typed;
    QElapsedTimer m_typing;
};

// The drop-down of the grid: the names of all shift kinds; the choice is taken at once.
class KindDelegate final : public QStyledItemDelegate
{
public:
    KindDelegate(QSqlTableModel *kinds, QObject *parent) : QStyledItemDelegate(parent), m_kinds(kinds) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *combo = new KindCombo(parent);
        combo->setObjectName(u"dbgSchichtEditor"_s);
        combo->setModel(m_kinds);
        combo->setModelColumn(m_kinds->fieldIndex(u"Sa_name"_s));
        combo->setAccessibleName(u"Schichtname"_s);
        // `commitData` writes the choice to the model without closing the editor. The cast is
        // needed because `createEditor` is const while emitting the signal is not.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            auto *self = const_cast<KindDelegate *>(this);
            Q_EMIT self->commitData(combo);
        });
        return combo;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        const QVariant kind = index.data(Qt::EditRole);
        // Starting from -1 leaves the drop-down empty when the entry has no kind yet or its kind
        // is no longer in the list. Setting the index from code does not emit `activated`, so
        // filling the editor commits nothing.
        combo->setCurrentIndex(-1);
        for (int row = 0; kind.isValid() && row < m_kinds->rowCount(); ++row)
            if (m_kinds->record(row).value(u"Sa_no"_s).toInt() == kind.toInt())
                combo->setCurrentIndex(row);
    }

    // Escape in the drop-down closes it and then cancels the pending entry, as a data grid does.
    std::function<void()> EscapePressed;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool escape = event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        // The base filter runs first and closes the editor on Escape without committing; the
        // callback then cancels the pending entry with the drop-down already on its way out.
        const bool handled = QStyledItemDelegate::eventFilter(watched, event);
        if (escape && EscapePressed)
            EscapePressed();
        return handled;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        // Leaving the drop-down of a new entry without a choice must not invent a kind.
        if (combo->currentIndex() < 0)
            return;
        const int saNo = m_kinds->record(combo->currentIndex()).value(u"Sa_no"_s).toInt();
        // An unchanged kind is not passed on, so opening and closing the drop-down in browse mode
        // does not start an edit. An entry without a kind returns an invalid variant, which
        // differs from any number, so its first choice gets through.
        if (index.data(Qt::EditRole) != QVariant(saNo))
            model->setData(index, saNo, Qt::EditRole);
    }

private:
    QSqlTableModel *m_kinds;
};

// The navigator's pictures, drawn in the button's text colour: arrows, bars and signs.
QIcon NavIcon(int button)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::black);
    // `x` is the left edge of a triangle five pixels wide. `triangle(true, 7)` joins (12, 3), (7,
    // 8) and (12, 13), so the tip points left.
    const auto triangle = [&](bool left, int x) {
        QPainterPath path;
        path.moveTo(left ? x + 5 : x, 3);
        path.lineTo(left ? x : x + 5, 8);
        path.lineTo(left ? x + 5 : x, 13);
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (button) {
    case TFrmSchicht::nbFirst: p.drawLine(4, 3, 4, 13); triangle(true, 7); break;
    case TFrmSchicht::nbPrior: triangle(true, 5); break;
    case TFrmSchicht::nbNext: triangle(false, 6); break;
    case TFrmSchicht::nbLast: triangle(false, 4); p.drawLine(12, 3, 12, 13); break;
    case TFrmSchicht::nbInsert: p.drawLine(8, 3, 8, 13); p.drawLine(3, 8, 13, 8); break;
    case TFrmSchicht::nbDelete: p.drawLine(3, 8, 13, 8); break;
    case TFrmSchicht::nbEdit: {
        QPainterPath path;
        path.moveTo(3, 11);
        path.lineTo(8, 5);
        path.lineTo(13, 11);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case TFrmSchicht::nbPost: p.setBrush(Qt::NoBrush); p.drawPolyline(QPolygon({{3, 8}, {7, 12}, {13, 4}})); break;
    case TFrmSchicht::nbCancel: p.drawLine(4, 4, 12, 12); p.drawLine(12, 4, 4, 12); break;
    case TFrmSchicht::nbRefresh:
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // This arc starts at the top and runs 270 degrees, leaving the upper right quarter open
        // beside the arrowhead.
        p.drawArc(QRect(3, 3, 10, 10), 90 * 16, 270 * 16);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygon({{8, 1}, {12, 3}, {8, 6}}));
        break;
    default: // "Anfügen": a new line below the last
        p.drawLine(3, 13, 13, 13);
        p.drawLine(8, 2, 8, 10);
        p.drawLine(4, 6, 12, 6);
        break;
    }
    return QIcon(pixmap);
}

} // namespace

// --- SchichtGridModel -----------------------------------------------------------------------

// The same number of entries is an update in place, so an open drop-down stays the view's.
void SchichtGridModel::SetEntries(const QList<PatternEntry> &entries)
{
    // A model reset would close an open drop-down and clear the view's current index. It is
    // therefore kept for a changed number of rows, after which the caller has to set the current
    // row again.
    if (entries.size() == m_entries.size()) {
        m_entries = entries;
        // An empty list has no valid first or last index to report.
        if (!m_entries.isEmpty())
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
        return;
    }
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

int SchichtGridModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent yields 0.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int SchichtGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant SchichtGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const PatternEntry &entry = m_entries[index.row()];
    // The code is added only when both parts exist: "Frei" with code "X" shows as "Frei (X)",
    // without a code just as "Frei".
    if (role == Qt::DisplayRole)
        return entry.Name.isEmpty() || entry.Code.isEmpty() ? entry.Name : entry.Name + u" ("_s + entry.Code + u')';
    // The invalid variant tells `setEditorData` that no kind is chosen yet.
    if (role == Qt::EditRole)
        return entry.Sa_no ? QVariant(*entry.Sa_no) : QVariant();
    return {};
}

bool SchichtGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !value.isValid())
        return false;
    // Nothing is stored in `m_entries` here. The new value comes back through `SetEntries` once
    // the dialog has taken the choice as pending, so true means handed on, not saved.
    Q_EMIT KindChosen(index.row(), value.toInt());
    return true;
}

Qt::ItemFlags SchichtGridModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant SchichtGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A screen reader hears a row by its number, not by the indicator's arrow.
    if (role == Qt::AccessibleTextRole && orientation == Qt::Vertical)
        return QString::number(section + 1);
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section == 0 ? QVariant(m_title) : QVariant();
    return section == m_markedRow ? QVariant(m_mark) : QVariant(); // the record indicator, no numbers
}

void SchichtGridModel::SetMark(int row, const QString &mark)
{
    // `UpdateNavigator` calls this after each move, so an unchanged mark must not cause a repaint.
    if (row == m_markedRow && mark == m_mark)
        return;
    m_markedRow = row;
    m_mark = mark;
    // The whole header is reported because both the row losing the mark and the row gaining it
    // change.
    if (rowCount() > 0)
        Q_EMIT headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

bool SchichtGridModel::setHeaderData(int section, Qt::Orientation orientation,
                                     const QVariant &value, int role)
{
    if (section != 0 || orientation != Qt::Horizontal || role != Qt::EditRole)
        return false;
    m_title = value.toString();
    Q_EMIT headerDataChanged(orientation, 0, 0);
    return true;
}

// --- TFrmSchicht ----------------------------------------------------------------------------

const QStringList &TFrmSchicht::NavHints()
{
    // The order must match `NavButton`, since the constructor picks the hint by the button's
    // number.
    static const QStringList hints = {
        u"erster"_s,    u"voriger"_s,   u"nächster"_s,   u"letzter"_s,   u"Einfügen"_s,
        u"Löschen"_s,   u"Bearbeiten"_s, u"Speichern"_s, u"Abbrechen"_s, u"Tabelle erneuern"_s,
    };
    return hints;
}

TFrmSchicht::TFrmSchicht(QWidget *owner, TMdlData *data, const QString &languageFile, bool german)
    : QDialog(owner), m_data(data), m_german(german)
{
    setObjectName(u"FrmSchicht"_s);
    setWindowTitle(u"Schichtmuster"_s);
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(276, 354);

    dbnSchicht = new QWidget(this);
    dbnSchicht->setObjectName(u"dbnSchicht"_s);
    dbnSchicht->setGeometry(4, 4, 240, 25);
    static const char *const names[] = {"nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert",
                                        "nbDelete", "nbEdit", "nbPost", "nbCancel", "nbRefresh"};
    for (int i = 0; i < NavButtonCount; ++i) {
        auto *button = new QToolButton(dbnSchicht);
        button->setObjectName(QString::fromLatin1(names[i]));
        // Ten buttons of 24 pixels fill the 240 pixel bar exactly; the last one starts at 216.
        button->setGeometry(i * 24, 0, 24, 25);
        button->setIcon(NavIcon(i));
        button->setToolTip(NavHints()[i]);
        button->setAccessibleName(NavHints()[i]);
        // With tab focus only, a mouse click on a button does not take the focus from the grid or
        // its open drop-down.
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QToolButton::clicked, this, [this, i] {
            Guarded(this, [this, i] { Run(NavButton(i)); });
        });
        NavButtons[i] = button;
    }
    sbAppend = new QToolButton(this);
    sbAppend->setObjectName(u"sbAppend"_s);
    sbAppend->setGeometry(4 + 240 + 4, 4, 25, 25);
    // -1 matches no navigator button, so `NavIcon` falls through to its default picture.
    sbAppend->setIcon(NavIcon(-1));
    sbAppend->setToolTip(u"Anfügen"_s);
    sbAppend->setAccessibleName(u"Anfügen"_s);
    sbAppend->setFocusPolicy(Qt::TabFocus);
    connect(sbAppend, &QToolButton::clicked, this, [this] { Guarded(this, [this] { sbAppendClick(); }); });

    Grid = new SchichtGridModel(this);
    dbgSchicht = new QTableView(this);
    dbgSchicht->setObjectName(u"dbgSchicht"_s);
    dbgSchicht->setGeometry(4, 36, 265, 309);
    dbgSchicht->setModel(Grid);
    auto *delegate = new KindDelegate(m_data->tbSArt, dbgSchicht);
    delegate->EscapePressed = [this] { Guarded(this, [this] { Cancel(); }); };
    dbgSchicht->setItemDelegate(delegate);
    dbgSchicht->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgSchicht->setSelectionMode(QAbstractItemView::SingleSelection);
    // With `AnyKeyPressed` the first letter typed on a row opens the drop-down and is passed on to
    // it, so it also starts the search in `KindCombo`.
    dbgSchicht->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    dbgSchicht->verticalHeader()->setDefaultSectionSize(18);
    dbgSchicht->verticalHeader()->setFixedWidth(12);
    dbgSchicht->setColumnWidth(0, 235);
    dbgSchicht->installEventFilter(this);
    connect(Grid, &SchichtGridModel::KindChosen, this, [this](int row, int saNo) {
        Guarded(this, [&] { OnKindChosen(row, saNo); });
    });

    // The template command: in the grid's context menu and on Ctrl+T anywhere in the dialog.
    iTemplate = new QAction(u"Vorlage..."_s, this);
    iTemplate->setObjectName(u"iTemplate"_s);
    iTemplate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    iTemplate->setShortcutContext(Qt::WindowShortcut);
    // The action must belong to the dialog itself for its shortcut to work while the context menu
    // is closed.
    addAction(iTemplate);
    pmSchicht = new QMenu(this);
    pmSchicht->setObjectName(u"pmSchicht"_s);
    pmSchicht->addAction(iTemplate);
    dbgSchicht->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in the coordinates of its viewport, so the viewport has
    // to do the mapping.
    connect(dbgSchicht, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmSchicht->popup(dbgSchicht->viewport()->mapToGlobal(at)); });
    connect(iTemplate, &QAction::triggered, this, [this] { Guarded(this, [this] { iTemplateClick(); }); });

    LoadWindowTexts(this, u"FrmSchicht"_s, languageFile);
    m_languageFile = languageFile;
    // Read after the window texts are loaded, so the spoken name is the column title as it stands
    // then.
    dbgSchicht->setAccessibleName(Grid->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString());

    Reload();
    SetCurrent(0);
    // The selection model exists only once the view has its model, and connecting after the first
    // fill keeps the initial row from being handled as a move by the user.
    connect(dbgSchicht->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                Guarded(this, [&] { OnCurrentChanged(current.row()); });
            });
    UpdateNavigator();
    dbgSchicht->setFocus(); // Insert, the arrows and typing work at once
    AddUndoKeys(this, [this](bool undo) {
        Guarded(this, [this, undo] {
            // Undo and redo replace the stored rows, and a pending entry's row number refers to
            // those rows, so both keys do nothing until the entry is posted or dropped.
            if (!Undo || m_mode != Mode::Browse)
                return;
            const int row = CurrentRow();
            undo ? Undo->undo() : Undo->redo();
            Reload();
            SetCurrent(row);
        });
    });
}

void TFrmSchicht::Run(NavButton button)
{
    switch (button) {
    case nbFirst: First(); break;
    case nbPrior: Prior(); break;
    case nbNext: Next(); break;
    case nbLast: Last(); break;
    case nbInsert: Insert(); break;
    case nbDelete: Delete(); break;
    case nbEdit: Edit(); break;
    case nbPost: Post(); break;
    case nbCancel: Cancel(); break;
    case nbRefresh: Refresh(); break;
    case NavButtonCount: break;
    }
}

// Returns -1 when the grid has no current row, for example when it is empty.
int TFrmSchicht::CurrentRow() const
{
    return dbgSchicht->currentIndex().row();
}

// Searches the loaded kinds in order and returns an empty string when the number is not among
// them.
QString TFrmSchicht::KindName(int saNo) const
{
    const QSqlTableModel *kinds = m_data->tbSArt;
    for (int row = 0; row < kinds->rowCount(); ++row) {
        const QSqlRecord record = kinds->record(row);
        if (record.value(u"Sa_no"_s).toInt() == saNo)
            return record.value(u"Sa_name"_s).toString();
    }
    return {};
}

QString TFrmSchicht::KindCode(int saNo) const
{
    const QSqlTableModel *kinds = m_data->tbSArt;
    for (int row = 0; row < kinds->rowCount(); ++row) {
        const QSqlRecord record = kinds->record(row);
        if (record.value(u"Sa_no"_s).toInt() == saNo)
            return record.value(u"Sa_kz"_s).toString();
    }
    return {};
}

// Neither the mode nor the pending entry is touched, so a caller that has just posted or deleted
// must clear them first, or the old pending entry is laid over the new rows.
void TFrmSchicht::Reload()
{
    m_stored.clear();
    for (const SchichtRow &row : m_data->SchichtRows())
        m_stored.append({row.RowId, row.Sa_no, row.Ss_name, row.Sa_kz});
    ShowEntries();
}

// `m_stored` itself stays unchanged, so dropping a pending entry needs no database access. While
// inserting, grid rows and stored rows differ: with A, B, C stored and a new entry at row 1, B is
// grid row 2 but still `m_stored[1]`.
void TFrmSchicht::ShowEntries()
{
    QList<PatternEntry> entries = m_stored;
    if (m_mode == Mode::Insert)
        entries.insert(m_pendingRow, {0, m_pendingKind, m_pendingKind ? KindName(*m_pendingKind) : QString(),
                                      m_pendingKind ? KindCode(*m_pendingKind) : QString()});
    else if (m_mode == Mode::Edit && m_pendingKind)
        entries[m_pendingRow] = {entries[m_pendingRow].RowId, m_pendingKind, KindName(*m_pendingKind),
                                 KindCode(*m_pendingKind)};
    // Read before the update, because a model reset clears the current index.
    const int current = CurrentRow();
    // `m_moving` marks changes made by the code; without it `OnCurrentChanged` could take them for
    // the user leaving the pending entry and post it.
    m_moving = true;
    Grid->SetEntries(entries);
    m_moving = false;
    SetCurrent(current);
}

void TFrmSchicht::SetCurrent(int row)
{
    const int count = Grid->rowCount();
    // This return also protects the clamp below, whose upper bound would be -1 and thus under its
    // lower bound.
    if (count == 0) {
        UpdateNavigator();
        return;
    }
    // Callers may pass a row just outside the grid: -1 becomes 0, and 5 in a grid of five rows
    // becomes 4.
    row = std::clamp(row, 0, count - 1);
    m_moving = true;
    dbgSchicht->setCurrentIndex(Grid->index(row, 0));
    m_moving = false;
    UpdateNavigator();
}

// Moving to another entry posts the pending one, as leaving a record does.
void TFrmSchicht::OnCurrentChanged(int row)
{
    if (m_moving || m_mode == Mode::Browse || row == m_pendingRow) {
        UpdateNavigator();
        return;
    }
    // Dropping a new entry without a kind moves the rows below it up. With the entry at row 1, a
    // move to row 3 must end at row 2; if a kind was chosen the entry is stored and row 3 stays
    // right.
    const int target = (m_mode == Mode::Insert && row > m_pendingRow && !m_pendingKind) ? row - 1 : row;
    CheckBrowse();
    // Settling the entry sets the current row itself, so the user's target has to be set again
    // afterwards.
    SetCurrent(target);
}

void TFrmSchicht::OnKindChosen(int row, int saNo)
{
    // Just one entry can be pending, so a choice for another row settles the earlier one first.
    if (m_mode != Mode::Browse && row != m_pendingRow)
        CheckBrowse();
    if (m_mode == Mode::Browse) {
        if (row < 0 || row >= m_stored.size())
            return;
        // Choosing a kind while browsing starts the edit by itself, without the edit button. The
        // old kind is kept so that choosing it again later counts as no change.
        m_mode = Mode::Edit;
        m_pendingRow = row;
        m_originalKind = m_stored[row].Sa_no;
    }
    m_pendingKind = saNo;
    ShowEntries();
}

void TFrmSchicht::First()
{
    CheckBrowse();
    SetCurrent(0);
}

void TFrmSchicht::Prior()
{
    // Taken before `CheckBrowse`, which may reload the grid and set the current row. Stepping
    // above the first row is caught by the clamp in `SetCurrent`.
    const int row = CurrentRow();
    CheckBrowse();
    SetCurrent(row - 1);
}

void TFrmSchicht::Next()
{
    const int row = CurrentRow();
    CheckBrowse();
    SetCurrent(row + 1);
}

void TFrmSchicht::Last()
{
    CheckBrowse();
    // The row count is read after `CheckBrowse`, because dropping an unfinished new entry shortens
    // the grid.
    SetCurrent(Grid->rowCount() - 1);
}

void TFrmSchicht::Insert()
{
    CheckBrowse();
    m_mode = Mode::Insert;
    // The new entry takes the current row's place and pushes that row down. In an empty grid the
    // current row is -1, so the entry goes to row 0.
    m_pendingRow = std::max(0, CurrentRow());
    m_pendingKind.reset();
    ShowEntries();
    SetCurrent(m_pendingRow);
    OpenEditor();
}

void TFrmSchicht::sbAppendClick()
{
    CheckBrowse();
    m_mode = Mode::Insert;
    // One past the last stored row: with five entries the new one is row 5, which `InsertStored`
    // recognises as a plain append.
    m_pendingRow = int(m_stored.size());
    m_pendingKind.reset();
    ShowEntries();
    SetCurrent(m_pendingRow);
    OpenEditor();
}

void TFrmSchicht::Edit()
{
    if (m_mode != Mode::Browse)
        return;
    if (m_stored.isEmpty()) { // nothing to edit: a new entry, as on an empty table
        sbAppendClick();
        return;
    }
    m_mode = Mode::Edit;
    m_pendingRow = std::max(0, CurrentRow());
    m_originalKind = m_stored[m_pendingRow].Sa_no;
    // Starting from the old kind means that posting without a new choice writes nothing.
    m_pendingKind = m_originalKind;
    ShowEntries();
    OpenEditor();
}

void TFrmSchicht::Delete()
{
    if (Grid->rowCount() == 0)
        throw TlError(u"Cannot perform this operation on an empty dataset"_s);
    if (Prompt::message(this, QString(), u"Delete record?"_s, QMessageBox::Question,
                        QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    const int row = std::max(0, CurrentRow());
    if (m_mode == Mode::Insert && row == m_pendingRow) { // an entry never stored: just dropped
        Cancel();
        return;
    }
    // A new entry above shifts the grid by one: with it at row 1, grid row 3 is `m_stored[2]`.
    const int storedRow = (m_mode == Mode::Insert && row > m_pendingRow) ? row - 1 : row;
    const qint64 rowId = m_stored[storedRow].RowId;
    // Whatever is still pending is given up rather than posted, so that `Reload` does not lay it
    // over the shortened list.
    m_mode = Mode::Browse;
    m_pendingKind.reset();
    // The state must be taken before the deletion. The step is recorded after it, so a deletion
    // that throws leaves no undo step.
    const std::optional<TMdlData::KindsAndPattern> before =
        Undo ? std::optional(Undo->KindsAndPatternNow()) : std::nullopt;
    m_data->DeleteSchicht(rowId);
    if (before)
        Undo->KindsOrPatternChanged(StepText(m_languageFile, u"undoPattern"_s), *before);
    Reload();
    // The same position now holds the following entry, or the clamp picks the new last one.
    SetCurrent(storedRow);
}

// Wraps `PostPending` in an undo step: the state is taken first, and if posting throws, the
// recording is skipped.
void TFrmSchicht::Post()
{
    const std::optional<TMdlData::KindsAndPattern> before =
        Undo ? std::optional(Undo->KindsAndPatternNow()) : std::nullopt;
    PostPending();
    if (before)
        Undo->KindsOrPatternChanged(StepText(m_languageFile, u"undoPattern"_s), *before);
}

void TFrmSchicht::PostPending()
{
    if (m_mode == Mode::Insert) {
        // Thrown before the mode changes, so the entry stays pending and the user can still choose
        // a kind.
        if (!m_pendingKind)
            throw TlError(m_german ? u"Bitte wählen Sie für den neuen Eintrag eine Schichtart."_s
                                   : u"Please choose a shift kind for the new entry."_s);
        // Row and kind are copied because the pending state is cleared before writing. If the mode
        // stayed on insert, `Reload` would show the new entry twice, once stored and once pending.
        const int row = m_pendingRow;
        const int kind = *m_pendingKind;
        m_mode = Mode::Browse;
        m_pendingKind.reset();
        InsertStored(row, kind);
        Reload();
        SetCurrent(row);
    } else if (m_mode == Mode::Edit) {
        const int row = m_pendingRow;
        const std::optional<int> kind = m_pendingKind;
        m_mode = Mode::Browse;
        m_pendingKind.reset();
        // In edit mode grid rows and stored rows have the same numbers, so `row` can index
        // `m_stored` directly. An unchanged kind is not written.
        if (kind && kind != m_originalKind)
            m_data->SetSchichtKind(m_stored[row].RowId, *kind);
        Reload();
        SetCurrent(row);
    }
    UpdateNavigator();
}

void TFrmSchicht::Cancel()
{
    const int row = CurrentRow();
    const bool dropped = m_mode == Mode::Insert;
    m_mode = Mode::Browse;
    m_pendingKind.reset();
    ShowEntries();
    // Dropping an entry at the end leaves the current row past the grid: with five stored entries,
    // row 5 goes back to 4.
    SetCurrent(dropped && row >= Grid->rowCount() ? row - 1 : row);
}

void TFrmSchicht::Refresh()
{
    CheckBrowse();
    const int row = CurrentRow();
    // The kinds are read again before the pattern, so the drop-down and the name lookups use fresh
    // data.
    m_data->tbSArt->select();
    Reload();
    SetCurrent(row);
}

// An inserted entry without a kind, or an edit that changed nothing, is dropped; anything else
// is posted.
void TFrmSchicht::CheckBrowse()
{
    if (m_mode == Mode::Browse)
        return;
    // Changing kind 3 to 5 and back to 3 counts as unchanged. `Post` is used instead of
    // `PostPending` so that settling an entry by moving away also gets its undo step. On normal
    // return the mode is browse.
    if ((m_mode == Mode::Insert && !m_pendingKind) || (m_mode == Mode::Edit && m_pendingKind == m_originalKind))
        Cancel();
    else
        Post();
}

// The pattern is the stored row order and a new row always lands at the end, so an entry placed
// before position p is stored by appending a row and moving each kind from p on one place down.
// All or nothing: the steps run in one transaction.
void TFrmSchicht::InsertStored(int position, int saNo)
{
    const QList<SchichtRow> rows = m_data->SchichtRows();
    // A single append needs no transaction. It also covers the empty pattern, so `rows.last()`
    // below has a row to read.
    if (position >= rows.size()) {
        m_data->AppendSchicht(saNo);
        return;
    }
    QSqlDatabase db = m_data->Database();
    db.transaction();
    try {
        // Inserting X at 1 into A, B, C appends C, giving A, B, C, C; the loop then writes B to
        // the third row, and the last call puts X in the second: A, X, B, C. Old kinds come from
        // the `rows` copy, so overwriting a row loses nothing. Row ids stay in place; just the
        // kinds move.
        m_data->AppendSchicht(rows.last().Sa_no);
        for (qsizetype i = rows.size() - 1; i > position; --i)
            m_data->SetSchichtKind(rows[i].RowId, rows[i - 1].Sa_no);
        m_data->SetSchichtKind(rows[position].RowId, saNo);
        if (!db.commit())
            throw TlError(DatabaseMessage(db.lastError()));
    } catch (...) {
        db.rollback();
        // The table model may still hold rows from the undone steps, so it is read again before
        // the error is passed on.
        m_data->tbSchicht->select();
        throw;
    }
}

void TFrmSchicht::OpenEditor()
{
    const QModelIndex index = dbgSchicht->currentIndex();
    // An editor is opened only while the dialog is on screen; the entry becomes pending either
    // way.
    if (index.isValid() && isVisible())
        dbgSchicht->edit(index);
}

void TFrmSchicht::UpdateNavigator()
{
    const int row = CurrentRow();
    const int count = Grid->rowCount();
    const bool browsing = m_mode == Mode::Browse;
    Grid->SetMark(row, RecordMark(browsing ? RecordState::Browsing
                                  : m_mode == Mode::Insert ? RecordState::Inserting : RecordState::Editing));
    NavButtons[nbFirst]->setEnabled(row > 0);
    NavButtons[nbPrior]->setEnabled(row > 0);
    // A current row of -1 disables the moves in both directions; in a grid of five, row 4 disables
    // next and last.
    NavButtons[nbNext]->setEnabled(row >= 0 && row < count - 1);
    NavButtons[nbLast]->setEnabled(row >= 0 && row < count - 1);
    NavButtons[nbInsert]->setEnabled(true);
    NavButtons[nbDelete]->setEnabled(count > 0);
    NavButtons[nbEdit]->setEnabled(browsing);
    NavButtons[nbPost]->setEnabled(!browsing);
    NavButtons[nbCancel]->setEnabled(!browsing);
    NavButtons[nbRefresh]->setEnabled(true);
}

// The grid's own keys: Insert adds an entry, Ctrl+Delete deletes after the question. Escape
// drops the pending entry (reject), and closes the dialog only when none is pending.
bool TFrmSchicht::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbgSchicht && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Modifiers must match exactly, so Shift+Insert goes on to the normal handling. Returning
        // true below keeps the view from acting on the key as well.
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            Guarded(this, [this] { Insert(); });
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
            // A grid's own delete on an empty pattern does nothing; the navigator's says why.
            if (Grid->rowCount() > 0)
                Guarded(this, [this] { Delete(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The close box with a pending choice asks first: Yes posts it (a refused post keeps the dialog
// open), No drops it, Cancel stays.
void TFrmSchicht::closeEvent(QCloseEvent *event)
{
    // Entries without a real choice do not count as changed, so they raise no question.
    const bool changed = (m_mode == Mode::Insert && m_pendingKind)
        || (m_mode == Mode::Edit && m_pendingKind != m_originalKind);
    if (changed) {
        switch (AskSaveEdit(this, windowTitle(), m_languageFile)) {
        case CloseAnswer::Save:
            Guarded(this, [this] { Post(); });
            break;
        case CloseAnswer::Discard:
            Guarded(this, [this] { Cancel(); });
            break;
        case CloseAnswer::Stay:
            break;
        }
        // The mode tells whether the entry was settled. It is still pending after Cancel, or after
        // a post refused for want of a kind, and then the dialog must stay.
        if (m_mode != Mode::Browse) {
            event->ignore();
            return;
        }
    }
    if (m_mode != Mode::Browse) // nothing chosen: the pending entry goes without a question
        Guarded(this, [this] { Cancel(); });
    // For a visible dialog the base handler calls `reject`, which only drops the entry when one is
    // pending. The mode must therefore be back to browse here, or the dialog would stay open.
    QDialog::closeEvent(event);
}

// Every other close (the owner's) posts the pending entry; whatever fails is dropped without a
// message, and an entry without a kind is not stored.
void TFrmSchicht::done(int result)
{
    // Runs before the base call, and no exception gets out, so a failed post cannot stop the
    // dialog from closing.
    try {
        CheckBrowse();
    } catch (...) {
        m_mode = Mode::Browse;
    }
    QDialog::done(result);
}

void TFrmSchicht::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnScreen(this);
}

// Escape: a pending entry is dropped first; only with none pending the dialog closes.
void TFrmSchicht::reject()
{
    if (m_mode != Mode::Browse) {
        Guarded(this, [this] { Cancel(); });
        return;
    }
    done(QDialog::Rejected);
}

void TFrmSchicht::iTemplateClick()
{
    // The pending entry is settled before the chooser opens, so it stays posted or dropped even if
    // the user then cancels.
    CheckBrowse();
    TFrmTemplate chooser(this, m_languageFile, m_german, Locale, Today);
    chooser.cbCrews->setEnabled(Options != nullptr);
    chooser.cbCrews->setChecked(Options != nullptr);
    if (Prompt::runModal(chooser) != QDialog::Accepted)
        return;
    const QString question = ReadLangText(m_languageFile, u"FrmSchicht"_s, u"TemplateQuestion"_s);
    if (Prompt::message(this, windowTitle(), question, QMessageBox::Question,
                        QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const std::optional<TMdlData::KindsAndPattern> before =
        Undo ? std::optional(Undo->KindsAndPatternNow()) : std::nullopt;
    const bool setsCrews = chooser.cbCrews->isChecked() && Options;
    // The crews' state is taken only when the template will change it and the undo object supplies
    // `TakeCrews`; otherwise the step covers the kinds and the pattern alone.
    const std::optional<CrewSetup> crewsBefore =
        Undo && setsCrews && Undo->TakeCrews ? std::optional(Undo->TakeCrews()) : std::nullopt;
    // Passing null for the options leaves the crews alone and fills just the pattern.
    ApplyTemplate(*m_data, chooser.Chosen(), m_german, setsCrews ? Options : nullptr, chooser.Start);
    if (before)
        Undo->TemplateApplied(StepText(m_languageFile, u"undoPattern"_s), *before, crewsBefore);
    Reload();
    SetCurrent(0);
    UpdateNavigator();
}
