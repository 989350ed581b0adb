#include "Main.h"

#include "About.h"
#include "AddHolidays.h"
#include "Data.h"
#include "DayChange.h"
#include "DayCursor.h"
#include "DayDetails.h"
#include "Errors.h"
#include "EvGrps.h"
#include "Events.h"
#include "Guard.h"
#include "Help.h"
#include "IniFile.h"
#include "Lang.h"
#include "Options.h"
#include "Print.h"
#include "Prompt.h"
#include "RegStore.h"
#include "Schicht.h"
#include "Settings.h"
#include "SheetView.h"
#include "ShiftCal.h"
#include "ShiftKinds.h"
#include "ShiftModel.h"
#include "Stats.h"
#include "Statistics.h"
#include "StoredYear.h"
#include "ToolPictures.h"
#include "UndoSteps.h"
#include "UpDown.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QSqlTableModel>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {
// The first client area: Panel1 starts at 741 x 509 below the tool bar, so the sheet of a fresh
// window is 737 x 505.
constexpr int InitialClientWidth = 741;
constexpr int InitialClientHeight = 28 + 509 + 2;
// The smallest sheet that still reads: 33 rows of 8 pixels (6-pixel texts). Below it the grid
// lines close up and the sheet turns black.
constexpr int MinimumSheetHeight = 33 * 8;
// Between the client area and the sheet: the tool bar, the gap below it and the panel's frame.
constexpr int ClientAboveSheet = 28 + 2;
constexpr int ClientBelowSheet = 4;
const QColor Silver(0xC0, 0xC0, 0xC0);
const QColor ActiveBorder(0xD4, 0xD0, 0xC8);

// The tool bar: the button face with a white line along its top edge and a grey one along its
// bottom edge. Painted here, not by a style sheet: a sheet on the bar would put every control on
// it under Qt's style-sheet style, whose polishing and drawing slow the window's start (the
// benchmark's window_start cases), and which draws the year box in the application's font
// instead of the window's.
class ToolBarFrame : public QFrame
{
public:
    explicit ToolBarFrame(QWidget *parent) : QFrame(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted below
        setContentsMargins(0, 1, 0, 1);         // the controls stand inside the two lines
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ActiveBorder);
        painter.fillRect(QRect(0, 0, width(), 1), Qt::white);
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0x80, 0x80, 0x80));
    }
};

// Runs `then` once, soon after the first paint of the widget it watches (not within it).
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget *watched, std::function<void()> then) : QObject(watched), m_then(std::move(then))
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_then();
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_then;
};

// The year box takes only what makes a year. The menu's shortcuts (Ctrl+U, Ctrl+P, ...) reach
// their commands from it, although a line edit claims some of them (Ctrl+U deletes the line on
// Linux desktops); but the keys with which one edits a text stay the box's, as in every text
// field: Ctrl+A selects the year, Ctrl+C copies it, Ctrl+Z takes back the typing, Home, End.
// And a key held with Alt, Ctrl or Meta is a command, never text: Alt+F must not make "2026f".
class YearBoxKeys : public QObject
{
public:
    YearBoxKeys(QMenuBar *menus, QObject *parent) : QObject(parent), m_menus(menus) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto &key = *static_cast<QKeyEvent *>(event);
            if (!IsEditingKey(key) && IsMenuShortcut(key)) {
                event->ignore(); // not the edit's: the shortcut goes to the menu
                return true;
            }
        }
        if (event->type() == QEvent::KeyPress) {
            const auto &key = *static_cast<QKeyEvent *>(event);
            if (!IsEditingKey(key) && IsModifiedText(key))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool IsEditingKey(const QKeyEvent &key)
    {
        static const QKeySequence::StandardKey editing[] = {
            QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
            QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Delete, QKeySequence::Backspace,
            QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord, QKeySequence::Deselect,
            QKeySequence::MoveToNextChar, QKeySequence::MoveToPreviousChar,
            QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
            QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine,
            QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument,
            QKeySequence::SelectNextChar, QKeySequence::SelectPreviousChar,
            QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord,
            QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine,
            QKeySequence::SelectStartOfDocument, QKeySequence::SelectEndOfDocument};
        for (const QKeySequence::StandardKey standard : editing)
            if (key.matches(standard))
                return true;
        return false;
    }

    bool IsMenuShortcut(const QKeyEvent &key) const
    {
        const QKeySequence pressed(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
        for (const QAction *menu : m_menus->actions())
            if (menu->menu())
                for (const QAction *item : menu->menu()->actions())
                    if (!item->isSeparator() && item->shortcuts().contains(pressed))
                        return true;
        return false;
    }

    static bool IsModifiedText(const QKeyEvent &key)
    {
        const bool command = key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
        return command && !key.text().isEmpty() && key.text().at(0).isPrint();
    }

    QMenuBar *m_menus;
};
} // namespace

TFrmMain::TFrmMain(const QDate &today, const QLocale &locale, QWidget *parent)
    : QMainWindow(parent), m_today(today), m_locale(locale)
{
    setObjectName(u"FrmMain"_s);
    setWindowTitle(u"Turnolux"_s);
    setWindowIcon(ProgramIcon());
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(11);
    setFont(font);

    auto *client = new QWidget(this);
    client->setObjectName(u"Client"_s);
    client->setAutoFillBackground(true);
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, Silver);
    client->setPalette(palette);
    setCentralWidget(client);

    BuildMenu();
    BuildToolBar();

    Panel1 = new QFrame(client);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);
    Panel1->setGeometry(0, ToolBarHeight + 2, 741, 509);
    ToolBar1->raise();

    // No smaller than the tool bar with all its controls side by side over the smallest sheet.
    const int toolBarWidth = ToolBar1->layout()->minimumSize().width();
    centralWidget()->setMinimumSize(toolBarWidth, ClientAboveSheet + MinimumSheetHeight + ClientBelowSheet);
    resize(InitialClientWidth, InitialClientHeight + menuBar()->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// The focus moves while the children go: the edit commands must not follow it any more.
TFrmMain::~TFrmMain()
{
    delete HelpWindow;
    disconnect(m_focusWatch);
    if (UndoSteps) // its history is cleared as it goes, with the other children gone already
        UndoSteps->disconnect(this);
    for (const QMetaObject::Connection &connection : m_editFieldWatch)
        disconnect(connection);
}

void TFrmMain::BuildMenu()
{
    mBar = menuBar();
    mBar->setObjectName(u"mBar"_s);
    auto item = [this](QMenu *menu, const QString &name, const QString &caption,
                       const QKeySequence &shortcut = {}) {
        auto *action = new QAction(caption, this);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        menu->addAction(action);
        return action;
    };
    auto separator = [](QMenu *menu, const QString &name) {
        // A separator carries no text: the menu would show a text beside its line.
        QAction *action = menu->addSeparator();
        action->setObjectName(name);
        return action;
    };
    auto menu = [this](const QString &name, const QString &caption) {
        auto *m = new QMenu(caption, this);
        m->setObjectName(name);
        mBar->addMenu(m);
        return m;
    };

    mFile = menu(u"mFile"_s, u"Datei"_s);
    iPrint = item(mFile, u"iPrint"_s, u"Drucken..."_s, QKeySequence(Qt::CTRL | Qt::Key_P));
    iPrintPreview = item(mFile, u"iPrintPreview"_s, u"Druckvorschau..."_s);
    N1 = separator(mFile, u"N1"_s);
    iQuit = item(mFile, u"iQuit"_s, u"Beenden"_s);

    mEdit = menu(u"mEdit"_s, u"Bearbeiten"_s);
    iUndo = item(mEdit, u"iUndo"_s, u"Rückgängig"_s, QKeySequence(Qt::CTRL | Qt::Key_Z));
    iRedo = item(mEdit, u"iRedo"_s, u"Wiederherstellen"_s, QKeySequence(Qt::CTRL | Qt::Key_Y));
    iUndo->setEnabled(false);
    iRedo->setEnabled(false);
    N6 = separator(mEdit, u"N6"_s);
    iCut = item(mEdit, u"iCut"_s, u"Ausschneiden"_s, QKeySequence(Qt::CTRL | Qt::Key_X));
    iCopy = item(mEdit, u"iCopy"_s, u"Kopieren"_s, QKeySequence(Qt::CTRL | Qt::Key_C));
    iPaste = item(mEdit, u"iPaste"_s, u"Einsetzen"_s, QKeySequence(Qt::CTRL | Qt::Key_V));
    iClear = item(mEdit, u"iClear"_s, u"Löschen"_s);

    mExtras = menu(u"mExtras"_s, u"Extras"_s);
    iOptions = item(mExtras, u"iOptions"_s, u"Optionen..."_s, QKeySequence(Qt::CTRL | Qt::Key_U));
    N3 = separator(mExtras, u"N3"_s);
    iEvents = item(mExtras, u"iEvents"_s, u"Ereignisse..."_s, QKeySequence(Qt::CTRL | Qt::Key_A));
    iEvGrps = item(mExtras, u"iEvGrps"_s, u"Gruppen..."_s, QKeySequence(Qt::CTRL | Qt::Key_G));
    iSchicht = item(mExtras, u"iSchicht"_s, u"Schichtmuster..."_s, QKeySequence(Qt::CTRL | Qt::Key_M));
    iCalc = item(mExtras, u"iCalc"_s, u"Rechner..."_s, QKeySequence(Qt::CTRL | Qt::Key_R));
    iCalc->setEnabled(false); // there is no calculator
    N5 = separator(mExtras, u"N5"_s);
    iHolidays = item(mExtras, u"iHolidays"_s, u"Feiertage..."_s);
    iStats = item(mExtras, u"iStats"_s, u"Statistik..."_s);
    iToday = item(mExtras, u"iToday"_s, u"Heute"_s, QKeySequence(Qt::CTRL | Qt::Key_T));

    // Ctrl+PgDown / Ctrl+PgUp: the next / previous half-year, on into the next or previous year.
    iNextHalf = new QAction(this);
    iNextHalf->setObjectName(u"iNextHalf"_s);
    iNextHalf->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    addAction(iNextHalf);
    iPriorHalf = new QAction(this);
    iPriorHalf->setObjectName(u"iPriorHalf"_s);
    iPriorHalf->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    addAction(iPriorHalf);
    connect(iNextHalf, &QAction::triggered, this, [this] { StepHalf(+1); });
    connect(iPriorHalf, &QAction::triggered, this, [this] { StepHalf(-1); });

    // F10 opens the first menu, as on the desktops; Alt alone, pressed and let go, takes the menu
    // bar (DeferredIconStyle.h). The menus' letters are picked when their texts are loaded
    // (Accelerators.h).
    iOpenMenu = new QAction(this);
    iOpenMenu->setObjectName(u"iOpenMenu"_s);
    iOpenMenu->setShortcut(QKeySequence(Qt::Key_F10));
    addAction(iOpenMenu);
    connect(iOpenMenu, &QAction::triggered, this, [this] {
        if (!mBar->actions().isEmpty())
            mBar->setActiveAction(mBar->actions().constFirst());
    });

    mHelp = menu(u"mHelp"_s, u"Hilfe"_s);
    iHelpCont = item(mHelp, u"iHelpCont"_s, u"Inhalt"_s, QKeySequence(Qt::Key_F1));
    iHelpIndex = item(mHelp, u"iHelpIndex"_s, u"Suchen nach"_s);
    N2 = separator(mHelp, u"N2"_s);
    iVisitHomepage = item(mHelp, u"iVisitHomepage"_s, u"Turnolux-Homepage besuchen..."_s);
    iAbout = item(mHelp, u"iAbout"_s, u"Über Turnolux..."_s);

    connect(iQuit, &QAction::triggered, this, &TFrmMain::iQuitClick);
    connect(iAbout, &QAction::triggered, this, &TFrmMain::iAboutClick);
    connect(iPrint, &QAction::triggered, this, &TFrmMain::iPrintClick);
    connect(iPrintPreview, &QAction::triggered, this, &TFrmMain::iPrintPreviewClick);
    connect(iCalc, &QAction::triggered, this, &TFrmMain::iCalcClick);
    connect(iHelpCont, &QAction::triggered, this, &TFrmMain::iHelpContClick);
    connect(iHelpIndex, &QAction::triggered, this, &TFrmMain::iHelpContClick);
    connect(iVisitHomepage, &QAction::triggered, this, &TFrmMain::iVisitHomepageClick);
    // A language switch re-texts the menu; an open help window follows it.
    connect(iHelpCont, &QAction::changed, this, &TFrmMain::HelpLanguageChanged);
    connect(iEvents, &QAction::triggered, this, &TFrmMain::iEventsClick);
    connect(iEvGrps, &QAction::triggered, this, &TFrmMain::iEvGrpsClick);
    connect(iOptions, &QAction::triggered, this, &TFrmMain::iOptionsClick);
    connect(iSchicht, &QAction::triggered, this, &TFrmMain::iSchichtClick);
    BuildFileCommands();
    connect(iHolidays, &QAction::triggered, this, &TFrmMain::iHolidaysClick);
    connect(iStats, &QAction::triggered, this, &TFrmMain::iStatsClick);
    connect(iToday, &QAction::triggered, this, &TFrmMain::iTodayClick);

    // Edit: Cut, Copy, Paste and Delete act on the text field that has the focus.
    const auto onField = [this](auto command) {
        return [this, command] {
            Guarded(this, [this, command] {
                if (auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
                    (field->*command)();
                UpdateEditCommands();
            });
        };
    };
    connect(iCut, &QAction::triggered, this, onField(&QLineEdit::cut));
    connect(iCopy, &QAction::triggered, this, onField(&QLineEdit::copy));
    connect(iPaste, &QAction::triggered, this, onField(&QLineEdit::paste));
    connect(iClear, &QAction::triggered, this, onField(&QLineEdit::del));
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { WatchEditField(now); });
    connect(mEdit, &QMenu::aboutToShow, this, &TFrmMain::UpdateEditCommands);
    connect(mEdit, &QMenu::aboutToShow, this, &TFrmMain::UpdateUndoCommands);
    for (QAction *step : {iUndo, iRedo}) {
        connect(step, &QAction::triggered, this, [this, step] {
            Guarded(this, [this, step] {
                if (!UndoSteps)
                    return;
                step == iUndo ? UndoSteps->undo() : UndoSteps->redo();
            });
        });
    }
    UpdateEditCommands();
}

// The commands follow the focused field: its selection, its text and whether it takes input.
void TFrmMain::WatchEditField(QWidget *focused)
{
    for (const QMetaObject::Connection &connection : m_editFieldWatch)
        disconnect(connection);
    m_editFieldWatch.clear();
    if (auto *field = qobject_cast<QLineEdit *>(focused)) {
        m_editFieldWatch << connect(field, &QLineEdit::selectionChanged, this, &TFrmMain::UpdateEditCommands)
                         << connect(field, &QLineEdit::textChanged, this, &TFrmMain::UpdateEditCommands)
                         << connect(field, &QLineEdit::cursorPositionChanged, this, &TFrmMain::UpdateEditCommands);
    }
    UpdateEditCommands();
}

// "Rückgängig: Ereignis „Ostern“": the command with the step it would take.
void TFrmMain::UpdateUndoCommands()
{
    const QString file = FrmOptions ? FrmOptions->LanguageFile : QString();
    const auto name = [&file](QAction *command, const QString &key, const QString &step) {
        const QString caption = ReadLangText(file, u"FrmMain"_s, key);
        command->setText(step.isEmpty() ? caption : caption + u": "_s + step);
    };
    name(iUndo, u"iUndo"_s, UndoSteps ? UndoSteps->undoText() : QString());
    name(iRedo, u"iRedo"_s, UndoSteps ? UndoSteps->redoText() : QString());
    iUndo->setEnabled(UndoSteps && UndoSteps->canUndo());
    iRedo->setEnabled(UndoSteps && UndoSteps->canRedo());
}

void TFrmMain::RowsPutBack()
{
    if (ShiftSheet && ShiftSheet->Year >= 1)
        MdlData->BuildYearIndex(ShiftSheet->Year);
    LoadShiftPattern();
    TakeCrewSettings(); // a template's step puts the crews back too
    RedrawSheet();
}

void TFrmMain::UpdateEditCommands()
{
    const auto *field = qobject_cast<const QLineEdit *>(QApplication::focusWidget());
    const bool selected = field && field->hasSelectedText();
    const bool writable = field && !field->isReadOnly() && field->isEnabled();
    iCut->setEnabled(selected && writable && field->echoMode() == QLineEdit::Normal);
    iCopy->setEnabled(selected && field->echoMode() == QLineEdit::Normal);
    iPaste->setEnabled(writable);
    iClear->setEnabled(writable && (selected || field->cursorPosition() < field->text().size()));
}

QToolButton *TFrmMain::AddToolButton(const QString &name, int picture, const QString &hint)
{
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setAutoRaise(true); // flat
    button->setFixedSize(24, 22);
    button->setIcon(ToolPicture(picture));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(hint);
    button->setAccessibleName(hint); // a picture button is named by its hint
    button->setFocusPolicy(Qt::TabFocus); // reached by Tab; a click leaves the focus where it was
    ToolBar1->layout()->addWidget(button);
    return button;
}

QWidget *TFrmMain::AddDivider(const QString &name)
{
    auto *divider = new QFrame(ToolBar1);
    divider->setObjectName(name);
    divider->setFixedSize(8, 22);
    ToolBar1->layout()->addWidget(divider);
    return divider;
}

void TFrmMain::BuildToolBar()
{
    auto *bar = new ToolBarFrame(centralWidget());
    bar->setObjectName(u"ToolBar1"_s);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, ActiveBorder);
    bar->setPalette(palette);
    ToolBar1 = bar;
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(0);

    ToolButton1 = AddToolButton(u"ToolButton1"_s, 0, u"Drucken"_s);
    ToolButton2 = AddToolButton(u"ToolButton2"_s, 1, u"Optionen"_s);
    ToolButton3 = AddToolButton(u"ToolButton3"_s, 2, u"Ereignisse"_s);
    ToolButton4 = AddToolButton(u"ToolButton4"_s, 3, u"Gruppen"_s);
    ToolButton5 = AddToolButton(u"ToolButton5"_s, 4, u"Schichtmuster"_s);
    ToolButton6 = AddToolButton(u"ToolButton6"_s, 5, u"Rechner"_s);
    ToolButton6->setEnabled(false);
    ToolButton10 = AddDivider(u"ToolButton10"_s);

    ebYear = new QLineEdit(u"0"_s, bar);
    ebYear->setObjectName(u"ebYear"_s);
    ebYear->setFixedSize(57, 22);
    ebYear->setToolTip(u"Jahr"_s);
    ebYear->setAccessibleName(u"Jahr"_s);
    ebYear->installEventFilter(new YearBoxKeys(mBar, ebYear));
    layout->addWidget(ebYear);
    udYear = new TUpDown(ebYear, 0, 9999, bar);
    udYear->setObjectName(u"udYear"_s);
    udYear->setFixedSize(12, 22);
    udYear->setToolTip(u"Jahr wechseln"_s);
    udYear->setAccessibleName(u"Jahr wechseln"_s);
    layout->addWidget(udYear);

    ToolButton11 = AddDivider(u"ToolButton11"_s);
    ToolButton12 = AddToolButton(u"ToolButton12"_s, 6, u"1. Halbjahr"_s);
    ToolButton13 = AddToolButton(u"ToolButton13"_s, 7, u"2. Halbjahr"_s);
    // One of the two is always pressed, and the pressed one is the half the sheet shows, however
    // it was pressed (a click, Space, a screen reader's "toggle").
    ToolButton12->setCheckable(true);
    ToolButton13->setCheckable(true);
    auto *halves = new QButtonGroup(bar);
    halves->setExclusive(true);
    halves->addButton(ToolButton12);
    halves->addButton(ToolButton13);
    ToolButton12->setChecked(true);
    layout->addStretch(1);
    bar->setGeometry(0, 0, InitialClientWidth, ToolBarHeight);

    connect(ebYear, &QLineEdit::textChanged, this, &TFrmMain::ebYearChange);
    connect(ToolButton12, &QToolButton::toggled, this, [this](bool on) {
        if (on)
            ToolButton12Click();
    });
    connect(ToolButton13, &QToolButton::toggled, this, [this](bool on) {
        if (on)
            ToolButton13Click();
    });
    // The year box's arrows are named (and hinted) by the language file.
    for (QToolButton *arrow : udYear->findChildren<QToolButton *>())
        arrow->setObjectName(arrow->arrowType() == Qt::UpArrow ? u"udYearUp"_s : u"udYearDown"_s);
    connect(ToolButton1, &QToolButton::clicked, this, &TFrmMain::iPrintClick);
    connect(ToolButton6, &QToolButton::clicked, this, &TFrmMain::iCalcClick);
    connect(ToolButton3, &QToolButton::clicked, this, &TFrmMain::iEventsClick);
    connect(ToolButton4, &QToolButton::clicked, this, &TFrmMain::iEvGrpsClick);
    connect(ToolButton2, &QToolButton::clicked, this, &TFrmMain::iOptionsClick);
    connect(ToolButton5, &QToolButton::clicked, this, &TFrmMain::iSchichtClick);
}

void TFrmMain::LoadShiftPattern()
{
    const ShiftPattern pattern = ::LoadShiftPattern(*MdlData);
    ShiftCodes = pattern.ShiftCodes;
    ShiftFree = pattern.ShiftFree;
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    Guarded(this, [this] { FormShow(); });
}

void TFrmMain::FormShow()
{
    LoadShiftPattern();

    SheetView = new TSheetView(centralWidget());
    SheetView->setObjectName(u"ShiftSheet"_s);
    ShiftSheet = SheetView->Sheet();
    SheetView->setGeometry(2, ToolBarHeight + 2, Panel1->width() - 4, Panel1->height() - 4);

    TShiftCal &sheet = *ShiftSheet;
    const SettingsData &settings = FrmOptions->Settings;
    sheet.Printing = false;
    sheet.FirstMonth = 1;
    for (int i = 0; i < 8; ++i) {
        sheet.ShiftColors[i] = settings.ShiftCol[i];
        sheet.ShiftStarts[i] = DateKeyToDate(settings.SS[i]);
    }
    sheet.ShiftCount = settings.ShiftCnt;
    sheet.Periods = &MdlData->Periods;
    sheet.ShiftCodes = &ShiftCodes;
    sheet.ShiftFree = &ShiftFree;
    sheet.HeaderImage = &FrmOptions->LogoPicture;
    sheet.Data = MdlData;
    sheet.Locale = m_locale;
    sheet.Today = m_today;
    SheetView->DayToolTip = [this](const QDate &date) { return DayToolTip(date); };
    SheetView->DayChangeRequested = [this](const QDate &date, int crew) { OpenDayChange(date, crew); };
    SheetView->DayChangeMenuText = [this] { return ReadLangText(FrmOptions->LanguageFile, u"FrmMain"_s, u"mnuDayChange"_s); };
    SheetView->DayDetailsMenuText = [this] { return ReadLangText(FrmOptions->LanguageFile, u"FrmMain"_s, u"mnuDayDetails"_s); };

    SheetView->SheetTitle = [this] { return SheetTitle(); };
    UndoSteps = new TUndoSteps(*MdlData, this);
    connect(UndoSteps, &QUndoStack::indexChanged, this, &TFrmMain::UpdateUndoCommands);
    connect(UndoSteps, &TUndoSteps::RowsPutBack, this, [this] { Guarded(this, [this] { RowsPutBack(); }); });
    if (FrmOptions) {
        FrmOptions->Undo = UndoSteps;
        FrmOptions->BindCrewsTo(*UndoSteps);
    }

    ebYear->setText(m_today.toString(u"yyyy"_s));
    ToolButton12->setChecked(true);
    SheetView->show();
    m_stamps = Stamps();
    SheetView->Cursor()->SetDay(m_today);
    setTabOrder(ToolButton13, SheetView);
}

// "Schichtkalender Juli–Dezember 2026": the sheet's name to a screen reader.
QString TFrmMain::SheetTitle() const
{
    if (!ShiftSheet || !FrmOptions)
        return {};
    return ReadLangText(FrmOptions->LanguageFile, u"FrmMain"_s, u"sheetName"_s)
        .arg(m_locale.standaloneMonthName(ShiftSheet->FirstMonth),
             m_locale.standaloneMonthName(ShiftSheet->FirstMonth + 5))
        .arg(ShiftSheet->Year);
}

// The half shown: year 1..9999, firstMonth 1 or 7. The year box, the pressed half-year button
// and the sheet change together.
void TFrmMain::ShowHalf(int year, int firstMonth)
{
    if (year < 1 || year > 9999)
        return;
    const QString text = QString::number(year).rightJustified(4, u'0');
    if (ebYear->text() != text)
        ebYear->setText(text);
    (firstMonth == 1 ? ToolButton12 : ToolButton13)->setChecked(true);
}

void TFrmMain::StepHalf(int delta)
{
    Guarded(this, [this, delta] {
        if (!ShiftSheet)
            return;
        const int half = ShiftSheet->Year * 2 + (ShiftSheet->FirstMonth == 7 ? 1 : 0) + delta;
        ShowHalf(half / 2, half % 2 == 0 ? 1 : 7);
    });
}

void TFrmMain::ebYearChange()
{
    Guarded(this, [this] {
        const QString text = ebYear->text();
        if (text.length() < 4 || !ShiftSheet)
            return;
        const int year = StrToInt(text);
        // The calendar covers the years 1 to 9999; any other year leaves the sheet as it is.
        if (year < 1 || year > 9999)
            throw TlError(u"%1 is not a year the calendar can show: choose a year from 1 to 9999."_s.arg(text));
        ShiftSheet->Year = year;
        // The first year of the session starts from the days the last session kept, when they
        // still hold: the sheet's first picture then waits for no index, which is built right
        // after it (the picture stays the same).
        const bool first = !m_yearShown;
        m_yearShown = true;
        if (first && MdlData->ShowKeptDays(year))
            new AfterFirstPaint(SheetView, [this] { Guarded(this, [this] { IndexAfterKeptDays(); }); });
        else
            MdlData->BuildYearIndex(year);
        RedrawSheet();
    });
}

void TFrmMain::IndexAfterKeptDays()
{
    if (!MdlData->ShowsKeptDays() || !ShiftSheet)
        return; // another year or a change has put an index in place since
    MdlData->BuildYearIndex(ShiftSheet->Year);
    RedrawSheet();
}

void TFrmMain::ToolButton12Click()
{
    Guarded(this, [this] {
        ToolButton12->setChecked(true);
        if (!ShiftSheet || ShiftSheet->FirstMonth == 1)
            return;
        ShiftSheet->FirstMonth = 1;
        RedrawSheet();
    });
}

void TFrmMain::ToolButton13Click()
{
    Guarded(this, [this] {
        ToolButton13->setChecked(true);
        if (!ShiftSheet || ShiftSheet->FirstMonth == 7)
            return;
        ShiftSheet->FirstMonth = 7;
        RedrawSheet();
    });
}

void TFrmMain::RedrawSheet()
{
    if (SheetView)
        SheetView->Redraw();
}

void TFrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Guarded(this, [this] { FormResize(); });
}

// The panel fills the client area below the tool bar, and the sheet the panel less its frame.
void TFrmMain::FormResize()
{
    // A window made smaller than its minimum (where no window manager keeps it) cuts the tool bar
    // and the sheet off at its edges rather than squeezing them.
    const QSize client = centralWidget()->size().expandedTo(centralWidget()->minimumSize());
    ToolBar1->setFixedWidth(client.width());
    Panel1->resize(client.width(), client.height() - ToolBarHeight - 4);
    if (SheetView)
        SheetView->resize(Panel1->width() - 4, Panel1->height() - 4);
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    SavePlace();
    if (MdlData)
        MdlData->KeepShownDays();
    ShiftCodes.clear();
    ShiftFree.clear();
    if (HelpWindow) // a window of its own: it goes with the main window
        HelpWindow->close();
    QMainWindow::closeEvent(event);
}

namespace {
// The settings values of the window's place: its normal (not maximised) frame in screen pixels,
// whether it is maximised, and the folder the file dialogs open in.
const QString WindowLeft = u"WindowLeft"_s;
const QString WindowTop = u"WindowTop"_s;
const QString WindowWidth = u"WindowWidth"_s;
const QString WindowHeight = u"WindowHeight"_s;
const QString WindowMaximized = u"WindowMaximized"_s;
const QString LastFolderName = u"LastFolder"_s;
} // namespace

void TFrmMain::ShowInPlace()
{
    if (FrmOptions) {
        const RegStore &key = FrmOptions->SettingsKey;
        try {
            LastFolder = key.ReadString(LastFolderName);
        } catch (const TlError &) {
        }
        try {
            const QRect frame(key.ReadInteger(WindowLeft), key.ReadInteger(WindowTop), key.ReadInteger(WindowWidth),
                              key.ReadInteger(WindowHeight));
            // A place on a screen that is no longer there is forgotten: the window would open
            // out of sight.
            bool onScreen = false;
            for (const QScreen *screen : QGuiApplication::screens())
                onScreen = onScreen || screen->availableGeometry().intersects(frame);
            if (frame.width() > 0 && frame.height() > 0 && onScreen)
                setGeometry(frame);
            if (key.ReadInteger(WindowMaximized) != 0) {
                showMaximized();
                return;
            }
        } catch (const TlError &) {
            // Not stored yet (a first start) or unreadable: the window's own size.
        }
    }
    show();
}

void TFrmMain::BringToFront()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

TFrmMain::FileStamps TFrmMain::Stamps() const
{
    const QString database = MdlData ? MdlData->DatabaseFile() : QString();
    const QString settings = FrmOptions ? FrmOptions->SettingsKey.FileName() : QString();
    return {QFileInfo(database).lastModified(), QFileInfo(database + u"-wal"_s).lastModified(),
            QFileInfo(settings).lastModified()};
}

void TFrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Guarded(this, [this] { ReloadIfChangedOutside(); });
}

// Rows and settings as the files now hold them, when something changed them since the window
// last read them (a command-line command, or the window itself, which costs one reload).
void TFrmMain::ReloadIfChangedOutside()
{
    if (!ShiftSheet || !MdlData || !FrmOptions)
        return;
    const FileStamps now = Stamps();
    if (now == m_stamps)
        return;
    if (now.Settings != m_stamps.Settings && !FrmOptions->SettingsKey.CurrentPath().isEmpty()) {
        const QString logoFile = FrmOptions->TakeOutsideChanges();
        FrmOptions->LogoPicture = QImage();
        if (!logoFile.isEmpty())
            FrmOptions->LogoPicture.load(logoFile);
    }
    if (now.Database != m_stamps.Database || now.Log != m_stamps.Log)
        MdlData->ReadModelsAgain();
    m_stamps = now;
    ReloadData();
}

void TFrmMain::SavePlace()
{
    if (!FrmOptions || FrmOptions->SettingsKey.CurrentPath().isEmpty())
        return;
    RegStore &key = FrmOptions->SettingsKey;
    const QRect frame = normalGeometry();
    try {
        RegBatch batch(key);
        key.WriteInteger(WindowLeft, frame.x());
        key.WriteInteger(WindowTop, frame.y());
        key.WriteInteger(WindowWidth, frame.width());
        key.WriteInteger(WindowHeight, frame.height());
        key.WriteBool(WindowMaximized, isMaximized());
        batch.Commit();
    } catch (const TlError &) {
        // A settings file that cannot be written was reported at start; closing goes on.
    }
}

void TFrmMain::iQuitClick()
{
    close();
}

TAboutBox *TFrmMain::AboutBox()
{
    if (!m_aboutBox) {
        m_aboutBox = new TAboutBox(FrmOptions ? FrmOptions->LanguageFile : QString(), this);
        // From now on a language switch re-texts it too.
        if (FrmOptions)
            FrmOptions->AboutBox = m_aboutBox;
    }
    return m_aboutBox;
}

void TFrmMain::iAboutClick()
{
    Guarded(this, [this] {
        Prompt::runModal(*AboutBox());
        RedrawSheet();
    });
}

// The printed header is taken from the settings as they stand at the print command.
void TFrmMain::PrepareHeader()
{
    ShiftSheet->HeaderGroup = FrmOptions ? FrmOptions->Settings.HeaderGroupNo : 0;
    ShiftSheet->HeaderImage = FrmOptions ? &FrmOptions->LogoPicture : nullptr;
}

void TFrmMain::iPrintClick()
{
    Guarded(this, [this] {
        if (!ShiftSheet)
            return;
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(QPageLayout::Landscape); // the user may turn it in the dialog
        if (!Prompt::print(this, printer))
            return;
        PrepareHeader();
        PrintSheetPage(*ShiftSheet, printer);
        ShowNotices(ShiftSheet->PrintNotices);
    });
    RedrawSheet();
}

// What a printed page left out, as warnings.
void TFrmMain::ShowNotices(const QStringList &notices)
{
    for (const QString &notice : notices)
        Prompt::message(this, u"Turnolux"_s, notice, QMessageBox::Warning, QMessageBox::Ok);
}

void TFrmMain::iPrintPreviewClick()
{
    Guarded(this, [this] {
        if (!ShiftSheet)
            return;
        PrepareHeader();
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(QPageLayout::Landscape);
        // The preview asks for its pages while it is open; a page that fails is shown there.
        // The notices of the page are shown once, when the preview is closed.
        QStringList notices;
        Prompt::printPreview(this, printer, [this, &notices](QPrinter &target) {
            Guarded(this, [&] {
                PrintSheetPage(*ShiftSheet, target, PrintTarget::Preview);
                notices = ShiftSheet->PrintNotices;
            });
        });
        ShowNotices(notices);
    });
    RedrawSheet();
}

// There is no calculator: the command and its tool button stay disabled.
void TFrmMain::iCalcClick()
{
}

QString TFrmMain::ActiveHelpFolder() const
{
    const bool german = FrmOptions && FrmOptions->IsGerman();
    return HelpFolder + (german ? u"/de"_s : u"/en"_s);
}

// Contents and Search both open the help window in the active language; without help pages
// the command ends quietly.
void TFrmMain::iHelpContClick()
{
    Guarded(this, [this] {
        const QString folder = ActiveHelpFolder();
        if (THelpWindow::StartPage(folder).isEmpty())
            return;
        // A window of its own, not owned by the main window: a dialog, modal to the main window,
        // leaves it readable and clickable beside it.
        if (!HelpWindow)
            HelpWindow = new THelpWindow(nullptr);
        HelpWindow->ShowHelp(folder, FrmOptions && FrmOptions->IsGerman());
    });
}

void TFrmMain::HelpLanguageChanged()
{
    if (!HelpWindow || !HelpWindow->isVisible() || HelpWindow->Folder() == ActiveHelpFolder())
        return;
    Guarded(this, [this] {
        if (!HelpWindow->ShowHelp(ActiveHelpFolder(), FrmOptions && FrmOptions->IsGerman()))
            HelpWindow->hide(); // no help in the new language
    });
}

void TFrmMain::iVisitHomepageClick()
{
    Guarded(this, [] { Prompt::openUrl(QString::fromUtf16(HomePageAddress)); });
}

// A new dialog each time; its changes reach the sheet through a fresh index of the shown year.
void TFrmMain::iEventsClick()
{
    Guarded(this, [this] {
        RunDataDialog([this] {
            TFrmEvents dialog(this, *MdlData, FrmOptions->LanguageFile, FrmOptions->IsGerman(),
                              m_locale, m_today);
            dialog.Undo = UndoSteps;
            Prompt::runModal(dialog);
        });
    });
}

void TFrmMain::RunDataDialog(const std::function<void()> &run)
{
    std::optional<StoreVersion> opened;
    try {
        opened = MdlData->Version();
    } catch (const TlError &) {
        // Not told: the sheet is brought up to date afterwards, as after a change.
    }
    run();
    if (opened && MdlData->Version() == *opened)
        return;
    if (ShiftSheet && ShiftSheet->Year >= 1)
        MdlData->BuildYearIndex(ShiftSheet->Year);
    RedrawSheet();
}

// The options dialog is only shown; afterwards the sheet takes over the crews' colours as
// stored, their start dates and count, and the pattern (shift kinds may have changed).
void TFrmMain::iOptionsClick()
{
    Guarded(this, [this] {
        if (!FrmOptions)
            return;
        ReloadIfChangedOutside(); // the kinds and settings as another process may have left them
        Prompt::runModal(*FrmOptions);
        if (!ShiftSheet)
            return;
        const SettingsData &settings = FrmOptions->Settings;
        for (int i = 0; i < 8; ++i) {
            // A colour the store cannot give back (it could not be written) is taken from the
            // dialog, which holds the same value after a good save.
            int colour = settings.ShiftCol[i];
            try {
                colour = FrmOptions->SettingsKey.ReadInteger(ShiftColName(i + 1));
            } catch (const TlError &) {
            }
            ShiftSheet->ShiftColors[i] = colour;
        }
        for (int i = 0; i < 8; ++i)
            ShiftSheet->ShiftStarts[i] = DateKeyToDate(settings.SS[i]);
        ShiftSheet->ShiftCount = settings.ShiftCnt;
        LoadShiftPattern();
        RedrawSheet();
    });
}

// The day cells look their group's colour up while drawing, so a repaint shows a new colour.
void TFrmMain::iEvGrpsClick()
{
    Guarded(this, [this] {
        RunDataDialog([this] {
            TFrmEvGrps dialog(this, *MdlData, FrmOptions->LanguageFile, FrmOptions->IsGerman());
            dialog.Undo = UndoSteps;
            Prompt::runModal(dialog);
        });
    });
}

// The pattern dialog is made for this use only and stores its changes as they are posted.
void TFrmMain::iSchichtClick()
{
    Guarded(this, [this] {
        if (!MdlData)
            return;
        ReloadIfChangedOutside(); // the pattern and kinds as another process may have left them
        {
            TFrmSchicht dialog(this, MdlData, FrmOptions ? FrmOptions->LanguageFile : QString(),
                               FrmOptions && FrmOptions->IsGerman());
            dialog.Options = FrmOptions;
            dialog.Today = m_today;
            dialog.Locale = m_locale;
            dialog.Undo = UndoSteps;
            Prompt::runModal(dialog);
        }
        LoadShiftPattern();
        TakeCrewSettings(); // a template may have set them
        RedrawSheet();
    });
}

void TFrmMain::TakeCrewSettings()
{
    if (!ShiftSheet || !FrmOptions)
        return;
    for (int i = 0; i < 8; ++i)
        ShiftSheet->ShiftStarts[i] = DateKeyToDate(FrmOptions->Settings.SS[i]);
    ShiftSheet->ShiftCount = FrmOptions->Settings.ShiftCnt;
}

void TFrmMain::iHolidaysClick()
{
    Guarded(this, [this] {
        RunDataDialog([this] {
            TFrmHolidays dialog(this, *MdlData, FrmOptions->LanguageFile, FrmOptions->IsGerman(), m_locale);
            Prompt::runModal(dialog);
        });
    });
}

// The figures of the shown year, counted from the same computation of the year as the exports.
void TFrmMain::iStatsClick()
{
    Guarded(this, [this] {
        if (!ShiftSheet || ShiftSheet->Year < 1)
            return;
        const ShiftPattern pattern{ShiftCodes, ShiftFree};
        const YearDays days = ComputeYear(*MdlData, FrmOptions->Settings, pattern, ShiftSheet->Year);
        // The window's numbers and month names follow its language, not the desktop's.
        TFrmStats dialog(this, ComputeStatistics(days, MdlData->SchichtRows(), QTimeZone::systemTimeZone()),
                         FrmOptions->LanguageFile, LanguageLocale(m_locale, FrmOptions->IsGerman()));
        Prompt::runModal(dialog);
    });
}

void TFrmMain::iTodayClick()
{
    Guarded(this, [this] {
        ebYear->setText(m_today.toString(u"yyyy"_s));
        if (m_today.month() <= 6)
            ToolButton12Click();
        else
            ToolButton13Click();
        if (SheetView)
            SheetView->Cursor()->SetDay(m_today);
    });
}

void TFrmMain::OpenDayChange(const QDate &date, int crew)
{
    Guarded(this, [&] {
        if (!ShiftSheet || !date.isValid())
            return;
        const ShiftPattern pattern{ShiftCodes, ShiftFree};
        const auto planned = [this, pattern](int year) { return ComputeYear(*MdlData, FrmOptions->Settings, pattern, year); };
        TFrmDayChange dialog(this, *MdlData, FrmOptions->Settings.ShiftCnt, date, crew, planned, FrmOptions->IsGerman(),
                             FrmOptions->LanguageFile, m_locale);
        if (Prompt::runModal(dialog) != QDialog::Accepted)
            return;
        if (dialog.Done() && UndoSteps)
            UndoSteps->DayChangesMade(StepText(FrmOptions->LanguageFile, u"undoDayChange"_s, QString::number(crew)),
                                      *dialog.Done());
        RedrawSheet();
    });
}

// Worked out when asked: the pointer rests on one day at a time. The computed year is kept by the
// data module while the stored data and the settings it came from stay as they are, so a tip
// costs a look-up; any change is seen by the next tip.
QString TFrmMain::DayToolTip(const QDate &date)
{
    QString text;
    Guarded(this, [&] {
        if (!ShiftSheet || !date.isValid() || date.year() != ShiftSheet->Year)
            return;
        const ShiftPattern pattern{ShiftCodes, ShiftFree};
        const YearDays days = ComputeYear(*MdlData, FrmOptions->Settings, pattern, date.year());
        QStringList kindNames;
        for (const SchichtRow &row : MdlData->SchichtRows())
            kindNames << row.Ss_name;
        // The language file read once for both labels (each read parses the whole file).
        const IniFile texts(FrmOptions->LanguageFile);
        const QString missing = QString::fromUtf16(LangDefault);
        const DayDetailLabels labels{texts.ReadString(u"FrmMain"_s, u"tipPeriod"_s, missing),
                                     texts.ReadString(u"FrmMain"_s, u"tipCrew"_s, missing)};
        text = DayDetailsText(days.Days.value(date.dayOfYear() - 1), kindNames, m_locale, labels);
    });
    return text;
}
