// The program's exports run as a user runs them: the turnolux program beside this test, with its
// exit status and what it prints to standard error.

#include "TestMain.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

// Its own namespace: the folder's test files are compiled together.
namespace tst_commandline {

using namespace Qt::Literals::StringLiterals;

namespace {

struct Outcome
{
    int ExitCode = -1;
    QString Errors; // standard error
};

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_settings;
    QString m_csv;

    Outcome Export()
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, m_dir->path()); // else Qt warns of its absence
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationDirPath() + u"/turnolux"_s,
                      {u"--data-dir"_s, m_dir->path(), u"--settings"_s, m_settings, u"--export"_s, m_csv,
                       u"--year"_s, u"2026"_s});
        if (!process.waitForFinished(60000))
            return {};
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Runs the program with no display at all: no DISPLAY, no platform chosen.
    // fileSizeLimit: the largest file the program may write, in bytes (a full disk); negative for none.
    Outcome RunWithoutDisplay(const QStringList &arguments, QString *output = nullptr, long long fileSizeLimit = -1)
    {
        QProcess process;
        if (fileSizeLimit >= 0)
            process.setChildProcessModifier([fileSizeLimit] {
                signal(SIGXFSZ, SIG_IGN);
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = rlim_t(fileSizeLimit);
                setrlimit(RLIMIT_FSIZE, &limit);
            });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        env.insert(u"QT_QPA_PLATFORM"_s, QString());
        env.insert(u"XDG_RUNTIME_DIR"_s, m_dir->path());
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationDirPath() + u"/turnolux"_s, arguments);
        if (!process.waitForFinished(60000))
            return {};
        if (output)
            *output = QString::fromUtf8(process.readAllStandardOutput());
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardError())};
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = m_dir->filePath(u"s.reg"_s);
        m_csv = m_dir->filePath(u"year.csv"_s);
    }

    // A second window start on the same data folder brings the first to the front and ends at
    // once; the command-line commands work while the window is open.
    void oneWindowPerDataFolder()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, m_dir->path());
        const QStringList arguments{u"--data-dir"_s, m_dir->path(), u"--settings"_s, m_settings};
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(QCoreApplication::applicationDirPath() + u"/turnolux"_s, arguments);
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_dir->filePath(u"turnolux.lock"_s)), 30000);
        QTest::qWait(500); // the lock is taken before the window listens

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QCoreApplication::applicationDirPath() + u"/turnolux"_s, arguments);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(QString::fromUtf8(second.readAllStandardError()).contains(u"brought to the front"_s),
                 "the second start did not hand over");
        QCOMPARE(first.state(), QProcess::Running);

        const Outcome exported = Export();
        QCOMPARE(exported.ExitCode, 0);
        QVERIFY(QFile::exists(m_csv));

        // A backup may be taken while the window is open; a restore would pull the database
        // from under it and is refused, the database left as it was.
        const QString saved = m_dir->filePath(u"saved.db"_s);
        const QStringList folder{u"--data-dir"_s, m_dir->path(), u"--settings"_s, m_settings};
        QCOMPARE(RunWithoutDisplay(folder + QStringList{u"--backup"_s, saved}).ExitCode, 0);
        const QByteArray before = ReadAll(m_dir->filePath(u"turnolux.db"_s));
        const Outcome restored = RunWithoutDisplay(folder + QStringList{u"--restore"_s, saved});
        QVERIFY(restored.ExitCode != 0);
        QVERIFY2(restored.Errors.contains(u"has the data folder"_s), qPrintable(restored.Errors));
        QCOMPARE(ReadAll(m_dir->filePath(u"turnolux.db"_s)), before);
        first.terminate();
        QVERIFY(first.waitForFinished(20000));
    }

    void cleanStartIsSilent()
    {
        const Outcome outcome = Export();
        QCOMPARE(outcome.Errors, QString());
        QCOMPARE(outcome.ExitCode, 0);
        QVERIFY(QFile::exists(m_csv));
    }

    // Help, the version and a CSV export need no display.
    void plainOptionsNeedNoDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected"); // on standard output
        QTest::newRow("--version") << QStringList{u"--version"_s} << u"Turnolux "_s;
        QTest::newRow("-v") << QStringList{u"-v"_s} << u"Turnolux "_s;
        QTest::newRow("--help") << QStringList{u"--help"_s} << u"--export"_s;
        QTest::newRow("CSV export") << QStringList{u"--export"_s, u"CSV"_s, u"--year"_s, u"2026"_s} << QString();
    }

    void plainOptionsNeedNoDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        for (QString &argument : arguments)
            if (argument == u"CSV"_s)
                argument = m_csv;
        QString output;
        const Outcome outcome = RunWithoutDisplay(
            QStringList{u"--data-dir"_s, m_dir->path(), u"--settings"_s, m_settings} + arguments, &output);
        QCOMPARE(outcome.ExitCode, 0);
        QVERIFY2(output.contains(expected), qPrintable(output));
        if (arguments.contains(m_csv))
            QVERIFY(QFile::exists(m_csv));
    }

    // A mistyped option is said in the program's words without a display (no platform plug-in
    // is looked for); the usage names "turnolux", not the path; Qt's own notes stay off stderr.
    void commandLineSpeaksForItself()
    {
        const QStringList folder{u"--data-dir"_s, m_dir->path(), u"--settings"_s, m_settings};
        const Outcome unknown = RunWithoutDisplay(folder + QStringList{u"--frobnicate"_s});
        QCOMPARE(unknown.ExitCode, 1);
        QVERIFY2(unknown.Errors.startsWith(u"turnolux: Unknown option 'frobnicate'."_s), qPrintable(unknown.Errors));
        QString help;
        QCOMPARE(RunWithoutDisplay({u"--help"_s}, &help).ExitCode, 0);
        QVERIFY2(help.startsWith(u"Usage: turnolux "_s), qPrintable(help.left(80)));

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"XDG_RUNTIME_DIR"_s);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationDirPath() + u"/turnolux"_s,
                      folder + QStringList{u"--export"_s, m_dir->filePath(u"half.png"_s), u"--year"_s, u"2026"_s});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
    }

    // The window would say "Kann nicht öffnen"; an export says it too and writes nothing, rather
    // than crew codes from start dates the user never chose.
    void unreadableSettingsFailTheExport()
    {
        QVERIFY(QDir().mkpath(m_settings)); // a folder where the file should be
        const Outcome outcome = Export();
        QCOMPARE(outcome.Errors, u"turnolux: Kann nicht öffnen: \"%1\"\n"_s.arg(QDir::toNativeSeparators(m_settings)));
        QVERIFY(outcome.ExitCode != 0);
        QVERIFY(!QFile::exists(m_csv));
    }

    void damagedSettingsAreReported()
    {
        QCOMPARE(Export().ExitCode, 0); // writes the default settings
        QByteArray text = ReadAll(m_settings);
        QVERIFY(text.contains("\"ShiftCol3\"=dword:006666ff"));
        WriteAll(m_settings, text.replace("\"ShiftCol3\"=dword:006666ff", "\"ShiftCol3\"=\"red\""));
        QFile::remove(m_csv);

        const Outcome outcome = Export();
        // The damaged file is kept beside itself, which the warning says, in English as every
        // message of the command line.
        QCOMPARE(outcome.Errors, u"turnolux: These stored settings were damaged and have been replaced by "
                                 u"their defaults: ShiftCol3\nThe damaged file has been kept as \"%1\".\n"_s
                                     .arg(QDir::toNativeSeparators(m_settings + u".damaged"_s)));
        QCOMPARE(ReadAll(m_settings + u".damaged"_s), text);
        QCOMPARE(outcome.ExitCode, 0);
        QVERIFY(QFile::exists(m_csv));
    }

    void databaseNoticesAreReported()
    {
        QCOMPARE(Export().ExitCode, 0); // makes the database
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"tool"_s);
            db.setDatabaseName(m_dir->filePath(u"turnolux.db"_s));
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(u"DROP INDEX name"_s));
            QVERIFY(query.exec(u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from) VALUES ('NEUJAHR', 1, 1, 3, '20260102')"_s));
            query = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(u"tool"_s);

        const Outcome outcome = Export();
        QVERIFY2(outcome.Errors.startsWith(u"turnolux: In the database"_s), qPrintable(outcome.Errors));
        QVERIFY2(outcome.Errors.contains(u"\"Neujahr\", \"NEUJAHR\""_s), qPrintable(outcome.Errors));
        QCOMPARE(outcome.ExitCode, 0);
    }

    // Day changes from the command line: a vacation, an extra night and a swap are stored, listed
    // and seen by --stats; --clear-change takes one back.
    void dayChangesStoredAndListed()
    {
        const QStringList base{u"--data-dir"_s, m_dir->path(), u"--settings"_s, m_settings};
        QString output;
        Outcome outcome = RunWithoutDisplay(base + QStringList{u"--change"_s, u"2027-08-05..2027-08-18"_s, u"--crew"_s, u"2"_s,
                                                               u"--absent"_s, u"Urlaub"_s, u"--note"_s, u"Ostsee"_s}, &output);
        QCOMPARE(outcome.ExitCode, 0);
        QCOMPARE(output, u"14 days changed for crew 2.\nCrew 2 is free anyway on 3 of these 14 days: they count as no working day missed.\n"_s);
        // Crew 1 starts on 1 January 1997 with F S N -: 3 August 2027 is free, 4 August early.
        QCOMPARE(RunWithoutDisplay(base + QStringList{u"--change"_s, u"2027-08-03"_s, u"--crew"_s, u"1"_s, u"--kind"_s, u"N"_s}).ExitCode, 0);
        QCOMPARE(RunWithoutDisplay(base + QStringList{u"--change"_s, u"2027-08-04"_s, u"--crew"_s, u"1"_s, u"--kind"_s, u"S"_s}).ExitCode, 0);
        QCOMPARE(RunWithoutDisplay(base + QStringList{u"--clear-change"_s, u"2027-08-17..2027-08-20"_s, u"--crew"_s, u"2"_s}, &output).ExitCode, 0);
        QCOMPARE(output, u"2 changes removed for crew 2.\n"_s);

        outcome = RunWithoutDisplay(base + QStringList{u"--changes"_s, u"--year"_s, u"2027"_s}, &output);
        QCOMPARE(outcome.ExitCode, 0);
        const QStringList lines = output.split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 2 + 12);
        QCOMPARE(lines.at(1), u"2027-08-03,1,N,Extra shift,"_s);
        // A kind worked on a planned working day without a crew to swap with is no swap.
        QCOMPARE(lines.at(2), u"2027-08-04,1,S,Other,"_s);
        QCOMPARE(lines.at(3), u"2027-08-05,2,,Vacation,Ostsee"_s);

        outcome = RunWithoutDisplay(base + QStringList{u"--stats"_s, u"--year"_s, u"2027"_s, u"--format"_s, u"csv"_s}, &output);
        QCOMPARE(outcome.ExitCode, 0);
        // The column titles are the same in every language: English identifiers, the kinds by
        // their codes, the reasons by their numbers.
        QVERIFY2(output.startsWith(u"crew,month,working_days,kind_F,kind_S,kind_N,kind_-,saturdays,sundays,work_free_days,free_weekends,reason_1,reason_4,reason_10,absence_days,absence_working_days\r\n"_s),
                 qPrintable(output.left(200)));
        // Crew 2's vacation of 5 to 16 August takes 9 working days: 8, 12 and 16 August are free anyway.
        QVERIFY2(output.contains(u"\r\n2,8,"_s) && output.section(u"\r\n2,8,"_s, 1).section(u"\r\n"_s, 0, 0).endsWith(u",9,0,0,12,9"_s),
                 qPrintable(output.section(u"\r\n2,8,"_s, 1).section(u"\r\n"_s, 0, 0)));
    }

    // A swap is stored for both crews; a vacation over it is refused without --replace, naming
    // both sides, and with it replaces the pair; the free day is named; --clear-change of one side
    // removes the pair.
    void dayChangesReplaceAndSwap()
    {
        const QStringList base{u"--data-dir"_s, m_dir->path(), u"--settings"_s, m_settings};
        QString output;
        // 4 August 2027: crew 1 early, crew 3 night.
        Outcome outcome = RunWithoutDisplay(base + QStringList{u"--change"_s, u"2027-08-04"_s, u"--crew"_s, u"1"_s, u"--swap-with"_s, u"3"_s}, &output);
        QVERIFY2(outcome.ExitCode == 0, qPrintable(outcome.Errors));
        QCOMPARE(output, u"Crews 1 and 3 swap on 2027-08-04.\n"_s);
        const QStringList vacation{u"--change"_s, u"2027-08-02..2027-08-06"_s, u"--crew"_s, u"3"_s, u"--absent"_s, u"Vacation"_s};
        outcome = RunWithoutDisplay(base + vacation, &output);
        QVERIFY(outcome.ExitCode != 0);
        QVERIFY2(outcome.Errors.contains(u"give --replace"_s) && outcome.Errors.contains(u"2027-08-04, crew 1: Swap, N"_s)
                     && outcome.Errors.contains(u"2027-08-04, crew 3: Swap, F"_s),
                 qPrintable(outcome.Errors));
        QCOMPARE(RunWithoutDisplay(base + QStringList{u"--changes"_s, u"--year"_s, u"2027"_s}, &output).ExitCode, 0);
        QCOMPARE(output, u"date,crew,kind,reason,note\r\n2027-08-04,1,N,Swap,\r\n2027-08-04,3,F,Swap,\r\n"_s);

        outcome = RunWithoutDisplay(base + vacation + QStringList{u"--replace"_s}, &output);
        QVERIFY2(outcome.ExitCode == 0, qPrintable(outcome.Errors));
        QVERIFY2(output.startsWith(u"5 days changed for crew 3.\nReplaced:\n"_s), qPrintable(output));
        QVERIFY2(output.endsWith(u"Crew 3 is free anyway on 1 of these 5 days: they count as no working day missed.\n"_s), qPrintable(output));
        QCOMPARE(RunWithoutDisplay(base + QStringList{u"--changes"_s, u"--year"_s, u"2027"_s}, &output).ExitCode, 0);
        QVERIFY2(!output.contains(u",1,"_s) && output.count(u",3,,Vacation,"_s) == 5, qPrintable(output));

        QCOMPARE(RunWithoutDisplay(base + QStringList{u"--change"_s, u"2027-08-10"_s, u"--crew"_s, u"2"_s, u"--swap-with"_s, u"4"_s}).ExitCode, 0);
        QCOMPARE(RunWithoutDisplay(base + QStringList{u"--clear-change"_s, u"2027-08-10"_s, u"--crew"_s, u"4"_s}, &output).ExitCode, 0);
        QCOMPARE(output, u"1 change removed for crew 4.\nThe other side of the swap on 2027-08-10 removed too: crew 2.\n"_s);
        QCOMPARE(RunWithoutDisplay(base + QStringList{u"--changes"_s, u"--year"_s, u"2027"_s}, &output).ExitCode, 0);
        QVERIFY2(!output.contains(u"2027-08-10"_s), qPrintable(output));
    }

    // A template applied and a kind's times set from the command line: the statistics count the
    // hours (crew 1 in January 2027, checked by hand: the rotation F S N - from Monday 4 January
    // gives 7 early, 8 late and 8 nights of 7.5 paid hours, 7 of them between 23:00 and 06:00),
    // and the iCalendar export writes timed events in the zone of --tz with a reminder.
    void kindTimesAndTemplate()
    {
        const QStringList base{u"--data-dir"_s, m_dir->path(), u"--settings"_s, m_settings};
        QString output;
        QCOMPARE(RunWithoutDisplay(base + QStringList{u"--apply-template"_s, u"list"_s}, &output).ExitCode, 0);
        QVERIFY2(output.contains(u"classic"_s) && output.contains(u"panama"_s), qPrintable(output));
        Outcome outcome = RunWithoutDisplay(base + QStringList{u"--apply-template"_s, u"classic"_s, u"--start"_s, u"2027-01-04"_s,
                                                               u"--crews"_s, u"4"_s}, &output);
        QVERIFY2(outcome.ExitCode == 0, qPrintable(outcome.Errors));
        QVERIFY2(output.contains(u"4 crews from 2027-01-04"_s), qPrintable(output));
        outcome = RunWithoutDisplay(base + QStringList{u"--kind-times"_s, u"N=22:00-06:00,30"_s}, &output);
        QVERIFY2(outcome.ExitCode == 0, qPrintable(outcome.Errors));
        QCOMPARE(output, u"Shift kind N: 22:00 to 06:00, break 30 minutes, 7.50 paid hours.\n"_s);

        outcome = RunWithoutDisplay(base + QStringList{u"--stats"_s, u"--year"_s, u"2027"_s, u"--format"_s, u"csv"_s,
                                                       u"--tz"_s, u"Europe/Berlin"_s}, &output);
        QVERIFY2(outcome.ExitCode == 0, qPrintable(outcome.Errors));
        QVERIFY2(output.section(u"\r\n"_s, 0, 0).endsWith(u",free_weekends,paid_hours,night_hours,sunday_hours,work_free_hours"_s),
                 qPrintable(output.left(200)));
        const QString january = output.section(u"\r\n1,1,"_s, 1).section(u"\r\n"_s, 0, 0);
        QVERIFY2(january.startsWith(u"23,7,8,8,8,"_s) && january.contains(u",180.00,56.00,"_s), qPrintable(january));

        const QString ics = m_dir->filePath(u"crew2.ics"_s);
        outcome = RunWithoutDisplay(base + QStringList{u"--export"_s, ics, u"--crew"_s, u"2"_s, u"--from"_s, u"2027-10-28"_s,
                                                       u"--to"_s, u"2027-10-31"_s, u"--tz"_s, u"Europe/Berlin"_s, u"--alarm"_s, u"45"_s});
        QVERIFY2(outcome.ExitCode == 0, qPrintable(outcome.Errors));
        const QString text = QString::fromUtf8(ReadAll(ics));
        QVERIFY2(text.contains(u"BEGIN:VTIMEZONE"_s) && text.contains(u"TZID:Europe/Berlin"_s), qPrintable(text));
        // Crew 2 starts on 5 January: 30 October 2027 is its night, into the change to winter time.
        QVERIFY2(text.contains(u"DTSTART;TZID=Europe/Berlin:20271030T220000"_s), qPrintable(text));
        QVERIFY2(text.contains(u"DTEND;TZID=Europe/Berlin:20271031T060000"_s), qPrintable(text));
        QVERIFY2(text.contains(u"TRIGGER:-PT45M"_s), qPrintable(text));

        // Cleared again: the statistics lose their hour columns.
        QCOMPARE(RunWithoutDisplay(base + QStringList{u"--kind-times"_s, u"N="_s}, &output).ExitCode, 0);
        QCOMPARE(output, u"Shift kind N: times cleared.\n"_s);
    }

    // A template that finds no room for the settings file changes nothing: the command says
    // "disk full" and that nothing was changed, and a second run without the limit applies it.
    void templateWithoutRoomChangesNothing()
    {
        const QStringList base{u"--data-dir"_s, m_dir->path(), u"--settings"_s, m_settings};
        const QStringList apply{u"--apply-template"_s, u"dupont"_s, u"--start"_s, u"2027-01-04"_s};
        QCOMPARE(RunWithoutDisplay(base + QStringList{u"--stats"_s, u"--year"_s, u"2027"_s}).ExitCode, 0);
        {
            // The settings file larger than the program may write; the database's journal smaller.
            QFile file(m_settings);
            QVERIFY(file.open(QIODevice::Append));
            file.write("\n[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n\"Padding\"=\"" + QByteArray(3 * 1024 * 1024, 'x') + "\"\n");
        }
        const QByteArray settingsBefore = ReadAll(m_settings);
        const QByteArray databaseBefore = ReadAll(m_dir->filePath(u"turnolux.db"_s));

        const Outcome full = RunWithoutDisplay(base + apply, nullptr, 2 * 1024 * 1024);
        QCOMPARE(full.ExitCode, 1);
        QVERIFY2(full.Errors.contains(u"disk full"_s) && full.Errors.contains(u"Nothing has been changed"_s), qPrintable(full.Errors));
        QCOMPARE(ReadAll(m_settings), settingsBefore);
        QCOMPARE(ReadAll(m_dir->filePath(u"turnolux.db"_s)), databaseBefore);
        QCOMPARE(QDir(m_dir->path()).entryList({u"*.pending*"_s}), QStringList());

        QString output;
        const Outcome done = RunWithoutDisplay(base + apply, &output);
        QVERIFY2(done.ExitCode == 0, qPrintable(done.Errors));
        QVERIFY2(output.contains(u"28 days a cycle"_s), qPrintable(output));
    }

    void kindTimesRefusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString times = u"--kind-times"_s;
        QTest::newRow("hour 24") << QStringList{times, u"N=24:00-06:00"_s} << u"'24:00' is not a time between 00:00 and 23:59 (HH:MM)"_s;
        QTest::newRow("break as long as the shift") << QStringList{times, u"F=06:00-14:00,480"_s}
                                                    << u"A break of 480 minutes is not shorter than the shift (480 minutes)"_s;
        QTest::newRow("break without times") << QStringList{times, u"F=,30"_s} << u"A break needs the shift's start and end times"_s;
        QTest::newRow("no such kind") << QStringList{times, u"Q=06:00-14:00"_s} << u"There is no shift kind with the code 'Q'."_s;
        QTest::newRow("no code") << QStringList{times, u"06:00-14:00"_s} << u"names no shift kind"_s;
        QTest::newRow("unknown template") << QStringList{u"--apply-template"_s, u"weekly"_s, u"--start"_s, u"2027-01-04"_s}
                                          << u"'weekly' is not a rotation template"_s;
        QTest::newRow("template without start") << QStringList{u"--apply-template"_s, u"panama"_s} << u"needs --start"_s;
        QTest::newRow("nine crews") << QStringList{u"--apply-template"_s, u"panama"_s, u"--start"_s, u"2027-01-04"_s, u"--crews"_s, u"9"_s}
                                    << u"--crews '9' is not a number of crews from 1 to 8."_s;
        QTest::newRow("unknown zone") << QStringList{u"--stats"_s, u"--year"_s, u"2027"_s, u"--tz"_s, u"Mars/Olympus"_s}
                                      << u"--tz 'Mars/Olympus' is not a time zone"_s;
    }

    void kindTimesRefusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const QStringList base{u"--data-dir"_s, m_dir->path(), u"--settings"_s, m_settings};
        const Outcome outcome = RunWithoutDisplay(base + arguments);
        QVERIFY(outcome.ExitCode != 0);
        QVERIFY2(outcome.Errors.contains(message), qPrintable(outcome.Errors));
        // Nothing stored: the shipped pattern without times.
        QString output;
        QCOMPARE(RunWithoutDisplay(base + QStringList{u"--stats"_s, u"--year"_s, u"2027"_s, u"--format"_s, u"csv"_s}, &output).ExitCode, 0);
        QVERIFY2(output.section(u"\r\n"_s, 0, 0).endsWith(u",kind_-,saturdays,sundays,work_free_days,free_weekends"_s),
                 qPrintable(output.left(200)));
    }

    // Bad input: a message naming the fault, a non-zero exit and nothing stored.
    void dayChangeRefusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString range = u"--change"_s;
        QTest::newRow("crew beyond those shown") << QStringList{range, u"2027-08-05"_s, u"--crew"_s, u"5"_s, u"--absent"_s, u"Sick"_s}
                                                 << u"There is no crew 5: the calendar shows crews 1 to 4."_s;
        QTest::newRow("no crew") << QStringList{range, u"2027-08-05"_s, u"--absent"_s, u"Sick"_s} << u"A change needs --crew."_s;
        QTest::newRow("unknown kind") << QStringList{range, u"2027-08-05"_s, u"--crew"_s, u"1"_s, u"--kind"_s, u"X"_s}
                                      << u"There is no shift kind with the code 'X'"_s;
        QTest::newRow("unknown reason") << QStringList{range, u"2027-08-05"_s, u"--crew"_s, u"1"_s, u"--absent"_s, u"Kur"_s}
                                        << u"There is no reason 'Kur'"_s;
        QTest::newRow("both kind and absence") << QStringList{range, u"2027-08-05"_s, u"--crew"_s, u"1"_s, u"--kind"_s, u"N"_s, u"--absent"_s, u"Sick"_s}
                                               << u"either --kind CODE"_s;
        QTest::newRow("ends before it starts") << QStringList{range, u"2027-08-05..2027-08-01"_s, u"--crew"_s, u"1"_s, u"--absent"_s, u"Sick"_s}
                                               << u"ends before it starts"_s;
        QTest::newRow("longer than a year") << QStringList{range, u"2027-01-01..2028-01-01"_s, u"--crew"_s, u"1"_s, u"--absent"_s, u"Sick"_s}
                                            << u"longer than a year"_s;
        QTest::newRow("year 10000") << QStringList{range, u"10000-01-01"_s, u"--crew"_s, u"1"_s, u"--absent"_s, u"Sick"_s}
                                    << u"is not a date from the years 1 to 9999"_s;
        QTest::newRow("note too long") << QStringList{range, u"2027-08-05"_s, u"--crew"_s, u"1"_s, u"--absent"_s, u"Sick"_s, u"--note"_s, QString(101, u'n')}
                                       << u"at most 100"_s;
        QTest::newRow("absence with a kind") << QStringList{range, u"2027-08-05"_s, u"--crew"_s, u"1"_s, u"--kind"_s, u"N"_s, u"--reason"_s, u"Vacation"_s}
                                             << u"'Vacation' is an absence: it goes with no shift, not with the shift kind 'N'"_s;
        QTest::newRow("worked reason as absence") << QStringList{range, u"2027-08-05"_s, u"--crew"_s, u"1"_s, u"--absent"_s, u"Extra shift"_s}
                                                  << u"'Extra shift' is a reason of a shift worked"_s;
        QTest::newRow("one side of a swap") << QStringList{range, u"2027-08-05"_s, u"--crew"_s, u"1"_s, u"--kind"_s, u"N"_s, u"--reason"_s, u"Swap"_s}
                                            << u"A swap changes two crews on one day"_s;
        QTest::newRow("swap over days") << QStringList{range, u"2027-08-05..2027-08-06"_s, u"--crew"_s, u"1"_s, u"--swap-with"_s, u"2"_s}
                                        << u"A swap is for one day"_s;
        QTest::newRow("swap with a kind") << QStringList{range, u"2027-08-05"_s, u"--crew"_s, u"1"_s, u"--swap-with"_s, u"2"_s, u"--kind"_s, u"N"_s}
                                          << u"give --swap-with without --kind"_s;
        QTest::newRow("swap with itself") << QStringList{range, u"2027-08-05"_s, u"--crew"_s, u"1"_s, u"--swap-with"_s, u"1"_s}
                                          << u"cannot swap with itself"_s;
        QTest::newRow("clear without crew") << QStringList{u"--clear-change"_s, u"2027-08-05"_s} << u"A change needs --crew."_s;
        QTest::newRow("list without year") << QStringList{u"--changes"_s} << u"--changes needs --year."_s;
    }

    void dayChangeRefusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const QStringList base{u"--data-dir"_s, m_dir->path(), u"--settings"_s, m_settings};
        const Outcome outcome = RunWithoutDisplay(base + arguments);
        QVERIFY(outcome.ExitCode != 0);
        QVERIFY2(outcome.Errors.contains(message), qPrintable(outcome.Errors));
        QString output;
        QCOMPARE(RunWithoutDisplay(base + QStringList{u"--changes"_s, u"--year"_s, u"2027"_s}, &output).ExitCode, 0);
        QCOMPARE(output, u"date,crew,kind,reason,note\r\n"_s);
    }

    // A note that a spreadsheet would run, or that holds an escape sequence or a right-to-left
    // override, is listed by --changes as text: an apostrophe in front, the hidden characters
    // shown as U+FFFD.
    void changesCsvIsNeutralised()
    {
        const QStringList base{u"--data-dir"_s, m_dir->path(), u"--settings"_s, m_settings};
        QCOMPARE(RunWithoutDisplay(base + QStringList{u"--change"_s, u"2027-08-03"_s, u"--crew"_s, u"1"_s, u"--kind"_s, u"N"_s,
                                                      u"--note"_s, u"=HYPERLINK(\"http://x\")"_s}).ExitCode, 0);
        QCOMPARE(RunWithoutDisplay(base + QStringList{u"--change"_s, u"2027-08-04"_s, u"--crew"_s, u"1"_s, u"--kind"_s, u"S"_s,
                                                      u"--note"_s, u"+cmd\x1b[2J\u202Eevil"_s}).ExitCode, 0);
        QString output;
        QCOMPARE(RunWithoutDisplay(base + QStringList{u"--changes"_s, u"--year"_s, u"2027"_s}, &output).ExitCode, 0);
        QCOMPARE(output, u"date,crew,kind,reason,note\r\n"
                         u"2027-08-03,1,N,Extra shift,\"'=HYPERLINK(\"\"http://x\"\")\"\r\n"
                         u"2027-08-04,1,S,Other,'+cmd\uFFFD[2J\uFFFDevil\r\n"_s);
    }

    // A shift kind whose code (one character) is a right-to-left override reaches the header of
    // --stats --format csv shown as U+FFFD: it would turn the rest of the header line around.
    void statisticsCsvIsNeutralised()
    {
        QCOMPARE(Export().ExitCode, 0); // makes the database
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"tool"_s);
            db.setDatabaseName(m_dir->filePath(u"turnolux.db"_s));
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.prepare(u"UPDATE SArt SET Sa_kz = ?, Sa_name = ? WHERE Sa_kz = 'N'"_s));
            query.addBindValue(u"\u202E"_s);
            query.addBindValue(u"=HYPERLINK(\"http://x\")"_s);
            QVERIFY(query.exec());
            QCOMPARE(query.numRowsAffected(), 1);
            query = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(u"tool"_s);
        const QStringList base{u"--data-dir"_s, m_dir->path(), u"--settings"_s, m_settings};
        QString output;
        const Outcome outcome = RunWithoutDisplay(base + QStringList{u"--stats"_s, u"--year"_s, u"2027"_s, u"--format"_s, u"csv"_s}, &output);
        QVERIFY2(outcome.ExitCode == 0, qPrintable(outcome.Errors));
        QCOMPARE(output.section(u"\r\n"_s, 0, 0).section(u',', 3, 6), u"kind_F,kind_S,kind_\uFFFD,kind_-"_s);
    }
};

TURNOLUX_TEST_GUILESS_MAIN(TestCommandLine)
} // namespace tst_commandline
#include "tst_commandline.moc"
