// The options and shift pattern commands of the main window: each opens its dialog from the
// menu, the shortcut and the tool button, and the sheet shows what was changed at once.
#include "TestMain.h"
#include "DateField.h"
#include "Data.h"
#include "DatePick.h"
#include "Main.h"
#include "Options.h"
#include "Prompt.h"
#include "RegStore.h"
#include "SArt.h"
#include "Schicht.h"
#include "Settings.h"
#include "ShiftCal.h"
#include "Startup.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_settingscommands {

using namespace Qt::Literals::StringLiterals;

namespace {
template <typename T, typename Act>
void WhenShown(Act act)
{
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        QVERIFY2(dialog, "the expected dialog is not shown");
        act(*dialog);
    });
}
} // namespace

class TestSettingsCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TurnoluxApp> m_app;
    QStringList m_messages;

    AppEnv Env() const
    {
        AppEnv env;
        env.DataDir = m_dir->path() + u"/data"_s;
        env.SettingsFile = m_dir->path() + u"/config/Turnolux.reg"_s;
        env.ProgramDir = QCoreApplication::applicationDirPath();
        env.Locale = QLocale(QLocale::German, QLocale::Germany);
        env.Today = QDate(2026, 12, 16);
        return env;
    }
    TFrmMain &Main() { return *m_app->FrmMain; }

    // Runs the command the way named: its menu item, its shortcut or its tool button.
    void Run(const QString &how, QAction *item, QToolButton *button, Qt::Key key)
    {
        if (how == u"menu"_s)
            item->trigger();
        else if (how == u"shortcut"_s)
            QTest::keyClick(&Main(), key, Qt::ControlModifier);
        else
            QTest::mouseClick(button, Qt::LeftButton);
    }

    static void AddWays()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("menu item") << u"menu"_s;
        QTest::newRow("shortcut") << u"shortcut"_s;
        QTest::newRow("tool button") << u"button"_s;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_messages.clear();
        Prompt::setResponder([this](const Prompt::Request &request) -> QVariant {
            if (request.kind == Prompt::Kind::Color)
                return QColor(0, 128, 0);
            if (request.kind == Prompt::Kind::Message)
                m_messages << request.text;
            return int(QMessageBox::Ok);
        });
        m_app = std::make_unique<TurnoluxApp>(Env());
        Main().show();
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
    }
    void cleanup()
    {
        m_app.reset();
        Prompt::setResponder({});
    }

    // A colour, a start date and the count changed in the options dialog are on the sheet as
    // soon as it closes, and in the settings file.
    void optionsCommand_data() { AddWays(); }
    void optionsCommand()
    {
        QFETCH(QString, how);
        bool shown = false;
        WhenShown<TFrmOptions>([&](TFrmOptions &dialog) {
            shown = true;
            QTest::mouseClick(dialog.ebSC[0], Qt::LeftButton); // green
            WhenShown<TFrmDatePick>([](TFrmDatePick &picker) {
                picker.ebYear->selectAll();
                QTest::keyClicks(picker.ebYear, u"1998"_s);
                picker.cbMonth->setFocus();
                QTest::keyClick(picker.cbMonth, Qt::Key_Down);
                QTest::keyClick(picker.cbMonth, Qt::Key_Down); // March
                picker.SetCalDay(5);
                QTest::mouseClick(picker.btnOK, Qt::LeftButton);
            });
            QTest::mouseDClick(dialog.ebSS[0], Qt::LeftButton);
            dialog.cbShiftCnt->setFocus();
            QTest::keyClick(dialog.cbShiftCnt, Qt::Key_Down);
            QTest::keyClick(dialog.cbShiftCnt, Qt::Key_Down); // "6"
            dialog.close();
        });
        Run(how, Main().iOptions, Main().ToolButton2, Qt::Key_U);
        QVERIFY(shown);
        const TShiftCal &sheet = *Main().ShiftSheet;
        QCOMPARE(sheet.ShiftColors[0], 0x00008000);
        QCOMPARE(sheet.ShiftStarts[0], QDate(1998, 3, 5));
        QCOMPARE(sheet.ShiftStarts[1], QDate(1997, 1, 2));
        QCOMPARE(sheet.ShiftCount, 6);
        RegStore key(Env().SettingsFile);
        QVERIFY(key.OpenKey(QString::fromUtf16(SettingsKeyPath), false));
        QCOMPARE(key.ReadString(u"SS1"_s), u"19980305"_s);
        QCOMPARE(key.ReadString(u"ShiftCnt"_s), u"6"_s);
        QCOMPARE(m_messages, QStringList());
    }

    // A shift kind's code changed in the options dialog shows on the sheet at once; a deleted
    // kind leaves its pattern entries without a code.
    void shiftKindsFollowTheOptions()
    {
        WhenShown<TFrmOptions>([](TFrmOptions &dialog) {
            WhenShown<TFrmSArt>([](TFrmSArt &kind) {
                kind.dbeKz->selectAll();
                QTest::keyClicks(kind.dbeKz, u"E"_s);
                QTest::mouseClick(kind.btnSave, Qt::LeftButton);
            });
            dialog.iEdit->trigger(); // the first kind, "Früh"
            dialog.dbgSArt->setCurrentIndex(dialog.dbgSArt->model()->index(2, 1));
            dialog.iDelete->trigger(); // "Nacht"
            dialog.close();
        });
        Main().iOptionsClick();
        QCOMPARE(Main().ShiftCodes, (QStringList{u"E"_s, u"S"_s, u" "_s, u"-"_s}));
        QCOMPARE(*Main().ShiftSheet->ShiftCodes, Main().ShiftCodes);
    }

    // "Anfügen" and a chosen kind make the pattern one longer on the sheet.
    void patternCommand_data() { AddWays(); }
    void patternCommand()
    {
        QFETCH(QString, how);
        WhenShown<TFrmSchicht>([](TFrmSchicht &dialog) {
            QTest::mouseClick(dialog.sbAppend, Qt::LeftButton);
            auto *combo = dialog.dbgSchicht->findChild<QComboBox *>(u"dbgSchichtEditor"_s);
            QVERIFY(combo);
            QTest::keyClicks(combo, u"N"_s);
            QTest::mouseClick(dialog.NavButtons[TFrmSchicht::nbPost], Qt::LeftButton); // the close box would ask
            dialog.close();
        });
        Run(how, Main().iSchicht, Main().ToolButton5, Qt::Key_M);
        QCOMPARE(Main().ShiftCodes, (QStringList{u"F"_s, u"S"_s, u"N"_s, u"-"_s, u"N"_s}));
        QCOMPARE(Main().ShiftFree.size(), 5);
        QCOMPARE(m_messages, QStringList());
    }

    // The pattern dialog reads the language chosen in the options dialog when it is made.
    void patternDialogFollowsTheLanguage()
    {
        m_app->FrmOptions->SwitchLanguage(u"german"_s);
        QString title;
        WhenShown<TFrmSchicht>([&](TFrmSchicht &dialog) {
            title = dialog.windowTitle();
            dialog.close();
        });
        Main().iSchichtClick();
        QCOMPARE(title, u"Schichtmuster"_s);
    }
};

TURNOLUX_TEST_MAIN(TestSettingsCommands)
} // namespace tst_settingscommands
#include "tst_settingscommands.moc"
