// The iCalendar export, backup, restore and Windows import as a user runs them: the turnolux
// program beside this test, with its exit status and what it prints.
#include "TestMain.h"
#include "ParadoxFixture.h"
#include "RegStore.h"
#include "Settings.h"
#include "XlsxReader.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <libical/ical.h>
#include <sys/resource.h>

// Its own namespace: the folder's test files are compiled together.
namespace tst_filecommandline {

using namespace Qt::Literals::StringLiterals;

namespace {

// Carries the result of one run of the program from Run() to the test, which checks the exit
// status first, then the printed text, then the files left behind. The helpers below read those
// files directly, so the program is not asked to vouch for its own output.
struct Outcome
{
    // Stays -1 when the program did not start, ran out of time or crashed, so it equals neither
    // the 0 nor the 1 that the tests expect.
    int ExitCode = -1;
    QString Output;
    QString Errors;
};

// A file that cannot be opened reads as empty, so a test comparing two results must also make sure
// that one of them has content.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sorted by number, so that lists taken before and after a change can be compared directly. An
// empty list means no events, or a file that could not be opened or queried.
QStringList EventNames(const QString &databaseFile)
{
    QStringList names;
    {
        // A connection under its own name, inside a block of its own: db and the query must be
        // gone before removeDatabase(), or Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"peek"_s);
        db.setDatabaseName(databaseFile);
        // Without this SQLite would create a missing file just by being asked to look at it.
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (db.open()) {
            QSqlQuery query(u"SELECT Ev_name FROM Events ORDER BY Ev_no"_s, db);
            while (query.next())
                names << query.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(u"peek"_s);
    return names;
}

} // namespace

// Each test works in a data folder of its own, either a named subfolder of the shared m_dir or a
// temporary directory for each data row. A first export into an empty folder creates the database
// and the settings file there, which is why many tests begin with a CSV that they never read.
class TestFileCommandLine : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // fileSizeLimit: the largest file the program may write, in bytes (a full disk); negative for
    // no limit.
    Outcome Run(const QStringList &arguments, const QString &dataDir, long long fileSizeLimit = -1)
    {
        // Waits for the program to end, then collects both output channels. The data folder and
        // the settings file are passed ahead of the test's own arguments, so the user's real ones
        // stay out of it.
        QProcess process;
        // The modifier runs in the child between fork and exec, so the limit binds the program and
        // not this test.
        if (fileSizeLimit >= 0)
            process.setChildProcessModifier([fileSizeLimit] {
                rlimit limit{};
                // Reads the present limits first, so that only the soft one is lowered and the
                // hard one is kept. A write beyond it raises SIGXFSZ, which by default kills the
                // process; Run() would then give -1, not the orderly exit status a full disk calls
                // for.
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = rlim_t(fileSizeLimit);
                setrlimit(RLIMIT_FSIZE, &limit);
            });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Needs no display, so the tests also run where there is no desktop.
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, m_dir.path());
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationDirPath() + u"/turnolux"_s,
                      QStringList{u"--data-dir"_s, dataDir, u"--settings"_s, dataDir + u"/s.reg"_s} + arguments);
        // After a minute the default Outcome is returned, and the QProcess destructor kills a
        // program that is still running.
        if (!process.waitForFinished(60000))
            return {};
        // exitCode() means something only after a normal exit.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

private Q_SLOTS:
    // The .ics of crew 2 for 2027 holds, once each, the working shifts the CSV export shows.
    void icsMatchesCsv()
    {
        const QString data = m_dir.filePath(u"ics"_s);
        const QString csv = data + u"/2027.csv"_s;
        const QString ics = data + u"/crew2.ics"_s;
        QCOMPARE(Run({u"--export"_s, csv, u"--year"_s, u"2027"_s}, data).ExitCode, 0);
        const Outcome outcome = Run({u"--export"_s, ics, u"--crew"_s, u"2"_s, u"--year"_s, u"2027"_s}, data);
        QVERIFY2(outcome.ExitCode == 0, qPrintable(outcome.Errors));

        QStringList expected;
        // Lines end in CR LF; mid(1) below leaves out the heading.
        const QStringList lines = QString::fromUtf8(ReadAll(csv)).split(u"\r\n"_s, Qt::SkipEmptyParts);
        for (const QString &line : lines.mid(1)) {
            const QStringList fields = line.split(u',');
            // The crews are the last four fields. With ten fields they are 6 to 9, and crew 2 is
            // field 7.
            const QString code = fields.at(fields.size() - 3); // crew 2 of 4
            // Days off have no event in the calendar. The others become the date without hyphens
            // and the code, so 2027-01-05 with S is "20270105 S".
            if (code != u"-"_s)
                expected << QString(fields.first()).remove(u'-') + u' ' + code;
        }
        QStringList exported;
        icalcomponent *calendar = icalparser_parse_string(ReadAll(ics).constData());
        QVERIFY(calendar);
        // libical keeps what it could not parse as error properties within the component, so a
        // returned calendar alone does not prove that the file is valid.
        QCOMPARE(icalcomponent_count_errors(calendar), 0);
        for (icalcomponent *c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            const QString summary = QString::fromUtf8(icalcomponent_get_summary(c));
            // An all-day start prints as 20270105, while one with a time would add T and the time
            // and fail the comparison. The code is the last character but one of the summary. The
            // lists are compared in order, so the events must also come by date.
            exported << QString::fromLatin1(icaltime_as_ical_string(icalcomponent_get_dtstart(c))) + u' '
                            + summary.mid(summary.size() - 2, 1);
        }
        // Frees the whole tree; the strings above are copies and outlive it.
        icalcomponent_free(calendar);
        QCOMPARE(exported, expected);
    }

    // --export FILE.xlsx --year: the sheets are named in the interface language of the settings;
    // the days and statistics are those of the year, so --from and --to are refused.
    void xlsxInTheInterfaceLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("sheets");
        // The number is the value written to the Language setting.
        QTest::newRow("German") << 1 << QStringList{u"Tage"_s, u"Statistik"_s};
        QTest::newRow("English") << 2 << QStringList{u"Days"_s, u"Statistics"_s};
    }
    void xlsxInTheInterfaceLanguage()
    {
        QFETCH(int, language);
        QFETCH(QStringList, sheets);
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        // Leaves a settings file behind, in which the language can then be changed.
        QCOMPARE(Run({u"--export"_s, dir.filePath(u"x.csv"_s), u"--year"_s, u"2027"_s}, data).ExitCode, 0);
        {
            // The block ends the store before the program is started again on the same file.
            RegStore key(data + u"/s.reg"_s);
            QVERIFY(key.OpenKey(QString::fromUtf16(SettingsKeyPath), false));
            key.WriteInteger(u"Language"_s, language);
        }
        const QString xlsx = dir.filePath(u"2027.xlsx"_s);
        // The range is valid in itself; it is refused because a workbook covers a whole year.
        const Outcome refused = Run({u"--export"_s, xlsx, u"--from"_s, u"2027-01-01"_s, u"--to"_s, u"2027-01-31"_s}, data);
        QCOMPARE(refused.ExitCode, 1);
        QVERIFY2(refused.Errors.contains(u"give --year"_s), qPrintable(refused.Errors));
        QVERIFY(!QFile::exists(xlsx));
        const Outcome written = Run({u"--export"_s, xlsx, u"--year"_s, u"2027"_s}, data);
        QVERIFY2(written.ExitCode == 0, qPrintable(written.Errors));
        QString skip, error;
        const QJsonObject book = ReadXlsx(xlsx, skip, error);
        // skip is looked at before error: where the workbook cannot be read on this machine, the
        // test is skipped and not failed.
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(book.value(u"sheets"_s).toArray(), QJsonArray::fromStringList(sheets));
        const QJsonArray days = book.value(sheets.first()).toObject().value(u"rows"_s).toArray();
        // The heading and the 365 days of 2027.
        QCOMPARE(days.size(), 1 + 365);
        QCOMPARE(XlsxRowAsCsv(days.at(1).toArray()).left(11), u"2027-01-01,"_s);
    }

    void refusedIcsRequests_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no crew") << QStringList{u"--year"_s, u"2027"_s} << u"needs --crew"_s;
        QTest::newRow("no days") << QStringList{u"--crew"_s, u"1"_s} << u"either --year or both --from and --to"_s;
        QTest::newRow("only --from") << QStringList{u"--crew"_s, u"1"_s, u"--from"_s, u"2027-01-01"_s} << u"both --from and --to"_s;
        // Correctly written, but February has no 30th; the second date is valid, so the message
        // can only concern the first.
        QTest::newRow("bad date") << QStringList{u"--crew"_s, u"1"_s, u"--from"_s, u"2027-02-30"_s, u"--to"_s, u"2027-03-01"_s}
                                  << u"is not a date"_s;
        QTest::newRow("crew 9") << QStringList{u"--crew"_s, u"9"_s, u"--year"_s, u"2027"_s} << u"There is no crew 9"_s;
    }

    // The rows share one data folder, and none of them may leave the file behind, even an empty
    // one.
    void refusedIcsRequests()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const QString data = m_dir.filePath(u"refused"_s);
        const QString ics = data + u"/out.ics"_s;
        const Outcome outcome = Run(QStringList{u"--export"_s, ics} + arguments, data);
        QCOMPARE(outcome.ExitCode, 1);
        QVERIFY2(outcome.Errors.contains(message), qPrintable(outcome.Errors));
        QVERIFY(!QFile::exists(ics));
    }

    // --backup, a change, --restore: the events as they were; a foreign file is refused.
    void backupAndRestore()
    {
        const QString data = m_dir.filePath(u"backup"_s);
        const QString backup = m_dir.filePath(u"backup.db"_s);
        // Must come before any export into this folder, since that would create the database.
        QCOMPARE(Run({u"--backup"_s, backup}, data).ExitCode, 1); // no database yet
        QCOMPARE(Run({u"--export"_s, data + u"/x.csv"_s, u"--year"_s, u"2027"_s}, data).ExitCode, 0);
        const QStringList before = EventNames(data + u"/turnolux.db"_s);
        // With no events at the start, the comparison after the restore would prove nothing.
        QVERIFY(!before.isEmpty());
        const Outcome backedUp = Run({u"--backup"_s, backup}, data);
        QVERIFY2(backedUp.ExitCode == 0, qPrintable(backedUp.Errors));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"change"_s);
            db.setDatabaseName(data + u"/turnolux.db"_s);
            QVERIFY(db.open());
            // The temporary query runs as it is constructed and is gone at the semicolon, before
            // the connection is closed.
            QSqlQuery(u"DELETE FROM Events"_s, db);
            db.close();
        }
        QSqlDatabase::removeDatabase(u"change"_s);
        QVERIFY(EventNames(data + u"/turnolux.db"_s).isEmpty());

        // The CSV file serves as the foreign file. The events were deleted before, so the check
        // below shows that the refusal changed nothing.
        const Outcome foreign = Run({u"--restore"_s, data + u"/x.csv"_s}, data);
        QCOMPARE(foreign.ExitCode, 1);
        QVERIFY2(foreign.Errors.contains(u"is not a Turnolux database"_s), qPrintable(foreign.Errors));
        QVERIFY(EventNames(data + u"/turnolux.db"_s).isEmpty());

        const Outcome restored = Run({u"--restore"_s, backup}, data);
        QVERIFY2(restored.ExitCode == 0, qPrintable(restored.Errors));
        QCOMPARE(EventNames(data + u"/turnolux.db"_s), before);
        // The restore keeps the database it replaced under .bak; that was the one without events.
        QVERIFY(EventNames(data + u"/turnolux.db.bak"_s).isEmpty());
    }

    // On a full disk (a file-size limit) every export says "disk full", exits non-zero and
    // leaves the older file of that name as it was.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("ics") << QStringList{u"--export"_s, u"out.ics"_s, u"--crew"_s, u"1"_s, u"--year"_s, u"2026"_s};
        QTest::newRow("pdf") << QStringList{u"--export"_s, u"out.pdf"_s, u"--year"_s, u"2026"_s};
        QTest::newRow("png") << QStringList{u"--export"_s, u"out.png"_s, u"--year"_s, u"2026"_s};
        QTest::newRow("csv") << QStringList{u"--export"_s, u"out.csv"_s, u"--year"_s, u"2026"_s};
        QTest::newRow("xlsx") << QStringList{u"--export"_s, u"out.xlsx"_s, u"--year"_s, u"2026"_s};
        QTest::newRow("backup") << QStringList{u"--backup"_s, u"out.db"_s};
    }

    // Runs each command twice on the same target, first without a limit to make the older file,
    // then with one.
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        QCOMPARE(Run({u"--export"_s, dir.filePath(u"x.csv"_s), u"--year"_s, u"2026"_s}, data).ExitCode, 0);
        // Turns the bare file name of the data row into a path in this row's directory.
        const QString target = dir.filePath(arguments.at(1));
        arguments[1] = target;
        QCOMPARE(Run(arguments, data).ExitCode, 0);
        const QByteArray whole = ReadAll(target);
        // The file must be larger than the limit below, or the second run would simply succeed.
        QVERIFY(whole.size() > 8192);

        // The limit holds for each file the program writes, not for their sum.
        const Outcome full = Run(arguments, data, 8192);
        QCOMPARE(full.ExitCode, 1);
        QVERIFY2(full.Errors.contains(u"disk full"_s), qPrintable(full.Errors));
        // Compared byte for byte, so the program may not shorten or overwrite the target before
        // the new content is complete.
        QCOMPARE(ReadAll(target), whole);
    }

    // A backup restored on a new machine (another data folder, no settings file yet) shows the
    // same crews on every day: the backup carries the rotation's settings.
    void restoreOnANewMachineKeepsTheRotation()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(u"first"_s);
        QCOMPARE(Run({u"--export"_s, dir.filePath(u"x.csv"_s), u"--year"_s, u"2026"_s}, first).ExitCode, 0);
        {
            RegStore key(first + u"/s.reg"_s);
            QVERIFY(key.OpenKey(QString::fromUtf16(SettingsKeyPath), false));
            SettingsData settings = DefaultSettings();
            // Three crews with uneven starts, the 1st, 3rd and 6th, so that a second folder left
            // on the default rotation would give a different CSV. The entries after the third
            // belong to crews beyond ShiftCnt.
            settings.ShiftCnt = 3;
            settings.SS = {u"20260101"_s, u"20260103"_s, u"20260106"_s, u"20260107"_s,
                           u"20260101"_s, u"20260101"_s, u"20260101"_s, u"20260101"_s};
            settings.HeaderGroupNo = 3;
            SaveSettings(key, settings, u"/srv/logo.png"_s);
        }
        const QString backup = dir.filePath(u"saved.db"_s);
        const Outcome backedUp = Run({u"--backup"_s, backup}, first);
        QVERIFY2(backedUp.ExitCode == 0, qPrintable(backedUp.Errors));

        const QString second = dir.filePath(u"second"_s);
        const Outcome restored = Run({u"--restore"_s, backup}, second);
        QVERIFY2(restored.ExitCode == 0, qPrintable(restored.Errors));
        QVERIFY2(restored.Output.contains(u"taken over"_s), qPrintable(restored.Output));
        // Gives the year's CSV of a data folder, or nothing if the export fails.
        const auto csv = [&](const QString &data) {
            const QString file = data + u"/2026.csv"_s;
            const Outcome outcome = Run({u"--export"_s, file, u"--year"_s, u"2026"_s}, data);
            return outcome.ExitCode == 0 ? ReadAll(file) : QByteArray();
        };
        const QByteArray expected = csv(first);
        // Two failed exports would both be empty and compare equal, so one day in the middle of
        // the year must be there first.
        QVERIFY(expected.contains("\r\n2026-08-03,"));
        QCOMPARE(csv(second), expected);
        RegStore key(second + u"/s.reg"_s);
        QVERIFY(key.OpenKey(QString::fromUtf16(SettingsKeyPath), false));
        // The CSV shows neither the logo nor this number, so both are read from the new settings
        // file itself.
        QCOMPARE(key.ReadString(u"LogoFile"_s), u"/srv/logo.png"_s);
        QCOMPARE(key.ReadInteger(u"HeaderGroupNo"_s), 3);
    }

    // A folder of Paradox tables imports with every row; a second import into the same data
    // folder is refused.
    void importWindows()
    {
        const QString folder = m_dir.filePath(u"windows"_s);
        MakeFolder(folder, WindowsTables());
        const QString data = m_dir.filePath(u"imported"_s);
        // The data folder does not exist yet: the import has to create the database without an
        // export before it.
        const Outcome outcome = Run({u"--import-windows"_s, folder}, data);
        QVERIFY2(outcome.ExitCode == 0, qPrintable(outcome.Errors));
        QVERIFY2(outcome.Output.contains(u"27 rows"_s), qPrintable(outcome.Output));
        // The 27 rows are counted over the tables together; five of them are events.
        QCOMPARE(EventNames(data + u"/turnolux.db"_s).size(), 5);

        // The same command again, now with a database in place, which the import must not replace
        // or add to.
        const Outcome again = Run({u"--import-windows"_s, folder}, data);
        QCOMPARE(again.ExitCode, 1);
        QVERIFY2(again.Errors.contains(u"already holds the database"_s), qPrintable(again.Errors));
    }
};

// This process opens no windows; the interface runs in the program it starts.
TURNOLUX_TEST_GUILESS_MAIN(TestFileCommandLine)
} // namespace tst_filecommandline
#include "tst_filecommandline.moc"
