#pragma once
// TFrmEvGrps, the groups dialog: the groups in a grid (names editable in place), and an edit box
// with the name, the colour (a swatch that opens the colour dialog) and the work-free flag.
// Colours are stored as TColor whole numbers 0x00BBGGRR: pure red 255, pure blue 16711680.
// The edit box holds the group being changed or added until Save; moving to another row of the
// grid saves a change in progress and edits that row. Escape cancels the edit in progress and
// closes the dialog only when none is open; closing with an unsaved change asks whether to save
// it. Groups 1 to 3 cannot be deleted.

#include "Data.h"

#include <QColor>
#include <QDialog>
#include <QString>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class TColumnsProxy;
class TUndoSteps;

class TFrmEvGrps : public QDialog
{
    Q_OBJECT
public:
    // data: the data module; languageFile: the .spr file whose section "FrmEvGrps" gives the
    // texts; german: German is the active language (for the program's own messages).
    TFrmEvGrps(QWidget *parent, TMdlData &data, const QString &languageFile, bool german);
    ~TFrmEvGrps() override;

    enum class EditState { Browsing, Editing, Appending };
    EditState State() const { return m_state; }
    int SelectedGroupNo() const;                // Eg_no of the grid's current row; 0 when none
    QColor SwatchColor() const { return m_swatch; } // invalid while no colour is shown

    // Where each change is recorded as a step that Ctrl+Z / Ctrl+Y undo and redo; set by the
    // owner before exec. Null: nothing is recorded.
    TUndoSteps *Undo = nullptr;

    // The values of a new group: black, not work-free.
    static constexpr int NewGroupColor = 0;

    QLabel *Label1 = nullptr;
    QTableView *dbgEvGrps = nullptr;
    QGroupBox *gbEditGrp = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *dbeEvGrpName = nullptr; // Eg_name, at most 50 characters
    QLabel *Label3 = nullptr;
    QLineEdit *ebColor = nullptr;      // the swatch; a click opens the colour dialog
    QLineEdit *dbeColor = nullptr;     // hidden: Eg_color as decimal text
    QCheckBox *dbcEvGrpFree = nullptr; // Eg_free
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
    QMenu *pmEditGrp = nullptr;
    QAction *iNew = nullptr;    // Ctrl+N
    QAction *iEdit = nullptr;   // Ctrl+E, the default item
    QAction *iDelete = nullptr; // Ctrl+D

    void LoadTexts();

public Q_SLOTS:
    void iNewClick();
    void iEditClick();
    void iDeleteClick();
    void btnSaveClick();
    void btnCancelClick();
    void ebColorClick();
    void dbeColorChange();

    void reject() override; // Escape: cancels an open edit, else closes

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildGrid();
    void BuildEditBox();
    void BuildMenu();
    QString Say(const char16_t *german, const char16_t *english) const;

    void Browse();
    void ShowNewRow();
    void DropNewRow();
    void UpdateMark(); // the record indicator beside the current row, by the state
    void ShowRow(const GroupRow &row);
    bool HasChanges() const;
    void SaveInProgress();
    void FollowGrid(int egNo);
    void RenameInPlace(int egNo, const QString &name);
    void DeleteWithQuestion();
    void SelectGroup(int egNo);
    QString CheckedName(const QString &typed) const;
    void Record(const std::optional<GroupRow> &before, const std::optional<GroupRow> &after);

    TMdlData &m_data;
    QString m_languageFile;
    bool m_german;
    TColumnsProxy *m_grid = nullptr;
    EditState m_state = EditState::Browsing;
    int m_newRow = -1; // the table model's row shown for a group being added; -1: none
    GroupRow m_row;   // the group in the edit box as loaded (or the new group's defaults)
    QColor m_swatch;  // the swatch's colour
    bool m_following = false;
};
