// The day change dialog driven as a user drives it: by object name, with keys and clicks, checking
// the changes it stores.

#include "TestMain.h"
#include "Accelerators.h"
#include "Data.h"
#include "DayChange.h"
#include "Prompt.h"
#include "StoredChanges.h"
#include "StoredYear.h"
#include "UndoSteps.h"
#include "Settings.h"
#include "ShiftKinds.h"
#include "OwnReasons.h"
#include "Statistics.h"
#include "Errors.h"

#include <QListWidget>
#include <QTimeZone>
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_daychange {

using namespace Qt::Literals::StringLiterals;

namespace {

const QLocale German(QLocale::German, QLocale::Germany);

QString LanguageFile(const QString &name)
{
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

void ChooseRow(QComboBox *combo, int row)
{
    combo->setFocus();
    while (combo->currentIndex() < row)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > row)
        QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(combo->currentIndex(), row);
}

// Types a date over the one a date field shows, digits only, as the field takes them.
void TypeDate(TDateField *edit, const QString &digits)
{
    edit->setFocus();
    edit->selectAll(); // as the focus does in a shown dialog
    QTest::keyClicks(edit, digits);
}

SettingsData FourCrews()
{
    SettingsData settings;
    settings.ShiftCnt = 4;
    for (int i = 0; i < 8; ++i)
        settings.SS[i] = u"199701%1"_s.arg(i + 1, 2, 10, QChar(u'0'));
    return settings;
}

} // namespace

class TestDayChange : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMdlData> m_data;
    QStringList m_errors;
    QStringList m_questions;
    QMessageBox::StandardButton m_answer = QMessageBox::Yes;
    std::function<void(QDialog *)> m_fillDialog; // answers a dialog the change dialog opens

    std::unique_ptr<TFrmDayChange> Open(const QDate &day, int crew, const QString &language = u"english.spr"_s)
    {
        const SettingsData settings = FourCrews();
        TMdlData *data = m_data.get();
        auto planned = [data, settings](int year) { return ComputeYear(*data, settings, LoadShiftPattern(*data), year); };
        auto dialog = std::make_unique<TFrmDayChange>(nullptr, *m_data, 4, day, crew, planned, false, LanguageFile(language),
                                                      QLocale(QLocale::German, QLocale::Germany));
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        if (!QTest::qWaitForWindowActive(dialog.get()))
            qWarning("the dialog is not active");
        return dialog;
    }

private Q_SLOTS:
    void init()
    {
        m_data.reset();
        m_dir = std::make_unique<QTemporaryDir>();
        m_data = std::make_unique<TMdlData>(m_dir->path(), German);
        m_errors.clear();
        m_questions.clear();
        m_answer = QMessageBox::Yes;
        m_fillDialog = {};
        Prompt::setResponder([this](const Prompt::Request &request) -> QVariant {
            if (request.kind == Prompt::Kind::Dialog) {
                if (m_fillDialog)
                    m_fillDialog(request.dialog);
                return int(QDialog::Accepted);
            }
            if (request.icon == QMessageBox::Question) {
                m_questions << request.text;
                return int(m_answer);
            }
            m_errors << request.text;
            return int(QMessageBox::Ok);
        });
    }
    void cleanup() { Prompt::setResponder({}); }

    // A two-week vacation typed in: crew 2, 5 to 18 August, no shift, "Vacation", a note.
    void vacationOverARange()
    {
        auto dialog = Open(QDate(2027, 8, 5), 2);
        QCOMPARE(dialog->windowTitle(), u"Change day"_s);
        QCOMPARE(WithoutAccelerator(dialog->btnRemove->text()), u"Remove change"_s);
        QCOMPARE(dialog->cbKind->itemText(0), u"no shift"_s);
        QCOMPARE(dialog->cbCrew->currentIndex(), 1);
        TypeDate(dialog->dtTo, u"18082027"_s);
        QCOMPARE(dialog->dtTo->date(), QDate(2027, 8, 18));
        ChooseRow(dialog->cbReason, dialog->cbReason->findText(u"Vacation"_s));
        dialog->edNote->setFocus();
        QTest::keyClicks(dialog->edNote, u"Ostsee"_s);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        QVERIFY(m_errors.isEmpty());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        const QList<DayChangeRow> rows = ChangesOfYear(*m_data, 2027);
        QCOMPARE(rows.size(), 14);
        QCOMPARE(rows.first().Crew, 2);
        QCOMPARE(rows.first().Cr_no, 1);
        QCOMPARE(rows.last().DateKey, u"20270818"_s);
        QCOMPARE(rows.last().Note, u"Ostsee"_s);
        QVERIFY(!rows.first().Sa_no.has_value());

        // Opened again on a day of it, the dialog shows the change; "Remove change" takes it back.
        auto again = Open(QDate(2027, 8, 10), 2, u"german.spr"_s);
        QCOMPARE(again->edNote->text(), u"Ostsee"_s);
        QCOMPARE(WithoutAccelerator(again->btnRemove->text()), u"Änderung entfernen"_s);
        QTest::mouseClick(again->btnRemove, Qt::LeftButton);
        QCOMPARE(ChangesOfYear(*m_data, 2027).size(), 13);
    }

    // A swap of crews 1 and 3 on one day, one action: each works the other's planned kind.
    void swapOfTwoCrews()
    {
        // 4 August 2027: crew 1 F, crew 3 N.
        auto dialog = Open(QDate(2027, 8, 4), 1);
        QTest::mouseClick(dialog->chkSwap, Qt::LeftButton);
        QVERIFY(dialog->cbSwapCrew->isEnabled());
        ChooseRow(dialog->cbSwapCrew, 2);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
        const QList<DayChangeRow> rows = ChangesOfYear(*m_data, 2027);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).Crew, 1);
        QCOMPARE(rows.at(0).Sa_no, std::optional<int>(3)); // N
        QCOMPARE(rows.at(1).Crew, 3);
        QCOMPARE(rows.at(1).Sa_no, std::optional<int>(1)); // F
        QCOMPARE(rows.at(0).Cr_no, 3);
        const YearDays year = ComputeYear(*m_data, FourCrews(), LoadShiftPattern(*m_data), 2027);
        const YearDay &day = year.Days.at(QDate(2027, 8, 4).dayOfYear() - 1);
        QCOMPARE(day.Crews.at(0).Code, u"F"_s);
        QCOMPARE(day.Crews.at(0).Actual, u"N"_s);
        QVERIFY(day.Crews.at(0).Working);
        QCOMPARE(day.Crews.at(2).Actual, u"F"_s);
        QVERIFY(day.Crews.at(2).Working);
    }

    // A range that ends before it starts is refused with its message; nothing is stored.
    void badRangeRefused()
    {
        auto dialog = Open(QDate(2027, 8, 5), 1);
        TypeDate(dialog->dtTo, u"01082027"_s);
        ChooseRow(dialog->cbKind, 3); // N
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().contains(u"ends before it starts"_s), qPrintable(m_errors.first()));
        QVERIFY(dialog->isVisible());
        QVERIFY(ChangesOfYear(*m_data, 2027).isEmpty());
        QVERIFY(!dialog->Done());
    }

    // A vacation typed over a stored sick day, and a swap, each one undo step: undo brings back
    // exactly what was there (the sick day), redo the action again.
    void undoPutsBackWhatWasThere()
    {
        SetChanges(*m_data, {{u"20270810"_s, 2, std::nullopt, 2, u"Grippe"_s}});
        TUndoSteps steps(*m_data);
        auto dialog = Open(QDate(2027, 8, 5), 2);
        TypeDate(dialog->dtTo, u"18082027"_s);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        QVERIFY(dialog->Done());
        steps.DayChangesMade(u"vacation"_s, *dialog->Done());
        QCOMPARE(ChangesOfYear(*m_data, 2027).size(), 14);
        auto swap = Open(QDate(2027, 8, 4), 1);
        QTest::mouseClick(swap->chkSwap, Qt::LeftButton);
        ChooseRow(swap->cbSwapCrew, 2);
        QTest::mouseClick(swap->btnOK, Qt::LeftButton);
        steps.DayChangesMade(u"swap"_s, *swap->Done());
        QCOMPARE(ChangesOfYear(*m_data, 2027).size(), 16);
        QCOMPARE(steps.count(), 2);

        steps.undo();
        QCOMPARE(ChangesOfYear(*m_data, 2027).size(), 14);
        steps.undo();
        const QList<DayChangeRow> back = ChangesOfYear(*m_data, 2027);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first().Note, u"Grippe"_s);
        QCOMPARE(back.first().Cr_no, 2);
        steps.redo();
        QCOMPARE(ChangesOfYear(*m_data, 2027).size(), 14);
        QVERIFY(m_errors.isEmpty());
    }

    // The reasons follow the kind: no shift offers the absences, a worked kind the reasons of a
    // worked change with "Extra shift" chosen on a free day. An extra night stored so counts as
    // worked: a night more and its hours in the statistics.
    void reasonFollowsKind()
    {
        SetKindTimes(*m_data, u"N"_s, ParseShiftTimes(u"22:00-06:00,30"_s));
        const auto figures = [this] {
            const YearDays year = ComputeYear(*m_data, FourCrews(), LoadShiftPattern(*m_data), 2027);
            return ComputeStatistics(year, m_data->SchichtRows(), QTimeZone::utc()).Crews.at(0).at(8);
        };
        const CrewFigures before = figures();
        // 3 August 2027: crew 1 free.
        auto dialog = Open(QDate(2027, 8, 3), 1);
        const auto reasons = [&] {
            QStringList texts;
            for (int i = 0; i < dialog->cbReason->count(); ++i)
                texts << dialog->cbReason->itemText(i);
            return texts;
        };
        QVERIFY2(reasons().contains(u"Vacation"_s) && reasons().contains(u"Training"_s) && !reasons().contains(u"Extra shift"_s),
                 qPrintable(reasons().join(u", "_s)));
        ChooseRow(dialog->cbKind, dialog->cbKind->findData(3)); // N
        QCOMPARE(reasons(), (QStringList{u"Swap"_s, u"Extra shift"_s, u"Other"_s}));
        QCOMPARE(dialog->cbReason->currentText(), u"Extra shift"_s);
        QTest::keyClick(dialog->btnOK, Qt::Key_Space);
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
        const std::optional<DayChangeRow> stored = ChangeOf(*m_data, u"20270803"_s, 1);
        QVERIFY(stored);
        QCOMPARE(stored->Cr_no, 4);
        const CrewFigures after = figures();
        QCOMPARE(after.WorkingDays, before.WorkingDays + 1);
        QCOMPARE(after.Hours.Paid, before.Hours.Paid + 450);
        QCOMPARE(after.Hours.Night, before.Hours.Night + 420);

        // Back to no shift: the absences again; a wrong pair cannot be chosen at all.
        auto again = Open(QDate(2027, 8, 3), 1);
        QCOMPARE(again->cbReason->currentText(), u"Extra shift"_s);
        ChooseRow(again->cbKind, 0);
        QCOMPARE(again->cbReason->currentText(), u"Vacation"_s);
        QCOMPARE(again->cbReason->findText(u"Extra shift"_s), -1);
    }

    // A vacation over one side of a swap asks first, naming both sides; "No" stores nothing and
    // keeps the dialog open; "Yes" replaces the pair, and one undo step brings the pair back.
    void replacingAsksAndUndoRestoresSwap()
    {
        TUndoSteps steps(*m_data);
        auto swap = Open(QDate(2027, 8, 4), 1);
        QTest::mouseClick(swap->chkSwap, Qt::LeftButton);
        QCOMPARE(swap->cbReason->currentText(), u"Swap"_s);
        ChooseRow(swap->cbSwapCrew, 2);
        QTest::mouseClick(swap->btnOK, Qt::LeftButton);
        steps.DayChangesMade(u"swap"_s, *swap->Done());
        const QList<DayChangeRow> pair = ChangesOfYear(*m_data, 2027);
        QCOMPARE(pair.size(), 2);

        auto vacation = Open(QDate(2027, 8, 2), 3);
        TypeDate(vacation->dtTo, u"06082027"_s);
        QCOMPARE(vacation->cbReason->currentText(), u"Vacation"_s);
        // 5 August is crew 3's day off: said in the dialog, not refused.
        QCOMPARE(vacation->lbFreeNote->text(), u"Crew 3 is free anyway on 1 of these 5 days."_s);
        m_answer = QMessageBox::No;
        QTest::mouseClick(vacation->btnOK, Qt::LeftButton);
        QCOMPARE(m_questions.size(), 1);
        QVERIFY2(m_questions.first().contains(u"2027-08-04, crew 1: Swap, N\n2027-08-04, crew 3: Swap, F"_s), qPrintable(m_questions.first()));
        QVERIFY(vacation->isVisible());
        QCOMPARE(ChangesOfYear(*m_data, 2027), pair);
        m_answer = QMessageBox::Yes;
        QTest::mouseClick(vacation->btnOK, Qt::LeftButton);
        QCOMPARE(vacation->result(), int(QDialog::Accepted));
        steps.DayChangesMade(u"vacation"_s, *vacation->Done());
        QList<DayChangeRow> now = ChangesOfYear(*m_data, 2027);
        QCOMPARE(now.size(), 5);
        QVERIFY(std::all_of(now.cbegin(), now.cend(), [](const DayChangeRow &row) { return row.Crew == 3 && row.Cr_no == 1; }));

        steps.undo();
        QCOMPARE(ChangesOfYear(*m_data, 2027), pair);
        steps.redo();
        QCOMPARE(ChangesOfYear(*m_data, 2027).size(), 5);
        steps.undo();

        // "Remove change" on one side takes the pair; opened there, the dialog shows the swap.
        auto remove = Open(QDate(2027, 8, 4), 3);
        QVERIFY(remove->chkSwap->isChecked());
        QCOMPARE(remove->cbSwapCrew->currentData().toInt(), 1);
        QTest::mouseClick(remove->btnRemove, Qt::LeftButton);
        QVERIFY(ChangesOfYear(*m_data, 2027).isEmpty());
        steps.DayChangesMade(u"remove"_s, *remove->Done());
        steps.undo();
        QCOMPARE(ChangesOfYear(*m_data, 2027), pair);
        QVERIFY(m_errors.isEmpty());
    }

    // A reason of the user's own, added in its small list, is offered beside the shipped ones
    // and kept in the database.
    void ownReason()
    {
        m_fillDialog = [](QDialog *dialog) {
            auto *own = qobject_cast<TFrmOwnReasons *>(dialog);
            QVERIFY(own);
            own->edName->setText(u"Bereitschaft"_s);
            own->chkAbsent->setChecked(false);
            QTest::mouseClick(own->btnAdd, Qt::LeftButton);
            QCOMPARE(own->lstReasons->count(), 1);
        };
        auto dialog = Open(QDate(2027, 8, 3), 1);
        ChooseRow(dialog->cbKind, dialog->cbKind->findData(3));
        QTest::mouseClick(dialog->btnReasons, Qt::LeftButton);
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
        ChooseRow(dialog->cbReason, dialog->cbReason->findText(u"Bereitschaft"_s));
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        QCOMPARE(ChangeOf(*m_data, u"20270803"_s, 1)->Cr_no, Reason::FirstOwn);
        // In use, it cannot be deleted.
        QVERIFY_THROWS_EXCEPTION(TlError, RemoveOwnReason(*m_data, Reason::FirstOwn));
    }
};

TURNOLUX_TEST_MAIN(TestDayChange)
} // namespace tst_daychange
#include "tst_daychange.moc"
