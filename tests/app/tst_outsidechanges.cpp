// What another process changes while the window stays open and active (a script run from a
// terminal beside it) is what the window shows and keeps: the options dialog shows the new start
// dates and kinds, and closing it does not write the old ones back.

#include "TestMain.h"
#include "Data.h"
#include "Main.h"
#include "MainWindowFixture.h"
#include "Options.h"
#include "Prompt.h"
#include "RegStore.h"
#include "Settings.h"
#include "ShiftCal.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QSqlTableModel>
#include <QTimer>
#include <QtTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_outsidechanges {

using namespace Qt::Literals::StringLiterals;

class TestOutsideChanges : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> m_fixture;

    TFrmMain &Main() { return m_fixture->Main(); }

    // The program itself, as a script runs it, on the window's data folder and settings file.
    void RunCommand(const QStringList &arguments)
    {
        const AppEnv env = m_fixture->Env();
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, QString());
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_fixture->Dir.path());
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationDirPath() + u"/turnolux"_s,
                      QStringList{u"--data-dir"_s, env.DataDir, u"--settings"_s, env.SettingsFile} + arguments);
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    }

    QString Stored(const QString &name)
    {
        RegStore key(m_fixture->Env().SettingsFile);
        return key.OpenKey(QString::fromUtf16(SettingsKeyPath), false) ? key.ReadString(name) : QString();
    }

private Q_SLOTS:
    void init()
    {
        Prompt::setResponder([](const Prompt::Request &) -> QVariant { return int(QMessageBox::Ok); });
        m_fixture = std::make_unique<MainWindowFixture>(QDate(2026, 12, 16));
        QVERIFY(m_fixture->Start());
        QApplication::setActiveWindow(&Main());
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
    }
    void cleanup()
    {
        m_fixture.reset();
        Prompt::setResponder({});
    }

    // A template applied from the command line while the window stays active: the options dialog
    // shows its start dates, count and kinds; a start date changed in the settings file while
    // the dialog is open is kept beside the user's own change when it closes.
    void optionsDialogShowsAndKeepsOutsideChanges()
    {
        RunCommand({u"--apply-template"_s, u"dupont"_s, u"--start"_s, u"2027-01-04"_s, u"--crews"_s, u"3"_s});
        QVERIFY(Main().isActiveWindow()); // no activation told the window

        QStringList shown;
        int shownCount = 0;
        QStringList kinds;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TFrmOptions *>(QApplication::activeModalWidget());
            QVERIFY2(dialog, "the options dialog is not shown");
            for (int crew = 0; crew < 3; ++crew)
                shown << dialog->ebSi[crew]->text();
            shownCount = dialog->cbShiftCnt->currentIndex() + 1;
            QSqlTableModel *table = Main().MdlData->tbSArt;
            for (int row = 0; row < table->rowCount(); ++row)
                kinds << table->record(row).value(u"Sa_kz"_s).toString();
            // The user changes crew 2's start, another process crew 3's meanwhile.
            dialog->SetStartDate(2, u"20270201"_s);
            RegStore other(m_fixture->Env().SettingsFile);
            QVERIFY(other.OpenKey(QString::fromUtf16(SettingsKeyPath), false));
            other.WriteString(u"SS3"_s, u"20270301"_s);
            dialog->close();
        });
        Main().iOptionsClick();

        QCOMPARE(shown, (QStringList{u"20270104"_s, u"20270111"_s, u"20270118"_s}));
        QCOMPARE(shownCount, 3);
        QVERIFY2(kinds.contains(u"T"_s), qPrintable(kinds.join(u' '))); // the template's new kind
        QCOMPARE(Stored(u"SS1"_s), u"20270104"_s);
        QCOMPARE(Stored(u"SS2"_s), u"20270201"_s);
        QCOMPARE(Stored(u"SS3"_s), u"20270301"_s);
        QCOMPARE(Stored(u"ShiftCnt"_s), u"3"_s);
        QCOMPARE(Main().ShiftSheet->ShiftCount, 3);
        QCOMPARE(Main().ShiftSheet->ShiftStarts[0], QDate(2027, 1, 4));
        QCOMPARE(Main().ShiftCodes.size(), DuPontLength);
    }

private:
    static constexpr int DuPontLength = 28;
};

TURNOLUX_TEST_MAIN(TestOutsideChanges)
} // namespace tst_outsidechanges
#include "tst_outsidechanges.moc"
