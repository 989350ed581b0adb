#include "TextTables.h"

#include "IniFile.h"
#include "Lang.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QTextDocument> // Qt::mightBeRichText, Qt::convertFromPlainText
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace {

TextRow Caption(const QString &name) { return {name, name, TextTarget::Caption, 0}; }
TextRow Hint(const QString &name) { return {name + u"_Hint"_s, name, TextTarget::Hint, 0}; }
TextRow WindowCaption() { return {u"Caption"_s, {}, TextTarget::WindowCaption, 0}; }

TextRow ColumnTitle(const QString &grid, int column)
{
    return {grid + u'_' + QString::number(column), grid, TextTarget::ColumnTitle, column};
}

TextRow ComboItems(const QString &combo, int count)
{
    return {combo, combo, TextTarget::ComboItems, count};
}

// The main window reads no "Caption": its title stays "Turnolux" in both languages. The
// disabled iCalc keeps its own caption and the separators have none.
QList<TextRow> MainTable()
{
    return {
        Caption(u"mFile"_s),
        Caption(u"iPrint"_s),
        Caption(u"iPrintPreview"_s),
        Caption(u"iExport"_s),
        Caption(u"iPublish"_s),
        Caption(u"iBackup"_s),
        Caption(u"iRestore"_s),
        Caption(u"iImportWindows"_s),
        Caption(u"iQuit"_s),
        Caption(u"mEdit"_s),
        Caption(u"iUndo"_s),
        Caption(u"iRedo"_s),
        Caption(u"iCut"_s),
        Caption(u"iCopy"_s),
        Caption(u"iPaste"_s),
        Caption(u"iClear"_s),
        Caption(u"mExtras"_s),
        Caption(u"iOptions"_s),
        Caption(u"iEvents"_s),
        Caption(u"iEvGrps"_s),
        Caption(u"iSchicht"_s),
        Caption(u"iHolidays"_s),
        Caption(u"iStats"_s),
        Caption(u"iToday"_s),
        Caption(u"mHelp"_s),
        Caption(u"iHelpCont"_s),
        Caption(u"iHelpIndex"_s),
        Caption(u"iVisitHomepage"_s),
        Caption(u"iAbout"_s),
        Hint(u"ToolButton1"_s),
        Hint(u"ToolButton2"_s),
        Hint(u"ToolButton3"_s),
        Hint(u"ToolButton4"_s),
        Hint(u"ToolButton5"_s),
        Hint(u"ToolButton6"_s),
        Hint(u"ToolButton12"_s),
        Hint(u"ToolButton13"_s),
        Hint(u"ebYear"_s),
        Hint(u"udYear"_s),
        Hint(u"udYearUp"_s),
        Hint(u"udYearDown"_s),
    };
}

// The week-of-month list is the last row: the dialog fills its month lists first, and the
// order of the file reads does not show.
QList<TextRow> EventsTable()
{
    return {
        WindowCaption(),
        // The list shows the name alone; its key keeps the column number the language files
        // have always given it.
        {u"dbgEvents_1"_s, u"dbgEvents"_s, TextTarget::ColumnTitle, 0},
        Caption(u"gbEditEvent"_s),
        Caption(u"gbDays"_s),
        Caption(u"gbDates"_s),
        Caption(u"gbWoMo"_s),
        Caption(u"Label1"_s),
        Caption(u"Label5"_s),
        Caption(u"Label6"_s),
        Caption(u"Label7"_s),
        Caption(u"Label2"_s),
        Caption(u"lbDays"_s),
        Caption(u"lbEaster"_s),
        Caption(u"rbVor"_s),
        Caption(u"rbNach"_s),
        Caption(u"btnCancel"_s),
        Caption(u"btnSave"_s),
        Caption(u"iNew"_s),
        Caption(u"iChange"_s),
        Caption(u"iDelete"_s),
        ComboItems(u"cbWoche"_s, 5),
    };
}

QList<TextRow> EvGrpsTable()
{
    return {
        WindowCaption(),
        ColumnTitle(u"dbgEvGrps"_s, 0),
        Caption(u"gbEditGrp"_s),
        Caption(u"Label1"_s),
        Caption(u"Label2"_s),
        Caption(u"Label3"_s),
        Caption(u"dbcEvGrpFree"_s),
        Caption(u"btnCancel"_s),
        Caption(u"btnSave"_s),
        Caption(u"iNew"_s),
        Caption(u"iEdit"_s),
        Caption(u"iDelete"_s),
    };
}

// Label1..Label4 and Label6..Label9 are the rows of crews 1..8; Label5 stands on tsHeader.
QList<TextRow> OptionsTable()
{
    return {
        WindowCaption(),
        Caption(u"Label1"_s),
        Caption(u"Label2"_s),
        Caption(u"Label3"_s),
        Caption(u"Label4"_s),
        Caption(u"Label5"_s),
        Caption(u"Label6"_s),
        Caption(u"Label7"_s),
        Caption(u"Label8"_s),
        Caption(u"Label9"_s),
        Caption(u"Label10"_s),
        Caption(u"Label11"_s),
        Caption(u"gbShiftColors"_s),
        Caption(u"gbSArt"_s),
        Caption(u"gbLogo"_s),
        Caption(u"cbScale"_s),
        Caption(u"btnBrsImg"_s),
        Caption(u"iNew"_s),
        Caption(u"iEdit"_s),
        Caption(u"iDelete"_s),
        Caption(u"tsShift"_s),
        Caption(u"tsHeader"_s),
        Caption(u"rbGerman"_s),
        Caption(u"rbEnglish"_s),
        ColumnTitle(u"dbgSArt"_s, 0),
        ColumnTitle(u"dbgSArt"_s, 1),
    };
}

QList<TextRow> AboutTable()
{
    return {WindowCaption()};
}

QList<TextRow> SArtTable()
{
    return {
        WindowCaption(),
        Caption(u"Label1"_s),
        Caption(u"Label2"_s),
        Caption(u"lblStart"_s),
        Caption(u"lblEnd"_s),
        Caption(u"lblBreak"_s),
        Caption(u"dbcFrei"_s),
        Caption(u"btnCancel"_s),
        Caption(u"btnSave"_s),
    };
}

QList<TextRow> SchichtTable()
{
    return {
        WindowCaption(),
        ColumnTitle(u"dbgSchicht"_s, 0),
        Caption(u"iTemplate"_s),
    };
}

QList<TextRow> TemplateTable()
{
    return {
        WindowCaption(),
        Caption(u"Label1"_s),
        Caption(u"Label2"_s),
        Caption(u"cbCrews"_s),
        Caption(u"btnOK"_s),
        Caption(u"btnCancel"_s),
    };
}

QList<TextRow> HolidaysTable()
{
    return {
        WindowCaption(),
        Caption(u"Label1"_s),
        Caption(u"btnAdd"_s),
        Caption(u"btnCancel"_s),
        Caption(u"cbAssumption"_s),
        Caption(u"cbReplace"_s),
    };
}

QList<TextRow> StatsTable()
{
    return {
        WindowCaption(),
        Caption(u"lbCrew"_s),
        Caption(u"btnClose"_s),
    };
}

QList<TextRow> DatePickTable()
{
    return {
        WindowCaption(),
        Caption(u"btnNone"_s),
        Caption(u"btnCancel"_s),
        Caption(u"btnOK"_s),
    };
}

// The export dialog; the format names (CSV, PNG, PDF, iCalendar, XLSX) are the same in every
// language.
QList<TextRow> ExportTable()
{
    return {
        WindowCaption(),
        Caption(u"lbFormat"_s),
        Caption(u"lbCrew"_s),
        Caption(u"lbFrom"_s),
        Caption(u"lbTo"_s),
        Caption(u"cbWithEvents"_s),
        Caption(u"cbAlarm"_s),
        Caption(u"lbIcsNote"_s),
        Caption(u"btnOK"_s),
        Caption(u"btnCancel"_s),
    };
}

// The publish dialog: the calendar's address, the login, the crew and the days.
QList<TextRow> PublishTable()
{
    return {
        WindowCaption(),
        Caption(u"lbUrl"_s),
        Caption(u"lbUser"_s),
        Caption(u"lbPassword"_s),
        Caption(u"lbNoStore"_s),
        Caption(u"lbWhyStore"_s),
        Caption(u"lbCrew"_s),
        Caption(u"lbFrom"_s),
        Caption(u"lbTo"_s),
        Caption(u"cbWithEvents"_s),
        Caption(u"btnOK"_s),
        Caption(u"btnCancel"_s),
    };
}

// The day change dialog: the crew, the days, what is worked instead, the reason and the note.
QList<TextRow> DayChangeTable()
{
    return {
        WindowCaption(),
        Caption(u"lbCrew"_s),
        Caption(u"lbFrom"_s),
        Caption(u"lbTo"_s),
        Caption(u"lbKind"_s),
        Caption(u"lbReason"_s),
        Caption(u"lbNote"_s),
        Caption(u"chkSwap"_s),
        Caption(u"btnOK"_s),
        Caption(u"btnRemove"_s),
        Caption(u"btnCancel"_s),
    };
}

const QHash<QString, QList<TextRow>> &Tables()
{
    static const QHash<QString, QList<TextRow>> tables = {
        {u"FrmMain"_s, MainTable()},
        {u"FrmEvents"_s, EventsTable()},
        {u"FrmEvGrps"_s, EvGrpsTable()},
        {u"FrmOptions"_s, OptionsTable()},
        {u"AboutBox"_s, AboutTable()},
        {u"FrmSArt"_s, SArtTable()},
        {u"FrmSchicht"_s, SchichtTable()},
        {u"FrmDatePick"_s, DatePickTable()},
        {u"FrmExport"_s, ExportTable()},
        {u"FrmPublish"_s, PublishTable()},
        {u"FrmTemplate"_s, TemplateTable()},
        {u"FrmHolidays"_s, HolidaysTable()},
        {u"FrmStats"_s, StatsTable()},
        {u"FrmDayChange"_s, DayChangeTable()},
    };
    return tables;
}

// A tab page sits in the tab widget's internal stack: page -> QStackedWidget -> QTabWidget.
QTabWidget *TabWidgetOf(QWidget *page)
{
    QWidget *stack = page->parentWidget();
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

void SetCaption(QObject *control, const QString &text)
{
    if (auto *action = qobject_cast<QAction *>(control)) {
        action->setText(text);
    } else if (auto *menu = qobject_cast<QMenu *>(control)) {
        menu->setTitle(text);
    } else if (auto *widget = qobject_cast<QWidget *>(control); widget && TabWidgetOf(widget)) {
        QTabWidget *tabs = TabWidgetOf(widget);
        tabs->setTabText(tabs->indexOf(widget), text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        button->setText(text);
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        label->setTextFormat(Qt::PlainText); // "<b>" in a language file is shown, not obeyed
        label->setText(text);
    } else if (auto *group = qobject_cast<QGroupBox *>(control)) {
        group->setTitle(text);
    }
}

// A tool tip has no plain-text mode: a text that Qt would take for rich text ("<b>...", "&lt;")
// is handed over as rich text that shows it unchanged. Other texts stay as they are.
QString PlainToolTip(const QString &text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}

// A control that shows no text of its own (a picture button, an edit, an up-down) is named to
// screen readers by its hint.
bool ShowsNoText(const QWidget *widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    return !qobject_cast<const QLabel *>(widget) && !(button && !button->text().isEmpty());
}

void NameByHint(QObject *control, const QString &text)
{
    auto *widget = qobject_cast<QWidget *>(control);
    if (widget && ShowsNoText(widget))
        widget->setAccessibleName(text);
}

void SetHint(QObject *control, const QString &text)
{
    if (auto *action = qobject_cast<QAction *>(control))
        action->setToolTip(text);
    else if (auto *widget = qobject_cast<QWidget *>(control))
        widget->setToolTip(text);
}

// Column n of a grid is the n-th column the grid shows, left to right; model columns the grid
// hides (keys, flags) do not count. A view without a header counts the model's columns.
int ModelColumnOfGridColumn(const QAbstractItemView *view, int column)
{
    const auto *table = qobject_cast<const QTableView *>(view);
    if (!table)
        return column;
    const QHeaderView *header = table->horizontalHeader();
    int shown = 0;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        if (shown++ == column)
            return logical;
    }
    return -1;
}

void SetColumnTitle(QObject *control, int column, const QString &text)
{
    auto *view = qobject_cast<QAbstractItemView *>(control);
    if (!view || !view->model())
        return;
    const int modelColumn = ModelColumnOfGridColumn(view, column);
    if (modelColumn >= 0)
        view->model()->setHeaderData(modelColumn, Qt::Horizontal, text);
}

// The list always gets `count` items, found in the file or not.
void SetComboItems(QObject *control, const TextRow &row, const QString &section, const IniFile &reader)
{
    auto *combo = qobject_cast<QComboBox *>(control);
    if (!combo)
        return;
    combo->clear();
    for (const QString &key : RowKeys(row))
        combo->addItem(reader.ReadString(section, key, QString::fromUtf16(LangDefault)));
}

// Searches the whole object tree below window (actions and menus are QObjects there too), nearer
// levels first, but not into dialogs the window owns: the options dialog and the about box are
// children of the main window, and their controls are not the main window's.
QObject *FindControl(QWidget *window, const QString &name)
{
    QObjectList level = window->children();
    while (!level.isEmpty()) {
        QObjectList next;
        for (QObject *object : std::as_const(level)) {
            if (qobject_cast<QDialog *>(object))
                continue;
            if (object->objectName() == name)
                return object;
            next += object->children();
        }
        level = next;
    }
    return nullptr;
}

} // namespace

const QStringList &TextSections()
{
    static const QStringList sections = {
        u"FrmMain"_s,    u"FrmEvents"_s, u"FrmEvGrps"_s,  u"FrmOptions"_s,
        u"AboutBox"_s,   u"FrmSArt"_s,   u"FrmSchicht"_s, u"FrmDatePick"_s,
        u"FrmExport"_s,   u"FrmPublish"_s,
        u"FrmTemplate"_s, u"FrmHolidays"_s, u"FrmStats"_s, u"FrmDayChange"_s,
    };
    return sections;
}

const QList<TextRow> &TextTable(const QString &section)
{
    static const QList<TextRow> none;
    const auto found = Tables().constFind(section);
    return found == Tables().cend() ? none : *found;
}

const QStringList &FreeTextKeys(const QString &section)
{
    static const QStringList events = {u"gbDates_p"_s, u"gbDates_d"_s, u"period_from"_s, u"period_to"_s};
    // The file commands' dialog titles, filters and messages ("%1" stands for a file or folder),
    // and the day tool tip's labels.
    static const QStringList main = {
        u"dlgExport"_s,       u"dlgBackup"_s,       u"dlgRestore"_s,     u"filterBackup"_s,
        u"dlgImportFolder"_s, u"dlgImportRegistry"_s, u"filterRegistry"_s, u"msgExportDone"_s,
        u"msgBackupDone"_s,   u"msgRestoreAsk"_s,   u"msgRestoreDone"_s, u"msgImportAsk"_s,
        u"msgImportDone"_s,   u"tipPeriod"_s,       u"tipCrew"_s,        u"msgRestoreSettingsAsk"_s,
        u"progPublish"_s,     u"msgPublishDone"_s,  u"msgSaveEdit"_s,      u"progImport"_s,
        u"msgImportCancelled"_s,
        u"sheetName"_s,       u"undoEvent"_s,       u"undoGroup"_s,      u"undoKinds"_s,
        u"undoPattern"_s,     u"undoDayChange"_s,
        u"mnuDayChange"_s,    u"mnuDayDetails"_s,
    };
    static const QStringList schicht = {u"TemplateQuestion"_s};
    static const QStringList datePick = {u"msgNoSuchDate"_s, u"cbMonth_Name"_s};
    static const QStringList holidays = {u"Result"_s, u"Removed"_s};
    static const QStringList stats = {u"Crew"_s, u"Month"_s, u"WorkingDays"_s, u"Saturdays"_s,
                                      u"Sundays"_s, u"WorkFreeDays"_s, u"FreeWeekends"_s, u"Year"_s,
                                      u"PaidHours"_s, u"NightHours"_s, u"SundayHours"_s, u"WorkFreeHours"_s};
    static const QStringList dayChange = {u"NoShift"_s};
    static const QStringList options = {u"filterPictures"_s};
    static const QStringList exporting = {u"sheetDays"_s, u"sheetStats"_s};
    static const QStringList none;
    if (section == u"FrmDayChange"_s)
        return dayChange;
    if (section == u"FrmOptions"_s)
        return options;
    if (section == u"FrmMain"_s)
        return main;
    if (section == u"FrmSchicht"_s)
        return schicht;
    if (section == u"FrmHolidays"_s)
        return holidays;
    if (section == u"FrmStats"_s)
        return stats;
    if (section == u"FrmDatePick"_s)
        return datePick;
    if (section == u"FrmExport"_s)
        return exporting;
    return section == u"FrmEvents"_s ? events : none;
}

QStringList RowKeys(const TextRow &row)
{
    if (row.target != TextTarget::ComboItems)
        return {row.key};
    QStringList keys;
    for (int i = 0; i < row.index; ++i)
        keys.append(row.key + u'_' + QString::number(i));
    return keys;
}

void ApplyTextTable(QWidget *window, const QString &section, const QList<TextRow> &rows,
                    const IniFile &reader)
{
    const QString fallback = QString::fromUtf16(LangDefault);
    for (const TextRow &row : rows) {
        if (row.target == TextTarget::WindowCaption) {
            window->setWindowTitle(reader.ReadString(section, row.key, fallback));
            continue;
        }
        QObject *control = FindControl(window, row.control);
        if (!control)
            continue; // a window without this control (yet): nothing to set
        switch (row.target) {
        case TextTarget::Caption:
            SetCaption(control, reader.ReadString(section, row.key, fallback));
            break;
        case TextTarget::Hint: {
            const QString hint = reader.ReadString(section, row.key, fallback);
            SetHint(control, PlainToolTip(hint));
            NameByHint(control, hint);
            break;
        }
        case TextTarget::ColumnTitle:
            SetColumnTitle(control, row.index, reader.ReadString(section, row.key, fallback));
            break;
        case TextTarget::ComboItems:
            SetComboItems(control, row, section, reader);
            break;
        case TextTarget::WindowCaption:
            break;
        }
    }
}
