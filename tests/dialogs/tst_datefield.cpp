// The date field of the dialogs: a whole date typed over the shown one in the locale's short
// format, one Tab stop, all selected when it gets the focus.
#include "TestMain.h"
#include "DateField.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_datefield {

using namespace Qt::Literals::StringLiterals;

class TestDateField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Typed over the shown 16 Dec 2026 after the field got the focus by Tab.
    void typing_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected"); // the field's date afterwards
        QTest::addColumn<QString>("shown");  // its text after the focus left it
        const QLocale german(QLocale::German, QLocale::Germany);
        const QLocale american(QLocale::English, QLocale::UnitedStates);
        const QLocale british(QLocale::English, QLocale::UnitedKingdom);
        const QDate shrove(2027, 2, 25);
        QTest::newRow("German, whole") << german << u"25.02.2027"_s << shrove << u"25.02.2027"_s;
        QTest::newRow("German, short") << german << u"25.2.27"_s << shrove << u"25.02.2027"_s;
        QTest::newRow("German, digits alone") << german << u"25022027"_s << shrove << u"25.02.2027"_s;
        QTest::newRow("German, two-digit year of the last century") << german << u"5.3.98"_s << QDate(1998, 3, 5)
                                                                    << u"05.03.1998"_s;
        QTest::newRow("American, month first") << american << u"2/25/27"_s << shrove << u"2/25/2027"_s;
        QTest::newRow("British, day first") << british << u"25/02/2027"_s << shrove << u"25/02/2027"_s;
        QTest::newRow("no such day: the date stays") << german << u"30.02.2027"_s << QDate(2026, 12, 16)
                                                     << u"16.12.2026"_s;
        QTest::newRow("no date: the date stays") << german << u"morgen"_s << QDate(2026, 12, 16) << u"16.12.2026"_s;
    }
    void typing()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QDialog dialog;
        auto *before = new QLineEdit(&dialog);
        auto *field = new TDateField(locale, &dialog);
        auto *after = new QLineEdit(&dialog);
        field->move(0, 30);
        after->move(0, 60);
        field->setDate(QDate(2026, 12, 16));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());

        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(field->selectedText(), field->text()); // all selected: typing replaces it
        QTest::keyClicks(field, typed);
        QTEST(field->date(), "expected");
        // One Tab stop: the next Tab leaves the field.
        QTest::keyClick(field, Qt::Key_Tab);
        QTRY_VERIFY(after->hasFocus());
        QTEST(field->text(), "shown");
    }

    // Alt+Down opens the month calendar on the field's date; the day chosen there with Return is
    // the field's date, and the focus is back in the field.
    void calendarByKeys()
    {
        QDialog dialog;
        auto *field = new TDateField(QLocale(QLocale::German, QLocale::Germany), &dialog);
        field->setCalendarPopup(true);
        field->setDate(QDate(2026, 12, 16));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = qobject_cast<QCalendarWidget *>(QApplication::activePopupWidget())));
        QCOMPARE(calendar->selectedDate(), QDate(2026, 12, 16));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(field->date(), QDate(2026, 12, 17));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(field->text(), u"17.12.2026"_s);
    }

    // Up and Down step a day; a date outside the range is brought into it; dateChanged once
    // per new date.
    void stepsAndRange()
    {
        TDateField field(QLocale(QLocale::German, QLocale::Germany));
        QSignalSpy changed(&field, &TDateField::dateChanged);
        field.setDateRange(QDate(2026, 1, 1), QDate(2026, 12, 31));
        field.setDate(QDate(2026, 12, 31));
        QTest::keyClick(&field, Qt::Key_Down);
        QCOMPARE(field.date(), QDate(2026, 12, 30));
        QTest::keyClick(&field, Qt::Key_Up);
        QTest::keyClick(&field, Qt::Key_Up);
        QCOMPARE(field.date(), QDate(2026, 12, 31));
        field.setDate(QDate(2030, 1, 1));
        QCOMPARE(field.text(), u"31.12.2026"_s);
        QCOMPARE(changed.count(), 3);
    }
};

TURNOLUX_TEST_MAIN(TestDateField)
} // namespace tst_datefield
#include "tst_datefield.moc"
