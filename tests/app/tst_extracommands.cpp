// The main window's later commands: Today (Ctrl+T), the day tool tip, public holidays,
// statistics, and the shift pattern dialog's template that sets crews and start dates.
#include "TestMain.h"
#include "Accelerators.h"
#include "AddHolidays.h"
#include "HolidayEvents.h"
#include "Data.h"
#include "Main.h"
#include "MainWindowFixture.h"
#include "Options.h"
#include "Schicht.h"
#include "ShiftModel.h"
#include "SheetView.h"
#include "ShiftCal.h"
#include "Startup.h"
#include "Stats.h"
#include "Template.h"
#include "TestEnv.h"
#include "StoredYear.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

// Its own namespace: the folder's test files are compiled together.
namespace tst_extracommands {

using namespace Qt::Literals::StringLiterals;

// Drives the running main window through its later commands and checks what the sheet, the dialogs
// and the stored data hold afterwards. init() starts a new application for each test on a fixed
// day, 16 December 2026, and cleanup() destroys it. Where a command opens a modal dialog, the test
// queues a zero timer before it calls the command: the call returns only once the dialog is
// closed, so the queued lambda runs inside the dialog's event loop, finds it with
// activeModalWidget() and has to close it.
class TestExtraCommands : public QObject
{
    Q_OBJECT

    MainWindowFixture m_fix{QDate(2026, 12, 16)};
    // Texts in the order shown. Tests compare the whole list, so an unexpected extra box fails
    // them too.
    QStringList m_messages;
    // A reference to the fixture's own pointer, so resetting it destroys the fixture's
    // application. It is bound from m_fix and must stay declared after it.
    std::unique_ptr<TurnoluxApp> &m_app = m_fix.App;

    AppEnv Env() const { return m_fix.Env(); }
    TFrmMain &Main() { return m_fix.Main(); }

    // The sheet point in the middle of a day's cell, by the layout last drawn.
    QPoint CellOf(const QDate &date)
    {
        // The column counts from the first month shown and the 1st lies two rows below GridTop.
        // With FirstMonth 7, 25 December is column 5, row 26. The year is not looked at, so the
        // date must belong to the half-year on the sheet.
        const TShiftCal &sheet = *Main().ShiftSheet;
        return {sheet.GridLeft + (date.month() - sheet.FirstMonth) * sheet.MonthWidth + 20,
                sheet.GridTop + (date.day() + 1) * sheet.RowHeight + sheet.RowHeight / 2};
    }

private Q_SLOTS:
    // The responder is set before Start(), so a question asked while the application starts is
    // answered as well.
    void init()
    {
        // Every question is answered Yes; what a message box says is kept.
        Prompt::setResponder([this](const Prompt::Request &request) -> QVariant {
            if (request.kind == Prompt::Kind::Message) {
                m_messages << request.text;
                // A box that offers no Yes is a plain notice and gets Ok.
                return int(request.buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok);
            }
            // Any other kind of prompt gets an invalid QVariant, that is, no answer.
            return {};
        });
        QVERIFY(m_fix.Start());
        // Drops what was said during the start, so a test sees just its own messages.
        m_messages.clear();
    }
    // The application goes first, while the responder can still answer it; the responder captures
    // this object and is then taken out.
    void cleanup()
    {
        m_app.reset();
        Prompt::setResponder({});
    }

    void menuItems()
    {
        QCOMPARE(WithoutAccelerator(Main().iHolidays->text()), u"Public holidays..."_s);
        QCOMPARE(WithoutAccelerator(Main().iStats->text()), u"Statistics..."_s);
        QCOMPARE(WithoutAccelerator(Main().iToday->text()), u"Today"_s);
        QCOMPARE(Main().iToday->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
        QVERIFY(Main().mExtras->actions().contains(Main().iHolidays));
        // The actions that already exist must change their texts at once, without a restart.
        m_app->FrmOptions->SwitchLanguage(u"german"_s);
        QCOMPARE(WithoutAccelerator(Main().iHolidays->text()), u"Feiertage..."_s);
        QCOMPARE(WithoutAccelerator(Main().iStats->text()), u"Statistik..."_s);
        QCOMPARE(WithoutAccelerator(Main().iToday->text()), u"Heute"_s);
        m_app->FrmOptions->SwitchLanguage(u"english"_s); // the settings file outlives this test
    }

    void todayShowsTodaysHalf()
    {
        // Moves away to 2020 first, so that the return to 2026 can only come from Today.
        Main().ebYear->setText(u"2020"_s);
        Main().ToolButton12Click();
        QCOMPARE(Main().ShiftSheet->Year, 2020);
        // The key is sent to the year box because the shortcut has to work while that field has
        // the focus.
        Main().ebYear->setFocus();
        QTest::keyClick(Main().ebYear, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(Main().ebYear->text(), u"2026"_s);
        QCOMPARE(Main().ShiftSheet->Year, 2026);
        // December lies in the second half-year, which starts with month 7.
        QCOMPARE(Main().ShiftSheet->FirstMonth, 7);
        QVERIFY(Main().ToolButton13->isChecked());
        QCOMPARE(Main().ShiftSheet->Today, QDate(2026, 12, 16));
    }

    void toolTipOfADay()
    {
        // Brings up July to December 2026, the half that CellOf() needs for a date in December.
        Main().iTodayClick();
        // repaint() draws at once, unlike update(), so CellOf() reads the layout of the half now
        // shown.
        Main().SheetView->repaint();
        const QString tip = Main().SheetView->ToolTipAt(CellOf(QDate(2026, 12, 25)));
        // The shipped settings: four crews from 1 .. 4 January 1997 on F, S, N, -.
        const QStringList lines = tip.split(u'\n');
        // value() gives an empty string for a missing line, so a tip that is too short fails the
        // comparison instead of stopping the program.
        QCOMPARE(lines.value(0), u"Freitag, 25. Dezember 2026"_s);
        QCOMPARE(lines.value(1), u"1. Weihnachtstag"_s);
        // The date, the holiday and one line for each of the four crews.
        QCOMPARE(lines.size(), 6);
        QVERIFY(lines.value(2).startsWith(u"Crew 1: "_s));
        QStringList kinds;
        for (int i = 2; i < 6; ++i)
            kinds << lines.value(i).section(u": "_s, 1);
        // Four crews, each starting a day later on a cycle of four days, hold four different
        // shifts on every day. Sorting checks just that, not which crew has which shift.
        kinds.sort();
        QCOMPARE(kinds, (QStringList{u"Frei"_s, u"Früh"_s, u"Nacht"_s, u"Spät"_s}));
        // A point in the corner, outside the days, has no tip.
        QCOMPARE(Main().SheetView->ToolTipAt(QPoint(2, 2)), QString());
    }

    void holidaysAddedAndCounted()
    {
        QTimer::singleShot(0, this, [this] {
            auto *dialog = qobject_cast<TFrmHolidays *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), u"Public holidays"_s);
            // The code in brackets ends the text in either language, so the search does not depend
            // on the region's translated name.
            const auto found = dialog->lbRegions->findItems(u"(DE-BY)"_s, Qt::MatchEndsWith);
            QCOMPARE(found.size(), 1);
            dialog->lbRegions->setCurrentItem(found.first());
            QTest::mouseClick(dialog->btnAdd, Qt::LeftButton);
        });
        Main().iHolidaysClick();
        // 4 and 9 make the thirteen holidays of Bavaria with Assumption Day; 15 August below is
        // one of those added.
        QCOMPARE(m_messages, QStringList{u"4 holidays added, 9 already present."_s});
        QCOMPARE(m_app->MdlData->GetDayEntry(u"20260106"_s), u"2026010610001Heilige Drei Könige"_s);
        QCOMPARE(m_app->MdlData->GetDayEntry(u"20260815"_s), u"2026081510001Mariä Himmelfahrt"_s);
    }

    // The regions by their names in the active language; the desktop's region chosen where its
    // locale names one, else none, so Enter adds nothing; Assumption Day offered for Bavaria.
    void holidayRegionsByNameAndLocale()
    {
        // The fourth argument picks the language of the names: true gives Bayern here, false gives
        // Austria below. The locale picks the region, and Germany alone names none of its states.
        TFrmHolidays german(&Main(), *m_app->MdlData, QString(), true, QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(german.lbRegions->item(0)->text(), u"Baden-Württemberg  (DE-BW)"_s);
        QCOMPARE(german.lbRegions->item(1)->text(), u"Bayern  (DE-BY)"_s);
        QCOMPARE(german.lbRegions->currentItem(), nullptr);
        QVERIFY(!german.btnAdd->isEnabled());
        // Shown without its own event loop, so the keys can be sent from here without a timer.
        german.show();
        QTest::keyClick(german.lbRegions, Qt::Key_Return);
        QCOMPARE(m_messages, QStringList()); // nothing added
        german.lbRegions->setFocus();
        QTest::keyClick(german.lbRegions, Qt::Key_Down);
        // With no current row the first Down goes to row 0 and the second to row 1, Bavaria.
        QTest::keyClick(german.lbRegions, Qt::Key_Down);
        QCOMPARE(german.lbRegions->currentItem()->data(Qt::UserRole).toString(), u"DE-BY"_s);
        QVERIFY(german.btnAdd->isEnabled());
        QVERIFY(german.cbAssumption->isEnabled());
        QVERIFY(german.cbAssumption->isChecked());
        QVERIFY(!german.cbReplace->isChecked());
        // The next region does not offer Assumption Day, so the box must follow the selection.
        QTest::keyClick(german.lbRegions, Qt::Key_Down);
        QVERIFY(!german.cbAssumption->isEnabled());

        TFrmHolidays austrian(&Main(), *m_app->MdlData, QString(), false, QLocale(QLocale::German, QLocale::Austria));
        // The first row differs between the languages, so a region is identified by the code in
        // its UserRole data, not by its row.
        QCOMPARE(austrian.lbRegions->currentItem()->data(Qt::UserRole).toString(), u"AT"_s);
        QCOMPARE(austrian.lbRegions->item(0)->text(), u"Austria  (AT)"_s);
    }

    void statisticsOfTheShownYear()
    {
        // The lambda fills these while iStatsClick() waits. The starting values fail the checks
        // below if it never runs: even the two widths would compare 0 with -100.
        int rows = -1;
        QString firstTitle;
        QStringList titles;
        bool fits = false;
        int tableWidth = 0;
        int resizedTableWidth = 0;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<TFrmStats *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            rows = dialog->sgStats->rowCount();
            // Titles break into lines to keep the columns narrow.
            firstTitle = dialog->sgStats->horizontalHeaderItem(0)->text().replace(u'\n', u' ');
            dialog->cbCrew->setCurrentIndex(0); // crew 1; its months are the rows
            const QString february = dialog->sgStats->item(1, 0)->text();
            // Every column in view without scrolling unless the screen is too narrow for them,
            // titled by what it counts; the table grows with the window.
            const int columns = dialog->sgStats->columnCount();
            // Counted from the right-hand end, so columns added on the left do not matter.
            titles << dialog->sgStats->horizontalHeaderItem(columns - 4)->text().replace(u'\n', u' ')
                   << dialog->sgStats->horizontalHeaderItem(columns - 2)->text().replace(u'\n', u' ');
            // A horizontal scroll bar is accepted only when the dialog already takes nine tenths
            // of the screen, less one pixel for rounding: on 1920 pixels that is 1728, so from
            // 1727.
            const int widest = dialog->screen()->availableGeometry().width() * 9 / 10;
            fits = !dialog->sgStats->horizontalScrollBar()->isVisible() || dialog->width() >= widest - 1;
            fits = fits && !dialog->sgStats->verticalScrollBar()->isVisible();
            tableWidth = dialog->sgStats->width();
            dialog->resize(dialog->width() - 100, dialog->height());
            // Lets the layout handle the resize before the table is measured again.
            QTest::qWait(50);
            resizedTableWidth = dialog->sgStats->width();
            QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
            // Comes after the click on Close because a failed QCOMPARE leaves the lambda, and the
            // dialog would stay open. February 2026 is seven whole cycles of four days, so 28 - 7
            // = 21 wherever the cycle stands.
            QCOMPARE(february, u"21"_s); // 28 days, one off in four
        });
        Main().iStatsClick();
        QCOMPARE(rows, 13); // the months and the year
        QCOMPARE(firstTitle, u"Working days"_s);
        QCOMPARE(titles, (QStringList{u"Saturdays worked"_s, u"Work-free days worked"_s}));
        QVERIFY(fits);
        QCOMPARE(resizedTableWidth, tableWidth - 100);
    }

    // Pitman with four crews from 1 January 2027: every day one day and one night crew.
    void templateSetsPatternAndCrews()
    {
        QTimer::singleShot(0, this, [this] {
            auto *schicht = qobject_cast<TFrmSchicht *>(QApplication::activeModalWidget());
            QVERIFY(schicht);
            // Queued before trigger(), which in turn waits for the chooser: this second timer runs
            // inside the inner dialog, and the outer lambda goes on when that one is closed.
            QTimer::singleShot(0, this, [] {
                auto *chooser = qobject_cast<TFrmTemplate *>(QApplication::activeModalWidget());
                QVERIFY(chooser);
                QCOMPARE(chooser->Start, QDate(2026, 12, 16)); // today is offered
                chooser->cbTemplate->setCurrentIndex(2);
                QCOMPARE(chooser->Chosen().Id, u"pitman"_s);
                chooser->Start = QDate(2027, 1, 1);
                QVERIFY(chooser->cbCrews->isChecked());
                QTest::mouseClick(chooser->btnOK, Qt::LeftButton);
            });
            // The same key as Today in the main window; here it belongs to the dialog.
            QCOMPARE(schicht->iTemplate->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
            QVERIFY(schicht->pmSchicht->actions().contains(schicht->iTemplate));
            schicht->iTemplate->trigger();
            // One row for each day of the pattern.
            QCOMPARE(schicht->Grid->rowCount(), 28);
            schicht->close();
        });
        Main().iSchichtClick();
        QCOMPARE(m_messages.size(), 1); // the question before the pattern is replaced

        const SettingsData &settings = m_app->FrmOptions->Settings;
        QCOMPARE(settings.ShiftCnt, 4);
        QCOMPARE(settings.SS[0], u"20270101"_s);
        // The crews start a week apart, a quarter of the 28 days: 1, 8, 15 and 22 January.
        QCOMPARE(settings.SS[3], u"20270122"_s);
        QCOMPARE(Main().ShiftSheet->ShiftStarts[1], QDate(2027, 1, 8));
        // The second fortnight repeats the first with N for T. The seven T days fall on seven
        // different weekdays of the pattern, so crews a week apart share them out, one each day.
        QCOMPARE(Main().ShiftCodes.join(QString()), u"TT---TT--TTT--NN---NN--NNN--"_s);

        // Calculates the whole year from the stored settings and the window's pattern. On 1
        // January the crews stand at days 0, 21, 14 and 7 of the pattern, which gives T, -, N, -;
        // crews whose start is still to come are counted backwards.
        const YearDays days = ComputeYear(*m_app->MdlData, settings, ShiftPattern{Main().ShiftCodes, Main().ShiftFree}, 2027);
        for (const YearDay &day : days.Days) {
            QString codes;
            for (const CrewDay &crew : day.Crews)
                codes += crew.Code;
            QVERIFY2(codes.count(u'T') == 1 && codes.count(u'N') == 1, qPrintable(day.DateKey + u' ' + codes));
        }
    }
};

TURNOLUX_TEST_MAIN(TestExtraCommands)
} // namespace tst_extracommands
#include "tst_extracommands.moc"
