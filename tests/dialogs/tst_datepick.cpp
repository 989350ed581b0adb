// The date picker: shows the caller's date, follows the month list and every keystroke of the
// year box, and writes the calendar's date back on every close with the result of the button.

#include "TestMain.h"
#include "Accelerators.h"
#include "DatePick.h"
#include "Prompt.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_datepick {

using namespace Qt::Literals::StringLiterals;

namespace {
const QLocale German(QLocale::German, QLocale::Germany);

// Runs the picker on date, lets act drive it while it is shown, returns exec()'s result.
template <typename Act>
int RunPicker(QDate &date, Act act)
{
    TFrmDatePick picker(nullptr, date, QString(), German);
    QTimer::singleShot(0, &picker, [&] { act(picker); });
    return picker.exec();
}
} // namespace

class TestDatePick : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnTheGivenDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::newRow("31 March 1997") << QDate(1997, 3, 31);
        QTest::newRow("29 Feb 1996") << QDate(1996, 2, 29);
        QTest::newRow("year 5") << QDate(5, 7, 1);
    }
    void opensOnTheGivenDate()
    {
        QFETCH(QDate, date);
        QDate value = date;
        TFrmDatePick picker(nullptr, value, QString(), German);
        QCOMPARE(picker.cal->selectedDate(), date);
        QCOMPARE(picker.cbMonth->currentIndex(), date.month() - 1);
        QCOMPARE(picker.ebYear->text(), QString::number(date.year()));
        QCOMPARE(picker.cbMonth->count(), 12);
        QCOMPARE(picker.cbMonth->itemText(0), u"Januar"_s);
        QCOMPARE(picker.cbMonth->itemText(11), u"Dezember"_s);
        QCOMPARE(picker.cbMonth->maxVisibleItems(), 12);
    }

    // Result codes and the date written back on every close.
    void everyCloseWritesTheCalendarDate_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << u"btnOK"_s << 1;
        QTest::newRow("Cancel") << u"btnCancel"_s << 2;
        QTest::newRow("Kein Datum") << u"btnNone"_s << 5;
        QTest::newRow("Escape") << u"Escape"_s << 2;
        QTest::newRow("Enter is OK") << u"Enter"_s << 1;
        QTest::newRow("close box") << u"close"_s << 2;
    }
    void everyCloseWritesTheCalendarDate()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        QDate date(1999, 1, 10);
        const int got = RunPicker(date, [&](TFrmDatePick &picker) {
            // 15 July 2000: month list, year box, then a click on the day.
            picker.cbMonth->setFocus();
            QTest::keyClick(picker.cbMonth, Qt::Key_End); // December
            for (int i = 0; i < 5; ++i)
                QTest::keyClick(picker.cbMonth, Qt::Key_Up); // July
            picker.ebYear->selectAll();
            QTest::keyClicks(picker.ebYear, u"2000"_s);
            picker.SetCalDay(15);
            if (how == u"Escape"_s)
                QTest::keyClick(&picker, Qt::Key_Escape);
            else if (how == u"Enter"_s)
                QTest::keyClick(picker.ebYear, Qt::Key_Return);
            else if (how == u"close"_s)
                picker.close();
            else
                QTest::mouseClick(picker.findChild<QPushButton *>(how), Qt::LeftButton);
        });
        QCOMPARE(got, result);
        QCOMPARE(date, QDate(2000, 7, 15));
    }

    // Keys to the focused control, as a user gives them: a day chosen in the calendar's grid and
    // Enter take the date (OK is the default button); a year typed while the shown day does not
    // exist in it is refused by OK with a message, never stored as another year's date.
    void keysTakeTheShownDateOrRefuse_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("keys"); // "grid:" arrow keys in the day grid, "year:" typed over the year
        QTest::addColumn<int>("result");
        QTest::addColumn<QDate>("taken");
        QTest::addColumn<int>("refusals");
        QTest::newRow("day by arrows, Enter") << QDate(2026, 7, 15) << u"grid:Right grid:Down"_s << 1
                                             << QDate(2026, 7, 23) << 0;
        QTest::newRow("leap day, common year typed") << QDate(2024, 2, 29) << u"year:2025"_s << 2
                                                    << QDate(20, 2, 29) << 1;
        QTest::newRow("day by arrows, then a year typed") << QDate(2023, 3, 1) << u"grid:Left year:2028"_s << 1
                                                  << QDate(2028, 2, 28) << 0;
        QTest::newRow("leap day, typed 2024") << QDate(2000, 2, 29) << u"year:2024"_s << 1
                                             << QDate(2024, 2, 29) << 0;
        QTest::newRow("no year typed") << QDate(2000, 2, 29) << u"year:"_s << 2 << QDate(2000, 2, 29) << 1;
    }
    void keysTakeTheShownDateOrRefuse()
    {
        QFETCH(QDate, start);
        QFETCH(QString, keys);
        QFETCH(int, result);
        QFETCH(QDate, taken);
        QFETCH(int, refusals);
        QStringList messages;
        Prompt::setResponder([&](const Prompt::Request &request) -> QVariant {
            messages << request.text;
            return int(QMessageBox::Ok);
        });
        QDate date = start;
        TFrmDatePick picker(nullptr, date, QCoreApplication::applicationDirPath() + u"/english.spr"_s, German);
        QTimer::singleShot(0, &picker, [&] {
            QApplication::setActiveWindow(&picker); // keys go to the focused control
            auto *grid = picker.cal->findChild<QTableView *>();
            for (const QString &step : keys.split(u' ')) {
                if (step.startsWith(u"grid:"_s)) {
                    grid->setFocus();
                    const QString key = step.mid(5);
                    QTest::keyClick(QApplication::focusWidget(), key == u"Right"_s ? Qt::Key_Right
                                                                 : key == u"Left"_s ? Qt::Key_Left
                                                                                    : Qt::Key_Down);
                } else if (step.startsWith(u"year:"_s)) {
                    picker.ebYear->setFocus();
                    picker.ebYear->selectAll();
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
                    QTest::keyClicks(QApplication::focusWidget(), step.mid(5));
                }
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (picker.isVisible()) // refused: still open
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QCOMPARE(picker.exec(), result);
        Prompt::setResponder({});
        QCOMPARE(messages.size(), refusals);
        if (refusals > 0 && !picker.ebYear->text().isEmpty())
            QVERIFY2(messages.at(0).contains(u"2025"_s), qPrintable(messages.at(0)));
        QCOMPARE(date, taken);
    }

    // Every keystroke counts: 1998 typed digit by digit passes through 1, 19 and 199; text that
    // is no number, and a year without the shown day, leave the calendar as it is.
    void yearBoxFollowsEveryKeystroke()
    {
        QDate date(1997, 3, 31);
        TFrmDatePick picker(nullptr, date, QString(), German);
        picker.ebYear->clear();
        QCOMPARE(picker.cal->selectedDate(), QDate(1997, 3, 31));
        QList<int> years;
        connect(picker.cal, &QCalendarWidget::selectionChanged, &picker,
                [&] { years << picker.cal->selectedDate().year(); });
        QTest::keyClicks(picker.ebYear, u"1998"_s);
        QCOMPARE(years, (QList<int>{1, 19, 199, 1998}));
        QCOMPARE(picker.cal->selectedDate(), QDate(1998, 3, 31));
        QCOMPARE(picker.ebYear->text(), u"1998"_s);

        picker.ebYear->clear();
        QTest::keyClicks(picker.ebYear, u"ab"_s);
        QCOMPARE(picker.cal->selectedDate(), QDate(1998, 3, 31));
        QCOMPARE(picker.ebYear->text(), u"ab"_s);
    }

    void leapDayOnlyMovesToLeapYears()
    {
        QDate date(1996, 2, 29);
        TFrmDatePick picker(nullptr, date, QString(), German);
        picker.ebYear->selectAll();
        QTest::keyClicks(picker.ebYear, u"1997"_s); // 1, 19, 199 pass; 1997 has no 29 Feb
        QCOMPARE(picker.cal->selectedDate(), QDate(1996, 2, 29));
        picker.ebYear->selectAll();
        QTest::keyClicks(picker.ebYear, u"2004"_s);
        QCOMPARE(picker.cal->selectedDate(), QDate(2004, 2, 29));
    }

    // A day the chosen month lacks becomes that month's last day.
    void monthWithoutTheDayClampsToItsLastDay_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("shown");
        QTest::newRow("31 Mar -> April") << QDate(1997, 3, 31) << 4 << QDate(1997, 4, 30);
        QTest::newRow("30 Jan -> Feb 1997") << QDate(1997, 1, 30) << 2 << QDate(1997, 2, 28);
        QTest::newRow("31 Jan -> Feb 1996") << QDate(1996, 1, 31) << 2 << QDate(1996, 2, 29);
        QTest::newRow("15 Jan -> Feb") << QDate(1997, 1, 15) << 2 << QDate(1997, 2, 15);
    }
    void monthWithoutTheDayClampsToItsLastDay()
    {
        QFETCH(QDate, start);
        QFETCH(int, month);
        QFETCH(QDate, shown);
        QDate date = start;
        TFrmDatePick picker(nullptr, date, QString(), German);
        picker.cbMonth->setFocus();
        for (int m = start.month(); m < month; ++m)
            QTest::keyClick(picker.cbMonth, Qt::Key_Down);
        QCOMPARE(picker.cbMonth->currentIndex(), month - 1);
        QCOMPARE(picker.cal->selectedDate(), shown);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("texts"); // caption, btnNone, btnCancel, btnOK
        QTest::newRow("German") << u"german.spr"_s
            << QStringList{u"Datum auswählen"_s, u"Kein Datum"_s, u"Abbrechen"_s, u"OK"_s};
        QTest::newRow("English") << u"english.spr"_s
            << QStringList{u"Choose a date"_s, u"No date"_s, u"Cancel"_s, u"OK"_s};
    }
    void texts()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, texts);
        QDate date(2000, 1, 1);
        TFrmDatePick picker(nullptr, date, QCoreApplication::applicationDirPath() + u'/' + file, German);
        QCOMPARE(picker.windowTitle(), texts[0]);
        QCOMPARE(WithoutAccelerator(picker.btnNone->text()), texts[1]);
        QCOMPARE(WithoutAccelerator(picker.btnCancel->text()), texts[2]);
        QCOMPARE(WithoutAccelerator(picker.btnOK->text()), texts[3]);
        QCOMPARE(picker.btnOK->accessibleName(), texts[3]);
        QCOMPARE(picker.ebYear->accessibleName(), file == u"german.spr"_s ? u"Jahr"_s : u"Year"_s);
        QVERIFY(picker.btnOK->isDefault());
    }
};

TURNOLUX_TEST_MAIN(TestDatePick)
} // namespace tst_datepick
#include "tst_datepick.moc"
