// The events dialog driven as a user drives it: by object name, with keys and clicks, checking
// the rows it stores, what loading them back shows and the dates they give.

#include "TestMain.h"
#include "Accelerators.h"
#include "ColumnsProxy.h"
#include "Data.h"
#include "EventDates.h"
#include "Events.h"
#include "StepArrows.h"
#include "UndoSteps.h"
#include "TestEnv.h"

#include <QApplication>
#include <QAction>
#include <QCalendarWidget>
#include <QCollator>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlTableModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <algorithm>

// Its own namespace: the folder's test files are compiled together.
namespace tst_events {

using namespace Qt::Literals::StringLiterals;

namespace {

// The dialog is given this as the current date, so results do not move with the clock. A new event
// starts on it, an unreadable date falls back to it, and a yearly date is shown in its year: 24
// December appears as 2025-12-24.
const QDate Today(2025, 3, 10);
// Passed to both the data module and the dialog. Even the English dialog gets it, so day and month
// names are German there too.
const QLocale German(QLocale::German, QLocale::Germany);

QString LanguageFile(const QString &name)
{
    // The .spr language files are looked up beside the test program, so they have to be there
    // before the tests run.
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

// Moves a drop-down to a row with the arrow keys, as a user choosing from it does.
void ChooseRow(QComboBox *combo, int row)
{
    // The row has to exist in the list: the loops below press arrow keys until the index matches,
    // one row per press. The dialog therefore also reacts to every row passed on the way, as it
    // does for a user.
    combo->setFocus();
    // A list can stand without a choice (index -1), for instance after a damaged weekday code was
    // loaded. One Down takes it to its first row.
    if (combo->currentIndex() < 0)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() < row)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > row)
        QTest::keyClick(combo, Qt::Key_Up);
    // QCOMPARE returns without a value when it fails, so it fits here because the function is
    // void. It leaves this helper, not the test that called it.
    QCOMPARE(combo->currentIndex(), row);
}

// The row of a lookup drop-down that holds a key.
int RowOfKey(QComboBox *combo, const QString &keyField, int key)
{
    // Works for lists whose model is a TColumnsProxy, which can read a field by its name. The
    // tests can thus name a kind by its stored key and do not depend on the order or the language
    // of the rows.
    const auto *model = dynamic_cast<const TColumnsProxy *>(combo->model());
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->FieldValue(row, keyField).toInt() == key)
            return row;
    }
    // The key is not in the list. ChooseRow cannot reach -1 with arrow keys, so callers must ask
    // for keys the list holds.
    return -1;
}

// Types text key by key; letters beyond ASCII arrive as key events carrying their text.
void Type(QWidget *widget, const QString &text)
{
    // Goes through UTF-16 units: in "äRGERTAG" the ä (U+00E4) is sent as an unknown key carrying
    // the text "ä", and the R after it as an ordinary key click. A character beyond U+FFFF would
    // arrive as two events.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QDate DateOf(const QString &key)
{
    // Needs exactly eight digits that form a real date. Anything else gives an invalid QDate.
    return QDate::fromString(key, u"yyyyMMdd"_s);
}

} // namespace

// Each test opens the real dialog on a fresh database in a temporary folder. The helpers do what a
// user would: start an edit with a shortcut, choose the kind of event, fill the timing panel that
// this brings up. The tests then read the database directly, not through the dialog, so a wrong
// list cannot hide a wrong row. The order matters: the dialog must be shown and active before keys
// are sent, and the kind chosen before the timing is entered, since the visible panel decides how
// the input is read.
class TestEvents : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after the folder it works in, so that it is also destroyed before the folder is
    // removed.
    std::unique_ptr<TMdlData> m_data;
    // Collects the texts of the prompts in Messages. Tests that need particular answers set a
    // responder of their own instead.
    std::unique_ptr<PromptRecorder> m_prompts;

    // The caller owns the dialog and must let it go before cleanup() destroys the data it refers
    // to. A local variable in the test does this.
    std::unique_ptr<TFrmEvents> Open(bool german = true)
    {
        auto dialog = std::make_unique<TFrmEvents>(nullptr, *m_data,
                                                   LanguageFile(german ? u"german.spr"_s : u"english.spr"_s),
                                                   german, German, Today);
        dialog->show();
        QApplication::setActiveWindow(dialog.get()); // the list's shortcuts act in the active window
        // A window that does not become active gives only a warning here. The tests that need
        // focus or shortcuts then fail at their own checks, with this line in the log to explain
        // it.
        if (!QTest::qWaitForWindowActive(dialog.get()))
            qWarning("the dialog did not become active");
        return dialog;
    }

    int EventCount() const
    {
        // Counts the stored rows with a query of its own. An event being added already has a row
        // in the list, so the model's row count would not show whether it was saved.
        QSqlQuery query(m_data->Database());
        query.exec(u"SELECT count(*) FROM Events"_s);
        query.next();
        return query.value(0).toInt();
    }

    EventRow Stored(const QString &name) const
    {
        // EventNamedLike gives 0 for a name that is not stored, and the result is then an empty
        // EventRow. A comparison with expected values fails in that case instead of the test
        // crashing.
        const int evNo = m_data->EventNamedLike(name, 0);
        return m_data->EventByNo(evNo).value_or(EventRow());
    }

    int Add(const QString &name, int art, int kind, const QString &from, const QString &to = {})
    {
        // Stores a row past the dialog and its checks, which is how the tests get damaged timing
        // texts into the database. Returns the number of the new event.
        EventRow row;
        row.Ev_name = name;
        row.Ea_no = art;
        row.Et_no = kind;
        row.Eg_no = 3;
        row.Ev_from = from;
        row.Ev_to = to;
        return m_data->InsertEvent(row);
    }

    // Selects the event in the list and presses Ctrl+E there.
    void StartChange(TFrmEvents &dialog, const QString &name)
    {
        const int evNo = m_data->EventNamedLike(name, 0);
        // Selects row after row until the selected event has the wanted number, because the row
        // depends on the sorting. The condition is tested before each selection, so a match in the
        // last row is confirmed by the comparison after the loop.
        for (int row = 0; row < dialog.dbgEvents->model()->rowCount() && dialog.SelectedEventNo() != evNo; ++row)
            dialog.dbgEvents->selectRow(row);
        QCOMPARE(dialog.SelectedEventNo(), evNo);
        // The shortcut belongs to the list, which is disabled during an edit. The dialog therefore
        // has to be browsing when this is called.
        dialog.dbgEvents->setFocus();
        QTest::keyClick(dialog.dbgEvents, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(dialog.State(), TFrmEvents::EditState::Changing);
    }

    void StartNew(TFrmEvents &dialog, const QString &name)
    {
        dialog.dbgEvents->setFocus();
        QTest::keyClick(dialog.dbgEvents, Qt::Key_N, Qt::ControlModifier);
        // The state is checked before typing: without an edit in progress the name would go
        // nowhere, and a later check would fail with a misleading message. An empty name is
        // allowed and types nothing.
        QCOMPARE(dialog.State(), TFrmEvents::EditState::Adding);
        Type(dialog.dbeEvName, name);
    }

    void ChooseArtAndKind(TFrmEvents &dialog, int art, int kind)
    {
        // The kind of event comes first because it decides whether the recurrence list is shown at
        // all.
        ChooseRow(dialog.dblcEvArt, RowOfKey(dialog.dblcEvArt, u"Ea_no"_s, art));
        // A period (2) has no recurrence and its list is hidden, so the second key is ignored.
        // Callers pass 0 or 2 there without effect.
        if (art != 2)
            ChooseRow(dialog.dblcEvType, RowOfKey(dialog.dblcEvType, u"Et_no"_s, kind));
    }

    // Enters the timing as its panel takes it. input: "yyyymmdd" or "yyyymmdd-yyyymmdd" for the
    // date panel, "vor n" / "nach n" / "n" for the day count, "week,weekday,month" positions.
    void EnterTiming(TFrmEvents &dialog, const QString &input)
    {
        // The visible panel decides how the input is read, so the kind must have been chosen
        // already. The same text would mean something else in another panel.
        if (dialog.gbDates->isVisible()) {
            const QStringList dates = input.split(u'-');
            dialog.cal->setSelectedDate(DateOf(dates.at(0)));
            // Only a period has a second date. A single date leaves the second calendar as it is.
            if (dates.size() > 1)
                dialog.calTo->setSelectedDate(DateOf(dates.at(1)));
        } else if (dialog.gbDays->isVisible()) {
            QString count = input;
            // The word before the number is compared with the button's own text, so this notation
            // works in the German dialog. For "nach 39" the button "nach" matches, is clicked, and
            // the text from position 5 on, "39", remains. Input without such a word, such as "28",
            // is typed whole.
            for (QRadioButton *choice : {dialog.rbVor, dialog.rbNach}) {
                const QString shown = WithoutAccelerator(choice->text());
                if (input.startsWith(shown + u' ')) {
                    QTest::mouseClick(choice, Qt::LeftButton);
                    count = input.mid(shown.size() + 1);
                }
            }
            // The field already holds a number, "0" for a new event. Selecting it lets the typed
            // text replace it and not add to it.
            dialog.meDays->selectAll();
            Type(dialog.meDays, count);
        } else {
            // Positions are rows counted from 0: "4,6,2" is the fifth week entry (last), the
            // seventh weekday (Sunday) and the third month (March).
            QVERIFY(dialog.gbWoMo->isVisible());
            const QStringList positions = input.split(u',');
            ChooseRow(dialog.cbWoche, positions.at(0).toInt());
            ChooseRow(dialog.cbTag, positions.at(1).toInt());
            ChooseRow(dialog.cbMonat, positions.at(2).toInt());
        }
    }

    // What the shown panel holds, in the same notation.
    QString ShownTiming(const TFrmEvents &dialog) const
    {
        // Writes the timing as EnterTiming reads it, so a test can compare what is shown after
        // loading with what it typed.
        if (dialog.gbDates->isVisible()) {
            QString shown = dialog.cal->selectedDate().toString(u"yyyyMMdd"_s);
            if (dialog.calTo->isVisible())
                shown += u'-' + dialog.calTo->selectedDate().toString(u"yyyyMMdd"_s);
            return shown;
        }
        if (dialog.gbDays->isVisible()) {
            // Without the before/after buttons the count stands alone, as for the days before the
            // 4th Advent.
            if (!dialog.rbVor->isVisible())
                return dialog.meDays->text();
            return (dialog.rbVor->isChecked() ? u"vor "_s : u"nach "_s) + dialog.meDays->text();
        }
        // A list without a choice appears as -1, which is how the tests recognise the unreadable
        // parts of a weekday code.
        if (dialog.gbWoMo->isVisible())
            return u"%1,%2,%3"_s.arg(dialog.cbWoche->currentIndex())
                .arg(dialog.cbTag->currentIndex())
                .arg(dialog.cbMonat->currentIndex());
        // A recurrence kind the dialog does not know shows none of the three panels.
        return u"no panel"_s;
    }

private Q_SLOTS:
    // QtTest runs this before each test and before each row of a _data table, so no row sees
    // events left by another.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_data = std::make_unique<TMdlData>(m_dir->path(), German);
        m_prompts = std::make_unique<PromptRecorder>();
    }

    void cleanup()
    {
        // The reverse of init(): the database is let go before its folder is deleted, because some
        // systems refuse to remove a file that is still open.
        m_prompts.reset();
        m_data.reset();
        m_dir.reset();
    }

    // One row per recurrence kind: entered, stored, shown again, and the date it gives (for a
    // period: that the year's period query returns it).
    void recurrenceKinds_data()
    {
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("date");

        // A one-off date is stored whole in Ev_from, with Ev_to empty. It has a date only in its
        // own year, so the year asked for must be 2024.
        QTest::newRow("one-off date 15 March 2024") << 1 << 1 << u"20240315"_s << u"20240315"_s << QString() << 2024 << u"20240315"_s;
        // Yearly dates store the day in Ev_from and the month in Ev_to, without the year. Loaded
        // again, they appear in the year of Today, which is why the input of these rows lies in
        // 2025 while the result is asked for another year.
        QTest::newRow("yearly on 24 December") << 1 << 2 << u"20251224"_s << u"24"_s << u"12"_s << 2026 << u"20261224"_s;
        QTest::newRow("yearly on 1 May, no leading zeros") << 1 << 2 << u"20250501"_s << u"1"_s << u"5"_s << 2024 << u"20240501"_s;
        // Days before Easter are stored as a negative number, days after as a positive one. Easter
        // 2024 is 31 March: two days before is 29 March, 39 days after is 9 May.
        QTest::newRow("2 days before Easter") << 1 << 3 << u"vor 2"_s << u"-2"_s << QString() << 2024 << u"20240329"_s;
        QTest::newRow("39 days after Easter") << 1 << 3 << u"nach 39"_s << u"39"_s << QString() << 2024 << u"20240509"_s;
        // Here the count is always backwards, so it is stored without a sign. The 4th Advent of
        // 2024 is 22 December, and 28 days earlier is 24 November.
        QTest::newRow("28 days before the 4th Advent") << 1 << 4 << u"28"_s << u"28"_s << QString() << 2024 << u"20241124"_s;
        // The stored code has two digits each for weekday, week and month. Sunday is 00 and Monday
        // 01, the last week is 05 and March 03, which gives "000503". The lists count from 0 and
        // begin with Monday, so the input for the same choice is "4,6,2".
        QTest::newRow("last Sunday of March") << 1 << 5 << u"4,6,2"_s << u"000503"_s << QString() << 2024 << u"20240331"_s;
        QTest::newRow("second Sunday in May") << 1 << 5 << u"1,6,4"_s << u"000205"_s << QString() << 2024 << u"20240512"_s;
        QTest::newRow("first Monday in January") << 1 << 5 << u"0,0,0"_s << u"010101"_s << QString() << 2024 << u"20240101"_s;
        QTest::newRow("period 3 to 7 March 2025") << 2 << 2 << u"20250303-20250307"_s << u"20250303"_s << u"20250307"_s << 2025 << QString();
        // Begins in 2024 and is looked for in 2025: a period must be found in a year that it only
        // reaches into. Periods have no single date, so the last column stays empty.
        QTest::newRow("period over the year's end") << 2 << 2 << u"20241215-20250115"_s << u"20241215"_s << u"20250115"_s << 2025 << QString();
    }

    void recurrenceKinds()
    {
        QFETCH(int, art);
        QFETCH(int, kind);
        QFETCH(QString, input);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, year);
        QFETCH(QString, date);

        auto dialog = Open();
        const int before = EventCount();
        StartNew(*dialog, u"Probe"_s);
        ChooseArtAndKind(*dialog, art, kind);
        EnterTiming(*dialog, input);
        QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
        // Checked before the state, so that a refused save fails with the text of its message.
        QVERIFY2(m_prompts->Messages.isEmpty(), qPrintable(m_prompts->Messages.join(u'\n')));
        QCOMPARE(dialog->State(), TFrmEvents::EditState::Browsing);
        QCOMPARE(EventCount(), before + 1);

        const EventRow stored = Stored(u"Probe"_s);
        QCOMPARE(stored.Ea_no, art);
        QCOMPARE(stored.Eg_no, TFrmEvents::NewEventGroup);
        // The recurrence of a period was not chosen by the test, so its stored value is not
        // compared.
        if (art != 2)
            QCOMPARE(stored.Et_no, kind);
        QCOMPARE(stored.Ev_from, from);
        QCOMPARE(stored.Ev_to, to);

        // The list shows it; loading it back shows what was entered.
        QCOMPARE(dialog->SelectedEventNo(), stored.Ev_no);
        StartChange(*dialog, u"Probe"_s);
        // Closes the circle from input to stored text and back to the panel. It catches an error
        // that the stored text alone would not show, such as a month read one off.
        QCOMPARE(ShownTiming(*dialog), input);
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);

        if (art == 2) { // the period bars of the year read it
            m_data->OpenPeriods(year);
            bool found = false;
            // Columns 0 and 1 are the start and the end of the period. Both must match, since
            // other periods may be in the same year.
            while (m_data->qPeriods.next())
                found = found || (m_data->qPeriods.value(0).toString() == from && m_data->qPeriods.value(1).toString() == to);
            QVERIFY(found);
        } else {
            // Computes the date from the stored texts, not from the input. No date at all becomes
            // an empty string and so fails the comparison.
            QCOMPARE(CalcEventDate(year, stored.Et_no, stored.Ev_from, stored.Ev_to, CalcEaster(year)).value_or(QString()),
                     date);
        }
    }

    void newRowStartsWithDefaultsAndCancelAddsNothing()
    {
        auto dialog = Open();
        const int before = EventCount();
        // Taken before the edit: the list grows by one row while adding and must be back at this
        // number after Cancel.
        const int listed = dialog->dbgEvents->model()->rowCount();
        QVERIFY(!dialog->gbEditEvent->isVisible());
        StartNew(*dialog, u"Geburtstag"_s);
        // The list shows the new event in its place by name, selected.
        QCOMPARE(dialog->dbgEvents->model()->rowCount(), listed + 1);
        const QModelIndex shown = dialog->dbgEvents->currentIndex();
        QCOMPARE(shown.data().toString(), u"Geburtstag"_s);
        QVERIFY(dialog->dbgEvents->selectionModel()->isRowSelected(shown.row()));
        // Checks the place by comparing with the name above, which may not sort after the new one.
        // The first row has no name above it.
        QVERIFY(shown.row() == 0 || dialog->dbgEvents->model()->index(shown.row() - 1, 0).data().toString().localeAwareCompare(u"Geburtstag"_s) <= 0);
        QVERIFY(dialog->gbEditEvent->isVisible());
        QVERIFY(!dialog->dbgEvents->isEnabled());
        QCOMPARE(dialog->dblcEvArt->currentText(), u"Tagesereignis"_s);
        QCOMPARE(dialog->dblcEvGrp->currentText(), u"Sonstiges"_s);
        QCOMPARE(dialog->dblcEvType->currentText(), u"Jährliches Datum"_s);
        // The yearly date is the default recurrence, so its panel must be there without a choice
        // being made.
        QVERIFY(dialog->gbDates->isVisible());
        QCOMPARE(dialog->gbDates->title(), u"Datum wählen"_s);
        QCOMPARE(dialog->cal->selectedDate(), Today);
        QVERIFY(!dialog->lbYear->isVisible()); // a yearly date has no year

        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        QCOMPARE(dialog->State(), TFrmEvents::EditState::Browsing);
        QVERIFY(!dialog->gbEditEvent->isVisible());
        QVERIFY(dialog->dbgEvents->isEnabled());
        QCOMPARE(EventCount(), before);
        QCOMPARE(dialog->dbgEvents->model()->rowCount(), listed);
    }

    // Enter in the calendar's day grid saves, as in every other field of the edit area.
    void enterInTheCalendarSaves()
    {
        auto dialog = Open();
        const int before = EventCount();
        StartNew(*dialog, u"Hochzeitstag"_s);
        // QCalendarWidget shows its days in a table view of its own, and that child takes the
        // arrow keys and Enter. Focus therefore goes to it.
        auto *days = dialog->cal->findChild<QTableView *>();
        QVERIFY(days);
        days->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dialog->State(), TFrmEvents::EditState::Browsing);
        QCOMPARE(EventCount(), before + 1);
        QVERIFY2(m_prompts->Messages.isEmpty(), qPrintable(m_prompts->Messages.join(u'\n')));
    }

    void newDayCountAndWeekdayPanelsShowTheirDefaults()
    {
        auto dialog = Open();
        StartNew(*dialog, u"X"_s);
        // Kind 3 counts from Easter in either direction, so it needs the before/after choice. Kind
        // 4 counts back from the 4th Advent and must hide that choice again in the same panel.
        ChooseArtAndKind(*dialog, 1, 3);
        QVERIFY(dialog->gbDays->isVisible() && dialog->rbVor->isVisible() && dialog->lbEaster->isVisible());
        QCOMPARE(dialog->meDays->text(), u"0"_s);
        ChooseArtAndKind(*dialog, 1, 4);
        QVERIFY(dialog->gbDays->isVisible() && !dialog->rbVor->isVisible() && !dialog->lbEaster->isVisible());
        ChooseArtAndKind(*dialog, 1, 5);
        QVERIFY(dialog->gbWoMo->isVisible() && !dialog->gbDays->isVisible());
        // A new weekday rule starts on the first row of each list, so it can be saved without
        // touching them. This differs from a damaged code, which leaves lists without a choice.
        QCOMPARE(dialog->cbWoche->currentText(), u"erster"_s);
        QCOMPARE(dialog->cbTag->currentText(), German.dayName(1));
        QCOMPARE(dialog->Label8->text(), u"im"_s);
        QCOMPARE(dialog->cbMonat->currentText(), German.monthName(1));
    }

    // Tab from the recurrence kind goes into its timing panel (the day count, the weekday lists),
    // and the buttons that end the edit come after the panel.
    void tabGoesThroughTheTimingBeforeTheButtons()
    {
        auto dialog = Open();
        StartNew(*dialog, u"X"_s);
        ChooseArtAndKind(*dialog, 1, 3);
        // ChooseArtAndKind has left the focus on the recurrence list, where this Tab starts.
        QTest::keyClick(dialog->dblcEvType, Qt::Key_Tab);
        // Accepts any control inside the panel, since either a before/after button or the count
        // may come first.
        QVERIFY2(dialog->gbDays->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(QApplication::focusWidget()->objectName()));
        ChooseArtAndKind(*dialog, 1, 5);
        QTest::keyClick(dialog->dblcEvType, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->cbWoche);
        dialog->cbMonat->setFocus();
        QTest::keyClick(dialog->cbMonat, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->btnCancel);
        QTest::keyClick(dialog->btnCancel, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->btnSave);
    }

    void choosingAPeriodHidesTheRepetition()
    {
        auto dialog = Open();
        StartNew(*dialog, u"Urlaub"_s);
        // The 0 is not used: a period has no recurrence to choose.
        ChooseArtAndKind(*dialog, 2, 0);
        QVERIFY(!dialog->dblcEvType->isVisible());
        QVERIFY(!dialog->Label2->isVisible());
        QVERIFY(dialog->calTo->isVisible() && dialog->lbZeitraum->isVisible());
        QCOMPARE(dialog->gbDates->title(), u"Zeitraum wählen"_s);
        dialog->cal->setSelectedDate(QDate(2025, 3, 3));
        dialog->calTo->setSelectedDate(QDate(2025, 3, 7));
        QCOMPARE(dialog->lbZeitraum->text(), u"vom 03.03.2025 bis 07.03.2025"_s);

        // Choosing a day event must bring back what the period hid. A one-off date also shows its
        // year, which a yearly date does not.
        ChooseArtAndKind(*dialog, 1, 1);
        QVERIFY(dialog->dblcEvType->isVisible() && dialog->Label2->isVisible());
        QVERIFY(!dialog->calTo->isVisible() && !dialog->lbZeitraum->isVisible() && dialog->lbYear->isVisible());
    }

    void monthUpDownCarriesTheYear()
    {
        // December is the last month, so a single step up has to cross into the next year.
        Add(u"Winter"_s, 2, 2, u"20241215"_s, u"20241231"_s);
        auto dialog = Open();
        StartChange(*dialog, u"Winter"_s);
        // Position 11 goes round to 0 and the year to 2025, while the day stays the 15th. The step
        // down must undo all of this.
        QTest::mouseClick(dialog->udMonth->UpButton(), Qt::LeftButton);
        QCOMPARE(dialog->cbMonth->currentIndex(), 0);
        QCOMPARE(dialog->udMonth->Position(), 0);
        QCOMPARE(dialog->lbYear->text(), u"2025"_s);
        QCOMPARE(dialog->cal->selectedDate(), QDate(2025, 1, 15));
        QCOMPARE(dialog->cal->monthShown(), 1);
        QTest::mouseClick(dialog->udMonth->DownButton(), Qt::LeftButton);
        QCOMPARE(dialog->cbMonth->currentIndex(), 11);
        QCOMPARE(dialog->lbYear->text(), u"2024"_s);
        QCOMPARE(dialog->cal->selectedDate(), QDate(2024, 12, 15));

        // A shorter month keeps the day within it; the list moves the up-down with it.
        dialog->cal->setSelectedDate(QDate(2024, 12, 31));
        // Row 1 is February. 2024 is a leap year, so 31 December becomes 29 February.
        ChooseRow(dialog->cbMonth, 1);
        QCOMPARE(dialog->cal->selectedDate(), QDate(2024, 2, 29));
        QCOMPARE(dialog->udMonth->Position(), 1);
    }

    void dayCountStaysWithinItsRange()
    {
        auto dialog = Open();
        StartNew(*dialog, u"X"_s);
        ChooseArtAndKind(*dialog, 1, 4);
        // The count is 0 at the start, and the arrow must not take it below.
        QTest::mouseClick(dialog->udDays->DownButton(), Qt::LeftButton);
        QCOMPARE(dialog->meDays->text(), u"0"_s);
        dialog->meDays->selectAll();
        // The fourth digit is not taken, which leaves 366. That is also where the up arrow stops,
        // though the field itself has room for larger numbers.
        Type(dialog->meDays, u"3661"_s);
        QCOMPARE(dialog->meDays->text(), u"366"_s); // three places
        QTest::mouseClick(dialog->udDays->UpButton(), Qt::LeftButton);
        QCOMPARE(dialog->meDays->text(), u"366"_s);
        QTest::mouseClick(dialog->udDays->DownButton(), Qt::LeftButton);
        QCOMPARE(dialog->meDays->text(), u"365"_s);
    }

    // Each refusal keeps the dialog adding, with its input, and stores nothing.
    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message");

        // Blanks alone count as no name.
        QTest::newRow("empty name") << u"   "_s << 2 << u"20250101"_s << u"Bitte geben Sie dem Ereignis einen Namen."_s;
        // The message quotes the name as it is stored, not as it was typed, so the expected text
        // has the stored spelling.
        QTest::newRow("name taken in other case") << u"NEUJAHR"_s << 2 << u"20250101"_s << u"„Neujahr“"_s;
        QTest::newRow("name taken, umlauts in other case") << u"äRGERTAG"_s << 2 << u"20250101"_s << u"„Ärgertag“"_s;
        // In upper case ß becomes "SS", so these 50 characters grow to 99: one M and 49 times two.
        // A comparison by case has to cope with the longer text. 50 is also the most the name
        // field takes.
        QTest::newRow("50 characters taken in other case") << QString(50, u'ß').replace(0, 1, u"m"_s) << 2
                                                            << u"20250101"_s << u"„M"_s;
        // EnterTiming clicks "nach" and types only "ab", so the message quotes "ab" alone.
        QTest::newRow("day count not a number") << u"Ostern"_s << 3 << u"nach ab"_s << u"'ab' is not a valid integer value"_s;
        // The input is one blank, not an empty string, because typing nothing would leave the
        // default "0" in the field.
        QTest::newRow("day count empty") << u"Advent"_s << 4 << u" "_s << u"' ' is not a valid integer value"_s;
        QTest::newRow("day count negative") << u"Advent"_s << 4 << u"-5"_s << u"zwischen 0 und 999"_s;
        // Kind 0 marks a period in this table. The test turns it into event kind 2.
        QTest::newRow("period ends before it starts") << u"Urlaub"_s << 0 << u"20250307-20250303"_s
                                                      << u"Der Zeitraum endet am 03.03.2025, vor seinem Beginn am 07.03.2025."_s;
    }

    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, input);
        QFETCH(QString, message);

        // The names that two of the rows collide with. They must be stored before the dialog
        // opens.
        Add(u"Ärgertag"_s, 1, 2, u"1"_s, u"4"_s);
        Add(QString(50, u'ß').replace(0, 1, u"M"_s), 1, 2, u"2"_s, u"4"_s);
        auto dialog = Open();
        const int before = EventCount();
        StartNew(*dialog, name);
        ChooseArtAndKind(*dialog, kind == 0 ? 2 : 1, kind);
        EnterTiming(*dialog, input);
        QTest::mouseClick(dialog->btnSave, Qt::LeftButton);

        // Exactly one message: a refusal stops at the first fault and is not reported twice.
        QCOMPARE(m_prompts->Messages.size(), 1);
        QVERIFY2(m_prompts->Messages.first().contains(message), qPrintable(m_prompts->Messages.first()));
        QCOMPARE(dialog->State(), TFrmEvents::EditState::Adding);
        QVERIFY(dialog->gbEditEvent->isVisible());
        QCOMPARE(dialog->dbeEvName->text(), name);
        // A blank count must come back as the same blank, so it is compared untrimmed.
        QCOMPARE(ShownTiming(*dialog), input.trimmed().isEmpty() ? input : input.trimmed());
        QCOMPARE(EventCount(), before);
    }

    void namesTakeAtMostFiftyCharacters()
    {
        auto dialog = Open();
        // Types ten characters more than the field takes. The rest is dropped while typing, so no
        // message is needed on saving.
        StartNew(*dialog, QString(60, u'x'));
        QCOMPARE(dialog->dbeEvName->text().size(), 50);
    }

    void renameToAnotherNameInOtherCaseIsRefusedAndCancelKeepsTheOld()
    {
        auto dialog = Open();
        StartChange(*dialog, u"Karfreitag"_s);
        dialog->dbeEvName->selectAll();
        // The name belongs to another event and differs only in case. An event may not take it,
        // while keeping its own name must remain possible.
        Type(dialog->dbeEvName, u"ostermontag"_s);
        QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
        QCOMPARE(m_prompts->Messages.size(), 1);
        QCOMPARE(dialog->State(), TFrmEvents::EditState::Changing);
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        // Both events keep their timing, counted in days from Easter: Good Friday -2 and Easter
        // Monday 1.
        QCOMPARE(Stored(u"Karfreitag"_s).Ev_from, u"-2"_s);
        QCOMPARE(Stored(u"Ostermontag"_s).Ev_from, u"1"_s);
    }

    void changingKeepsTheRowAndItsNumber()
    {
        auto dialog = Open();
        // The number is read before the renaming, so the row can be found afterwards without its
        // name. Were the event deleted and stored anew under another number, value() would throw.
        const int evNo = m_data->EventNamedLike(u"Neujahr"_s, 0);
        StartChange(*dialog, u"Neujahr"_s);
        QCOMPARE(ShownTiming(*dialog), u"20250101"_s); // yearly: this year's 1 January
        dialog->dbeEvName->selectAll();
        Type(dialog->dbeEvName, u"Neujahrstag"_s);
        QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
        const EventRow row = m_data->EventByNo(evNo).value();
        QCOMPARE(row.Ev_name, u"Neujahrstag"_s);
        QCOMPARE(row.Ev_from, u"1"_s);
        QCOMPARE(row.Ev_to, u"1"_s);
    }

    // Damaged or foreign timing texts show the panel's fallback and can be corrected.
    void damagedTimingShowsTheFallback_data()
    {
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("shown");

        // "01" still holds a weekday, Monday, which is row 0. Week and month are missing and stay
        // without a choice.
        QTest::newRow("short weekday code") << 1 << 5 << u"01"_s << QString() << u"-1,0,-1"_s;
        QTest::newRow("weekday code of letters") << 1 << 5 << u"abcdef"_s << QString() << u"-1,-1,-1"_s;
        // Read in pairs, "20240315" gives 20 as weekday and 24 as week, neither of which exists.
        // The 03 is March, row 2, and the rest is ignored.
        QTest::newRow("one-off date read as weekday code") << 1 << 5 << u"20240315"_s << QString() << u"-1,-1,2"_s;
        QTest::newRow("unreadable one-off date") << 1 << 1 << u"2024133x"_s << QString() << u"20250310"_s;
        // Eight digits are not enough: the date must exist, otherwise the calendar shows Today.
        QTest::newRow("31 February") << 1 << 1 << u"20250231"_s << QString() << u"20250310"_s;
        QTest::newRow("yearly date of letters") << 1 << 2 << u"x"_s << u"y"_s << u"20250310"_s;
        // 2025 has no 29 February, so the next leap year is shown and the day is kept.
        QTest::newRow("yearly 29 February shows a leap year") << 1 << 2 << u"29"_s << u"2"_s << u"20280229"_s;
        // One unreadable end discards the readable one too. Both calendars show Today, so the
        // period cannot end before it starts.
        QTest::newRow("period with one bad end") << 2 << 2 << u"20240101"_s << u"abc"_s << u"20250310-20250310"_s;
        QTest::newRow("unknown recurrence kind") << 1 << 9 << u"1"_s << QString() << u"no panel"_s;
    }

    void damagedTimingShowsTheFallback()
    {
        QFETCH(int, art);
        QFETCH(int, kind);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, shown);

        // Stored directly, since the dialog would not accept such texts.
        Add(u"Kaputt"_s, art, kind, from, to);
        auto dialog = Open();
        StartChange(*dialog, u"Kaputt"_s);
        QCOMPARE(ShownTiming(*dialog), shown);
        // Damaged texts are replaced quietly: opening the event for a change must not bring up a
        // message.
        QVERIFY(m_prompts->Messages.isEmpty());
    }

    void aDamagedRowCanBeCorrected()
    {
        Add(u"Kaputt"_s, 1, 5, u"01"_s);
        auto dialog = Open();
        StartChange(*dialog, u"Kaputt"_s);
        QTest::mouseClick(dialog->btnSave, Qt::LeftButton); // no week, no month chosen: refused
        QCOMPARE(m_prompts->Messages.size(), 1);
        // The refused save must leave the damaged text as it was.
        QCOMPARE(Stored(u"Kaputt"_s).Ev_from, u"01"_s);
        // The edit is still open after the refusal. Last Monday of May: weekday 01, week 05, month
        // 05, so "010505" is stored.
        EnterTiming(*dialog, u"4,0,4"_s);
        QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
        QCOMPARE(Stored(u"Kaputt"_s).Ev_from, u"010505"_s);
    }

    void deleteByMenuAtOnceAndByGridKeyAfterTheQuestion()
    {
        auto dialog = Open();
        const int before = EventCount();
        // Starting a change and cancelling it is used here just to select the event and return to
        // the list.
        StartChange(*dialog, u"Neujahr"_s);
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        // Ctrl+D deletes without asking, unlike Ctrl+Delete further down.
        QTest::keyClick(dialog->dbgEvents, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(m_prompts->Messages.isEmpty());
        QCOMPARE(EventCount(), before - 1);
        QCOMPARE(m_data->EventNamedLike(u"Neujahr"_s, 0), 0);

        QList<QString> questions;
        Prompt::setResponder([&](const Prompt::Request &request) -> QVariant {
            questions << request.text;
            // The text is added before the answer is chosen, so the first question finds one entry
            // and gets Cancel, and the second gets OK.
            return int(questions.size() == 1 ? QMessageBox::Cancel : QMessageBox::Ok);
        });
        QTest::keyClick(dialog->dbgEvents, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(EventCount(), before - 1); // answered Cancel
        QTest::keyClick(dialog->dbgEvents, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(EventCount(), before - 2);
        QCOMPARE(questions, QList<QString>({u"Delete record?"_s, u"Delete record?"_s}));
    }

    // Each change is one step: Ctrl+Z in the list takes it back, Ctrl+Y does it again; a
    // deleted event comes back under its own number.
    void undoAndRedo_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("afterChange"); // the name stored under the event's number, "" for none
        QTest::newRow("delete") << u"delete"_s << QString();
        QTest::newRow("rename") << u"rename"_s << u"Namenstag"_s;
        QTest::newRow("new") << u"new"_s << u"Neu"_s;
    }
    void undoAndRedo()
    {
        QFETCH(QString, change);
        QFETCH(QString, afterChange);
        const int evNo = Add(u"Geburtstag"_s, 1, 2, u"7"_s, u"5"_s);
        // Declared before the dialog, which holds a pointer to it, so that it outlives the dialog.
        TUndoSteps steps(*m_data);
        auto dialog = Open();
        dialog->Undo = &steps;
        // The number whose name is followed through undo and redo. For a new event it is known
        // only once the event has been saved.
        int changed = evNo;
        if (change == u"delete"_s) {
            StartChange(*dialog, u"Geburtstag"_s);
            QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
            QTest::keyClick(dialog->dbgEvents, Qt::Key_D, Qt::ControlModifier);
        } else if (change == u"rename"_s) {
            StartChange(*dialog, u"Geburtstag"_s);
            dialog->dbeEvName->selectAll();
            Type(dialog->dbeEvName, u"Namenstag"_s);
            QTest::keyClick(dialog->dbeEvName, Qt::Key_Return); // Save is the default
        } else {
            StartNew(*dialog, u"Neu"_s);
            QTest::keyClick(dialog->dbeEvName, Qt::Key_Return);
            changed = m_data->EventNamedLike(u"Neu"_s, 0);
        }
        // Looks the event up by number, so a deleted event that came back under a new number would
        // be noticed. No event gives an empty name.
        const auto nameOf = [this](int number) { return m_data->EventByNo(number).value_or(EventRow()).Ev_name; };
        QCOMPARE(nameOf(changed), afterChange);
        // Undoing "new" leaves no event under the number; the other two bring back the old name.
        const QString before = change == u"new"_s ? QString() : u"Geburtstag"_s;
        QCOMPARE(QApplication::focusWidget(), dialog->dbgEvents);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(nameOf(changed), before);
        // The timing must be restored as well as the name. For "new" this shows that undo did not
        // touch the other event.
        QCOMPARE(m_data->EventByNo(evNo).value_or(EventRow()).Ev_from, u"7"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(nameOf(changed), afterChange);
        // Undo and redo move along the one step and do not add steps of their own.
        QCOMPARE(steps.count(), 1);
    }

    // Escape goes to whatever control has the focus: the first cancels the edit in progress and
    // keeps the dialog open, only the next one closes it.
    void escapeCancelsTheEditBeforeClosing_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("focus"); // objectName of the control that has the focus
        QTest::newRow("new, name") << true << u"dbeEvName"_s;
        QTest::newRow("new, group drop-down") << true << u"dblcEvGrp"_s;
        QTest::newRow("new, month list") << true << u"cbMonth"_s;
        QTest::newRow("new, calendar") << true << u"cal"_s;
        QTest::newRow("change, name") << false << u"dbeEvName"_s;
        QTest::newRow("change, Save button") << false << u"btnSave"_s;
    }
    void escapeCancelsTheEditBeforeClosing()
    {
        QFETCH(bool, adding);
        QFETCH(QString, focus);
        Add(u"Geburtstag"_s, 1, 2, u"7"_s, u"5"_s);
        auto dialog = Open();
        const int before = EventCount();
        if (adding) {
            StartNew(*dialog, u"Halb fertig"_s);
        } else {
            StartChange(*dialog, u"Geburtstag"_s);
            dialog->dbeEvName->selectAll();
            Type(dialog->dbeEvName, u"Umbenannt"_s);
        }
        // The table names the control by its objectName, so renaming a control in the dialog must
        // be followed there.
        auto *control = dialog->findChild<QWidget *>(focus);
        QVERIFY(control);
        if (auto *calendar = qobject_cast<QCalendarWidget *>(control))
            control = calendar->findChild<QTableView *>(); // the day grid takes the keys
        control->setFocus();
        // Sent to whatever has the focus, which may be a child of the named control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->State(), TFrmEvents::EditState::Browsing);
        QCOMPARE(EventCount(), before);
        // The typed new name was not stored: the event is still found under its old one.
        QCOMPARE(Stored(u"Geburtstag"_s).Ev_name, u"Geburtstag"_s);
        // The focus must be back in the list, because the second Escape is sent to the focused
        // control and has to close the dialog.
        QCOMPARE(QApplication::focusWidget(), dialog->dbgEvents);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
    }

    // The close box with an edit open asks whether to save it.
    void closeBoxAsksToSaveTheEdit_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("added");
        QTest::newRow("Yes saves") << int(QMessageBox::Yes) << true << 1;
        QTest::newRow("No drops") << int(QMessageBox::No) << true << 0;
        QTest::newRow("Cancel stays") << int(QMessageBox::Cancel) << false << 0;
    }
    void closeBoxAsksToSaveTheEdit()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(int, added);
        auto dialog = Open();
        const int before = EventCount();
        StartNew(*dialog, u"Halb fertig"_s);
        QStringList asked;
        // Gives the answer of the row to each prompt and keeps the texts, so a question too many
        // would show up in the list.
        Prompt::setResponder([&](const Prompt::Request &request) -> QVariant {
            asked << request.text;
            return answer;
        });
        dialog->close();
        QCOMPARE(asked, QStringList{u"Die Änderungen speichern?"_s});
        QCOMPARE(!dialog->isVisible(), closed);
        QCOMPARE(EventCount(), before + added);
        QCOMPARE(dialog->dbeEvName->text(), u"Halb fertig"_s); // kept while the dialog stays
        asked.clear();
        dialog->close(); // without an edit nothing is asked
        // After Cancel the edit is still open, so the second close asks again, once.
        if (!closed)
            QCOMPARE(asked.size(), 1);
    }

    // A refused save on closing keeps the dialog open with the input.
    void closeBoxWithARefusedSaveStays()
    {
        auto dialog = Open();
        // The empty name makes the save fail after the question has been answered with Yes.
        StartNew(*dialog, QString());
        Prompt::setResponder([](const Prompt::Request &request) -> QVariant {
            // Two prompts come up: the question, which offers Yes, and then the refusal, which
            // does not. The buttons tell them apart.
            return request.buttons.testFlag(QMessageBox::Yes) ? int(QMessageBox::Yes) : int(QMessageBox::Ok);
        });
        dialog->close();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->State(), TFrmEvents::EditState::Adding);
    }

    void listIsSortedByNameIgnoringCase()
    {
        Add(u"berta"_s, 1, 2, u"1"_s, u"2"_s);
        Add(u"Anton"_s, 1, 2, u"2"_s, u"2"_s);
        Add(u"anna"_s, 1, 2, u"3"_s, u"2"_s);
        auto dialog = Open();
        QStringList names;
        for (int row = 0; row < dialog->dbgEvents->model()->rowCount(); ++row)
            names << dialog->dbgEvents->model()->index(row, 0).data().toString();
        // By character code "Anton" would come before "anna", since capitals have the lower codes.
        // Ignoring case, n comes before t.
        QCOMPARE(names.mid(0, 4), QStringList({u"1. Weihnachtstag"_s, u"2. Weihnachtstag"_s, u"anna"_s, u"Anton"_s}));
        QCOMPARE(names.at(4), u"berta"_s);
        QCOMPARE(dialog->dbgEvents->model()->columnCount(), 1); // the name alone, not the number
        QCOMPARE(dialog->dbgEvents->model()->headerData(0, Qt::Horizontal).toString(), u"Ereignis"_s);
    }

    // More events than a grid fetches at first (256): the whole list is in German collated order
    // as soon as the dialog opens, without scrolling; lower case and umlauts included.
    void manyEventsAreListedInCollatedOrderAtOnce()
    {
        const QStringList stems{u"Ärztetag"_s, u"arzt"_s, u"Übung"_s, u"uhr"_s, u"Öl"_s, u"ol"_s,
                                u"zebra"_s, u"Zeit"_s, u"apfel"_s, u"Äpfel"_s};
        QList<EventRow> rows(1000);
        rows[0].Ev_name = u"Ärztetag"_s;
        // Each name ends in its own number, such as "arzt 11" for i = 11, so no two generated
        // names tie and the expected order is definite. The first row stays without a number and
        // can be looked up later.
        for (qsizetype i = 1; i < rows.size(); ++i)
            rows[i].Ev_name = stems.at(i % stems.size()) + u' ' + QString::number(i);
        for (EventRow &row : rows) {
            row.Ea_no = 1;
            row.Et_no = 2;
            row.Eg_no = 3;
            row.Ev_from = u"1"_s;
            row.Ev_to = u"5"_s;
        }
        m_data->InsertEvents(rows);

        QSqlQuery stored(m_data->Database());
        // Read back from the database so that the events already there before the insert are part
        // of the expected list.
        QVERIFY(stored.exec(u"SELECT Ev_name FROM Events"_s));
        QStringList expected;
        while (stored.next())
            expected << stored.value(0).toString();
        QCollator collator(German);
        // Must sort by the same rules as the dialog's list: German, ignoring case.
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::sort(expected.begin(), expected.end(), [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });

        auto dialog = Open();
        const QAbstractItemModel *list = dialog->dbgEvents->model();
        QStringList names;
        for (int row = 0; row < list->rowCount(); ++row)
            names << list->index(row, 0).data().toString();
        // The length is compared first, so a list that was fetched only in part is told apart from
        // one in the wrong order.
        QCOMPARE(names.size(), expected.size());
        QCOMPARE(names, expected);
        QCOMPARE(names.indexOf(u"Ärztetag"_s), expected.indexOf(u"Ärztetag"_s));
        // One Ctrl+End reaches the last name.
        dialog->dbgEvents->setFocus();
        QTest::keyClick(dialog->dbgEvents, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(dialog->dbgEvents->currentIndex().data().toString(), expected.last());
    }

    void textsAndListsFollowTheLanguage()
    {
        auto dialog = Open(false);
        // Texts come from the language file, day and month names from the locale. The two are
        // independent, so this dialog mixes English texts with German names.
        QCOMPARE(dialog->windowTitle(), u"Events"_s);
        QCOMPARE(dialog->size(), QSize(628, 401));
        QCOMPARE(dialog->dbgEvents->model()->headerData(0, Qt::Horizontal).toString(), u"Event"_s);
        QStringList weeks;
        for (int i = 0; i < dialog->cbWoche->count(); ++i)
            weeks << dialog->cbWoche->itemText(i);
        QCOMPARE(weeks, QStringList({u"first"_s, u"second"_s, u"third"_s, u"fourth"_s, u"last"_s}));
        QCOMPARE(dialog->cbTag->count(), 7);
        QCOMPARE(dialog->cbTag->itemText(0), German.dayName(1)); // Monday first, from the locale
        QCOMPARE(dialog->cbTag->itemText(6), German.dayName(7));
        QCOMPARE(dialog->cbMonth->itemText(11), German.monthName(12));
        StartNew(*dialog, u"X"_s);
        QCOMPARE(dialog->dblcEvArt->currentText(), u"Day event"_s);
        QCOMPARE(dialog->dblcEvGrp->currentText(), u"Other"_s);
        QCOMPARE(dialog->dblcEvType->currentText(), u"Yearly date"_s);
        QCOMPARE(dialog->gbDates->title(), u"Choose the date"_s);
        QCOMPARE(dialog->pmEditEvent->actions().at(1)->text(), u"Edit"_s);
    }

    void everyReachableControlHasAnAccessibleName_data()
    {
        QTest::addColumn<bool>("german");
        QTest::newRow("German") << true;
        QTest::newRow("English") << false;
    }

    void everyReachableControlHasAnAccessibleName()
    {
        QFETCH(bool, german);
        auto dialog = Open(german);
        for (QWidget *control : dialog->findChildren<QWidget *>()) {
            // Tool buttons often take no focus but can still be clicked, so they need a name as
            // well.
            if (control->focusPolicy() == Qt::NoFocus && !qobject_cast<QToolButton *>(control))
                continue;
            if (control->window() != dialog.get())
                continue; // the drop-down lists' pop-ups
            if (qobject_cast<QAbstractScrollArea *>(control->parentWidget()))
                continue; // a view's viewport speaks through its view
            // The message gives object name and class, as some inner widgets have no object name.
            QVERIFY2(!control->accessibleName().isEmpty(),
                     qPrintable(control->objectName() + u" / "_s + QString::fromLatin1(control->metaObject()->className())));
        }
        // Checked separately, because the loop would pass over this control if it took no focus
        // itself.
        QCOMPARE(dialog->udMonth->accessibleName().isEmpty(), false);
        QCOMPARE(dialog->dblcEvArt->accessibleName(), german ? u"Art"_s : u"Kind"_s);
    }
};

// The moc output is included after the namespace is closed, because the generated code names the
// class with its namespace.
TURNOLUX_TEST_MAIN(TestEvents)
} // namespace tst_events
#include "tst_events.moc"
