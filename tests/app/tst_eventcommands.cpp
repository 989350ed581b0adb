// The main window's events and groups commands: each opens its dialog modally from the menu or
// its tool button, and the sheet shows the dialog's changes once it has closed.
#include "TestMain.h"
#include "Data.h"
#include "EvGrps.h"
#include "Events.h"
#include "Main.h"
#include "MainWindowFixture.h"
#include "SheetView.h"
#include "Startup.h"
#include "TestEnv.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

// Its own namespace: the folder's test files are compiled together.
namespace tst_eventcommands {

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs body on the modal dialog of type Dialog as soon as it is shown, then closes it.
template <typename Dialog>
void WhenShown(std::function<void(Dialog &)> body, int triesLeft = 200)
{
    QTimer::singleShot(10, [body, triesLeft] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (triesLeft > 0)
                WhenShown<Dialog>(body, triesLeft - 1);
            return;
        }
        body(*dialog);
        dialog->close();
    });
}

} // namespace

class TestEventCommands : public QObject
{
    Q_OBJECT

    MainWindowFixture m_fix{QDate(2026, 12, 16)};
    std::unique_ptr<PromptRecorder> m_prompts;
    std::unique_ptr<TurnoluxApp> &m_app = m_fix.App;

    AppEnv Env() const { return m_fix.Env(); }
    TFrmMain &Main() { return m_fix.Main(); }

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

    void commandsSitOnTheirKeysAndButtons()
    {
        QCOMPARE(Main().iEvents->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
        QCOMPARE(Main().iEvGrps->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
        bool opened = false;
        WhenShown<TFrmEvents>([&](TFrmEvents &) { opened = true; });
        QTest::mouseClick(Main().ToolButton3, Qt::LeftButton);
        QVERIFY(opened);
        opened = false;
        WhenShown<TFrmEvGrps>([&](TFrmEvGrps &) { opened = true; });
        QTest::mouseClick(Main().ToolButton4, Qt::LeftButton);
        QVERIFY(opened);
        QVERIFY(m_prompts->Messages.isEmpty());
    }

    // A yearly event added in the dialog is in the year's index once the dialog has closed, and
    // in the day's tool tip, though the tip's year was computed before.
    void anEventAddedShowsOnTheSheetAtOnce()
    {
        QCOMPARE(m_app->MdlData->GetDayEntry(u"20261224"_s), QString());
        QVERIFY(!Main().SheetView->DayToolTip(QDate(2026, 12, 24)).contains(u"Heiligabend"_s));
        WhenShown<TFrmEvents>([](TFrmEvents &dialog) {
            dialog.iNewClick();
            QTest::keyClicks(dialog.dbeEvName, u"Heiligabend"_s);
            dialog.cal->setSelectedDate(QDate(2026, 12, 24));
            QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
        });
        Main().iEvents->trigger();
        QCOMPARE(m_app->MdlData->GetDayEntry(u"20261224"_s), u"2026122400003Heiligabend"_s);
        QVERIFY(Main().SheetView->DayToolTip(QDate(2026, 12, 24)).contains(u"Heiligabend"_s));
        QVERIFY(m_prompts->Messages.isEmpty());
    }

    // Closed with nothing changed, a dialog leaves the index as it was: nothing is built or put
    // in place anew, so the sheet keeps its picture.
    void closingUnchangedKeepsTheYearIndex()
    {
        const TMdlData &data = *m_app->MdlData;
        const QString *entries = data.DayEntries.constData();
        const quint64 builds = data.YearIndexBuilds;
        QVERIFY(!data.DayEntries.isEmpty());
        WhenShown<TFrmEvents>([](TFrmEvents &dialog) { QTest::keyClick(dialog.dbgEvents, Qt::Key_Down); });
        Main().iEvents->trigger();
        WhenShown<TFrmEvGrps>([](TFrmEvGrps &dialog) { QTest::keyClick(dialog.dbgEvGrps, Qt::Key_Down); });
        Main().iEvGrps->trigger();
        QCOMPARE(data.DayEntries.constData(), entries);
        QCOMPARE(data.YearIndexBuilds, builds);
        QVERIFY(m_prompts->Messages.isEmpty());
    }

    // An entry carries its group's work-free flag: a group made a working one in the groups
    // dialog reaches the index the sheet counts its working days from.
    void aGroupMadeWorkingReachesTheIndex()
    {
        const TMdlData &data = *m_app->MdlData;
        QCOMPARE(data.GetDayEntry(u"20261225"_s), u"2026122510001"_s + u"1. Weihnachtstag"_s);
        WhenShown<TFrmEvGrps>([](TFrmEvGrps &dialog) {
            dialog.iEditClick(); // group 1, the public holidays
            QVERIFY(dialog.dbcEvGrpFree->isChecked());
            QTest::mouseClick(dialog.dbcEvGrpFree, Qt::LeftButton, {}, QPoint(6, 9)); // on the box
            QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
        });
        Main().iEvGrps->trigger();
        QVERIFY(!data.IsGroupFree(1));
        QCOMPARE(data.GetDayEntry(u"20261225"_s), u"2026122500001"_s + u"1. Weihnachtstag"_s);
        QVERIFY(m_prompts->Messages.isEmpty());
    }

    // The day cells look the colour up while drawing: the sheet shows a new colour at once.
    void aGroupColourChangedShowsAtOnce()
    {
        const QImage before = Main().SheetView->grab().toImage();
        Prompt::setResponder([](const Prompt::Request &request) -> QVariant {
            return request.kind == Prompt::Kind::Color ? QVariant(QColor(0, 0, 255)) : QVariant(int(QMessageBox::Ok));
        });
        WhenShown<TFrmEvGrps>([](TFrmEvGrps &dialog) {
            dialog.iEditClick(); // group 1, the public holidays
            dialog.ebColorClick();
            QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
        });
        Main().iEvGrps->trigger();
        QCOMPARE(m_app->MdlData->GetGroupColor(1), 16711680);
        QVERIFY(Main().SheetView->grab().toImage() != before);
    }
};

TURNOLUX_TEST_MAIN(TestEventCommands)
} // namespace tst_eventcommands
#include "tst_eventcommands.moc"
