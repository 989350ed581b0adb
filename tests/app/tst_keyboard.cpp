// The program by keyboard alone: every menu title and item has a letter of its own in both
// languages, F10 and Alt open the menus, every command of every menu is reached by its letters,
// and every dialog gives the focus back to the main window, whose shortcuts work on at once.
#include "TestMain.h"
#include "Accelerators.h"
#include "AddHolidays.h"
#include "Main.h"
#include "MainWindowFixture.h"
#include "Options.h"
#include "Prompt.h"
#include "SheetView.h"
#include "ShiftCal.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Its own namespace: the folder's test files are compiled together.
namespace tst_keyboard {

using namespace Qt::Literals::StringLiterals;

// The letter an accelerator marks, folded; a null character when there is none.
QChar LetterOf(const QString &text)
{
    const int index = AcceleratorIndex(text);
    return index < 0 ? QChar() : text.at(index).toCaseFolded();
}

// A letter key as a keyboard sends it: the key code of the capital, the small letter as text.
void PressLetter(QWidget *widget, QChar letter, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(letter.toUpper().unicode()), QString(letter.toLower()), modifiers);
}

class TestKeyboard : public QObject
{
    Q_OBJECT

    MainWindowFixture m_fix{QDate(2026, 12, 16)};
    QTimer m_driver; // presses the keys of an open menu or dialog
    std::function<bool()> m_step;

    TFrmMain &Main() { return m_fix.Main(); }

    void Activate()
    {
        Main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
        Main().SheetView->setFocus();
        QTRY_VERIFY(Main().SheetView->hasFocus());
    }

    // Runs step at each tick while it returns false (what it waits for is not there yet).
    void WhenReady(std::function<bool()> step)
    {
        m_step = std::move(step);
        m_driver.start();
    }

    void SwitchTo(const QString &language)
    {
        Main().FrmOptions->SwitchLanguage(language);
        for (QAction *title : Main().mBar->actions())
            if (title->menu())
                Q_EMIT title->menu()->aboutToShow(); // as the menu opens: texts set then get theirs
    }

    // Opens the menu of the command by Alt and the menu's letter, then presses the command's letter.
    void ByLetters(QAction *command)
    {
        QMenu *menu = nullptr;
        for (QAction *title : Main().mBar->actions())
            if (title->menu() && title->menu()->actions().contains(command))
                menu = title->menu();
        QVERIFY(menu);
        QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : &Main();
        PressLetter(focused, LetterOf(menu->title()), Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), menu);
        PressLetter(menu, LetterOf(command->text()));
    }

private Q_SLOTS:
    void init()
    {
        m_driver.setInterval(20);
        connect(&m_driver, &QTimer::timeout, this, [this] {
            if (m_step && m_step())
                m_driver.stop();
        });
        // Messages are answered OK; the export and publish dialogs run for real.
        Prompt::setResponder([](const Prompt::Request &request) -> QVariant {
            if (request.kind == Prompt::Kind::Message)
                return int(QMessageBox::Ok);
            if (request.kind == Prompt::Kind::Dialog)
                return Prompt::runModal(*request.dialog);
            return {};
        });
        QVERIFY(m_fix.Start());
    }
    void cleanup()
    {
        m_driver.stop();
        m_driver.disconnect();
        m_fix.App.reset();
        Prompt::setResponder({});
    }

    void everyMenuTextHasALetterOfItsOwn_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << u"german"_s;
        QTest::newRow("English") << u"english"_s;
    }
    void everyMenuTextHasALetterOfItsOwn()
    {
        QFETCH(QString, language);
        SwitchTo(language);
        const auto check = [](const QList<QAction *> &siblings) {
            QSet<QChar> letters;
            for (const QAction *action : siblings) {
                if (action->isSeparator() || !action->isVisible())
                    continue;
                const QChar letter = LetterOf(action->text());
                QVERIFY2(!letter.isNull(), qPrintable(action->text()));
                QVERIFY2(!letters.contains(letter), qPrintable(action->text()));
                letters.insert(letter);
            }
        };
        check(Main().mBar->actions());
        for (QAction *title : Main().mBar->actions())
            check(title->menu()->actions());
        Main().FrmOptions->SwitchLanguage(u"english"_s); // the settings file outlives this test
    }

    // F10 opens the first menu, as on the desktops; Escape closes it.
    void f10OpensTheFirstMenu()
    {
        Activate();
        QTest::keyClick(Main().SheetView, Qt::Key_F10);
        QTRY_COMPARE(QApplication::activePopupWidget(), Main().mFile);
        QTest::keyClick(Main().mFile, Qt::Key_Escape);
        QTRY_VERIFY(!Main().mFile->isVisible());
    }

    // Alt alone, pressed and let go, takes the menu bar; Down then opens the first menu.
    void altAloneTakesTheMenuBar()
    {
        Activate();
        QTest::keyPress(Main().SheetView, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(Main().SheetView, Qt::Key_Alt, Qt::AltModifier);
        QTRY_VERIFY(Main().mBar->hasFocus());
        QTest::keyClick(Main().mBar, Qt::Key_Down);
        QTRY_COMPARE(QApplication::activePopupWidget(), Main().mFile);
        QTest::keyClick(Main().mFile, Qt::Key_Escape);
    }

    // Each enabled command of each menu, in both languages, by Alt+the menu's letter and the
    // command's letter. Only that the command is reached counts here, not what it does.
    void everyCommandByLetters_data() { everyMenuTextHasALetterOfItsOwn_data(); }
    void everyCommandByLetters()
    {
        QFETCH(QString, language);
        SwitchTo(language);
        Activate();
        int reached = 0;
        for (QAction *title : Main().mBar->actions()) {
            for (QAction *command : title->menu()->actions()) {
                Q_EMIT title->menu()->aboutToShow(); // the edit commands follow the focused field
                if (command->isSeparator() || !command->isEnabled())
                    continue;
                disconnect(command, &QAction::triggered, nullptr, nullptr);
                QSignalSpy triggered(command, &QAction::triggered);
                ByLetters(command);
                QVERIFY2(triggered.count() == 1, qPrintable(command->text()));
                QTRY_VERIFY(!QApplication::activePopupWidget());
                ++reached;
            }
        }
        QVERIFY(reached >= 18);
        Main().FrmOptions->SwitchLanguage(u"english"_s);
    }

    // Each dialog, opened and closed by keys, leaves the main window active with the focus where
    // it was, so that the window's next shortcut works at once (Ctrl+PgDown: the next half-year).
    void dialogsGiveTheFocusBack_data()
    {
        QTest::addColumn<QString>("command");   // the action's object name
        QTest::addColumn<QKeySequence>("keys"); // its shortcut; none: by the menu's letters
        QTest::addColumn<bool>("add");          // holidays: closed through the information box
        QTest::newRow("options") << u"iOptions"_s << QKeySequence(Qt::CTRL | Qt::Key_U) << false;
        QTest::newRow("events") << u"iEvents"_s << QKeySequence(Qt::CTRL | Qt::Key_A) << false;
        QTest::newRow("groups") << u"iEvGrps"_s << QKeySequence(Qt::CTRL | Qt::Key_G) << false;
        QTest::newRow("pattern") << u"iSchicht"_s << QKeySequence(Qt::CTRL | Qt::Key_M) << false;
        QTest::newRow("holidays, cancelled") << u"iHolidays"_s << QKeySequence() << false;
        QTest::newRow("holidays, added and told") << u"iHolidays"_s << QKeySequence() << true;
        QTest::newRow("statistics") << u"iStats"_s << QKeySequence() << false;
        QTest::newRow("export") << u"iExport"_s << QKeySequence() << false;
        QTest::newRow("publish") << u"iPublish"_s << QKeySequence() << false;
        QTest::newRow("about") << u"iAbout"_s << QKeySequence() << false;
        QTest::newRow("day change") << QString() << QKeySequence() << false;
    }
    void dialogsGiveTheFocusBack()
    {
        QFETCH(QString, command);
        QFETCH(QKeySequence, keys);
        QFETCH(bool, add);
        Activate();
        const int firstMonth = Main().ShiftSheet->FirstMonth;
        bool closed = false;
        bool chosen = false;
        WhenReady([&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                // The day's menu: its first crew's change, from a timer of its own (the dialog
                // it opens runs while the keys' call runs, and this timer must close it).
                if (!chosen)
                    QTimer::singleShot(0, menu, [menu] {
                        QTest::keyClick(menu, Qt::Key_Down);
                        QTest::keyClick(menu, Qt::Key_Return);
                    });
                chosen = true;
                return false;
            }
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->isVisible())
                return false;
            if (auto *holidays = qobject_cast<TFrmHolidays *>(dialog); holidays && add) {
                holidays->lbRegions->setFocus();
                QTest::keyClick(holidays->lbRegions, Qt::Key_Down);
                QTest::keyClick(holidays->lbRegions, Qt::Key_Return);
            } else {
                QTest::keyClick(dialog, Qt::Key_Escape);
            }
            closed = true;
            return true;
        });
        if (command.isEmpty())
            QTest::keyClick(Main().SheetView, Qt::Key_Menu);
        else if (!keys.isEmpty())
            QTest::keySequence(Main().SheetView, keys);
        else
            ByLetters(Main().findChild<QAction *>(command));
        QTRY_VERIFY(closed);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTRY_COMPARE(QApplication::activeWindow(), &Main());
        QCOMPARE(QApplication::focusWidget(), Main().SheetView);
        QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_PageDown));
        QCOMPARE(Main().ShiftSheet->FirstMonth, firstMonth == 1 ? 7 : 1);
    }
};

TURNOLUX_TEST_MAIN(TestKeyboard)
} // namespace tst_keyboard
#include "tst_keyboard.moc"
