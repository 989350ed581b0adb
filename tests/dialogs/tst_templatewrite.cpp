// A template's shift kinds, pattern, crew count and start dates land together or not at all:
// killed at every step of the write, or with the settings file finding no room, the database and
// the settings file are afterwards both as they were or both as the template makes them.
//
// Every database is opened in a child process only (ChildProcess.h): the test process itself
// never holds an SQLite connection that a child would inherit.

#include "TestMain.h"
#include "ChildProcess.h"
#include "Data.h"
#include "DbErrors.h"
#include "Errors.h"
#include "JointWrite.h"
#include "Presets.h"
#include "RegStore.h"
#include "Settings.h"
#include "Template.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// Its own namespace: the folder's test files are compiled together.
namespace tst_templatewrite {

using namespace Qt::Literals::StringLiterals;

static const RotationPreset &DuPont()
{
    for (const RotationPreset &preset : RotationPresets())
        if (preset.Id == u"dupont"_s)
            return preset;
    return RotationPresets().first();
}

// A data folder and settings file of their own.
struct Folder
{
    QTemporaryDir Dir;
    QString DataDir() const { return Dir.filePath(u"data"_s); }
    QString SettingsFile() const { return Dir.filePath(u"Turnolux.reg"_s); }
    QString Out() const { return Dir.filePath(u"out.txt"_s); }

    void Write(const QString &text) const
    {
        QFile file(Out());
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }
    QString Read() const
    {
        QFile file(Out());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QStringList Leftovers() const
    {
        return QDir(Dir.path()).entryList({u"*.pending*"_s}, QDir::Files);
    }

    // In a child: the three parts as one line each (kinds with their times, pattern, crews); the
    // settings start-up first, as every start of the program.
    QString State() const
    {
        RunInChild([this] {
            const SettingsStartup settings = RunSettingsStartup(SettingsFile());
            TMdlData data(DataDir(), QLocale::c());
            QStringList kinds;
            QSqlQuery query = RunBound(data.Database(), u"SELECT Sa_kz, Sa_start FROM SArt ORDER BY Sa_no"_s);
            while (query.next())
                kinds << query.value(0).toString() + u'@' + query.value(1).toString();
            QStringList pattern;
            QSqlQuery rows = RunBound(data.Database(), u"SELECT SArt.Sa_kz FROM Schicht LEFT JOIN SArt "
                                                       u"ON SArt.Sa_no = Schicht.Sa_no ORDER BY Schicht.rowid"_s);
            while (rows.next())
                pattern << rows.value(0).toString();
            QStringList crews{QString::number(settings.Settings.ShiftCnt)};
            for (const QString &start : settings.Settings.SS)
                crews << start;
            Write(u"kinds "_s + kinds.join(u' ') + u"\npattern "_s + pattern.join(QString()) + u"\ncrews "_s
                  + crews.join(u' '));
            return 0;
        });
        return Read();
    }

    // In a child: the database and the settings as a first start makes them.
    void Create() const
    {
        RunInChild([this] {
            RunSettingsStartup(SettingsFile());
            TMdlData data(DataDir(), QLocale::c());
            return 0;
        });
    }

    // In a child, limited to files of fileSizeLimit bytes: the template applied with 4 crews from
    // 4 January 2027; stopAt: the step after which the child kills itself (0: none). The child's
    // exit code: 0 done, 1 refused (its message in Out()), minus the signal's number when killed.
    int Apply(int stopAt, long long fileSizeLimit = -1) const
    {
        return RunInChild(
            [this, stopAt] {
                RegStore key(SettingsFile());
                SettingsStartup settings = RunSettingsStartup(key);
                TMdlData data(DataDir(), QLocale::c());
                try {
                    ApplyTemplate(data, DuPont(), false, QDate(2027, 1, 4), &key, &settings.Settings, 4,
                                  [stopAt](JointStep step) {
                                      if (int(step) == stopAt)
                                          std::raise(SIGKILL);
                                  });
                } catch (const TlError &e) {
                    Write(e.message());
                    return 1;
                }
                return 0;
            },
            fileSizeLimit);
    }
};

class TestTemplateWrite : public QObject
{
    Q_OBJECT

    QString m_old; // the state of a first start
    QString m_new; // the state after the template

private Q_SLOTS:
    void initTestCase()
    {
        Folder folder;
        folder.Create();
        m_old = folder.State();
        QCOMPARE(folder.Apply(0), 0);
        m_new = folder.State();
        // Each part changes, so that a part left behind shows.
        const QStringList before = m_old.split(u'\n');
        const QStringList after = m_new.split(u'\n');
        QCOMPARE(before.size(), 3);
        for (int part = 0; part < 3; ++part)
            QVERIFY2(before.at(part) != after.at(part), qPrintable(before.at(part)));
        QVERIFY2(after.at(2).startsWith(u"crews 4 20270104 20270111 20270118 20270125"_s), qPrintable(after.at(2)));
    }

    // Killed after each step: before the commit everything is old, after it everything is new
    // (the next start completes the settings), and nothing is left beside the settings file.
    void killedAtEveryStep_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("lands");
        QTest::newRow("database part done") << int(JointStep::DatabaseDone) << false;
        QTest::newRow("marker written") << int(JointStep::MarkerWritten) << false;
        QTest::newRow("settings staged") << int(JointStep::SettingsStaged) << false;
        QTest::newRow("committed") << int(JointStep::Committed) << true;
        QTest::newRow("settings in place") << int(JointStep::SettingsInPlace) << true;
    }
    void killedAtEveryStep()
    {
        QFETCH(int, step);
        QFETCH(bool, lands);
        Folder folder;
        folder.Create();
        QCOMPARE(folder.Apply(step), -SIGKILL);
        QCOMPARE(folder.State(), lands ? m_new : m_old);
        QCOMPARE(folder.Leftovers(), QStringList());
    }

    // Killed from outside at any moment of the whole command: all old or all new.
    void killedAtRandomMoments()
    {
        for (int run = 0; run < 12; ++run) {
            Folder folder;
            folder.Create();
            const pid_t pid = StartChild([&folder] {
                RegStore key(folder.SettingsFile());
                SettingsStartup settings = RunSettingsStartup(key);
                TMdlData data(folder.DataDir(), QLocale::c());
                ApplyTemplate(data, DuPont(), false, QDate(2027, 1, 4), &key, &settings.Settings, 4);
                return 0;
            });
            KillChildAfterRandomTime(pid, 60000);
            const QString state = folder.State();
            QVERIFY2(state == m_old || state == m_new, qPrintable(state));
            QCOMPARE(folder.Leftovers(), QStringList());
        }
    }

    // A settings file that finds no room: the database is rolled back, the message says so.
    void settingsFileWithoutRoom()
    {
        Folder folder;
        folder.Create();
        {
            // Larger than any file the child may write, the database's journal smaller.
            RegStore other(folder.SettingsFile());
            QVERIFY(other.OpenKey(u"\\SOFTWARE\\Other"_s, true));
            other.WriteString(u"Padding"_s, QString(3 * 1024 * 1024, u'x'));
        }
        QVERIFY(QFileInfo(TMdlData::FileName(folder.DataDir())).size() < 2 * 1024 * 1024);
        QCOMPARE(folder.Apply(0, 2 * 1024 * 1024), 1);
        const QString message = folder.Read();
        QVERIFY2(message.contains(u"disk full"_s) && message.contains(u"Nothing has been changed"_s), qPrintable(message));
        QCOMPARE(folder.State(), m_old);
        QCOMPARE(folder.Leftovers(), QStringList());
    }
};

TURNOLUX_TEST_MAIN(TestTemplateWrite)
} // namespace tst_templatewrite
#include "tst_templatewrite.moc"
