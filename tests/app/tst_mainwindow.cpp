// Start-up and the main window: the objects come up in order with their data and settings, the
// frame holds every command, and the year selector and half-year switch drive the sheet.
#include "TestMain.h"
#include "Accelerators.h"
#include "About.h"
#include "Data.h"
#include "Errors.h"
#include "Main.h"
#include "MainWindowFixture.h"
#include "Options.h"
#include "ShiftCal.h"
#include "DayCursor.h"
#include "DeferredIconStyle.h"
#include "SheetView.h"
#include "ShownYear.h"
#include "RegStore.h"
#include "Settings.h"
#include "SingleWindow.h"
#include "StoredChanges.h"
#include "Startup.h"
#include "TestEnv.h"
#include "UndoSteps.h"
#include "UpDown.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QToolTip>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSvgRenderer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Its own namespace: the folder's test files are compiled together.
namespace tst_mainwindow {

using namespace Qt::Literals::StringLiterals;

class TestMainWindow : public QObject
{
    Q_OBJECT

    MainWindowFixture m_fix{QDate(2026, 12, 16)};
    std::unique_ptr<PromptRecorder> m_prompts;
    std::unique_ptr<TurnoluxApp> &m_app = m_fix.App;

    AppEnv Env() const { return m_fix.Env(); }
    TFrmMain &Main() { return m_fix.Main(); }
    void TypeYear(const QString &text)
    {
        Main().ebYear->clear();
        QTest::keyClicks(Main().ebYear, text);
    }

private Q_SLOTS:
    void init()
    {
        m_prompts = std::make_unique<PromptRecorder>();
        QVERIFY(m_fix.Start());
        m_prompts->Messages.clear();
    }
    void cleanup()
    {
        m_app.reset();
        m_prompts.reset();
    }

    void startupCreatesDatabaseAndSettings()
    {
        QVERIFY(QFile::exists(Env().DataDir + u"/turnolux.db"_s));
        QFile settings(Env().SettingsFile);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(settings.readLine().startsWith("Windows Registry Editor Version 5.00"));
        QCOMPARE(Main().windowTitle(), u"Turnolux"_s);
        QVERIFY(m_app->FrmOptions->parent() == &Main());
        QVERIFY(m_app->AboutBox() != nullptr);
    }

    void titlesAreTheTextsAlone()
    {
        // The window system appends the application's display name, where one is set, to every
        // title: "Optionen — Turnolux". None is set, so a display name would follow the name.
        SetApplicationIdentity();
        QCOMPARE(QCoreApplication::applicationName(), u"Turnolux"_s);
        QCOMPARE(QCoreApplication::organizationName(), u"Quenvik"_s);
        QCoreApplication::setApplicationName(u"Probe"_s);
        const QString displayName = QGuiApplication::applicationDisplayName();
        QCoreApplication::setApplicationName(u"Turnolux"_s);
        QCOMPARE(displayName, u"Probe"_s);
    }

    // The pictures are drawn at build time into the program's resources: every tool button
    // shows one at 16 pixels (32 on a screen of twice the density), greyed when disabled, and the
    // window has its icon.
    void toolButtonsAndWindowHavePictures()
    {
        const QList<QToolButton *> buttons = Main().findChildren<QToolButton *>(QRegularExpression(u"^ToolButton\\d+$"_s));
        QCOMPARE(buttons.size(), 8);
        for (QToolButton *button : buttons) {
            const QIcon icon = button->icon();
            QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
            const QImage normal = icon.pixmap(QSize(16, 16)).toImage();
            const QImage disabled = icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage();
            QCOMPARE(normal.size(), QSize(16, 16));
            int drawn = 0;
            for (int y = 0; y < normal.height(); ++y)
                for (int x = 0; x < normal.width(); ++x)
                    drawn += normal.pixelColor(x, y).alpha() > 0;
            QVERIFY2(drawn > 30, qPrintable(button->objectName()));
            QVERIFY2(normal != disabled, qPrintable(button->objectName()));
            QCOMPARE(icon.pixmap(QSize(16, 16), 2.0).size(), QSize(32, 32));
        }
        QCOMPARE(Main().windowIcon().availableSizes(),
                 (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
        // The pictures kept at build time are the SVG's own pixels, colours and all.
        QImage drawn(64, 64, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter painter(&drawn);
            QSvgRenderer(u":/icons/turnolux.svg"_s).render(&painter);
        }
        QCOMPARE(Main().windowIcon().pixmap(QSize(64, 64)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 drawn);
    }

    // The menu bar's extension button (shown when the menus do not fit) gets its picture from
    // the style when it is drawn, the style's own picture.
    // The tool bar's face with a white line at its top and a grey one at its bottom, its controls
    // inside the lines and in the window's font (a style sheet on the bar had drawn the year box
    // in the application's font).
    void toolBarFaceAndLines()
    {
        const QImage bar = Main().ToolBar1->grab().toImage();
        const int x = bar.width() - 2; // right of the last control
        QCOMPARE(QColor(bar.pixel(x, 0)), QColor(Qt::white));
        QCOMPARE(QColor(bar.pixel(x, bar.height() / 2)), QColor(0xD4, 0xD0, 0xC8));
        QCOMPARE(QColor(bar.pixel(x, bar.height() - 1)), QColor(0x80, 0x80, 0x80));
        QCOMPARE(Main().ToolButton1->y(), 3);
        QCOMPARE(Main().ebYear->font(), Main().font());
        QVERIFY(Main().ToolBar1->styleSheet().isEmpty());
    }

    void menuBarExtensionShowsTheStylesPicture()
    {
        QVERIFY(qobject_cast<DeferredIconStyle *>(QApplication::style()));
        auto *extension = Main().menuBar()->findChild<QToolButton *>(u"qt_menubar_ext_button"_s);
        QVERIFY(extension);
        QVERIFY(!extension->icon().isNull());
        const QIcon own = static_cast<QProxyStyle *>(QApplication::style())->baseStyle()->standardIcon(
            QStyle::SP_ToolBarHorizontalExtensionButton);
        QCOMPARE(extension->icon().pixmap(QSize(16, 16)).toImage(), own.pixmap(QSize(16, 16)).toImage());
        QCOMPARE(extension->icon().availableSizes(), own.availableSizes());
    }

    void firstShowOpensFirstHalfOfThisYear()
    {
        QCOMPARE(Main().ebYear->text(), u"2026"_s);
        QVERIFY(Main().ShiftSheet != nullptr);
        QCOMPARE(Main().ShiftSheet->Year, 2026);
        QCOMPARE(Main().ShiftSheet->FirstMonth, 1);
        QVERIFY(Main().ToolButton12->isChecked());
        QVERIFY(!Main().ToolButton13->isChecked());
        QCOMPARE(Main().ShiftSheet->ShiftCount, 4);
        QCOMPARE(Main().ShiftSheet->ShiftStarts[2], QDate(1997, 1, 3));
        QVERIFY(!Main().ShiftCodes.isEmpty());
        QCOMPARE(Main().ShiftCodes.size(), Main().ShiftFree.size());
        // The holidays of the year are indexed: 1 January falls on a New Year's Day event.
        QVERIFY(!Main().MdlData->GetDayEntry(u"20260101"_s).isEmpty());
    }

    void commands_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("print") << u"iPrint"_s << QKeySequence(Qt::CTRL | Qt::Key_P) << true;
        QTest::newRow("quit") << u"iQuit"_s << QKeySequence() << true;
        QTest::newRow("undo, nothing to undo") << u"iUndo"_s << QKeySequence(Qt::CTRL | Qt::Key_Z) << false;
        QTest::newRow("redo, nothing to redo") << u"iRedo"_s << QKeySequence(Qt::CTRL | Qt::Key_Y) << false;
        QTest::newRow("cut") << u"iCut"_s << QKeySequence(Qt::CTRL | Qt::Key_X) << true;
        QTest::newRow("copy") << u"iCopy"_s << QKeySequence(Qt::CTRL | Qt::Key_C) << true;
        QTest::newRow("paste") << u"iPaste"_s << QKeySequence(Qt::CTRL | Qt::Key_V) << true;
        QTest::newRow("clear") << u"iClear"_s << QKeySequence() << true;
        QTest::newRow("options") << u"iOptions"_s << QKeySequence(Qt::CTRL | Qt::Key_U) << true;
        QTest::newRow("events") << u"iEvents"_s << QKeySequence(Qt::CTRL | Qt::Key_A) << true;
        QTest::newRow("groups") << u"iEvGrps"_s << QKeySequence(Qt::CTRL | Qt::Key_G) << true;
        QTest::newRow("pattern") << u"iSchicht"_s << QKeySequence(Qt::CTRL | Qt::Key_M) << true;
        QTest::newRow("calculator disabled") << u"iCalc"_s << QKeySequence(Qt::CTRL | Qt::Key_R) << false;
        QTest::newRow("help contents") << u"iHelpCont"_s << QKeySequence(Qt::Key_F1) << true;
        QTest::newRow("help search") << u"iHelpIndex"_s << QKeySequence() << true;
        QTest::newRow("home page") << u"iVisitHomepage"_s << QKeySequence() << true;
        QTest::newRow("about") << u"iAbout"_s << QKeySequence() << true;
    }
    void commands()
    {
        QFETCH(QString, name);
        QFETCH(QKeySequence, shortcut);
        QFETCH(bool, enabled);
        // The edit commands act on the focused text field: with all its text selected each can.
        Main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
        Main().ebYear->setFocus();
        Main().ebYear->selectAll();
        auto *action = Main().findChild<QAction *>(name);
        QVERIFY2(action, qPrintable(name));
        QCOMPARE(action->shortcut(), shortcut);
        QCOMPARE(action->isEnabled(), enabled);
    }

    void menusInOrder()
    {
        QStringList names;
        for (QAction *menu : Main().menuBar()->actions())
            names << menu->menu()->objectName();
        QCOMPARE(names, (QStringList{u"mFile"_s, u"mEdit"_s, u"mExtras"_s, u"mHelp"_s}));
        QStringList edit;
        for (QAction *item : Main().mEdit->actions())
            edit << item->objectName();
        QCOMPARE(edit, (QStringList{u"iUndo"_s, u"iRedo"_s, u"N6"_s, u"iCut"_s, u"iCopy"_s, u"iPaste"_s, u"iClear"_s}));
        QStringList help;
        for (QAction *item : Main().mHelp->actions())
            help << item->objectName();
        QCOMPARE(help, (QStringList{u"iHelpCont"_s, u"iHelpIndex"_s, u"N2"_s, u"iVisitHomepage"_s, u"iAbout"_s}));
        // A separator is a line alone: a text would stand beside it.
        for (QAction *separator : {Main().N1, Main().N2, Main().N3}) {
            QVERIFY(separator->isSeparator());
            QCOMPARE(separator->text(), QString());
        }
    }

    void toolBarLeftToRight()
    {
        QStringList names;
        QWidget *previous = nullptr;
        for (const QString &name : {u"ToolButton1"_s, u"ToolButton2"_s, u"ToolButton3"_s, u"ToolButton4"_s,
                                   u"ToolButton5"_s, u"ToolButton6"_s, u"ToolButton10"_s, u"ebYear"_s,
                                   u"udYear"_s, u"ToolButton11"_s, u"ToolButton12"_s, u"ToolButton13"_s}) {
            auto *widget = Main().ToolBar1->findChild<QWidget *>(name);
            QVERIFY2(widget, qPrintable(name));
            if (previous)
                QVERIFY2(widget->x() >= previous->x() + previous->width(), qPrintable(name));
            previous = widget;
        }
        QVERIFY(!Main().ToolButton6->isEnabled());
        QCOMPARE(Main().ebYear->size(), QSize(57, 22));
        QCOMPARE(Main().udYear->size(), QSize(12, 22));
        QCOMPARE(Main().ToolButton10->width(), 8);
    }

    void freshSheetSize()
    {
        QCOMPARE(Main().Panel1->geometry(), QRect(0, 28, 741, 509));
        QCOMPARE(Main().SheetView->geometry(), QRect(2, 28, 737, 505));
    }

    void resizeFollowsWindow()
    {
        Main().resize(Main().width() + 100, Main().height() + 60);
        QTRY_COMPARE(Main().Panel1->width(), Main().centralWidget()->width());
        QCOMPARE(Main().SheetView->size(), Main().Panel1->size() - QSize(4, 4));
        QCOMPARE(Main().SheetView->pos(), QPoint(2, 28));
    }

    void smallestWindowKeepsToolBarAndSheet()
    {
        // Made as small as 150 x 90, the window stops at a size where the tool bar's controls
        // stand side by side and the sheet shows white rows between its grid lines.
        Main().resize(150, 90);
        QTRY_VERIFY(Main().width() > 150 && Main().height() > 90);
        QWidget *previous = nullptr;
        for (QWidget *control : {static_cast<QWidget *>(Main().ToolButton1), static_cast<QWidget *>(Main().ToolButton6),
                                 Main().ToolButton10, static_cast<QWidget *>(Main().ebYear), static_cast<QWidget *>(Main().udYear),
                                 Main().ToolButton11, static_cast<QWidget *>(Main().ToolButton12),
                                 static_cast<QWidget *>(Main().ToolButton13)}) {
            if (previous)
                QVERIFY2(control->x() >= previous->x() + previous->width(), qPrintable(control->objectName()));
            previous = control;
        }
        QVERIFY(previous->x() + previous->width() <= Main().centralWidget()->width());

        QTRY_VERIFY(Main().ShiftSheet->RowHeight >= 8);
        const QImage sheet = Main().SheetView->grab().toImage();
        qint64 white = 0;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                white += sheet.pixelColor(x, y) == QColor(Qt::white);
        QVERIFY2(white * 2 > qint64(sheet.width()) * sheet.height(), "the sheet is mostly grid lines");
        QVERIFY(Main().Panel1->geometry().contains(Main().SheetView->geometry()));
    }

    void typedYear_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("message");
        QTest::newRow("one digit") << u"2"_s << 2026 << QString();
        QTest::newRow("three digits") << u"200"_s << 2026 << QString();
        QTest::newRow("fourth digit takes effect") << u"2000"_s << 2000 << QString();
        QTest::newRow("not a number") << u"20a0"_s << 2026 << u"'20a0' is not a valid integer value"_s;
        QTest::newRow("year 0") << u"0000"_s << 2026 << u"0000 is not a year the calendar can show: choose a year from 1 to 9999."_s;
        // Typed digit by digit, 1234 takes effect first and is kept.
        QTest::newRow("five digits") << u"12345"_s << 1234 << u"12345 is not a year the calendar can show: choose a year from 1 to 9999."_s;
    }
    void typedYear()
    {
        QFETCH(QString, typed);
        QFETCH(int, year);
        QFETCH(QString, message);
        TypeYear(typed);
        QCOMPARE(Main().ShiftSheet->Year, year);
        if (message.isEmpty())
            QVERIFY(m_prompts->Messages.isEmpty());
        else
            QCOMPARE(m_prompts->Messages.value(0), message);
    }

    // A start after a session paints the sheet from the days that session kept when its window
    // closed, and builds the year's index right after the first picture: the sheet is the same
    // as from a start that built the index first.
    void startFromTheDaysKeptAtClose()
    {
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
        QFile::remove(ShownYearFile(Env().DataDir));
        m_app.reset();
        QVERIFY(m_fix.Start()); // no days kept: the index comes first
        QVERIFY(!Main().MdlData->ShowsKeptDays());
        const QImage built = Main().SheetView->grab().toImage();
        Main().close();
        QVERIFY(QFile::exists(ShownYearFile(Env().DataDir)));
        m_app.reset();

        m_app = std::make_unique<TurnoluxApp>(Env());
        Main().show();
        QVERIFY(Main().MdlData->ShowsKeptDays()); // before its first picture
        QVERIFY(QTest::qWaitForWindowExposed(&Main()));
        QCOMPARE(Main().SheetView->grab().toImage(), built);
        QTRY_VERIFY(!Main().MdlData->ShowsKeptDays()); // the index follows the first picture
        QVERIFY(!Main().MdlData->DayKeys.isEmpty());
        QCOMPARE(Main().SheetView->grab().toImage(), built);
    }

    void yearRebuildsIndex()
    {
        TypeYear(u"2025"_s);
        QVERIFY(!Main().MdlData->DayKeys.isEmpty());
        QVERIFY(Main().MdlData->DayKeys.first().startsWith(u"2025"_s));
    }

    void upDownSteps()
    {
        Main().ebYear->setText(u"1000"_s);
        QCOMPARE(Main().ShiftSheet->Year, 1000);
        Main().udYear->Step(-1);
        QCOMPARE(Main().ebYear->text(), u"999"_s);
        QCOMPARE(Main().ShiftSheet->Year, 1000);

        Main().ebYear->setText(u"9999"_s);
        Main().udYear->Step(+1);
        QCOMPARE(Main().ebYear->text(), u"9999"_s);
        QCOMPARE(Main().ShiftSheet->Year, 9999);

        Main().ebYear->setText(u"0"_s);
        Main().udYear->Step(-1);
        QCOMPARE(Main().ebYear->text(), u"0"_s); // no wrap-around
        QVERIFY(m_prompts->Messages.isEmpty());
    }

    void arrowKeysStepTheYear()
    {
        QTest::keyClick(Main().ebYear, Qt::Key_Up);
        QCOMPARE(Main().ebYear->text(), u"2027"_s);
        QCOMPARE(Main().ShiftSheet->Year, 2027);
    }

    // The menu's shortcuts reach their commands while the year box has the focus, although a
    // line edit claims some of them (Ctrl+U deletes its line on Linux desktops); the year stays.
    // The keys with which one edits a text stay the year box's (editKeysStayWithTheYearBox).
    void menuShortcutsFromTheYearBox_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<bool>("fires"); // false: the command is disabled
        QTest::newRow("Ctrl+P") << u"iPrint"_s << QKeySequence(Qt::CTRL | Qt::Key_P) << true;
        QTest::newRow("Ctrl+U") << u"iOptions"_s << QKeySequence(Qt::CTRL | Qt::Key_U) << true;
        QTest::newRow("Ctrl+T") << u"iToday"_s << QKeySequence(Qt::CTRL | Qt::Key_T) << true;
        QTest::newRow("Ctrl+G") << u"iEvGrps"_s << QKeySequence(Qt::CTRL | Qt::Key_G) << true;
        QTest::newRow("Ctrl+M") << u"iSchicht"_s << QKeySequence(Qt::CTRL | Qt::Key_M) << true;
        QTest::newRow("Ctrl+R, disabled") << u"iCalc"_s << QKeySequence(Qt::CTRL | Qt::Key_R) << false;
        QTest::newRow("F1") << u"iHelpCont"_s << QKeySequence(Qt::Key_F1) << true;
    }
    void menuShortcutsFromTheYearBox()
    {
        QFETCH(QString, name);
        QFETCH(QKeySequence, keys);
        QFETCH(bool, fires);
        auto *action = Main().findChild<QAction *>(name);
        QVERIFY(action);
        // Only whether the shortcut reaches the command counts here, not the dialog it opens.
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        QSignalSpy triggered(action, &QAction::triggered);
        Main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
        Main().ebYear->setFocus();
        QTRY_VERIFY(Main().ebYear->hasFocus());

        QTest::keySequence(Main().ebYear, keys);
        QCOMPARE(triggered.count(), fires ? 1 : 0);
        QCOMPARE(Main().ebYear->text(), u"2026"_s);
        QVERIFY(!Main().ebYear->hasSelectedText());
        QCOMPARE(Main().ShiftSheet->Year, 2026);
        QCOMPARE(m_prompts->Messages, QStringList());
    }

    // Ctrl+A selects the year box's text, Ctrl+C copies it, Ctrl+Z takes back its typing, Home and
    // End move in it: a shortcut of the window takes no key that the focused text field uses.
    void editKeysStayWithTheYearBox_data()
    {
        QTest::addColumn<QString>("name"); // the command that must not run
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("selected"); // the year box's selection afterwards
        QTest::newRow("Ctrl+A selects all") << u"iEvents"_s << QKeySequence(Qt::CTRL | Qt::Key_A) << u"2026"_s;
        QTest::newRow("Ctrl+C copies") << u"iCopy"_s << QKeySequence(Qt::CTRL | Qt::Key_C) << u"26"_s;
        QTest::newRow("Ctrl+X cuts") << u"iCut"_s << QKeySequence(Qt::CTRL | Qt::Key_X) << QString();
        QTest::newRow("Ctrl+Z takes back") << u"iUndo"_s << QKeySequence(Qt::CTRL | Qt::Key_Z) << u"26"_s;
    }
    void editKeysStayWithTheYearBox()
    {
        QFETCH(QString, name);
        QFETCH(QKeySequence, keys);
        auto *action = Main().findChild<QAction *>(name);
        QVERIFY(action);
        action->setEnabled(true); // as when there is something to take back or to copy
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        QSignalSpy triggered(action, &QAction::triggered);
        Main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
        Main().ebYear->setFocus();
        QTRY_VERIFY(Main().ebYear->hasFocus());
        Main().ebYear->setSelection(2, 2); // "26" of "2026"
        QTest::keySequence(Main().ebYear, keys);
        QCOMPARE(triggered.count(), 0);
        QTEST(Main().ebYear->selectedText(), "selected");
        if (keys == QKeySequence(Qt::CTRL | Qt::Key_C))
            QCOMPARE(QGuiApplication::clipboard()->text(), u"26"_s);
        if (keys == QKeySequence(Qt::CTRL | Qt::Key_X)) {
            QCOMPARE(Main().ebYear->text(), u"20"_s);
            QTest::keySequence(Main().ebYear, QKeySequence(Qt::CTRL | Qt::Key_Z));
            QCOMPARE(Main().ebYear->text(), u"2026"_s);
        }
        QTest::keyClick(Main().ebYear, Qt::Key_Home);
        QCOMPARE(Main().ebYear->cursorPosition(), 0);
        QTest::keyClick(Main().ebYear, Qt::Key_End);
        QCOMPARE(Main().ebYear->cursorPosition(), Main().ebYear->text().size());
    }

    // A key held with Alt, Ctrl or Meta is a command, never text for the year box.
    void modifiedKeysAreNoText_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Alt+F") << int(Qt::Key_F) << int(Qt::AltModifier);
        QTest::newRow("Alt+Shift+F") << int(Qt::Key_F) << int(Qt::AltModifier | Qt::ShiftModifier);
        QTest::newRow("Alt+5") << int(Qt::Key_5) << int(Qt::AltModifier);
        QTest::newRow("Meta+F") << int(Qt::Key_F) << int(Qt::MetaModifier);
        QTest::newRow("Ctrl+Alt+7") << int(Qt::Key_7) << int(Qt::ControlModifier | Qt::AltModifier);
        QTest::newRow("Ctrl+5") << int(Qt::Key_5) << int(Qt::ControlModifier);
    }
    void modifiedKeysAreNoText()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
        Main().ebYear->setFocus();
        Main().ebYear->end(false);
        QTest::keyClick(Main().ebYear, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Main().ebYear->text(), u"2026"_s);
        QCOMPARE(m_prompts->Messages, QStringList());
        // Plain typing still works.
        QTest::keyClick(Main().ebYear, Qt::Key_Backspace);
        QTest::keyClick(Main().ebYear, Qt::Key_5);
        QCOMPARE(Main().ShiftSheet->Year, 2025);
    }

    // Edit > Undo puts a deleted event back, named in the menu; the sheet shows it again.
    void undoFromTheMainWindow()
    {
        TMdlData &data = *Main().MdlData;
        const int evNo = data.EventNamedLike(u"Neujahr"_s, 0);
        QVERIFY(evNo > 0);
        const std::optional<EventRow> before = data.EventByNo(evNo);
        data.DeleteEvent(evNo);
        Main().UndoSteps->EventChanged(StepText(m_app->FrmOptions->LanguageFile, u"undoEvent"_s, u"Neujahr"_s),
                                       before, std::nullopt);
        QVERIFY(Main().iUndo->isEnabled());
        QVERIFY(!Main().iRedo->isEnabled());
        Q_EMIT Main().mEdit->aboutToShow();
        QCOMPARE(WithoutAccelerator(Main().iUndo->text()), u"Undo: event \"Neujahr\""_s);
        Main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
        Main().SheetView->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(data.EventByNo(evNo).value_or(EventRow()).Ev_name, u"Neujahr"_s);
        QVERIFY(data.GetDayEntry(u"20260101"_s).endsWith(u"Neujahr"_s));
        QVERIFY(Main().iRedo->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(!data.EventByNo(evNo));
    }

    // Edit > Cut, Copy, Paste and Delete on the year box, by their keys to the focused box.
    void editCommandsActOnTheFocusedField()
    {
        Main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
        Main().ebYear->setFocus();
        QTest::keyClick(Main().ebYear, Qt::Key_End);
        QVERIFY(!Main().iCopy->isEnabled());
        QVERIFY(!Main().iClear->isEnabled()); // nothing after the cursor
        QTest::keyClick(Main().ebYear, Qt::Key_Home, Qt::ShiftModifier);
        QVERIFY(Main().iCopy->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"2026"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(Main().ebYear->text(), QString());
        QVERIFY(!Main().iCut->isEnabled());
        QGuiApplication::clipboard()->setText(u"2031"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Main().ebYear->text(), u"2031"_s);
        QCOMPARE(Main().ShiftSheet->Year, 2031);
        QTest::keyClick(Main().ebYear, Qt::Key_Home);
        Main().iClear->trigger(); // the menu item: the character after the cursor
        QCOMPARE(Main().ebYear->text(), u"031"_s);
        Main().SheetView->setFocus(); // no text field: nothing to do
        QVERIFY(!Main().iPaste->isEnabled());
        QVERIFY(!Main().iCut->isEnabled());
    }

    // Tab walks from the tool bar's first button through the year box and the half-year buttons
    // to the sheet. The two half-year buttons are one stop, as a pair of radio buttons is: Tab
    // reaches the pressed one, the arrow keys press the other.
    void tabReachesEveryControl()
    {
        Main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
        Main().ToolButton1->setFocus();
        QStringList reached{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 12 && QApplication::focusWidget() != Main().SheetView; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, (QStringList{u"ToolButton1"_s, u"ToolButton2"_s, u"ToolButton3"_s, u"ToolButton4"_s,
                                       u"ToolButton5"_s, u"ebYear"_s, u"ToolButton12"_s, u"ShiftSheet"_s}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), Main().ToolButton12);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), Main().ToolButton13);
        QCOMPARE(Main().ShiftSheet->FirstMonth, 7);
        QVERIFY(!Main().ToolButton12->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Main().SheetView);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), Main().ToolButton13); // the pressed one now
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(Main().ShiftSheet->FirstMonth, 1);
    }

    // Ctrl+PgDown / Ctrl+PgUp from any control step through the half-years, across the year.
    void halfYearKeys_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("keys"); // D: Ctrl+PgDown, U: Ctrl+PgUp
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("firstMonth");
        QTest::newRow("next, from the sheet") << u"ShiftSheet"_s << u"D"_s << 2026 << 7;
        QTest::newRow("next twice, into the next year") << u"ShiftSheet"_s << u"DD"_s << 2027 << 1;
        QTest::newRow("previous, into the previous year") << u"ebYear"_s << u"U"_s << 2025 << 7;
        QTest::newRow("there and back") << u"ToolButton3"_s << u"DDDUUU"_s << 2026 << 1;
    }
    void halfYearKeys()
    {
        QFETCH(QString, focus);
        QFETCH(QString, keys);
        QFETCH(int, year);
        QFETCH(int, firstMonth);
        Main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
        Main().findChild<QWidget *>(focus)->setFocus();
        for (const QChar key : keys)
            QTest::keyClick(QApplication::focusWidget(), key == u'D' ? Qt::Key_PageDown : Qt::Key_PageUp,
                            Qt::ControlModifier);
        QCOMPARE(Main().ShiftSheet->Year, year);
        QCOMPARE(Main().ShiftSheet->FirstMonth, firstMonth);
        QCOMPARE(Main().ebYear->text(), QString::number(year));
        QCOMPARE(Main().ToolButton12->isChecked(), firstMonth == 1);
        QCOMPARE(Main().ToolButton13->isChecked(), firstMonth == 7);
    }

    // The sheet's day cursor, moved by keys to the focused sheet; it starts on the half's first
    // day (today lies in the other half) and never leaves the half.
    void sheetCursorKeys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("day");
        QTest::newRow("start") << QString() << QDate(2026, 1, 1);
        QTest::newRow("Down") << u"Down"_s << QDate(2026, 1, 2);
        QTest::newRow("Up stays at the first day") << u"Up"_s << QDate(2026, 1, 1);
        QTest::newRow("Right: the next month") << u"Down Right"_s << QDate(2026, 2, 2);
        QTest::newRow("Down across the month's end") << u"Right Up Down"_s << QDate(2026, 2, 1);
        QTest::newRow("End") << u"End"_s << QDate(2026, 6, 30);
        QTest::newRow("Right stays in the last month") << u"End Right"_s << QDate(2026, 6, 30);
        QTest::newRow("Left: the month before") << u"End Left"_s << QDate(2026, 5, 30);
        QTest::newRow("Right clamps to the month's end") << u"Right Up Right"_s << QDate(2026, 2, 28);
        QTest::newRow("Home") << u"End Home"_s << QDate(2026, 1, 1);
        QTest::newRow("Ctrl+PgDown keeps the place") << u"Down Right Next"_s << QDate(2026, 8, 2);
    }
    void sheetCursorKeys()
    {
        QFETCH(QString, keys);
        QFETCH(QDate, day);
        Main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
        Main().SheetView->setFocus();
        const QHash<QString, Qt::Key> named{{u"Down"_s, Qt::Key_Down}, {u"Up"_s, Qt::Key_Up},
                                           {u"Left"_s, Qt::Key_Left}, {u"Right"_s, Qt::Key_Right},
                                           {u"Home"_s, Qt::Key_Home}, {u"End"_s, Qt::Key_End},
                                           {u"Next"_s, Qt::Key_PageDown}};
        for (const QString &key : keys.split(u' ', Qt::SkipEmptyParts))
            QTest::keyClick(QApplication::focusWidget(), named.value(key),
                            key == u"Next"_s ? Qt::ControlModifier : Qt::NoModifier);
        QCOMPARE(Main().SheetView->Cursor()->Day(), day);
        QVERIFY(Main().SheetView->hasFocus());
    }

    // Enter (either key), or the context-menu key and Return on the menu's first entry, shows the
    // day in detail; a screen reader finds the sheet named by what it shows and the cursor's day
    // as its focused item, reading its details.
    void sheetCursorTellsTheDay_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("context-menu key") << int(Qt::Key_Menu);
    }
    void sheetCursorTellsTheDay()
    {
        QFETCH(int, key);
        Main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
        Main().SheetView->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTimer poll; // the menu runs its own loop: Return goes in from the event loop
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&poll] {
            if (QWidget *menu = QApplication::activePopupWidget()) {
                poll.stop();
                QMetaObject::invokeMethod(menu, [menu] { QTest::keyClick(menu, Qt::Key_Return); }, Qt::QueuedConnection);
            }
        });
        poll.start();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains(u"2. Juli 2026"_s), qPrintable(QToolTip::text()));
        QToolTip::hideText();

        QAccessibleInterface *sheet = QAccessible::queryAccessibleInterface(Main().SheetView);
        QVERIFY(sheet);
        // English texts (a fresh settings file), month names of the system's (German) locale.
        QCOMPARE(sheet->text(QAccessible::Name), u"Shift calendar Juli–Dezember 2026"_s);
        QAccessibleInterface *day = sheet->focusChild();
        QVERIFY(day);
        QVERIFY(day->state().focused);
        QVERIFY2(day->text(QAccessible::Name).contains(u"2. Juli 2026"_s), qPrintable(day->text(QAccessible::Name)));
        QVERIFY(day->text(QAccessible::Name).contains(u"Crew 1: "_s));
        QCOMPARE(day->parent(), sheet);
        QCOMPARE(sheet->indexOfChild(day), 0);
        QVERIFY(day->rect().isValid());
    }

    // From the day cursor to a stored change by keys alone: the menu key (or Shift+F10) opens the
    // day's menu on its details, Down Down and Return pick crew 2, Return in the change dialog stores its defaults (no
    // shift, the first reason); Ctrl+Z takes the change back in one step, Ctrl+Y makes it again.
    void dayChangeByKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void dayChangeByKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TMdlData &data = *Main().MdlData;
        Main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
        Main().SheetView->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // 2 July 2026

        // The keys go in from the event loop, not from the timer's slot: the menu and the dialog
        // each run their own loop, in which this timer must keep firing.
        QStringList seen;
        bool menuDone = false;
        bool dialogDone = false;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()); menu && !menuDone) {
                menuDone = true;
                for (QAction *action : menu->actions())
                    seen << WithoutAccelerator(action->text());
                QMetaObject::invokeMethod(menu, [menu] {
                    QTest::keyClick(menu, Qt::Key_Down);
                    QTest::keyClick(menu, Qt::Key_Down);
                    QTest::keyClick(menu, Qt::Key_Return);
                }, Qt::QueuedConnection);
            } else if (QWidget *dialog = QApplication::activeModalWidget();
                       dialog && dialog->objectName() == u"FrmDayChange"_s && !dialogDone) {
                dialogDone = true;
                QMetaObject::invokeMethod(dialog, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
                                          Qt::QueuedConnection);
            }
        });
        poll.start();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(dialogDone);
        poll.stop();
        QCOMPARE(seen.value(0), u"Day details"_s);
        QCOMPARE(seen.value(2), u"Change day: crew 1"_s); // after a separator
        QCOMPARE(seen.value(3), u"Change day: crew 2"_s);

        const auto change = [&data] { return ChangeOf(data, u"20260702"_s, 2); };
        QTRY_VERIFY(change().has_value());
        QVERIFY(!change()->Sa_no.has_value());
        Q_EMIT Main().mEdit->aboutToShow();
        QCOMPARE(WithoutAccelerator(Main().iUndo->text()), u"Undo: day change of crew 2"_s);
        Main().activateWindow(); // as the window manager does when the dialog closes
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
        QVERIFY(Main().SheetView->hasFocus()); // back where the keys were before the dialog
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!change().has_value());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(change().has_value());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!change().has_value());
    }

    // Whatever presses a half-year button (a screen reader's "toggle" among them), the sheet
    // shows that half, and exactly one of the two is pressed.
    void halfYearButtonsAgreeWithTheSheet()
    {
        const auto toggle = [](QToolButton *button) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
            QVERIFY(face && face->actionInterface());
            face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        };
        toggle(Main().ToolButton13);
        QCOMPARE(Main().ShiftSheet->FirstMonth, 7);
        QVERIFY(!Main().ToolButton12->isChecked());
        toggle(Main().ToolButton13); // the pressed one stays pressed
        QVERIFY(Main().ToolButton13->isChecked());
        QCOMPARE(Main().ShiftSheet->FirstMonth, 7);
        toggle(Main().ToolButton12);
        QCOMPARE(Main().ShiftSheet->FirstMonth, 1);
        QVERIFY(!Main().ToolButton13->isChecked());
    }

    void halfYearSwitch()
    {
        QTest::mouseClick(Main().ToolButton13, Qt::LeftButton);
        QCOMPARE(Main().ShiftSheet->FirstMonth, 7);
        QVERIFY(Main().ToolButton13->isChecked());
        QVERIFY(!Main().ToolButton12->isChecked());
        // Pressing the shown half again only redraws.
        QTest::mouseClick(Main().ToolButton13, Qt::LeftButton);
        QCOMPARE(Main().ShiftSheet->FirstMonth, 7);
        QVERIFY(Main().ToolButton13->isChecked());

        QTest::mouseClick(Main().ToolButton12, Qt::LeftButton);
        QCOMPARE(Main().ShiftSheet->FirstMonth, 1);
        QVERIFY(Main().ToolButton12->isChecked());
        QVERIFY(!Main().ToolButton13->isChecked());
    }

    void damagedDatabaseEndsStartUpUntouched()
    {
        m_app.reset();
        QTemporaryDir dir;
        const QString file = dir.path() + u"/turnolux.db"_s;
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        const QByteArray bytes("this is no database, just some words in a file\n");
        damaged.write(bytes);
        damaged.close();
        AppEnv env = Env();
        env.DataDir = dir.path();
        try {
            TurnoluxApp app(env);
            QFAIL("start-up went on with a damaged database");
        } catch (const TlError &e) {
            QVERIFY2(e.message().contains(file), qPrintable(e.message()));
        }
        QVERIFY(damaged.open(QIODevice::ReadOnly));
        QCOMPARE(damaged.readAll(), bytes);
    }

    // A first start (no settings file yet) speaks the desktop's language: German for German,
    // English for any other; a later start keeps the language stored.
    void firstStartSpeaksTheDesktopLanguage_data()
    {
        QTest::addColumn<int>("desktop");
        QTest::addColumn<bool>("german");
        QTest::newRow("German desktop") << int(QLocale::German) << true;
        QTest::newRow("French desktop") << int(QLocale::French) << false;
        QTest::newRow("English desktop") << int(QLocale::English) << false;
    }

    void firstStartSpeaksTheDesktopLanguage()
    {
        QFETCH(int, desktop);
        QFETCH(bool, german);
        m_app.reset(); // one data module at a time
        QTemporaryDir dir;
        AppEnv env = Env();
        env.DataDir = dir.filePath(u"data"_s);
        env.SettingsFile = dir.filePath(u"Turnolux.reg"_s);
        env.DesktopLanguage = QLocale::Language(desktop);
        {
            TurnoluxApp app(env);
            QCOMPARE(app.FrmOptions->IsGerman(), german);
            QCOMPARE(WithoutAccelerator(app.FrmMain->iPrint->text()), german ? u"Drucken..."_s : u"Print..."_s);
        }
        env.DesktopLanguage = german ? QLocale::English : QLocale::German;
        TurnoluxApp again(env);
        QCOMPARE(again.FrmOptions->IsGerman(), german);
    }

    // The window opens again where it was closed, at its size or maximised, and the file dialogs
    // open in the folder of the last file chosen.
    void windowPlaceAndFolderAreKept()
    {
        m_app.reset(); // one data module at a time
        QTemporaryDir dir;
        AppEnv env = Env();
        env.DataDir = dir.filePath(u"data"_s);
        env.SettingsFile = dir.filePath(u"Turnolux.reg"_s);
        const QRect frame(40, 30, 820, 610);
        {
            TurnoluxApp app(env);
            app.FrmMain->ShowInPlace();
            QVERIFY(QTest::qWaitForWindowExposed(app.FrmMain.get()));
            app.FrmMain->setGeometry(frame);
            app.FrmMain->RememberFolder(dir.path());
            app.FrmMain->close();
        }
        {
            TurnoluxApp app(env);
            app.FrmMain->ShowInPlace();
            QVERIFY(QTest::qWaitForWindowExposed(app.FrmMain.get()));
            QCOMPARE(app.FrmMain->geometry(), frame);
            QVERIFY(!app.FrmMain->isMaximized());
            QCOMPARE(app.FrmMain->LastFolder, dir.path());
            // The backup dialog opens there.
            m_prompts->Folders.clear();
            app.FrmMain->findChild<QAction *>(u"iBackup"_s)->trigger();
            QCOMPARE(m_prompts->Folders, QStringList{dir.path()});
            app.FrmMain->showMaximized();
            QTRY_VERIFY(app.FrmMain->isMaximized());
            app.FrmMain->close();
        }
        TurnoluxApp app(env);
        app.FrmMain->ShowInPlace();
        QVERIFY(app.FrmMain->isMaximized());
        QCOMPARE(app.FrmMain->normalGeometry().size(), frame.size());
    }

    // The first claim on a data folder holds it; a later one asks the holder to come to the
    // front and gets nothing; another folder is free; a released folder can be claimed again.
    void oneClaimPerDataFolder()
    {
        QTemporaryDir dir;
        std::unique_ptr<TSingleWindow> first = TSingleWindow::Claim(dir.filePath(u"a"_s));
        QVERIFY(first);
        QSignalSpy raised(first.get(), &TSingleWindow::Raise);
        QVERIFY(!TSingleWindow::Claim(dir.filePath(u"a/../a"_s), 1000));
        QVERIFY(raised.wait(5000));
        QVERIFY(TSingleWindow::Claim(dir.filePath(u"b"_s)));
        first.reset();
        QVERIFY(TSingleWindow::Claim(dir.filePath(u"a"_s)));
    }

    // A lock left by a window that has ended, which cannot be cleared (on a full disk the helper
    // file QLockFile clears it under cannot be made; here another holds that file), is no window:
    // the start goes on instead of saying that a window is open.
    void lockOfAnEndedWindowIsNoWindow()
    {
        QTemporaryDir dir;
        const QString lock = dir.filePath(u"turnolux.lock"_s);
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A process number no process has (above the kernel's largest), on this machine.
        file.write("99999999\nturnolux\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        file.close();
        QLockFile helper(lock + u".rmlock"_s);
        QVERIFY(helper.tryLock(0));
        QElapsedTimer waited;
        waited.start();
        QVERIFY(TSingleWindow::Claim(dir.path(), 3000));
        QVERIFY2(waited.elapsed() < 2000, qPrintable(QString::number(waited.elapsed())));
    }

    // Changes a command-line command made while the window was open show when it is next
    // activated: the crews' count from the settings, an event from the database.
    void activationShowsChangesMadeOutside()
    {
        Main().activateWindow();
        QTRY_VERIFY(Main().isActiveWindow());
        QTest::qWait(20); // a file time later than the window's reading
        {
            RegStore key(Env().SettingsFile);
            QVERIFY(key.OpenKey(QString::fromUtf16(SettingsKeyPath), false));
            key.WriteString(u"ShiftCnt"_s, u"2"_s);
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"outside"_s);
            db.setDatabaseName(Env().DataDir + u"/turnolux.db"_s);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) "
                               "VALUES ('Von draussen', 2, 1, 3, '9', '3')"_s));
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(u"outside"_s);
        QEvent activation(QEvent::ActivationChange);
        QCoreApplication::sendEvent(&Main(), &activation);
        QCOMPARE(Main().ShiftSheet->ShiftCount, 2);
        QVERIFY(Main().MdlData->GetDayEntry(u"20260309"_s).endsWith(u"Von draussen"_s));
        QCOMPARE(m_app->FrmOptions->Settings.ShiftCnt, 2);
    }
};

TURNOLUX_TEST_MAIN(TestMainWindow)
} // namespace tst_mainwindow
#include "tst_mainwindow.moc"
