#pragma once
// TFrmSchicht, the shift pattern dialog: the ordered list of shift kinds that makes up one turn
// of the rotation. A navigator bar and the grid edit it the way a table is edited: one entry at
// a time is pending (inserted or edited), and it is posted when the user moves to another entry,
// presses post, or closes the dialog; an inserted entry without a shift kind is never stored.
// Escape drops the pending entry and closes only when none is pending; the close box asks
// whether a pending choice is to be saved.
// The stored pattern changes only through the data module's keyed calls.

#include <QAbstractTableModel>
#include <QDate>
#include <QDialog>
#include <QLocale>
#include <QList>
#include <QString>
#include <optional>

class QAction;
class QMenu;
class QTableView;
class QToolButton;
class TFrmOptions;
class TMdlData;
class TUndoSteps;

// One entry as the grid shows it.
struct PatternEntry
{
    qint64 RowId = 0;         // 0 for an inserted entry that is not stored yet
    std::optional<int> Sa_no; // empty until a kind is chosen for an inserted entry
    QString Name;             // the kind's Sa_name; "" when none is chosen or the kind is gone
    QString Code;             // the kind's Sa_kz, as the sheet shows it; "" likewise
};

// The grid's model: one column "Schichtname", each entry shown as "Name (code)". Choosing a kind in the drop-down (edit role: the
// kind's Sa_no) is handed to the dialog, which decides what it means.
class SchichtGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetEntries(const QList<PatternEntry> &entries);
    const QList<PatternEntry> &Entries() const { return m_entries; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The record indicator: `mark` (RecordMark) beside row `row`; -1: none.
    void SetMark(int row, const QString &mark);
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role) override;

Q_SIGNALS:
    void KindChosen(int row, int saNo);

private:
    QList<PatternEntry> m_entries;
    QString m_title = QStringLiteral("Schichtname");
    int m_markedRow = -1;
    QString m_mark;
};

class TFrmSchicht : public QDialog
{
    Q_OBJECT
public:
    TFrmSchicht(QWidget *owner, TMdlData *data, const QString &languageFile, bool german);

    // The navigator's buttons, in bar order.
    enum NavButton { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost,
                     nbCancel, nbRefresh, NavButtonCount };
    static const QStringList &NavHints(); // the fixed German tool tips, in bar order

    QWidget *dbnSchicht = nullptr;
    QToolButton *NavButtons[NavButtonCount] = {};
    QToolButton *sbAppend = nullptr;
    QTableView *dbgSchicht = nullptr;
    SchichtGridModel *Grid = nullptr;
    QMenu *pmSchicht = nullptr;    // the grid's context menu
    QAction *iTemplate = nullptr;  // "Vorlage..." (Ctrl+T): fill the pattern from a template

    // Set by the owner before exec: the template command sets the crews' count and start dates
    // through options (without it only the pattern is filled), offers today as the start and
    // shows dates in locale's form.
    TFrmOptions *Options = nullptr;
    QDate Today = QDate::currentDate();
    QLocale Locale;
    // Where each change of the pattern (and of kinds a template adds) is recorded as a step that
    // Ctrl+Z / Ctrl+Y undo and redo. Null: nothing is recorded.
    TUndoSteps *Undo = nullptr;
    // Asks for a template, then, after the question whether the pattern is to be replaced,
    // fills it.
    void iTemplateClick();

    // The navigator's work; each throws TlError with the table's messages.
    void First();
    void Prior();
    void Next();
    void Last();
    void Insert();  // a new entry before the current one
    void Delete();  // after the question "Delete record?"
    void Edit();
    void Post();
    void Cancel();
    void Refresh();
    void sbAppendClick(); // a new entry at the end of the pattern

    bool IsEditing() const { return m_mode != Mode::Browse; }
    int CurrentRow() const;

    void done(int result) override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum class Mode { Browse, Insert, Edit };

    void Reload();          // the stored pattern, with the pending entry shown in its place
    void ShowEntries();
    void CheckBrowse();     // posts a changed pending entry, drops an unchanged one
    void PostPending();
    void SetCurrent(int row);
    void OpenEditor();
    void UpdateNavigator();
    void OnKindChosen(int row, int saNo);
    void OnCurrentChanged(int row);
    void InsertStored(int position, int saNo);
    QString KindName(int saNo) const;
    QString KindCode(int saNo) const;
    void Run(NavButton button);

    TMdlData *m_data;
    bool m_german;
    QString m_languageFile;
    QList<PatternEntry> m_stored;
    Mode m_mode = Mode::Browse;
    int m_pendingRow = -1;            // grid row of the pending entry
    std::optional<int> m_pendingKind; // its chosen kind
    std::optional<int> m_originalKind; // Edit: the kind it had
    bool m_moving = false;
};
