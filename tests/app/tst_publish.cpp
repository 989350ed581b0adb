// Publishing a crew to a real CalDAV server: a Radicale started here on 127.0.0.1 with a
// throw-away storage folder and a plain htpasswd file, and the turnolux program beside this test
// run as a user runs it. What the server holds is read from its storage folder, one file per
// resource; what it was sent is counted in its log.
#include "TestMain.h"
#include "CalDav.h"
#include "RegStore.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>

#include <libical/ical.h>

#include <algorithm>

// Its own namespace: the folder's test files are compiled together.
namespace tst_publish {

using namespace Qt::Literals::StringLiterals;

namespace {

// A UTF-16 literal, so its users convert it with QString::fromUtf16. The same value goes into the
// server's user file and into the program's environment, and it is what VerifyNoPassword looks for
// in the output.
constexpr auto Password = u"s3cret-Pw";

struct Outcome
{
    // Stays -1 when the program did not finish in time or crashed, which matches neither the 0 of
    // a success nor the 1 the tests expect of a refusal.
    int ExitCode = -1;
    QString Output;
    QString Errors;
};

// A file that cannot be opened reads as empty, just like an empty one. Requests() therefore counts
// 0 while there is no log yet.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the folders above the file first, so a test can lay out a whole collection with one
// call. The file is closed on return, so the server or the program started next finds the full
// text on disk.
void WriteFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Port 0 lets the system pick an unused port. The listening socket closes on return, which leaves
// the number free for the server that is started on it.
int FreePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// "yyyyMMdd code" of each working day of `crew` (of 4) in a CSV export, in day order.
QStringList WorkingDays(const QString &csv, int crew)
{
    QStringList days;
    // The first line holds the column headings and is dropped by mid(1) below. A missing file
    // gives no lines and so an empty list.
    const QStringList lines = QString::fromUtf8(ReadAll(csv)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(1)) {
        const QStringList fields = line.split(u',');
        // The four crews are the last four columns, so the index counts from the end: with 10
        // fields crew 1 is field 6 and crew 4 is field 9. Columns added at the front would not
        // disturb it.
        const QString code = fields.at(fields.size() - 5 + crew);
        if (code != u"-"_s)
            days << QString(fields.first()).remove(u'-') + u' ' + code;
    }
    // An entry reads like "20270105 F": the date without its dashes, a space, the code.
    // ReadResource builds the same form from a stored event, so the two lists can be compared
    // directly.
    return days;
}

// What a stored resource says: its UID, and "yyyyMMdd code" for a shift.
struct Stored
{
    QString Uid;
    QString Day;
};

// Reads the first event only, as the server keeps one shift per resource. Text that does not
// parse, or holds no event, gives an empty Stored, which ShiftDays() then passes over because its
// UID is empty.
Stored ReadResource(const QByteArray &ics)
{
    Stored stored;
    icalcomponent *calendar = icalparser_parse_string(ics.constData());
    if (!calendar)
        return stored;
    if (icalcomponent *event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT)) {
        stored.Uid = QString::fromUtf8(icalcomponent_get_uid(event));
        const QString summary = QString::fromUtf8(icalcomponent_get_summary(event));
        // The code is the last character but one of the summary: "Early (F)" has 9 characters, so
        // position 7 gives "F". An all-day start prints as "20270105"; a timed one would carry its
        // clock time as well, so Day matches the CSV form only for all-day shifts.
        stored.Day = QString::fromLatin1(icaltime_as_ical_string(icalcomponent_get_dtstart(event))) + u' '
                     + summary.mid(summary.size() - 2, 1);
    }
    // Frees the event along with the calendar. The texts libical returned were copied into
    // QStrings before this point and stay valid.
    icalcomponent_free(calendar);
    return stored;
}

// A timed or all-day event as a calendar program sees it: its UID, summary and the moments it
// begins and ends (seconds since the epoch, resolved through the file's own VTIMEZONE), or its
// first day and the day after its last for an all-day event.
struct Seen
{
    QString Uid;
    QString Summary;
    bool AllDay = false;
    qint64 Start = 0;
    qint64 End = 0;
    // Compares all five members, so two equal lists agree on summaries and times too, while the
    // order below looks at the UID alone.
    bool operator==(const Seen &) const = default;
    bool operator<(const Seen &other) const { return Uid < other.Uid; }
};

// Turns a time into one number that can be compared. A date becomes its Julian day, so an all-day
// event on 5 January ends exactly 1 after it starts; a timed value becomes seconds since the
// epoch. The two scales do not mix, which is why Seen also carries AllDay.
qint64 Moment(icaltimetype time)
{
    if (time.is_date)
        return QDate(time.year, time.month, time.day).toJulianDay();
    // A time without a zone is taken as UTC. One with a zone is resolved through that zone's
    // rules, so daylight saving is included.
    return qint64(icaltime_as_timet_with_zone(time, time.zone ? time.zone : icaltimezone_get_utc_timezone()));
}

// Every event of one or more calendars (a file holds all of them, a server one per resource).
QList<Seen> SeenEvents(const QList<QByteArray> &calendars)
{
    QList<Seen> seen;
    for (const QByteArray &ics : calendars) {
        icalcomponent *calendar = icalparser_parse_string(ics.constData());
        // A calendar that does not parse adds no events, and the comparison in the caller then
        // fails on the missing ones.
        if (!calendar)
            continue;
        // The search asks for VEVENT alone, so a VTIMEZONE in the same calendar is passed over.
        // The position is kept inside the calendar component, so the loop body must not start
        // another search on it.
        for (icalcomponent *event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
             event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            const icaltimetype start = icalcomponent_get_dtstart(event);
            seen.append({QString::fromUtf8(icalcomponent_get_uid(event)), QString::fromUtf8(icalcomponent_get_summary(event)),
                         bool(start.is_date), Moment(start), Moment(icalcomponent_get_dtend(event))});
        }
        icalcomponent_free(calendar);
    }
    // Server resources arrive by file name and an exported file in its own order; sorting by UID
    // lets the lists be compared item by item.
    std::sort(seen.begin(), seen.end());
    return seen;
}

} // namespace

// Drives the program as a separate process and compares three views of the result: what it
// printed, the files in the server's storage, and the requests in the server's log. The server,
// its storage and the settings file are shared by all tests, and QtTest runs them in the order
// they are declared. publishYear() fills the calendar, the next tests change it and leave it in
// step again, and stoppedServer() ends the server, so it has to stay last. A new test must allow
// for what earlier ones left.
class TestPublish : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Runs from initTestCase() until stoppedServer() or cleanupTestCase() ends it.
    QProcess m_server;
    int m_port = 0;
    // The program's data folder. It also holds s.reg, the settings file handed to each run, and
    // the CSV export that Csv() overwrites.
    QString m_data;

    // Radicale keeps a user's collections as subfolders here, so the folder "shifts" is what it
    // serves as /alice/shifts/. Files written into it by a test appear on the server without a
    // request.
    QString Storage() const { return m_dir.filePath(u"storage/collection-root/alice"_s); }
    QString Calendar() const { return u"http://127.0.0.1:%1/alice/shifts/"_s.arg(m_port); }
    QString Log() const { return QString::fromUtf8(ReadAll(m_dir.filePath(u"radicale.log"_s))); }
    // Counts over the whole log since the server started. Tests after the first publish therefore
    // take the count before and after and compare the difference.
    int Requests(const QString &verb) const { return int(Log().count(verb + u" request for"_s)); }

    // Starts the program, waits for it to end and collects its output. Runs share the data folder
    // and s.reg, so a setting stored by one run, such as the shift times or a trusted certificate,
    // is in force for the next.
    Outcome Run(const QStringList &arguments, const QString &password = QString::fromUtf16(Password))
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform plugin lets the program start on a machine without a display.
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, m_dir.path());
        // The password travels in the environment, not among the arguments. Tests pass another
        // value to try a wrong password or to leave the password file as the source.
        env.insert(u"TURNOLUX_CALDAV_PASSWORD"_s, password);
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationDirPath() + u"/turnolux"_s,
                      QStringList{u"--data-dir"_s, m_data, u"--settings"_s, m_data + u"/s.reg"_s} + arguments);
        // Covers a program that failed to start as well as one still running after two minutes.
        // The default Outcome returned here has exit code -1, and destroying the QProcess kills
        // what is left.
        if (!process.waitForFinished(120000))
            return {};
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    Outcome Publish(const QStringList &more = {})
    {
        // Publishes crew 2 for the whole of 2027, the same crew and year that Csv() reads, so its
        // list is the expected content of the calendar.
        return Run(QStringList{u"--publish"_s, Calendar(), u"--crew"_s, u"2"_s, u"--year"_s, u"2027"_s,
                               u"--user"_s, u"alice"_s} + more);
    }

    // The resources the server holds: file name to what it says.
    QMap<QString, Stored> Held() const
    {
        QMap<QString, Stored> held;
        const QDir folder(Storage() + u"/shifts"_s);
        // The name filter keeps out .Radicale.props, the collection's own description.
        for (const QString &name : folder.entryList({u"*.ics"_s}, QDir::Files))
            held.insert(name, ReadResource(ReadAll(folder.filePath(name))));
        return held;
    }

    QStringList ShiftDays() const
    {
        QStringList days;
        // The UID tells whose event it is, not the file name. The dentist's entry, crew 3's shift
        // and a foreign event stored under one of our names are thus left out.
        for (const Stored &stored : Held())
            if (stored.Uid.endsWith(u"-crew2@turnolux"_s))
                days << stored.Day;
        // The entries begin with yyyyMMdd, so text order is day order, the order WorkingDays()
        // returns.
        days.sort();
        return days;
    }

    QStringList Csv()
    {
        const QString csv = m_data + u"/2027.csv"_s;
        // The expected days come from the program's own export with the same settings file, so
        // they follow when a test moves the crew's start date.
        const Outcome outcome = Run({u"--export"_s, csv, u"--year"_s, u"2027"_s});
        if (outcome.ExitCode != 0)
            qWarning("%s", qPrintable(outcome.Errors));
        return WorkingDays(csv, 2);
    }

    static void VerifyNoPassword(const Outcome &outcome)
    {
        QVERIFY(!outcome.Output.contains(QString::fromUtf16(Password)));
        QVERIFY(!outcome.Errors.contains(QString::fromUtf16(Password)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString radicale = QStandardPaths::findExecutable(u"radicale"_s);
        // A skip in initTestCase() skips all tests of the class, so a machine without the server
        // reports a skip and not a row of failures.
        if (radicale.isEmpty())
            QSKIP("radicale is not installed (tools/setup.sh installs it)");
        m_port = FreePort();
        m_data = m_dir.filePath(u"data"_s);
        WriteFile(m_dir.filePath(u"users"_s), "alice:" + QString::fromUtf16(Password).toUtf8() + "\n");
        // The tag makes the folder a calendar for Radicale; without it the folder would be a plain
        // collection. The display name is the one checkAndPasswordFile() expects to read back.
        WriteFile(Storage() + u"/shifts/.Radicale.props"_s, R"({"tag": "VCALENDAR", "D:displayname": "Shifts"})");
        // The log level matters: Requests() counts the request lines that Radicale writes at level
        // info. The port is filled in first, and the two paths in one arg() call, so a percent
        // sign in the first path cannot be taken for the next placeholder.
        WriteFile(m_dir.filePath(u"config"_s), u"[server]\nhosts = 127.0.0.1:%1\n"
                                               "[auth]\ntype = htpasswd\nhtpasswd_filename = %2\nhtpasswd_encryption = plain\n"
                                               "[rights]\ntype = owner_only\n"
                                               "[storage]\nfilesystem_folder = %3\n"
                                               "[web]\ntype = none\n"
                                               "[logging]\nlevel = info\n"_s
                                                   .arg(m_port)
                                                   .arg(m_dir.filePath(u"users"_s), m_dir.filePath(u"storage"_s))
                                                   .toUtf8());
        // Both output streams go to one file, so Log() finds the request lines whichever stream
        // the server uses.
        m_server.setStandardOutputFile(m_dir.filePath(u"radicale.log"_s));
        m_server.setStandardErrorFile(m_dir.filePath(u"radicale.log"_s));
        m_server.start(radicale, {u"--config"_s, m_dir.filePath(u"config"_s)});
        QVERIFY(m_server.waitForStarted());
        // waitForStarted() tells only that the process exists. Publishing can begin once the port
        // accepts connections, so it is tried for up to 20 seconds, each attempt lasting at most
        // 200 ms.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
                return socket.waitForConnected(200);
            }(),
            20000);
    }

    void cleanupTestCase()
    {
        // The server is already down after stoppedServer() and was never started when the tests
        // were skipped. Otherwise it is asked to end and killed only if it is still there after 10
        // seconds.
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(10000))
                m_server.kill();
        }
    }

    // A year for crew 2: one resource per working day of the CSV export; another client's
    // resource and another crew's shift stay; a second run sends nothing.
    void publishYear()
    {
        WriteFile(Storage() + u"/shifts/dentist.ics"_s,
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\nUID:dentist@example.org\r\n"
                  "DTSTAMP:20260101T000000Z\r\nDTSTART:20270105T090000Z\r\nDTEND:20270105T100000Z\r\n"
                  "SUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        // Built like one of the program's own shifts, with only the crew number different. It
        // shows that the program goes by the crew and not just by the ending "@turnolux".
        WriteFile(Storage() + u"/shifts/crew3.ics"_s,
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\nUID:20270105-crew3@turnolux\r\n"
                  "DTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20270105\r\nDTEND;VALUE=DATE:20270106\r\n"
                  "SUMMARY:Early (F)\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        const QStringList expected = Csv();
        // Without this an empty export and an empty calendar would agree, and the comparisons
        // below would prove nothing.
        QVERIFY(expected.size() > 100);

        const Outcome first = Publish();
        QVERIFY2(first.ExitCode == 0, qPrintable(first.Errors));
        VerifyNoPassword(first);
        QCOMPARE(first.Output.trimmed(), u"Crew 2 published to %1: %2 added, 0 changed, 0 removed, 0 left alone."_s
                                             .arg(Calendar()).arg(expected.size()));
        QCOMPARE(ShiftDays(), expected);
        // No publish came before, so the total in the log is this run's: one PUT for each shift.
        // The same total after the second publish shows that it wrote nothing.
        QCOMPARE(Requests(u"PUT"_s), expected.size());
        QVERIFY(Held().contains(u"dentist.ics"_s));
        QVERIFY(Held().contains(u"crew3.ics"_s));
        // A resource is named after its UID with ".ics" added. Either day will do, as the crew's
        // pattern decides on which of them it works.
        QVERIFY(Held().contains(u"20270105-crew2@turnolux.ics"_s) || Held().contains(u"20270104-crew2@turnolux.ics"_s));

        const Outcome again = Publish();
        QVERIFY2(again.ExitCode == 0, qPrintable(again.Errors));
        QVERIFY2(again.Output.contains(u"0 added, 0 changed, 0 removed, %1 left alone"_s.arg(expected.size())),
                 qPrintable(again.Output));
        QCOMPARE(Requests(u"PUT"_s), expected.size());
    }

    // Crew 2 starts a day later: the server follows with no stale and no doubled shift; only the
    // days whose shift changed are sent, the days now free removed.
    void startMovedByOneDay()
    {
        const QStringList before = Csv();
        {
            // The inner block destroys the store before Csv() starts a process that reads the same
            // s.reg.
            RegStore key(m_data + u"/s.reg"_s);
            QVERIFY(key.OpenKey(QString::fromUtf16(SettingsKeyPath), false));
            const QDate start = QDate::fromString(key.ReadString(u"SS2"_s), u"yyyyMMdd"_s);
            QVERIFY(start.isValid());
            key.WriteString(u"SS2"_s, start.addDays(1).toString(u"yyyyMMdd"_s));
        }
        const QStringList after = Csv();
        QVERIFY(after != before);
        // What the server must be told, worked out from the two CSV exports.
        QMap<QString, QString> was, is; // day -> code
        // An entry such as "20270105 F" splits into the day, its first 8 characters, and the code,
        // which starts at position 9 after the space.
        for (const QString &day : before)
            was.insert(day.left(8), day.mid(9));
        for (const QString &day : after)
            is.insert(day.left(8), day.mid(9));
        // Say the days 5, 6, 7 had F, F, S and now 6, 7, 8 have F, F, S. Then 6 is unchanged, 7
        // changed from S to F, 8 is added and 5 removed: two PUTs, one DELETE and one shift left
        // alone.
        int added = 0, changed = 0, unchanged = 0, removed = 0;
        for (auto it = is.cbegin(); it != is.cend(); ++it) {
            if (!was.contains(it.key()))
                ++added;
            else if (was.value(it.key()) != it.value())
                ++changed;
            else
                ++unchanged;
        }
        for (auto it = was.cbegin(); it != was.cend(); ++it)
            removed += int(!is.contains(it.key()));
        const int putsBefore = Requests(u"PUT"_s);
        const int deletesBefore = Requests(u"DELETE"_s);

        const Outcome outcome = Publish();
        QVERIFY2(outcome.ExitCode == 0, qPrintable(outcome.Errors));
        QVERIFY2(outcome.Output.contains(u"%1 added, %2 changed, %3 removed, %4 left alone."_s
                                             .arg(added).arg(changed).arg(removed).arg(unchanged)),
                 qPrintable(outcome.Output));
        QCOMPARE(ShiftDays(), after);
        // A changed shift is overwritten with a PUT, not deleted and added again; the DELETE count
        // below would otherwise be too high.
        QCOMPARE(Requests(u"PUT"_s) - putsBefore, added + changed);
        QCOMPARE(Requests(u"DELETE"_s) - deletesBefore, removed);
        // The shift must really have freed a day, or the removal would go untested.
        QVERIFY(removed > 0);
        QVERIFY(Held().contains(u"dentist.ics"_s));
        QVERIFY(Held().contains(u"crew3.ics"_s));
    }

    // Shifts edited on the phone, by a client that keeps our hash and by one that drops it, are
    // put back by the next publish, and the publish names their days.
    void editedInAnotherApp()
    {
        const QDir folder(Storage() + u"/shifts"_s);
        // The names begin with the date, so sorting by name puts the earliest shift first and the
        // days in the message come in the same order.
        const QStringList shifts = folder.entryList({u"2027*-crew2@turnolux.ics"_s}, QDir::Files, QDir::Name);
        QVERIFY(shifts.size() > 2);
        const QStringList edited{shifts.at(0), shifts.at(2)};
        static const QRegularExpression summary(u"SUMMARY:[^\r\n]*"_s);
        // iCalendar folds long lines, and a continuation starts with a space. The second part of
        // the pattern takes such lines along, so that no stray half of the value stays in the
        // file.
        static const QRegularExpression hash(u"X-TURNOLUX-HASH:[^\r\n]*\r?\n( [^\r\n]*\r?\n)*"_s);
        for (int i = 0; i < 2; ++i) {
            QString text = QString::fromUtf8(ReadAll(folder.filePath(edited.at(i))));
            QVERIFY(text.contains(summary));
            text.replace(summary, u"SUMMARY:Dentist instead"_s);
            if (i == 1) {
                QVERIFY(text.contains(hash));
                text.remove(hash);
            }
            // Written straight into the storage, so the log shows no PUT for it. The first file
            // keeps its hash beside the new summary, the second has lost it.
            WriteFile(folder.filePath(edited.at(i)), text.toUtf8());
        }
        const QStringList expected = Csv();
        const Outcome outcome = Publish();
        QVERIFY2(outcome.ExitCode == 0, qPrintable(outcome.Errors));
        // Turns the date in the file name into the form of the message: "20270105" becomes
        // "2027-01-05".
        const auto day = [&](int i) { return QDate::fromString(edited.at(i).left(8), u"yyyyMMdd"_s).toString(Qt::ISODate); };
        QVERIFY2(outcome.Output.contains(u"0 added, 2 changed, 0 removed, %1 left alone."_s.arg(expected.size() - 2)),
                 qPrintable(outcome.Output));
        QVERIFY2(outcome.Output.contains(u"\n2 shifts changed in another app were put back: %1, %2.\n"_s.arg(day(0), day(1))),
                 qPrintable(outcome.Output));
        QCOMPARE(ShiftDays(), expected);
        // The shifts put back must count as unchanged now; otherwise each publish would write them
        // and report them again.
        const Outcome again = Publish();
        QVERIFY2(again.Output.contains(u"0 added, 0 changed, 0 removed, %1 left alone.\n"_s.arg(expected.size())),
                 qPrintable(again.Output));
    }

    // Another program's entry stored under the name of one of our shifts: the write is refused
    // (412), the entry is left as it is and named, and the other shifts are published.
    void foreignEntryUnderOurName()
    {
        const QDir folder(Storage() + u"/shifts"_s);
        const QString name = folder.entryList({u"2027*-crew2@turnolux.ics"_s}, QDir::Files, QDir::Name).at(1);
        const QByteArray foreign = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\n"
                                   "UID:foreign@example.org\r\nDTSTAMP:20260101T000000Z\r\n"
                                   "DTSTART:20270105T090000Z\r\nDTEND:20270105T100000Z\r\nSUMMARY:Not ours\r\n"
                                   "END:VEVENT\r\nEND:VCALENDAR\r\n";
        WriteFile(folder.filePath(name), foreign);
        // Taken after the overwrite: the foreign UID drops out of ShiftDays(), so this is one less
        // than the year's shifts. That is the number the publish leaves alone, and the refused one
        // is reported apart.
        const int held = int(ShiftDays().size());
        const Outcome outcome = Publish();
        QVERIFY2(outcome.ExitCode == 0, qPrintable(outcome.Errors));
        const QString day = QDate::fromString(name.left(8), u"yyyyMMdd"_s).toString(Qt::ISODate);
        QVERIFY2(outcome.Output.contains(u"0 added, 0 changed, 0 removed, %1 left alone.\n"_s.arg(held)), qPrintable(outcome.Output));
        QVERIFY2(outcome.Output.contains(u"1 shift was not written: an entry of another program holds its name in the calendar: %1."_s.arg(day)),
                 qPrintable(outcome.Output));
        QVERIFY(ReadAll(folder.filePath(name)).contains("UID:foreign@example.org"));
        // Deleting the file frees the name, so the next publish adds exactly this one shift and
        // the calendar is complete again for the tests that follow.
        QFile::remove(folder.filePath(name));
        const Outcome again = Publish();
        QVERIFY2(again.Output.contains(u"1 added, 0 changed, 0 removed, %1 left alone.\n"_s.arg(held)), qPrintable(again.Output));
    }

    // Failures name the calendar's address, never the password, and end with a non-zero exit.
    void failures_data()
    {
        QTest::addColumn<QString>("url"); // below the user's folder
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << u"shifts/"_s << u"wrong-one"_s << u"refused the user name or password"_s;
        // The user's own folder, an address often given by mistake.
        QTest::newRow("not a calendar") << u""_s << QString() << u"is not a calendar"_s;
        QTest::newRow("no such calendar") << u"nothing/"_s << QString() << u"There is no calendar at"_s;
    }

    void failures()
    {
        QFETCH(QString, url);
        QFETCH(QString, password);
        QFETCH(QString, message);
        const QString address = u"http://127.0.0.1:%1/alice/%2"_s.arg(m_port).arg(url);
        const int puts = Requests(u"PUT"_s);
        // A row without a password of its own uses the right one, so that only the address can be
        // the cause of its failure.
        const Outcome outcome = Run({u"--publish"_s, address, u"--crew"_s, u"2"_s, u"--year"_s, u"2027"_s,
                                     u"--user"_s, u"alice"_s},
                                    password.isEmpty() ? QString::fromUtf16(Password) : password);
        QCOMPARE(outcome.ExitCode, 1);
        QVERIFY2(outcome.Errors.contains(message), qPrintable(outcome.Errors));
        QVERIFY2(outcome.Errors.contains(address), qPrintable(outcome.Errors));
        VerifyNoPassword(outcome);
        // VerifyNoPassword() looks for the right password alone. This checks the one sent in this
        // row, so a mistyped password must not show up in the error either.
        QVERIFY(!outcome.Errors.contains(password.isEmpty() ? QString::fromUtf16(Password) : password));
        // A refused publish must fail before it writes anything.
        QCOMPARE(Requests(u"PUT"_s), puts);
    }

    // --publish-check says what the calendar is; a password file others can read is refused.
    void checkAndPasswordFile()
    {
        // The name in quotes is the D:displayname that initTestCase() put into .Radicale.props.
        const Outcome check = Run({u"--publish-check"_s, Calendar(), u"--user"_s, u"alice"_s});
        QVERIFY2(check.ExitCode == 0, qPrintable(check.Errors));
        QVERIFY2(check.Output.contains(u"%1 is a calendar (\"Shifts\") this user can write to."_s.arg(Calendar())),
                 qPrintable(check.Output));

        const QString file = m_dir.filePath(u"password"_s);
        WriteFile(file, QString::fromUtf16(Password).toUtf8() + "\n");
        // Adds read permission for others. The password in the file is right, so the refusal can
        // come only from the permissions.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        Outcome outcome = Run({u"--publish-check"_s, Calendar(), u"--user"_s, u"alice"_s, u"--password-file"_s, file},
                              QString());
        QCOMPARE(outcome.ExitCode, 1);
        QVERIFY2(outcome.Errors.contains(u"can be read or changed by others"_s), qPrintable(outcome.Errors));
        // Same file and same content, now for the owner alone: the check passes, which shows that
        // the file's password is really used, since the one in the environment is empty here.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        outcome = Run({u"--publish-check"_s, Calendar(), u"--user"_s, u"alice"_s, u"--password-file"_s, file}, QString());
        QVERIFY2(outcome.ExitCode == 0, qPrintable(outcome.Errors));
    }

    // Every way a user can set up the shifts reaches the server as it reaches a file: all-day or
    // timed kinds, in UTC or in a zone with daylight saving, over the spring change. The server
    // holds the same events at the same moments as the .ics export; a timed shift begins and ends
    // at its kind's wall-clock times in the zone, so a night over the change is an hour shorter.
    void timesAndZones_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<bool>("timed");
        QTest::newRow("all-day, UTC") << u"UTC"_s << false;
        QTest::newRow("all-day, Europe/Berlin") << u"Europe/Berlin"_s << false;
        QTest::newRow("timed, UTC") << u"UTC"_s << true;
        QTest::newRow("timed, Europe/Berlin") << u"Europe/Berlin"_s << true;
        QTest::newRow("timed, America/New_York") << u"America/New_York"_s << true;
    }

    void timesAndZones()
    {
        QFETCH(QString, zone);
        QFETCH(bool, timed);
        // The codes match those in the summaries. N ends at an earlier clock time than it starts,
        // which marks a shift that runs into the next day.
        const QMap<QString, std::pair<QTime, QTime>> times{{u"F"_s, {QTime(6, 0), QTime(14, 0)}},
                                                           {u"S"_s, {QTime(14, 0), QTime(22, 0)}},
                                                           {u"N"_s, {QTime(22, 0), QTime(6, 0)}}};
        for (auto it = times.cbegin(); it != times.cend(); ++it) {
            // Gives "F=06:00-14:00" for a timed kind and "F=" to clear the times, which makes the
            // shift all-day. Both forms are set in each row, because the settings outlast the row
            // before.
            const QString value = timed ? u"%1=%2-%3"_s.arg(it.key(), it->first.toString(u"HH:mm"_s), it->second.toString(u"HH:mm"_s))
                                        : it.key() + u'=';
            const Outcome set = Run({u"--kind-times"_s, value});
            QVERIFY2(set.ExitCode == 0, qPrintable(set.Errors));
        }
        // Both changes of 2027: New York's on 14 March, Berlin's on 28 March.
        const QStringList range{u"--crew"_s, u"2"_s, u"--from"_s, u"2027-03-10"_s, u"--to"_s, u"2027-03-31"_s,
                                u"--tz"_s, zone};
        // Each row gets a calendar of its own, so events of another row cannot be mistaken for
        // changes. "timed, Europe/Berlin" becomes "zone-timed-EuropeBerlin", which serves as both
        // a folder name and part of an address.
        const QString collection = u"zone-%1"_s.arg(QString::fromUtf8(QTest::currentDataTag())).replace(u' ', u'-').remove(u',').remove(u'/');
        WriteFile(Storage() + u'/' + collection + u"/.Radicale.props"_s, R"({"tag": "VCALENDAR"})");
        const QString address = u"http://127.0.0.1:%1/alice/%2/"_s.arg(m_port).arg(collection);

        // Publishing and exporting get the same range list, so both cover the same crew, days and
        // zone and can differ only in the events themselves.
        const Outcome published = Run(QStringList{u"--publish"_s, address, u"--user"_s, u"alice"_s} + range);
        QVERIFY2(published.ExitCode == 0, qPrintable(published.Errors + published.Output));
        const QString file = m_dir.filePath(collection + u".ics"_s);
        const Outcome exported = Run(QStringList{u"--export"_s, file} + range);
        QVERIFY2(exported.ExitCode == 0, qPrintable(exported.Errors));

        QList<QByteArray> resources;
        const QDir folder(Storage() + u'/' + collection);
        for (const QString &name : folder.entryList({u"*.ics"_s}, QDir::Files))
            resources.append(ReadAll(folder.filePath(name)));
        const QList<Seen> onServer = SeenEvents(resources);
        QCOMPARE(onServer, SeenEvents({ReadAll(file)}));
        // Guards against two empty lists, which would compare as equal.
        QVERIFY(onServer.size() > 10);

        const QTimeZone tz(zone.toUtf8());
        int nights = 0;
        for (const Seen &event : onServer) {
            QCOMPARE(event.AllDay, !timed);
            if (!timed)
                continue;
            const QDate day = QDate::fromString(event.Uid.left(8), u"yyyyMMdd"_s);
            // The UID starts with the day the shift begins, and the summary's last character but
            // one is its code. value() returns a temporary pair that the reference keeps alive for
            // this round of the loop.
            const auto &[from, to] = times.value(event.Summary.mid(event.Summary.size() - 2, 1));
            // The expected moment is worked out by Qt, independently of libical. A Berlin night
            // from 27 March 22:00 to 28 March 06:00 runs from 21:00 to 04:00 UTC, 7 hours and not
            // 8.
            QCOMPARE(event.Start, QDateTime(day, from, tz).toSecsSinceEpoch());
            // An end before the start on the clock belongs to the following day, as with N from
            // 22:00 to 06:00.
            QCOMPARE(event.End, QDateTime(to > from ? day : day.addDays(1), to, tz).toSecsSinceEpoch());
            nights += int(to < from);
        }
        // The timed rows must include a shift over midnight, or the rule for the following day
        // would not have been tried.
        QVERIFY(!timed || nights > 0);

        // Shifts with times and zones must also be recognised as unchanged when they are read back
        // from the server.
        const Outcome again = Run(QStringList{u"--publish"_s, address, u"--user"_s, u"alice"_s} + range);
        QVERIFY2(again.ExitCode == 0, qPrintable(again.Errors));
        QVERIFY2(again.Output.contains(u"0 added, 0 changed, 0 removed, %1 left alone"_s.arg(onServer.size())),
                 qPrintable(again.Output));
    }

    // A calendar that is not there is named with the way to make it, and --create makes it with
    // the crew's name, then publishes to it.
    void missingCalendarMade()
    {
        const QString address = u"http://127.0.0.1:%1/alice/new-one/"_s.arg(m_port);
        const QStringList publish{u"--publish"_s, address, u"--user"_s, u"alice"_s, u"--crew"_s, u"2"_s,
                                  u"--from"_s, u"2027-02-01"_s, u"--to"_s, u"2027-02-07"_s};
        // The same arguments are used again below with --create added, so the option alone makes
        // the difference.
        const Outcome refused = Run(publish);
        QCOMPARE(refused.ExitCode, 1);
        QVERIFY2(refused.Errors.contains(u"There is no calendar at %1. Give --create to make it."_s.arg(address)),
                 qPrintable(refused.Errors));
        const Outcome made = Run(publish + QStringList{u"--create"_s});
        QVERIFY2(made.ExitCode == 0, qPrintable(made.Errors));
        QVERIFY2(made.Output.contains(u"Crew 2 published to %1: "_s.arg(address)), qPrintable(made.Output));
        // A separate run asks the server for the name, which shows that it was stored there and
        // not merely printed by the run that made the calendar.
        const Outcome check = Run({u"--publish-check"_s, address, u"--user"_s, u"alice"_s});
        QVERIFY2(check.Output.contains(u"is a calendar (\"Turnolux \u2013 crew 2\") this user can write to."_s),
                 qPrintable(check.Output + check.Errors));
        QVERIFY(!QDir(Storage() + u"/new-one"_s).entryList({u"*.ics"_s}, QDir::Files).isEmpty());
    }

    // A server with a self-signed certificate: refused with its fingerprint, trusted once the user
    // gives that fingerprint (and from then on, from the settings), refused again when the server
    // shows another certificate.
    void selfSignedCertificate()
    {
        const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
        if (openssl.isEmpty())
            QSKIP("openssl is not installed");
        // This server gets its own port beside the plain one, which keeps running. Both use the
        // same user file and storage, so the calendar checked over https already exists.
        const int port = FreePort();
        // Makes a key and a self-signed certificate and returns the certificate's SHA-256 as 64
        // lower-case hex digits, or nothing when no certificate could be read. The key is left
        // unencrypted (-nodes), because the server starts with nobody there to type a passphrase.
        const auto makeCertificate = [&](const QString &name) {
            QProcess make;
            make.start(openssl, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s, u"2"_s,
                                 u"-subj"_s, u"/CN=127.0.0.1"_s, u"-keyout"_s, m_dir.filePath(name + u".key"_s),
                                 u"-out"_s, m_dir.filePath(name + u".pem"_s)});
            make.waitForFinished(60000);
            const QList<QSslCertificate> certificates = QSslCertificate::fromPath(m_dir.filePath(name + u".pem"_s));
            return certificates.isEmpty() ? QByteArray() : certificates.first().digest(QCryptographicHash::Sha256).toHex();
        };
        QProcess server;
        // Rewrites the configuration for the named certificate and starts the server on the same
        // port, so the address stays the same when the certificate changes. It returns once the
        // port answers, as in initTestCase().
        const auto start = [&](const QString &name) {
            WriteFile(m_dir.filePath(u"tls.conf"_s),
                      u"[server]\nhosts = 127.0.0.1:%1\nssl = True\ncertificate = %2\nkey = %3\n"
                      "[auth]\ntype = htpasswd\nhtpasswd_filename = %4\nhtpasswd_encryption = plain\n"
                      "[rights]\ntype = owner_only\n[storage]\nfilesystem_folder = %5\n[web]\ntype = none\n"_s
                          .arg(port)
                          .arg(m_dir.filePath(name + u".pem"_s), m_dir.filePath(name + u".key"_s), m_dir.filePath(u"users"_s),
                               m_dir.filePath(u"storage"_s))
                          .toUtf8());
            server.start(QStandardPaths::findExecutable(u"radicale"_s), {u"--config"_s, m_dir.filePath(u"tls.conf"_s)});
            QVERIFY(server.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    QTcpSocket socket;
                    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
                    return socket.waitForConnected(200);
                }(),
                20000);
        };
        const QByteArray first = makeCertificate(u"first"_s);
        // Stops here if openssl made no certificate, as the digest would then be empty.
        QCOMPARE(first.size(), 64);
        start(u"first"_s);
        const QString address = u"https://127.0.0.1:%1/alice/shifts/"_s.arg(port);
        const QStringList check{u"--publish-check"_s, address, u"--user"_s, u"alice"_s};

        Outcome outcome = Run(check);
        QCOMPARE(outcome.ExitCode, 1);
        QVERIFY2(outcome.Errors.contains(u"shows a certificate this system does not trust (SHA-256 %1)"_s.arg(QString::fromLatin1(first))),
                 qPrintable(outcome.Errors));
        outcome = Run(check + QStringList{u"--trust-certificate"_s, QString::fromLatin1(QByteArray(64, '0'))});
        QCOMPARE(outcome.ExitCode, 1);
        // As browsers show it: upper case, in pairs with colons.
        QStringList pairs;
        // Two digits at a time: "ab12" becomes "AB:12", and the 64 digits become 32 pairs. The
        // program has to accept this form for the same certificate it printed in lower case.
        for (int i = 0; i < 64; i += 2)
            pairs << QString::fromLatin1(first.mid(i, 2)).toUpper();
        outcome = Run(check + QStringList{u"--trust-certificate"_s, pairs.join(u':')});
        QVERIFY2(outcome.ExitCode == 0, qPrintable(outcome.Errors));
        // Without the option this passes only because the run before stored the fingerprint in the
        // settings.
        outcome = Run(check);
        QVERIFY2(outcome.ExitCode == 0, qPrintable(outcome.Errors));

        // The first server must have gone completely before the second can listen on the same
        // port.
        server.terminate();
        QVERIFY(server.waitForFinished(10000));
        const QByteArray second = makeCertificate(u"second"_s);
        start(u"second"_s);
        // The address is unchanged but the certificate is not, so the stored trust must not carry
        // over. The message has to show the new fingerprint.
        outcome = Run(check);
        QCOMPARE(outcome.ExitCode, 1);
        QVERIFY2(outcome.Errors.contains(QString::fromLatin1(second)), qPrintable(outcome.Errors));
        VerifyNoPassword(outcome);
        // The process object is local to this test, so the server is ended in an orderly way
        // before the object is destroyed.
        server.terminate();
        server.waitForFinished(10000);
    }

    // A password over plain http is warned of, except to this machine itself.
    void passwordInClear_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("inClear");
        QTest::newRow("http, other host") << u"http://cal.example.org/alice/shifts/"_s << true;
        QTest::newRow("http, address") << u"http://192.0.2.7:5232/alice/"_s << true;
        QTest::newRow("https") << u"https://cal.example.org/alice/shifts/"_s << false;
        QTest::newRow("localhost") << u"http://localhost:5232/alice/"_s << false;
        QTest::newRow("127.0.0.1") << u"http://127.0.0.1:5232/alice/"_s << false;
        // In a URL an IPv6 address stands in brackets, while QUrl::host() gives it without them.
        QTest::newRow("::1") << u"http://[::1]:5232/alice/"_s << false;
    }

    void passwordInClear()
    {
        QFETCH(QString, url);
        QFETCH(bool, inClear);
        QCOMPARE(PasswordInClear(QUrl(url)), inClear);
    }

    // A server that is gone: the message names the address; nothing else goes wrong.
    void stoppedServer()
    {
        // Waits until the process has ended, so that the publish below finds nothing listening on
        // the port. cleanupTestCase() then sees a stopped server and leaves it alone.
        m_server.terminate();
        QVERIFY(m_server.waitForFinished(10000));
        const Outcome outcome = Publish();
        QCOMPARE(outcome.ExitCode, 1);
        QVERIFY2(outcome.Errors.contains(u"The calendar server at %1 cannot be reached"_s.arg(Calendar())),
                 qPrintable(outcome.Errors));
        VerifyNoPassword(outcome);
    }
};

TURNOLUX_TEST_GUILESS_MAIN(TestPublish)
} // namespace tst_publish
#include "tst_publish.moc"
