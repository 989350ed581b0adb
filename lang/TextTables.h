#pragma once
// The text table of every window: which key of the window's section of the language file sets
// which property of which control. The tables are data only; ApplyTextTable sets them on any
// widget tree by object name, so this library needs no window class.

#include <QList>
#include <QString>
#include <QStringList>

class IniFile;
class QWidget;

// What a row sets.
enum class TextTarget {
    Caption,       // text of a menu item, label, button, check or radio button; title of a menu
                   // or group box; tab text of a tab page
    Hint,          // tool tip of a control or menu item
    ColumnTitle,   // title of the grid's shown column `index` (from 0, left to right; hidden
                   // model columns do not count)
    ComboItems,    // the combo box's list: cleared, then `index` items from "<key>_0" ... "<key>_<index-1>"
    WindowCaption, // the window's own title bar
};

struct TextRow
{
    QString key;     // key in the window's section; for ComboItems the stem of the item keys
    QString control; // objectName of the control; empty for WindowCaption
    TextTarget target = TextTarget::Caption;
    int index = 0;   // ColumnTitle: column, from 0; ComboItems: number of items; otherwise 0
};

// The sections of the language files, one per window, main window first.
const QStringList &TextSections();

// The rows of a section in reading order; an empty list for an unknown section.
const QList<TextRow> &TextTable(const QString &section);

// Keys of a section that the window's running code reads itself (not applied by the table):
// "gbDates_p", "gbDates_d", "period_from", "period_to" of "FrmEvents"; the file commands' titles,
// filters and messages, the day tool tip's labels "tipPeriod", "tipCrew" and the question
// "msgSaveEdit" and the sheet's accessible name "sheetName" (%1, %2 the first and last month,
// %3 the year) and the undo steps' texts "undoEvent", "undoGroup" (%1 the name), "undoKinds",
// "undoPattern" of "FrmMain";
// "TemplateQuestion" of "FrmSchicht"; "Result" of "FrmHolidays"; the figure titles of "FrmStats";
// "msgNoSuchDate" (%1 year, %2 month name, %3 day) and the month list's name "cbMonth_Name" of
// "FrmDatePick"; the spreadsheet export's sheet names "sheetDays", "sheetStats" of "FrmExport";
// empty for the others.
const QStringList &FreeTextKeys(const QString &section);

// Every key a row reads: its key, or for ComboItems the item keys "<key>_0" ... in order.
QStringList RowKeys(const TextRow &row);

// Reads each row of the table from the reader's section, in table order, and sets the text on
// the control of that objectName below window (QObjects too, so actions and menus are found;
// dialogs owned by the window are not searched). A control the window does not have is skipped.
void ApplyTextTable(QWidget *window, const QString &section, const QList<TextRow> &rows,
                    const IniFile &reader);
