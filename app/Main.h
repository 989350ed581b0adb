#pragma once
// TFrmMain, the main window: menu, tool bar with the year selector and the half-year switch, and
// the sheet, which fills the rest of the window.

#include "ExportDialog.h"

#include <QDate>
#include <QLocale>
#include <QDateTime>
#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <functional>

class CalDavClient;
struct PublishCounts;

class QAction;
class QFrame;
class QLineEdit;
class QMenu;
class QMenuBar;
class QToolButton;
class QWidget;
class TAboutBox;
class TFrmOptions;
class THelpWindow;
class TMdlData;
class TShiftCal;
class TSheetView;
class TUpDown;
class TUndoSteps;
struct ImportedSetting;

class TFrmMain : public QMainWindow
{
    Q_OBJECT
public:
    // today: the date whose year the sheet opens on; locale: month and weekday names.
    TFrmMain(const QDate &today, const QLocale &locale, QWidget *parent = nullptr);
    ~TFrmMain() override;

    // The objects created after the main window at start-up; set before it is first shown.
    TMdlData *MdlData = nullptr;
    TFrmOptions *FrmOptions = nullptr;
    // The about box, made when first asked for (it is not needed for the window's first
    // picture), in the language chosen by then; owned by the window.
    TAboutBox *AboutBox();

    // The shift pattern the sheet draws from: one entry per pattern row, in rotation order.
    QStringList ShiftCodes; // one-character codes; " " for a row whose shift kind is gone
    QStringList ShiftFree;  // "true" / "false" per row
    void LoadShiftPattern();

    TShiftCal *ShiftSheet = nullptr; // absent until the window is first shown
    TSheetView *SheetView = nullptr; // the widget that paints ShiftSheet
    // The changes made to events, groups, shift kinds and the pattern while the program runs,
    // undone and redone one by one (Edit > Undo, Redo, and Ctrl+Z / Ctrl+Y in the dialogs).
    TUndoSteps *UndoSteps = nullptr; // absent until the window is first shown

    // Menu
    QMenuBar *mBar = nullptr;
    QMenu *mFile = nullptr;
    QAction *iPrint = nullptr;
    QAction *iPrintPreview = nullptr;
    QAction *iExport = nullptr;        // File > Export... (MainFileCommands.cpp)
    QAction *iPublish = nullptr;       // File > Publish to calendar... (MainFileCommands.cpp)
    QAction *N4 = nullptr;
    QAction *iBackup = nullptr;
    QAction *iRestore = nullptr;
    QAction *iImportWindows = nullptr;
    QAction *N1 = nullptr;
    QAction *iQuit = nullptr;
    QMenu *mEdit = nullptr;
    QAction *iUndo = nullptr;   // Ctrl+Z: the last change to events, groups, kinds or pattern
    QAction *iRedo = nullptr;   // Ctrl+Y
    QAction *N6 = nullptr;
    QAction *iCut = nullptr;
    QAction *iCopy = nullptr;
    QAction *iPaste = nullptr;
    QAction *iClear = nullptr;
    QMenu *mExtras = nullptr;
    QAction *iOptions = nullptr;
    QAction *N3 = nullptr;
    QAction *iEvents = nullptr;
    QAction *iEvGrps = nullptr;
    QAction *iSchicht = nullptr;
    QAction *iCalc = nullptr;
    QAction *N5 = nullptr;
    QAction *iHolidays = nullptr;  // "Feiertage...": a region's public holidays as events
    QAction *iStats = nullptr;     // "Statistik...": the shown year's figures per crew
    QAction *iToday = nullptr;     // "Heute" (Ctrl+T): today's year and half
    QAction *iNextHalf = nullptr;  // Ctrl+PgDown: the next half-year (not in a menu)
    QAction *iPriorHalf = nullptr; // Ctrl+PgUp: the previous half-year
    QAction *iOpenMenu = nullptr;  // F10: opens the first menu (not in a menu)
    QMenu *mHelp = nullptr;
    QAction *iHelpCont = nullptr;
    QAction *iHelpIndex = nullptr;
    QAction *N2 = nullptr;
    QAction *iVisitHomepage = nullptr;
    QAction *iAbout = nullptr;

    // Tool bar
    QWidget *ToolBar1 = nullptr;
    QToolButton *ToolButton1 = nullptr;  // print
    QToolButton *ToolButton2 = nullptr;  // options
    QToolButton *ToolButton3 = nullptr;  // events
    QToolButton *ToolButton4 = nullptr;  // groups
    QToolButton *ToolButton5 = nullptr;  // shift pattern
    QToolButton *ToolButton6 = nullptr;  // calculator, always disabled
    QWidget *ToolButton10 = nullptr;     // divider
    QLineEdit *ebYear = nullptr;
    TUpDown *udYear = nullptr;           // 0 .. 9999, no wrap-around
    QWidget *ToolButton11 = nullptr;     // divider
    QToolButton *ToolButton12 = nullptr; // first half-year; exactly one of the two is pressed
    QToolButton *ToolButton13 = nullptr; // second half-year

    QFrame *Panel1 = nullptr;

    static constexpr int ToolBarHeight = 26;

    // The folder holding the help pages, one subfolder per language (de, en); set at start-up.
    QString HelpFolder;
    QString LastFolder; // where the file dialogs open: the folder of the last file chosen
    THelpWindow *HelpWindow = nullptr; // created by the first help command; a top-level window deleted with this one

public Q_SLOTS:
    void ebYearChange();
    void IndexAfterKeptDays(); // the index of the year shown from the days kept, after the first picture
    void ToolButton12Click();
    void ToolButton13Click();
    void iQuitClick();
    void iAboutClick();
    void iPrintClick();
    void iPrintPreviewClick();
    void ShowNotices(const QStringList &notices);
    QString StoredLogoFile() const;
    // Shows the window where it was last closed, maximised when it was (the stored place),
    // else at its own size; SavePlace stores the place, and closing the window does so.
    void ShowInPlace();
    void SavePlace();
    // The folder the next file dialog opens in; stored for the next start.
    void RememberFolder(const QString &folder);
    // The export dialog's format of the last export, kept in the settings file.
    TFrmExport::Format LastExportFormat() const;
    void RememberExportFormat(int format);
    // Another start on the same data folder asked for this window: shown, raised and activated.
    void BringToFront();
    void iCalcClick();
    void iHelpContClick();
    void iVisitHomepageClick();
    void iEventsClick();  // events dialog, then the year index anew and a repaint
    void iEvGrpsClick();  // groups dialog, then the same (an entry carries its group's work-free flag)
    // Runs a dialog that may store rows (`run`), then brings the sheet up to date: when something
    // was stored meanwhile, the shown year's index is made anew and the sheet drawn anew; with
    // nothing stored, the index in place and the sheet's picture still hold, so closing the
    // dialog builds and draws nothing.
    void RunDataDialog(const std::function<void()> &run);
    void iOptionsClick();
    void iSchichtClick();
    // Export, backup, restore and the Windows version's data (MainFileCommands.cpp).
    void iExportClick();
    void iPublishClick();        // a crew's shifts to a CalDAV calendar, with progress and cancel         // format dialog, then the file: CSV, PNG, PDF or iCalendar
    void iBackupClick();         // a copy of the database to a chosen file
    void iRestoreClick();        // a chosen backup replaces the database; the sheet reloads
    void iImportWindowsClick();  // the Windows version's tables (and settings) replace the database
    void iHolidaysClick(); // holidays dialog, then the year index anew and a repaint
    void iStatsClick();
    void iTodayClick();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildMenu();
    void BuildFileCommands();
    void ReloadData();
    void ReplaceByImport(const QString &imported, const QString &regFile, const QList<ImportedSetting> &settings);
    QString FileCommandText(const QString &key) const;
    QString PutBackLine(const PublishCounts &counts) const;
    PublishCounts PublishAsking(CalDavClient &client, const std::function<PublishCounts()> &publish, int crew);
    void BuildToolBar();
    QToolButton *AddToolButton(const QString &name, int picture, const QString &hint);
    QWidget *AddDivider(const QString &name);
    void FormShow();
    void FormResize();
    void RedrawSheet();
    void PrepareHeader();
    void HelpLanguageChanged();
    void TakeCrewSettings(); // the crews' start dates and count from the settings into the sheet
    void ShowHalf(int year, int firstMonth);
    void StepHalf(int delta); // +1 the next half-year, -1 the previous one
    QString SheetTitle() const;
    void WatchEditField(QWidget *focused);
    void UpdateEditCommands(); // Cut, Copy, Paste, Delete enabled as the focused field allows
    void UpdateUndoCommands(); // Undo, Redo enabled and named by the step they would take
    void RowsPutBack();        // an undone or redone step: the sheet reads the data anew
    // Opens the day change dialog for a crew's day; the sheet is drawn anew when it stored something.
    void OpenDayChange(const QDate &date, int crew);
    QString DayToolTip(const QDate &date); // the shown crews' day in detail; "" outside the year
    QString ActiveHelpFolder() const;

    // When the database (with its write-ahead log) and the settings file were last changed, as
    // the window last read them: a change by a command-line command shows when the window is
    // next activated.
    struct FileStamps
    {
        QDateTime Database;
        QDateTime Log;
        QDateTime Settings;
        bool operator==(const FileStamps &) const = default;
    };
    FileStamps Stamps() const;
    void ReloadIfChangedOutside();

    QDate m_today;
    QLocale m_locale;
    TAboutBox *m_aboutBox = nullptr; // see AboutBox()
    bool m_shown = false;
    bool m_yearShown = false; // a year has been put on the sheet this session
    FileStamps m_stamps;
    QList<QMetaObject::Connection> m_editFieldWatch;
    QMetaObject::Connection m_focusWatch;
};
