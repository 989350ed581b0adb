// The groups dialog driven by object name with keys and clicks, checking the stored groups.

#include "TestMain.h"
#include "Color.h"
#include "Data.h"
#include "EvGrps.h"
#include "UndoSteps.h"
#include "TestEnv.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_evgrps {

using namespace Qt::Literals::StringLiterals;

namespace {

// The locale handed to every TMdlData that init() creates, so the data does not depend on the
// regional settings of the machine running the tests.
const QLocale German(QLocale::German, QLocale::Germany);

// The .spr files are looked for beside the test executable, so they have to be there before the
// tests run. applicationDirPath() needs a living application object, so call this from a running
// test and not from a static initialiser.
QString LanguageFile(bool german)
{
    return QCoreApplication::applicationDirPath() + (german ? u"/german.spr"_s : u"/english.spr"_s);
}

} // namespace

// init() gives each run of a test function a new folder, new data and default prompt answers, so a
// test may change or delete groups freely. The prompts the dialog raises go to a responder that
// records them and returns m_answer or m_colorAnswer at once, which keeps the tests from waiting
// for a user.
class TestEvGrps : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir so that it is destroyed first: it works in that folder. The dialogs
    // take a reference to it, so they have to be gone before cleanup() resets it; as locals of the
    // test functions they are.
    std::unique_ptr<TMdlData> m_data;
    // Texts of the prompts other than the colour one, in order. Tests also use its size to prove
    // that a step asked nothing.
    QStringList m_messages;
    // The colour the dialog proposed at each colour prompt, recorded even when the answer is
    // "cancelled".
    QList<QColor> m_colorRequests;
    QVariant m_colorAnswer; // a QColor, or invalid for "cancelled"
    QMessageBox::StandardButton m_answer = QMessageBox::Ok; // to every message box

    // The caller owns the dialog. The language file and the flag both follow from the same
    // argument, so the two cannot disagree.
    std::unique_ptr<TFrmEvGrps> Open(bool german = true)
    {
        auto dialog = std::make_unique<TFrmEvGrps>(nullptr, *m_data, LanguageFile(german), german);
        dialog->show();
        QApplication::setActiveWindow(dialog.get()); // the grid's shortcuts act in the active window
        // A window that does not become active gives only a warning and the test goes on; the
        // warning then helps to explain shortcuts that had no effect.
        if (!QTest::qWaitForWindowActive(dialog.get()))
            qWarning("the dialog did not become active");
        return dialog;
    }

    // Counts the rows of the table itself. The grid's row count is no substitute, since it is one
    // higher while a group is being added.
    int GroupCount() const
    {
        QSqlQuery query(m_data->Database());
        query.exec(u"SELECT count(*) FROM EvGrp"_s);
        query.next();
        return query.value(0).toInt();
    }

    // A number without a group yields a default GroupRow, so a comparison fails instead of reading
    // an empty optional. To check that a group is gone, use GroupByNo() directly.
    GroupRow Stored(int egNo) const { return m_data->GroupByNo(egNo).value_or(GroupRow()); }

    // Inserts through the data object, bypassing the dialog, and returns the new group's number.
    // The tests call it before Open(), so the dialog starts with the group already stored.
    int AddGroup(const QString &name, int color)
    {
        GroupRow row;
        row.Eg_name = name;
        row.Eg_color = QString::number(color);
        return m_data->InsertGroup(row);
    }

    // Puts the grid's cursor on the group with the keyboard, as a user does.
    void GoTo(TFrmEvGrps &dialog, int egNo)
    {
        // The keys act on the grid. Starting from the first row with Ctrl+Home means that a search
        // going only downwards can reach any row.
        dialog.dbgEvGrps->setFocus();
        QTest::keyClick(dialog.dbgEvGrps, Qt::Key_Home, Qt::ControlModifier);
        // The limit of 50 steps ends the loop when the group is not listed; the comparison below
        // then reports it.
        for (int i = 0; i < 50 && dialog.SelectedGroupNo() != egNo; ++i)
            QTest::keyClick(dialog.dbgEvGrps, Qt::Key_Down);
        // By default a failed check returns from this helper only: the calling test is marked as
        // failed but carries on with its next line.
        QCOMPARE(dialog.SelectedGroupNo(), egNo);
        // Lets work queued by the cursor move finish before the next key is sent.
        QCoreApplication::processEvents();
    }

    // Leaves the dialog editing the given group, with the edit box showing. End it with Save,
    // Cancel or Escape before relying on the browsing state again.
    void StartEdit(TFrmEvGrps &dialog, int egNo)
    {
        GoTo(dialog, egNo);
        QTest::keyClick(dialog.dbgEvGrps, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(dialog.State(), TFrmEvGrps::EditState::Editing);
        QVERIFY(dialog.gbEditGrp->isVisible());
    }

    // The click is answered by the responder straight away, so m_colorAnswer has to be set before
    // calling this.
    void ClickSwatch(TFrmEvGrps &dialog) { QTest::mouseClick(dialog.ebColor, Qt::LeftButton); }

private Q_SLOTS:
    // Qt Test calls this before each test function, and again for each row of a data-driven one.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The tests rely on what new data contains: group 1 "Feiertage" in red (255), group 2
        // "Urlaub" in green (32768) and group 3 "Sonstiges".
        m_data = std::make_unique<TMdlData>(m_dir->path(), German);
        m_messages.clear();
        m_colorRequests.clear();
        // An invalid QVariant stands for a cancelled colour dialog, so a test that sets no colour
        // gets a cancellation.
        m_colorAnswer = QVariant();
        m_answer = QMessageBox::Ok;
        // The answers are read when the prompt appears, not when the responder is installed, so a
        // test can change them between steps.
        Prompt::setResponder([this](const Prompt::Request &request) -> QVariant {
            if (request.kind == Prompt::Kind::Color) {
                m_colorRequests << request.initialColor;
                return m_colorAnswer;
            }
            m_messages << request.text;
            return int(m_answer);
        });
    }

    void cleanup()
    {
        // The responder captures this object, so it is removed before the members it uses are
        // reset.
        Prompt::setResponder({});
        // The data goes before the folder, because the QTemporaryDir destructor deletes the folder
        // the data was created in.
        m_data.reset();
        m_dir.reset();
    }

    // The number holds red in the lowest byte, then green, then blue: red + 256 * green + 65536 *
    // blue. Blue is 255 * 65536 = 16711680; orange is 255 + 128 * 256 = 33023. The rows would
    // catch red and blue being swapped.
    void picksAColourAndStoresItAsAWholeNumber_data()
    {
        QTest::addColumn<QColor>("picked");
        QTest::addColumn<QString>("stored");
        QTest::newRow("pure red") << QColor(255, 0, 0) << u"255"_s;
        QTest::newRow("pure blue") << QColor(0, 0, 255) << u"16711680"_s;
        QTest::newRow("orange") << QColor(255, 0x80, 0) << u"33023"_s;
    }

    void picksAColourAndStoresItAsAWholeNumber()
    {
        QFETCH(QColor, picked);
        QFETCH(QString, stored);
        auto dialog = Open();
        StartEdit(*dialog, 2); // green, 32768
        // 32768 is 128 * 256, so only the green part is set, to 128.
        QCOMPARE(dialog->SwatchColor(), QColor(0, 128, 0));
        m_colorAnswer = picked;
        ClickSwatch(*dialog);
        // Exactly one prompt, and it starts from the group's present colour.
        QCOMPARE(m_colorRequests, QList<QColor>({QColor(0, 128, 0)}));
        QCOMPARE(dialog->dbeColor->text(), stored);
        QCOMPARE(dialog->SwatchColor(), picked);
        QCOMPARE(Stored(2).Eg_color, u"32768"_s); // not before Save
        QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
        QCOMPARE(Stored(2).Eg_color, stored);
        // The colour lookup has to return the new number right after Save as well, not just the
        // stored row.
        QCOMPARE(m_data->GetGroupColor(2), stored.toInt());
        QVERIFY(!dialog->gbEditGrp->isVisible());
    }

    // The picked blue lives only in the open edit; after Cancel the row still holds 255.
    void cancelKeepsTheStoredColour()
    {
        auto dialog = Open();
        StartEdit(*dialog, 1);
        m_colorAnswer = QColor(0, 0, 255);
        ClickSwatch(*dialog);
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        QCOMPARE(dialog->State(), TFrmEvGrps::EditState::Browsing);
        QCOMPARE(Stored(1).Eg_color, u"255"_s);
    }

    // m_colorAnswer is left as init() set it, which counts as cancelled.
    void cancellingTheColourDialogChangesNothing()
    {
        auto dialog = Open();
        StartEdit(*dialog, 1);
        ClickSwatch(*dialog); // answered "cancelled"
        QCOMPARE(m_colorRequests.size(), 1);
        QCOMPARE(dialog->dbeColor->text(), u"255"_s);
        QCOMPARE(dialog->SwatchColor(), QColor(255, 0, 0));
    }

    // Three steps meet the same bad text and each adds one message: setting it, clicking the
    // swatch and pressing Save. The swatch keeps the last valid colour, and the refused Save
    // leaves the edit open and the row unchanged.
    void aColourTextThatIsNoWholeNumberKeepsTheSwatch()
    {
        auto dialog = Open();
        StartEdit(*dialog, 1);
        dialog->dbeColor->setText(u"12ab"_s);
        QCOMPARE(m_messages, QStringList({u"'12ab' is not a valid integer value"_s}));
        QCOMPARE(dialog->SwatchColor(), QColor(255, 0, 0));
        ClickSwatch(*dialog);
        QCOMPARE(m_messages.size(), 2);
        QVERIFY(m_colorRequests.isEmpty()); // the colour dialog is not shown
        QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
        QCOMPARE(m_messages.size(), 3);
        QCOMPARE(dialog->State(), TFrmEvGrps::EditState::Editing);
        QCOMPARE(Stored(1).Eg_color, u"255"_s);
    }

    // The grid shows the group being added as its last row, marked "*", with the name typed so
    // far; the record indicator marks the current row "▶" while browsing and "✎" while editing.
    void newThenCancelAddsNothingAndNewThenSaveAddsOne()
    {
        auto dialog = Open();
        const int before = GroupCount();
        QAbstractItemModel *grid = dialog->dbgEvGrps->model();
        // Both lambdas ask the grid anew at each call, because the current row moves during the
        // test.
        const auto current = [&] { return dialog->dbgEvGrps->currentIndex(); };
        const auto mark = [&] { return grid->headerData(current().row(), Qt::Vertical).toString(); };
        QCOMPARE(mark(), u"\u25B6"_s);
        dialog->dbgEvGrps->setFocus();
        QTest::keyClick(dialog->dbgEvGrps, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(dialog->State(), TFrmEvGrps::EditState::Appending);
        QCOMPARE(grid->rowCount(), before + 1);
        // Rows count from zero, so the added row has the old count as its index: with three groups
        // they are rows 0 to 2 and the new one is row 3.
        QCOMPARE(current().row(), before);
        QCOMPARE(mark(), u"*"_s);
        // Only the current row carries a mark, so the first row's header is empty now.
        QCOMPARE(grid->headerData(0, Qt::Vertical).toString(), QString());
        QTest::keyClicks(dialog->dbeEvGrpName, u"Schule"_s);
        QCOMPARE(current().data().toString(), u"Schule"_s);
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        QCOMPARE(GroupCount(), before);
        QCOMPARE(grid->rowCount(), before);
        QCOMPARE(mark(), u"\u25B6"_s);

        // The click on Cancel can leave the focus elsewhere, and Ctrl+N is sent to the grid.
        dialog->dbgEvGrps->setFocus();
        QTest::keyClick(dialog->dbgEvGrps, Qt::Key_N, Qt::ControlModifier);
        // The cancelled "Schule" must not turn up again in the next new group.
        QCOMPARE(dialog->dbeEvGrpName->text(), QString());
        QTest::keyClicks(dialog->dbeEvGrpName, u"Schule"_s);
        // Space toggles the check box. The stored value is true at the end, so a new group starts
        // unticked.
        QTest::keyClick(dialog->dbcEvGrpFree, Qt::Key_Space);
        QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
        QCOMPARE(GroupCount(), before + 1);
        QCOMPARE(grid->rowCount(), before + 1);
        QCOMPARE(mark(), u"\u25B6"_s);
        // An existing group is edited just to see the pencil mark, then cancelled so that nothing
        // else changes.
        StartEdit(*dialog, 1);
        QCOMPARE(mark(), u"\u270E"_s);
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        // The saved group stays in the last row, whose index is the old count.
        dialog->dbgEvGrps->selectRow(before);
        const int egNo = dialog->SelectedGroupNo();
        // Numbers 1 to 3 belong to the permanent groups, so a new group must get a higher one.
        QVERIFY(egNo > 3);
        const GroupRow row = Stored(egNo);
        QCOMPARE(row.Eg_name, u"Schule"_s);
        // The colour was not touched, so the default for new groups is stored, as decimal text.
        QCOMPARE(row.Eg_color, QString::number(TFrmEvGrps::NewGroupColor));
        QCOMPARE(row.Eg_free, true);
    }

    void refusesAnEmptyNameAndKeepsTheInput()
    {
        auto dialog = Open();
        StartEdit(*dialog, 3);
        dialog->dbeEvGrpName->selectAll();
        // Typing over the selection leaves two spaces, which count as an empty name. The box is
        // ticked as well, to show that a refused Save keeps the other input too.
        QTest::keyClicks(dialog->dbeEvGrpName, u"  "_s);
        QTest::keyClick(dialog->dbcEvGrpFree, Qt::Key_Space);
        QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
        QCOMPARE(m_messages, QStringList({u"Bitte geben Sie der Gruppe einen Namen."_s}));
        QCOMPARE(dialog->State(), TFrmEvGrps::EditState::Editing);
        QCOMPARE(dialog->dbcEvGrpFree->isChecked(), true);
        QCOMPARE(Stored(3).Eg_name, u"Sonstiges"_s);
        // Sixty typed characters must stop at the field's limit of 50.
        QTest::keyClicks(dialog->dbeEvGrpName, QString(60, u'y'));
        QCOMPARE(dialog->dbeEvGrpName->text().size(), 50);
    }

    // Ctrl+D deletes without a question and does nothing, silently, on groups 1 to 3. Events are
    // not touched: the event made here still carries the number of its deleted group.
    void deleteLeavesGroupsOneToThreeAndTheEvents()
    {
        const int egNo = AddGroup(u"Kurs"_s, 0);
        EventRow event;
        event.Ev_name = u"Kursabend"_s;
        event.Ea_no = 1;
        event.Et_no = 2;
        event.Eg_no = egNo;
        event.Ev_from = u"3"_s;
        event.Ev_to = u"4"_s;
        const int evNo = m_data->InsertEvent(event);
        auto dialog = Open();
        const int before = GroupCount();
        for (int permanent = 1; permanent <= 3; ++permanent) {
            GoTo(*dialog, permanent);
            QTest::keyClick(dialog->dbgEvGrps, Qt::Key_D, Qt::ControlModifier);
        }
        QCOMPARE(GroupCount(), before);
        QVERIFY(m_messages.isEmpty()); // nothing said
        GoTo(*dialog, egNo);
        QTest::keyClick(dialog->dbgEvGrps, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(m_messages.isEmpty()); // no question
        QCOMPARE(GroupCount(), before - 1);
        QVERIFY(!m_data->GroupByNo(egNo));
        QCOMPARE(m_data->EventByNo(evNo)->Eg_no, egNo);
    }

    // Unlike Ctrl+D, Ctrl+Delete asks first, and the default answer Ok confirms. On a permanent
    // group it gives a message naming the range and deletes nothing.
    void gridDeleteAsksFirstAndRefusesThePermanentGroups()
    {
        const int egNo = AddGroup(u"Kurs"_s, 0);
        auto dialog = Open();
        const int before = GroupCount();
        GoTo(*dialog, egNo);
        QTest::keyClick(dialog->dbgEvGrps, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m_messages, QStringList({u"Delete record?"_s}));
        QCOMPARE(GroupCount(), before - 1);
        GoTo(*dialog, 1);
        QTest::keyClick(dialog->dbgEvGrps, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m_messages.size(), 2);
        QVERIFY(m_messages.last().contains(u"1 bis 3"_s));
        QCOMPARE(GroupCount(), before - 1);
    }

    // Moving to another row during an edit stores the change without the Save button and goes on
    // editing the row moved to.
    void movingThroughTheGridSavesAndFollows()
    {
        auto dialog = Open();
        StartEdit(*dialog, 1);
        QCOMPARE(dialog->SwatchColor(), QColor(255, 0, 0));
        dialog->dbeEvGrpName->selectAll();
        QTest::keyClicks(dialog->dbeEvGrpName, u"Feiertage Bayern"_s);
        dialog->dbgEvGrps->setFocus();
        QTest::keyClick(dialog->dbgEvGrps, Qt::Key_Down);
        // The fields may follow the grid only once events have run, so this waits for them; the
        // checks below depend on it.
        QTRY_COMPARE(dialog->dbeEvGrpName->text(), u"Urlaub"_s);
        QCOMPARE(dialog->SwatchColor(), QColor(0, 128, 0));
        QCOMPARE(dialog->State(), TFrmEvGrps::EditState::Editing);
        QCOMPARE(Stored(1).Eg_name, u"Feiertage Bayern"_s);
        QCOMPARE(dialog->SelectedGroupNo(), 2);
    }

    void doubleClickStartsEditingThatRow()
    {
        auto dialog = Open();
        // Row 2 is the third row, group 3. visualRect() gives viewport coordinates, which is why
        // the clicks go to the viewport and not to the grid.
        const QRect cell = dialog->dbgEvGrps->visualRect(dialog->dbgEvGrps->model()->index(2, 0));
        QTest::mouseClick(dialog->dbgEvGrps->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(dialog->dbgEvGrps->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_COMPARE(dialog->State(), TFrmEvGrps::EditState::Editing);
        QCOMPARE(dialog->dbeEvGrpName->text(), u"Sonstiges"_s);
    }

    void namesAreEditedInPlace()
    {
        auto dialog = Open();
        GoTo(*dialog, 3);
        QTest::keyClick(dialog->dbgEvGrps, Qt::Key_F2);
        // The in-place editor takes the focus when it opens, which is how the test gets hold of
        // it.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        // The same limit as the name field of the edit box, so neither way in allows a longer
        // name.
        QCOMPARE(editor->maxLength(), 50);
        editor->selectAll();
        QTest::keyClicks(editor, u"Diverses"_s);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(Stored(3).Eg_name, u"Diverses"_s);
        QCOMPARE(dialog->SelectedGroupNo(), 3);
        // The edit changes the German name only; the English one keeps its value.
        QCOMPARE(Stored(3).Eg_name_e, u"Other"_s);
        QTRY_COMPARE(dialog->dbgEvGrps->model()->index(2, 0).data().toString(), u"Diverses"_s);
    }

    void typingOverANameAndMovingOnSavesIt()
    {
        auto dialog = Open();
        GoTo(*dialog, 1);
        QTest::keyClick(dialog->dbgEvGrps, 'G'); // typing starts the in-place editor
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        // The G that opened the editor replaced the old name and is already its first letter, so
        // only the rest is typed. Down then stores the name and moves to the next row.
        QTest::keyClicks(editor, u"esetzlich"_s);
        QTest::keyClick(editor, Qt::Key_Down);
        QTRY_COMPARE(Stored(1).Eg_name, u"Gesetzlich"_s);
        QTRY_COMPARE(dialog->SelectedGroupNo(), 2);
    }

    // A deleted group comes back under its number with Ctrl+Z, a rename in place too.
    void undoAndRedo()
    {
        const int egNo = AddGroup(u"Kurs"_s, 255);
        // Declared before the dialog, so it is destroyed after it: the dialog keeps a pointer to
        // it.
        TUndoSteps steps(*m_data);
        auto dialog = Open();
        dialog->Undo = &steps;
        GoTo(*dialog, egNo);
        QTest::keyClick(dialog->dbgEvGrps, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!m_data->GroupByNo(egNo));
        // Sent to whichever control has the focus, as a real key press would be, so undo must work
        // from there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Stored(egNo).Eg_name, u"Kurs"_s);
        QCOMPARE(Stored(egNo).Eg_color, u"255"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(!m_data->GroupByNo(egNo));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        // Undo, redo and undo again leave no step applied, and the group is back beside the three
        // permanent ones, which makes four.
        QCOMPARE(steps.index(), 0);
        QCOMPARE(GroupCount(), 4);
    }

    // Leaving a typed change: Escape (sent to the focused control) cancels it and keeps the
    // dialog open; the close box asks whether to save it.
    void leavingAChangeInProgress_data()
    {
        QTest::addColumn<QString>("how");   // Escape, or the close box's answer: Yes, No, Cancel
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("open");     // the dialog is still open afterwards
        QTest::addColumn<int>("questions");
        QTest::newRow("Escape cancels") << u"Escape"_s << u"Urlaub"_s << true << 0;
        QTest::newRow("close box, Yes saves") << u"Yes"_s << u"Ferien"_s << false << 1;
        QTest::newRow("close box, No drops") << u"No"_s << u"Urlaub"_s << false << 1;
        QTest::newRow("close box, Cancel stays") << u"Cancel"_s << u"Urlaub"_s << true << 1;
    }
    void leavingAChangeInProgress()
    {
        QFETCH(QString, how);
        QFETCH(QString, stored);
        QFETCH(bool, open);
        QFETCH(int, questions);
        auto dialog = Open();
        StartEdit(*dialog, 2);
        dialog->dbeEvGrpName->selectAll();
        QTest::keyClicks(dialog->dbeEvGrpName, u"Ferien"_s);
        if (how == u"Escape"_s) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCOMPARE(dialog->State(), TFrmEvGrps::EditState::Browsing);
        } else {
            // Set before close(), because the question is asked and answered inside that call.
            m_answer = how == u"Yes"_s ? QMessageBox::Yes : how == u"No"_s ? QMessageBox::No : QMessageBox::Cancel;
            dialog->close();
        }
        QCOMPARE(dialog->isVisible(), open);
        QCOMPARE(m_messages.size(), questions);
        QCOMPARE(Stored(2).Eg_name, stored);
        // Refusing to close must also keep the typed text, not just the window.
        if (how == u"Cancel"_s)
            QCOMPARE(dialog->dbeEvGrpName->text(), u"Ferien"_s);
        if (how == u"Escape"_s) { // the next Escape, with no edit open, closes
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!dialog->isVisible());
        }
    }

    // The main window looks group colours up and rebuilds its index while the dialog is open
    // over it; none of that touches the change in progress.
    void aChangeInProgressOutlivesTheSheetsLookups()
    {
        auto dialog = Open();
        StartEdit(*dialog, 2);
        dialog->dbeEvGrpName->selectAll();
        QTest::keyClicks(dialog->dbeEvGrpName, u"Ferien"_s);
        m_colorAnswer = QColor(0, 0, 255);
        ClickSwatch(*dialog);
        // Only groups 1 to 3 exist here, so 0 and 4 also try lookups for numbers without a group.
        for (int group = 0; group <= 4; ++group) {
            m_data->GetGroupColor(group);
            m_data->IsGroupFree(group);
        }
        m_data->BuildYearIndex(2025);
        // Reads the table again from the database, which must not put the stored name back over
        // the typed one.
        m_data->tbEvGrp->select();
        // Lets queued updates reach the dialog before the checks; otherwise a late one could go
        // unnoticed.
        QCoreApplication::processEvents();
        QCOMPARE(dialog->State(), TFrmEvGrps::EditState::Editing);
        QCOMPARE(dialog->dbeEvGrpName->text(), u"Ferien"_s);
        QCOMPARE(dialog->dbeColor->text(), u"16711680"_s);
        QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
        QCOMPARE(Stored(2).Eg_name, u"Ferien"_s);
        QCOMPARE(Stored(2).Eg_color, u"16711680"_s);
    }

    void textsAndAccessibleNames_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("swatch");
        QTest::newRow("German") << true << u"Gruppen"_s << u"Farbe"_s;
        QTest::newRow("English") << false << u"Groups"_s << u"Colour"_s;
    }

    void textsAndAccessibleNames()
    {
        QFETCH(bool, german);
        QFETCH(QString, title);
        QFETCH(QString, swatch);
        auto dialog = Open(german);
        QCOMPARE(dialog->windowTitle(), title);
        // The size is the same in both languages, so longer texts must not stretch the dialog.
        QCOMPARE(dialog->size(), QSize(540, 322));
        QCOMPARE(dialog->ebColor->accessibleName(), swatch);
        QCOMPARE(dialog->dbgEvGrps->model()->headerData(0, Qt::Horizontal).toString(),
                 german ? u"Gruppe"_s : u"Group"_s);
        // The grid lists the German names in both languages.
        QCOMPARE(dialog->dbgEvGrps->model()->index(0, 0).data().toString(), u"Feiertage"_s);
        // Controls that can take the focus need an accessible name. Skipped are those that cannot,
        // those belonging to another window, and direct children of a scroll area, such as the
        // grid's viewport.
        for (QWidget *control : dialog->findChildren<QWidget *>()) {
            if (control->focusPolicy() == Qt::NoFocus || control->window() != dialog.get()
                || qobject_cast<QAbstractScrollArea *>(control->parentWidget()))
                continue;
            // On failure the object name is printed, which shows the control that lacks its name.
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
    }
};

TURNOLUX_TEST_MAIN(TestEvGrps)
} // namespace tst_evgrps
#include "tst_evgrps.moc"
