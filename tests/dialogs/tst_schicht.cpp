// The shift pattern dialog: its navigator and append button, the drop-down of shift kinds,
// posting on every close, and that an entry without a kind is never stored.

#include "TestMain.h"
#include "Data.h"
#include "Prompt.h"
#include "Schicht.h"
#include "UndoSteps.h"

#include <QComboBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_schicht {

using namespace Qt::Literals::StringLiterals;

class TestSchicht : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMdlData> m_data;
    std::unique_ptr<TFrmSchicht> m_dialog;
    QStringList m_messages;
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;

    TFrmSchicht &Dialog() { return *m_dialog; }

    // The stored pattern as codes, in rotation order; "" for a kind that is gone.
    QStringList Pattern() const
    {
        QStringList codes;
        for (const SchichtRow &row : m_data->SchichtRows())
            codes << row.Sa_kz;
        return codes;
    }
    QStringList Shown() const
    {
        QStringList names;
        for (const PatternEntry &entry : m_dialog->Grid->Entries())
            names << entry.Name;
        return names;
    }
    void Click(TFrmSchicht::NavButton button)
    {
        QVERIFY(Dialog().NavButtons[button]->isEnabled());
        QTest::mouseClick(Dialog().NavButtons[button], Qt::LeftButton);
    }
    // Picks a kind in the open drop-down of the current entry by typing its name's start.
    void ChooseKind(const QString &nameStart)
    {
        auto *combo = Dialog().dbgSchicht->findChild<QComboBox *>(u"dbgSchichtEditor"_s);
        QVERIFY2(combo, "the drop-down is not open");
        QTest::keyClicks(combo, nameStart);
        QTest::keyClick(combo, Qt::Key_Return);
    }
    void Open(const QString &languageFile = QString())
    {
        m_dialog = std::make_unique<TFrmSchicht>(nullptr, m_data.get(), languageFile, false);
        m_dialog->show();
        QApplication::setActiveWindow(m_dialog.get()); // keys go to the focused control
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_data = std::make_unique<TMdlData>(m_dir->path(), QLocale(QLocale::German));
        m_messages.clear();
        m_answer = QMessageBox::Ok;
        Prompt::setResponder([this](const Prompt::Request &request) -> QVariant {
            m_messages << request.text;
            return int(m_answer);
        });
        Open();
    }
    void cleanup()
    {
        m_dialog.reset();
        m_data.reset();
        Prompt::setResponder({});
    }

    // The hints are German in both languages; the title and column title follow the file.
    void fixedGermanHints_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("column");
        QTest::newRow("German") << u"german.spr"_s << u"Schichtmuster"_s << u"Schichtname"_s;
        QTest::newRow("English") << u"english.spr"_s << u"Shift pattern"_s << u"Shift name"_s;
    }
    void fixedGermanHints()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QString, column);
        Open(QCoreApplication::applicationDirPath() + u'/' + file);
        QStringList hints;
        for (QToolButton *button : Dialog().NavButtons) {
            hints << button->toolTip();
            QCOMPARE(button->accessibleName(), button->toolTip());
        }
        QCOMPARE(hints, (QStringList{u"erster"_s, u"voriger"_s, u"nächster"_s, u"letzter"_s,
                                     u"Einfügen"_s, u"Löschen"_s, u"Bearbeiten"_s, u"Speichern"_s,
                                     u"Abbrechen"_s, u"Tabelle erneuern"_s}));
        QCOMPARE(Dialog().sbAppend->toolTip(), u"Anfügen"_s);
        QCOMPARE(Dialog().sbAppend->accessibleName(), u"Anfügen"_s);
        QCOMPARE(Dialog().windowTitle(), title);
        QCOMPARE(Dialog().Grid->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), column);
        QCOMPARE(Dialog().size(), QSize(276, 354));
        QCOMPARE(Dialog().dbnSchicht->size(), QSize(240, 25));
        QCOMPARE(Dialog().sbAppend->size(), QSize(25, 25));
        QCOMPARE(Dialog().dbgSchicht->size(), QSize(265, 309));
        QCOMPARE(Shown(), (QStringList{u"Früh"_s, u"Spät"_s, u"Nacht"_s, u"Frei"_s}));
    }

    // "Anfügen" adds an entry at the end; how the dialog is left decides whether it is stored.
    void appendedEntry_data()
    {
        QTest::addColumn<bool>("chooseKind");
        QTest::addColumn<QString>("leave"); // close, Escape, post, cancel, first
        QTest::addColumn<QStringList>("pattern");
        const QStringList shipped{u"F"_s, u"S"_s, u"N"_s, u"-"_s};
        const QStringList longer = shipped + QStringList{u"N"_s};
        QTest::addColumn<bool>("open"); // the dialog is still open afterwards
        QTest::addColumn<int>("questions");
        QTest::newRow("no kind, closed") << false << u"close"_s << shipped << false << 0;
        QTest::newRow("kind, close box, Yes posts") << true << u"close Yes"_s << longer << false << 1;
        QTest::newRow("kind, close box, No drops") << true << u"close No"_s << shipped << false << 1;
        QTest::newRow("kind, close box, Cancel stays") << true << u"close Cancel"_s << shipped << true << 1;
        QTest::newRow("kind, Escape drops it") << true << u"Escape"_s << shipped << true << 0;
        QTest::newRow("kind, Escape in the drop-down drops it") << true << u"Escape editor"_s << shipped << true << 0;
        QTest::newRow("kind, posted") << true << u"post"_s << longer << true << 0;
        QTest::newRow("kind, cancelled") << true << u"cancel"_s << shipped << true << 0;
        QTest::newRow("kind, moved to the first") << true << u"first"_s << longer << true << 0;
        QTest::newRow("no kind, moved to the first") << false << u"first"_s << shipped << true << 0;
    }
    void appendedEntry()
    {
        QFETCH(bool, chooseKind);
        QFETCH(QString, leave);
        QFETCH(QStringList, pattern);
        QFETCH(bool, open);
        QFETCH(int, questions);
        QTest::mouseClick(Dialog().sbAppend, Qt::LeftButton);
        QCOMPARE(Dialog().Grid->rowCount(), 5);
        QCOMPARE(Dialog().CurrentRow(), 4);
        QVERIFY(Dialog().IsEditing());
        if (chooseKind) {
            ChooseKind(u"N"_s);
            QCOMPARE(Shown().last(), u"Nacht"_s);
            QVERIFY(Dialog().IsEditing());
        }
        QCOMPARE(Pattern().size(), 4); // nothing stored before it is posted
        if (leave.startsWith(u"close"_s)) {
            m_answer = leave.endsWith(u"Yes"_s) ? QMessageBox::Yes
                : leave.endsWith(u"No"_s)       ? QMessageBox::No
                                                 : QMessageBox::Cancel;
            Dialog().close();
        } else if (leave == u"Escape editor"_s) {
            Dialog().dbgSchicht->setFocus();
            QTest::keyClick(Dialog().dbgSchicht, Qt::Key_F2); // the drop-down again
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (leave == u"Escape"_s) {
            Dialog().dbgSchicht->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (leave == u"post"_s) {
            Click(TFrmSchicht::nbPost);
        } else if (leave == u"cancel"_s) {
            Click(TFrmSchicht::nbCancel);
        } else {
            Click(TFrmSchicht::nbFirst);
        }
        QCOMPARE(Pattern(), pattern);
        QCOMPARE(m_messages.size(), questions);
        QCOMPARE(Dialog().isVisible(), open);
        if (leave.startsWith(u"Escape"_s)) { // nothing pending any more: the next Escape closes
            QVERIFY(!Dialog().IsEditing());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!Dialog().isVisible());
            QCOMPARE(Pattern(), pattern);
        }
    }

    // The grid has the focus when the dialog opens: Insert works at once, the drop-down finds
    // a kind by the whole typed name, and each entry shows the code the sheet shows.
    void keysWorkAtOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Frei, not Früh") << u"Frei"_s << u"Frei (-)"_s;
        QTest::newRow("Fr is Früh") << u"Fr"_s << u"Früh (F)"_s;
        QTest::newRow("lower case") << u"nacht"_s << u"Nacht (N)"_s;
    }
    void keysWorkAtOnce()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(QApplication::focusWidget(), Dialog().dbgSchicht);
        QCOMPARE(Dialog().Grid->index(1, 0).data().toString(), u"Spät (S)"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        QCOMPARE(Dialog().Grid->rowCount(), 5);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(Dialog().Grid->index(0, 0).data().toString(), shown);
    }

    // A posted entry and a deletion are steps that Ctrl+Z takes back and Ctrl+Y does again.
    void undoAndRedo()
    {
        TUndoSteps steps(*m_data);
        Dialog().Undo = &steps;
        const QStringList shipped{u"F"_s, u"S"_s, u"N"_s, u"-"_s};
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        QTest::keyClicks(QApplication::focusWidget(), u"Nacht"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Click(TFrmSchicht::nbPost);
        QCOMPARE(Pattern(), QStringList{u"N"_s} + shipped);
        Dialog().dbgSchicht->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier); // asks; OK
        QCOMPARE(Pattern(), shipped);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Pattern(), QStringList{u"N"_s} + shipped);
        QCOMPARE(Shown().size(), 5);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Pattern(), shipped);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Pattern(), QStringList{u"N"_s} + shipped);
    }

    void postingAnEntryWithoutKindIsRefused()
    {
        QTest::mouseClick(Dialog().sbAppend, Qt::LeftButton);
        Click(TFrmSchicht::nbPost);
        QCOMPARE(m_messages, QStringList{u"Please choose a shift kind for the new entry."_s});
        QVERIFY(Dialog().IsEditing()); // the entry is still there to be finished
        Dialog().close();
        QCOMPARE(Pattern().size(), 4);
    }

    // "Einfügen" places the new entry before the current one; the record indicator marks the
    // current row: "▶" browsing, "*" the new entry, "✎" a stored one being changed.
    void insertBeforeCurrent()
    {
        const auto mark = [this](int row) { return Dialog().Grid->headerData(row, Qt::Vertical, Qt::DisplayRole).toString(); };
        Click(TFrmSchicht::nbNext);
        QCOMPARE(Dialog().CurrentRow(), 1);
        QCOMPARE(mark(1), u"\u25B6"_s);
        QCOMPARE(mark(0), QString());
        Click(TFrmSchicht::nbInsert);
        QCOMPARE(mark(1), u"*"_s);
        ChooseKind(u"F"_s); // the first kind starting with F: "Früh"
        Click(TFrmSchicht::nbPost);
        QCOMPARE(Pattern(), (QStringList{u"F"_s, u"F"_s, u"S"_s, u"N"_s, u"-"_s}));
        QCOMPARE(Dialog().CurrentRow(), 1);
        QCOMPARE(mark(1), u"\u25B6"_s);
        Click(TFrmSchicht::nbEdit);
        QCOMPARE(mark(1), u"\u270E"_s);
    }

    // Another kind chosen for a stored entry is kept when posted, dropped when cancelled.
    void changeKind_data()
    {
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QStringList>("pattern");
        QTest::newRow("moved on") << u"next"_s << QStringList{u"F"_s, u"N"_s, u"N"_s, u"-"_s};
        QTest::newRow("closed, saved when asked") << u"close"_s << QStringList{u"F"_s, u"N"_s, u"N"_s, u"-"_s};
        QTest::newRow("cancelled") << u"cancel"_s << QStringList{u"F"_s, u"S"_s, u"N"_s, u"-"_s};
    }
    void changeKind()
    {
        QFETCH(QString, leave);
        QFETCH(QStringList, pattern);
        Click(TFrmSchicht::nbNext);
        Click(TFrmSchicht::nbEdit);
        ChooseKind(u"N"_s);
        QCOMPARE(Shown()[1], u"Nacht"_s);
        if (leave == u"next"_s)
            Click(TFrmSchicht::nbNext);
        else if (leave == u"close"_s) {
            m_answer = QMessageBox::Yes; // "Save the changes?"
            Dialog().close();
        } else
            Click(TFrmSchicht::nbCancel);
        QCOMPARE(Pattern(), pattern);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("pattern");
        QTest::newRow("OK") << int(QMessageBox::Ok) << QStringList{u"F"_s, u"N"_s, u"-"_s};
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << QStringList{u"F"_s, u"S"_s, u"N"_s, u"-"_s};
    }
    void deleteAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, pattern);
        m_answer = QMessageBox::StandardButton(answer);
        Click(TFrmSchicht::nbNext);
        QTest::keyClick(Dialog().dbgSchicht, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m_messages, QStringList{u"Delete record?"_s});
        QCOMPARE(Pattern(), pattern);
    }

    // Every entry can go; the empty pattern stays usable, and the grid's own delete on it does
    // nothing (no message).
    void deleteEverything()
    {
        for (int i = 0; i < 4; ++i)
            Click(TFrmSchicht::nbDelete);
        QCOMPARE(Pattern(), QStringList());
        QVERIFY(!Dialog().NavButtons[TFrmSchicht::nbDelete]->isEnabled());
        m_messages.clear();
        Dialog().dbgSchicht->setFocus();
        QTest::keyClick(Dialog().dbgSchicht, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m_messages, QStringList());

        Click(TFrmSchicht::nbEdit); // on an empty pattern: a new entry
        ChooseKind(u"S"_s);
        m_answer = QMessageBox::Yes; // "Save the changes?"
        Dialog().close();
        QCOMPARE(Pattern(), QStringList{u"S"_s});
    }

    void navigatorMoves()
    {
        QVERIFY(!Dialog().NavButtons[TFrmSchicht::nbFirst]->isEnabled());
        Click(TFrmSchicht::nbLast);
        QCOMPARE(Dialog().CurrentRow(), 3);
        QVERIFY(!Dialog().NavButtons[TFrmSchicht::nbNext]->isEnabled());
        Click(TFrmSchicht::nbPrior);
        QCOMPARE(Dialog().CurrentRow(), 2);
        QVERIFY(!Dialog().NavButtons[TFrmSchicht::nbPost]->isEnabled());
        m_data->AppendSchicht(1); // someone else added an entry
        Click(TFrmSchicht::nbRefresh);
        QCOMPARE(Dialog().Grid->rowCount(), 5);
        QCOMPARE(Dialog().CurrentRow(), 2);
    }
};

TURNOLUX_TEST_MAIN(TestSchicht)
} // namespace tst_schicht
#include "tst_schicht.moc"
