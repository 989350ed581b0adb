// The command-line work without a window: --add-holidays (list, a region, refusals) and
// --stats in both forms, with the year's figures the sums of the months'.
#include "TestMain.h"
#include "Errors.h"
#include "ScriptCommands.h"
#include "Settings.h"
#include "Startup.h"

#include <QRegularExpression>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_scriptcommands {

using namespace Qt::Literals::StringLiterals;

// Runs the commands behind --add-holidays and --stats by direct call and compares the text they
// write to a stream. Each test works in its own temporary directory, which holds both the database
// and the settings file, so calls within one test build on each other's data while separate tests
// do not. The locking test also starts the real turnolux program and a Python writer on that same
// directory, because lock contention has to come from separate processes. Refusals are expected as
// TlError thrown through the call.
class TestScriptCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // Needs m_dir, so it is valid only after init() has run. Each call builds a new AppEnv over
    // the same directory: what one command stored is there for the next, and a test may alter its
    // copy without affecting later calls.
    AppEnv Env() const
    {
        AppEnv env;
        env.DataDir = m_dir->path();
        env.SettingsFile = m_dir->filePath(u"s.reg"_s);
        env.Locale = QLocale(QLocale::English, QLocale::UnitedStates);
        // A fixed date, so results cannot change with the day the tests are run.
        env.Today = QDate(2026, 12, 16);
        return env;
    }

    QString Stats(int year, const QString &format)
    {
        QString text;
        QTextStream out(&text);
        RunStatistics(Env(), year, format, out);
        out.flush();
        return text;
    }

private Q_SLOTS:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void holidayRegionsListed()
    {
        QString text;
        QTextStream out(&text);
        RunAddHolidays(Env(), u"list"_s, out);
        out.flush();
        const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        // One line per region, with the code padded to five characters and a space: "DE-BY
        // Bavaria" and "CH    Switzerland (nationwide)" both start the name in column seven.
        QCOMPARE(lines.size(), 18);
        QVERIFY(lines.contains(u"DE-BY Bavaria"_s));
        QCOMPARE(lines.last(), u"CH    Switzerland (nationwide)"_s);
    }

    void holidaysAddedThenSkipped()
    {
        QString text;
        QTextStream out(&text);
        RunAddHolidays(Env(), u"DE-SN"_s, out);
        // The same region in lower case, on the database the first call filled: codes are matched
        // without regard to case, and nothing is entered twice.
        RunAddHolidays(Env(), u"de-sn"_s, out);
        out.flush();
        const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // A new database already holds nine of the region's eleven holidays, so 2 are added and 9
        // skipped. On the second run the count is 0 and 2 + 9 = 11.
        QCOMPARE(lines.at(0), u"2 holidays added, 9 already present. Skipped: Neujahr, Karfreitag, Ostermontag, "
                              "Tag der Arbeit, Christi Himmelfahrt, Pfingstmontag, Tag der Deutschen Einheit, "
                              "1. Weihnachtstag, 2. Weihnachtstag."_s);
        QVERIFY(lines.at(1).startsWith(u"0 holidays added, 11 already present."_s));
        QString none;
        QTextStream sink(&none);
        // A country code alone is refused here, although "CH" is accepted as a region of its own.
        QVERIFY_THROWS_EXCEPTION(TlError, RunAddHolidays(Env(), u"DE"_s, sink));
    }

    // --replace: the public holidays already entered give way to the region's set.
    void holidaysReplaced()
    {
        QString text;
        QTextStream out(&text);
        HolidayChoice replace;
        replace.Replace = true;
        RunAddHolidays(Env(), u"CH"_s, out, replace);
        out.flush();
        // The number removed is left open. "0 already present" is the point: the old entries must
        // be gone before the new ones are compared, or shared holidays would be counted as
        // skipped.
        static const QRegularExpression said(u"^\\d+ public holidays removed\\. 4 holidays added, 0 already present\\.\n$"_s);
        QVERIFY2(said.match(text).hasMatch(), qPrintable(text));
    }

    // Holidays added while another process writes: the command waits for the write lock (the
    // other process, Python's sqlite3, writes without a pause) instead of failing at once with
    // "database is locked" when the other commits between the command's reading and writing.
    void holidaysWaitForAnotherWriter()
    {
        QString text;
        QTextStream out(&text);
        RunAddHolidays(Env(), u"DE-SN"_s, out); // makes the database
        // Another writer: short write transactions one after the other for four seconds.
        QProcess other;
        // isolation_level=None leaves the transactions to the script. BEGIN IMMEDIATE takes the
        // write lock at once, and the sleep before COMMIT keeps it held for most of the time. The
        // UPDATE writes without altering any name.
        other.start(u"python3"_s, {u"-c"_s, u"import sqlite3, sys, time\n"
                                             "db = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=20)\n"
                                             "print('writing', flush=True)\n"
                                             "end = time.time() + 4\n"
                                             "while time.time() < end:\n"
                                             "    db.execute('BEGIN IMMEDIATE')\n"
                                             "    db.execute('UPDATE Events SET Ev_name = Ev_name')\n"
                                             "    time.sleep(0.002)\n"
                                             "    db.execute('COMMIT')\n"_s,
                                   m_dir->filePath(u"turnolux.db"_s)});
        // The commands start only once the writer has its connection open and is about to enter
        // its loop; the script flushes the line because output to a pipe is otherwise buffered.
        QVERIFY(other.waitForReadyRead(20000));
        QCOMPARE(other.readAllStandardOutput().trimmed(), QByteArray("writing"));
        const QStringList regions{u"DE-BY"_s, u"AT"_s, u"CH"_s, u"DE-BW"_s};
        for (const QString &region : regions) {
            QProcess command;
            command.start(QCoreApplication::applicationDirPath() + u"/turnolux"_s,
                          {u"--data-dir"_s, m_dir->path(), u"--settings"_s, m_dir->filePath(u"s.reg"_s), u"--add-holidays"_s,
                           region, u"--replace"_s});
            QVERIFY(command.waitForFinished(60000));
            QVERIFY2(command.exitCode() == 0, command.readAllStandardError().constData());
            QVERIFY(command.readAllStandardOutput().contains("holidays added"));
        }
        QVERIFY(other.waitForFinished(20000));
        // The writer must not have failed either: an SQL error, such as waiting over 20 seconds
        // for the lock, would end the script with a nonzero code.
        QCOMPARE(other.exitCode(), 0);
    }

    void statisticsAsCsv()
    {
        const QStringList lines = Stats(2027, u"csv"_s).split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), u"crew,month,working_days,kind_F,kind_S,kind_N,kind_-,saturdays,sundays,work_free_days,free_weekends"_s);
        // A header, then 13 rows for each of four crews: the year's row followed by its twelve
        // months. The crew with index 2 has its year at 1 + 2 * 13 = 27 and its months at 28 to
        // 39.
        QCOMPARE(lines.size(), 1 + 4 * 13);
        for (int crew = 0; crew < 4; ++crew) {
            const QStringList year = lines.at(1 + crew * 13).split(u',');
            QCOMPARE(year.mid(0, 2), (QStringList{QString::number(crew + 1), u"year"_s}));
            // One sum per column; the first two stay 0 and are not compared, since they hold the
            // crew and the month.
            QList<int> sums(year.size(), 0);
            for (int month = 1; month <= 12; ++month) {
                const QStringList row = lines.at(1 + crew * 13 + month).split(u',');
                QCOMPARE(row.at(1), QString::number(month));
                for (qsizetype c = 2; c < row.size(); ++c)
                    sums[c] += row.at(c).toInt();
            }
            for (qsizetype c = 2; c < year.size(); ++c)
                QCOMPARE(sums.at(c), year.at(c).toInt());
            // F, S, N, -: three working days in four; 365 days.
            QCOMPARE(year.at(3).toInt() + year.at(4).toInt() + year.at(5).toInt(), year.at(2).toInt());
            QCOMPARE(year.at(3).toInt() + year.at(4).toInt() + year.at(5).toInt() + year.at(6).toInt(), 365);
        }
    }

    void statisticsAsText()
    {
        const QStringList lines = Stats(2027, QString()).split(u'\n');
        QCOMPARE(lines.at(0), u"Crew 1, 2027"_s);
        QVERIFY(lines.at(1).startsWith(u"Month"_s));
        QVERIFY(lines.at(2).startsWith(u"January"_s));
        QVERIFY(lines.at(14).startsWith(u"Year"_s));
        QCOMPARE(Stats(2027, u"TEXT"_s), Stats(2027, u"text"_s));
    }

    // The command line speaks English whatever the interface language and the desktop: German
    // chosen on a German desktop gives the same statistics text and CSV.
    void statisticsInEnglishWhateverTheLanguage()
    {
        const QString english = Stats(2027, QString());
        const QString csv = Stats(2027, u"csv"_s);
        // Both reference texts have to be taken before this, because Stats() reads the same
        // settings file from here on.
        WriteDefaults(Env().SettingsFile, 1);
        QString text;
        QTextStream out(&text);
        AppEnv german = Env();
        german.Locale = QLocale(QLocale::German, QLocale::Germany);
        RunStatistics(german, 2027, QString(), out);
        out.flush();
        QCOMPARE(text, english);
        QCOMPARE(Stats(2027, u"csv"_s), csv);
    }

    // Each call has a single fault, so the refusal can be traced to it: an unknown format with a
    // good year, then years just outside 1 to 9999 with accepted formats.
    void statisticsRefusals()
    {
        QVERIFY_THROWS_EXCEPTION(TlError, Stats(2027, u"xml"_s));
        QVERIFY_THROWS_EXCEPTION(TlError, Stats(0, u"csv"_s));
        QVERIFY_THROWS_EXCEPTION(TlError, Stats(10000, QString()));
    }
};

TURNOLUX_TEST_MAIN(TestScriptCommands)
} // namespace tst_scriptcommands
#include "tst_scriptcommands.moc"
