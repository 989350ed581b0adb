// The iCalendar export read back with libical (and, where installed, Python's icalendar as a
// second parser): every working shift of the crew that the CSV export shows, once, on its date.

#include "TestMain.h"
#include "CsvExport.h"
#include "Data.h"
#include "Errors.h"
#include "IcsExport.h"
#include "Settings.h"
#include "ShiftKinds.h"
#include "ShiftModel.h"
#include "ShiftTimes.h"
#include "StoredChanges.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include <libical/ical.h>

// Its own namespace: the folder's test files are compiled together.
namespace tst_icsexport {

using namespace Qt::Literals::StringLiterals;

namespace {

// Reads the crew calendar export back with parsers that had no part in writing it. Each test
// builds its own store in a temporary folder with four crews, adds day events, kinds or changes
// where it needs them, and exports to memory or to a file. libical turns the result into events,
// which are compared with the CSV export of the same store, with fixed values or with what
// Python's icalendar prints. The functions ending in _data supply the rows for the test of the
// same name.
const QLocale German(QLocale::German, QLocale::Germany);
// A fixed UTC moment keeps the output repeatable. It appears in the text as
// DTSTAMP:20261201T083000Z, which eventsPeriodsAndText looks for literally.
const QDateTime Stamp(QDate(2026, 12, 1), QTime(8, 30), Qt::UTC);

// Crew starts lie one day apart: i = 0 gives 19970101, i = 1 gives 19970102, up to 19970108. The
// number is padded to two digits to keep the yyyyMMdd form. Four crews count, which is also what
// makes crew 5 a refused one.
SettingsData FourCrews()
{
    SettingsData settings;
    settings.ShiftCnt = 4;
    for (int i = 0; i < 8; ++i)
        settings.SS[i] = u"199701%1"_s.arg(i + 1, 2, 10, QChar(u'0'));
    return settings;
}

// Works on the connection of the TMdlData that is exported afterwards. QFAIL returns from this
// helper only; it does not return from the test that called it.
void Exec(TMdlData &data, const QString &sql)
{
    QSqlQuery query(data.Database());
    if (!query.exec(sql))
        QFAIL(qPrintable(query.lastError().text()));
}

// One VEVENT as libical reads it.
struct Event
{
    QString Uid;
    QString Summary;
    QDate Start;
    QDate End; // exclusive
    bool AllDay = false;
};

// Drops the time of day and the zone, so a timed event keeps just the day it is written with.
QDate DateOf(const icaltimetype &time)
{
    return QDate(time.year, time.month, time.day);
}

// The events of the text; errors: how many problems libical found (X-LIC-ERROR properties).
QList<Event> ParseIcs(const QByteArray &ics, int &errors)
{
    QList<Event> events;
    icalcomponent *calendar = icalparser_parse_string(ics.constData());
    // A text libical cannot parse at all counts as one error, so a caller that expects 0 errors
    // does not mistake it for an empty calendar.
    errors = calendar ? icalcomponent_count_errors(calendar) : 1;
    if (!calendar)
        return events;
    // The position of the walk is kept inside the calendar itself, so no second walk over its
    // events may start before this one ends.
    for (icalcomponent *c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const icaltimetype start = icalcomponent_get_dtstart(c);
        const icaltimetype end = icalcomponent_get_dtend(c);
        // The UID and summary belong to libical and are copied into QStrings here, before the
        // calendar is freed. An event counts as all-day only when both its start and its end are
        // plain dates.
        events.append({QString::fromUtf8(icalcomponent_get_uid(c)), QString::fromUtf8(icalcomponent_get_summary(c)),
                       DateOf(start), DateOf(end), start.is_date == 1 && end.is_date == 1});
    }
    icalcomponent_free(calendar);
    return events;
}

// date -> "<name> (<code>)" of every working shift of the crew in the CSV export of the years.
QMap<QDate, QString> WorkingShiftsOfCsv(TMdlData &data, const SettingsData &settings, const QDate &from,
                                        const QDate &to, int crew, const QString &folder)
{
    // Doubles as the filter: a code that is missing here, such as "-" or the empty field of a
    // vacation, is no working shift. The values are spelled as the event summaries are, so the two
    // maps can be compared directly.
    const QMap<QString, QString> workingKinds{{u"F"_s, u"Früh (F)"_s}, {u"S"_s, u"Spät (S)"_s}, {u"N"_s, u"Nacht (N)"_s}};
    QMap<QDate, QString> shifts;
    // The CSV covers a whole year, so 20 December 2026 to 10 January 2027 needs two files. The
    // days outside the range are dropped further down.
    for (int year = from.year(); year <= to.year(); ++year) {
        const QString file = folder + u"/%1.csv"_s.arg(year);
        ExportYearCsv(data, settings, LoadShiftPattern(data), year, German, file);
        QFile csv(file);
        if (!csv.open(QIODevice::ReadOnly))
            return {};
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
        // The first line is the header.
        for (const QString &line : lines.mid(1)) {
            // The crew columns (worked, then planned) come last and never hold a comma.
            const QStringList fields = line.split(u',');
            const QDate date = QDate::fromString(fields.first(), Qt::ISODate);
            // Counted from the end, because a comma in an earlier text column would shift an index
            // from the front. With 13 fields, 4 crews and crew 2 this is 13 - 8 + 2 - 1 = 6, the
            // crew's worked column; its planned column is at 10.
            const QString code = fields.at(fields.size() - 2 * settings.ShiftCnt + crew - 1);
            if (date >= from && date <= to && workingKinds.contains(code))
                shifts.insert(date, workingKinds.value(code));
        }
    }
    return shifts;
}

} // namespace

// The test slots share no members: each one makes its own folder and store, so it can run alone or
// in another order.
class TestIcsExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void workingShiftsOfCsv_data();
    void workingShiftsOfCsv();
    void eventsPeriodsAndText();
    void secondParser();
    void changedDays();
    void timedShifts_data();
    void timedShifts();
    void refused_data();
    void refused();
    void lastYearWhole();
};

// Covers a common year, a leap year, a range that needs the CSV of two years, and a calendar
// without any shift.
void TestIcsExport::workingShiftsOfCsv_data()
{
    QTest::addColumn<int>("crew");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("crew 2, 2027") << 2 << QDate(2027, 1, 1) << QDate(2027, 12, 31);
    QTest::newRow("crew 1, leap year 2024") << 1 << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    QTest::newRow("crew 4 over the turn of the year") << 4 << QDate(2026, 12, 20) << QDate(2027, 1, 10);
    // The test takes a range of one day as the sign that no shift is expected, so a one-day row
    // must name a day on which its crew is free.
    QTest::newRow("one free day") << 3 << QDate(2027, 1, 1) << QDate(2027, 1, 1);
}

// Every working shift once, as an all-day event on its date, and nothing else.
void TestIcsExport::workingShiftsOfCsv()
{
    QFETCH(int, crew);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    // Declared before the store, because locals are destroyed in reverse order: the store goes
    // first, then the folder it lives in.
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    const SettingsData settings = FourCrews();
    // The false leaves day events and periods out, so every event in the result has to be a shift.
    const QByteArray ics = CrewIcs(data, settings, LoadShiftPattern(data), {crew, from, to, false, Stamp});

    int errors = -1;
    const QList<Event> events = ParseIcs(ics, errors);
    QCOMPARE(errors, 0);
    QMap<QDate, QString> exported;
    QStringList uids;
    for (const Event &event : events) {
        QVERIFY2(event.AllDay, qPrintable(event.Uid));
        // The end date is exclusive: a shift on 1 January ends on 2 January. Night shifts follow
        // the same rule here, since no kind has been given times.
        QCOMPARE(event.End, event.Start.addDays(1));
        // Must come before the insert, which would replace the earlier entry and hide a shift
        // exported twice.
        QVERIFY2(!exported.contains(event.Start), qPrintable(event.Start.toString(Qt::ISODate)));
        exported.insert(event.Start, event.Summary);
        uids << event.Uid;
    }
    uids.removeDuplicates();
    // The list shrinks if two events share a UID, and calendar programs would take those for one
    // event.
    QCOMPARE(uids.size(), events.size());
    // Comparing whole maps catches a missing shift, an extra one and a wrong kind alike.
    QCOMPARE(exported, WorkingShiftsOfCsv(data, settings, from, to, crew, dir.path()));
    // The lower bound stops two empty exports from agreeing with each other: the 365 days of 2027
    // give 365 / 2 = 182, so at least 183 shifts are required.
    if (from == to)
        QVERIFY(exported.isEmpty()); // crew 3 is free on 1 January 2027
    else
        QVERIFY(exported.size() > (from.daysTo(to) + 1) / 2);
}

// Day events and periods come along when asked; texts are escaped and folded by the writer and
// come back unchanged; a second export differs only in DTSTAMP, so calendars update.
void TestIcsExport::eventsPeriodsAndText()
{
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    const QString longName = u"Betriebsversammlung mit Übergabe; Ort: Halle 3, Tor \"Süd\" \\ lang"_s;
    QVERIFY(longName.size() <= 50 + 20);
    // An Ev_to of NULL makes a single day. "Urlaub" begins before the exported year and so tests
    // the cut at its start, "Kurz" is a period of one day, and "Glocke" carries a bell, an escape,
    // a tab and a vertical tab.
    Exec(data, uR"(INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to)
                   VALUES ('Feier, "groß"; jetzt', 1, 1, 3, '20270701', NULL),
                          ('Urlaub', 1, 2, 2, '20261228', '20270110'),
                          ('Kurz', 1, 2, 2, '20270105', '20270105'),
                          ('Glocke' || char(7) || 'Esc' || char(27) || 'Tab' || char(9) || 'VT' || char(11), 1, 1, 3, '20270703', NULL))"_s);
    QSqlQuery insert(data.Database());
    insert.prepare(u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from) VALUES (?, 1, 1, 3, '20270702')"_s);
    // Stores the first 50 characters, ending in "Halle 3, To", with an umlaut, a semicolon and a
    // comma among them. The lookup below cuts the name the same way.
    insert.addBindValue(longName.left(50));
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));

    const SettingsData settings = FourCrews();
    const IcsRequest request{2, QDate(2027, 1, 1), QDate(2027, 12, 31), true, Stamp};
    const QByteArray ics = CrewIcs(data, settings, LoadShiftPattern(data), request);
    // Splitting at the line feed leaves the carriage return on each piece, which proves the CRLF
    // endings. It is taken off before the length check. The limit of 75 counts bytes, so an ü uses
    // two of them.
    for (const QByteArray &line : ics.split('\n')) {
        if (line.isEmpty())
            continue;
        QVERIFY2(line.endsWith('\r'), line.constData());
        QVERIFY2(line.size() - 1 <= 75, line.constData());
    }
    QVERIFY(ics.contains("DTSTART;VALUE=DATE:20270101"));
    QVERIFY(ics.contains("PRODID:"));
    QVERIFY(ics.contains("DTSTAMP:20261201T083000Z"));

    int errors = -1;
    const QList<Event> events = ParseIcs(ics, errors);
    QCOMPARE(errors, 0);
    QMap<QString, Event> byName;
    // Shift UIDs look like 20270808-crew2@turnolux, so this keeps the day events and periods. A
    // name that is missing from the map later yields an Event with a null date, which fails the
    // comparison.
    for (const Event &event : events)
        if (!event.Uid.contains(u"-crew"_s))
            byName.insert(event.Summary, event);
    QCOMPARE(byName.value(u"Neujahr"_s).Start, QDate(2027, 1, 1));
    QCOMPARE(byName.value(u"Feier, \"groß\"; jetzt"_s).Start, QDate(2027, 7, 1));
    QCOMPARE(byName.value(longName.left(50)).Start, QDate(2027, 7, 2));
    // No control character but the tab reaches the file.
    const auto glocke = std::find_if(events.begin(), events.end(), [](const Event &e) { return e.Summary.startsWith(u"Glocke Esc"_s); });
    // Has to hold before the iterator is dereferenced.
    QVERIFY(glocke != events.end());
    QCOMPARE(glocke->Start, QDate(2027, 7, 3));
    // The bell and the escape have each become a space. What follows "Tab" is left open, which is
    // why the event is looked up by the start of its summary.
    QVERIFY2(glocke->Summary.startsWith(u"Glocke Esc Tab"_s), qPrintable(glocke->Summary));
    // The cast matters where char is signed: the UTF-8 bytes of an umlaut would be negative and
    // look like control characters.
    for (const char c : ics)
        QVERIFY2(quint8(c) >= 0x20 || c == '\r' || c == '\n' || c == '\t', qPrintable(QString::number(int(c))));
    // A period is one event over its days within the range: DTEND the day after its last.
    QCOMPARE(byName.value(u"Urlaub"_s).Start, QDate(2027, 1, 1));
    // Stored as 28 December to 10 January, the period starts at the first day of the range and
    // ends on 10 + 1 = 11 January.
    QCOMPARE(byName.value(u"Urlaub"_s).End, QDate(2027, 1, 11));
    QCOMPARE(byName.value(u"Kurz"_s).Start, QDate(2027, 1, 5));
    QCOMPARE(byName.value(u"Kurz"_s).End, QDate(2027, 1, 6));

    IcsRequest later = request;
    later.Stamp = Stamp.addDays(3);
    QByteArray again = CrewIcs(data, settings, LoadShiftPattern(data), later);
    // Shows that the stamp of the request is really used. Once the new stamp is put back to the
    // old one, the texts must match byte for byte, including UIDs and the order of events.
    QVERIFY(again != ics);
    again.replace("DTSTAMP:20261204T083000Z", "DTSTAMP:20261201T083000Z");
    QCOMPARE(again, ics);
}

// Python's icalendar reads the written file as libical does: the same events on the same dates.
void TestIcsExport::secondParser()
{
    // Only /usr/bin is searched, so a python3 found elsewhere through PATH is not used.
    const QString python = QStandardPaths::findExecutable(u"python3"_s, {u"/usr/bin"_s});
    if (python.isEmpty())
        QSKIP("no /usr/bin/python3");
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    const QString file = dir.filePath(u"crew2.ics"_s);
    ExportCrewIcs(data, FourCrews(), LoadShiftPattern(data), {2, QDate(2027, 1, 1), QDate(2027, 12, 31), true, Stamp}, file);
    QFile read(file);
    QVERIFY(read.open(QIODevice::ReadOnly));
    int errors = -1;
    QStringList expected;
    // The list keeps the order of the file, and so does the Python output, so the final comparison
    // covers the order as well.
    for (const Event &event : ParseIcs(read.readAll(), errors))
        expected << event.Start.toString(u"yyyyMMdd"_s) + u' ' + event.Summary;
    QCOMPARE(errors, 0);

    // With -c, sys.argv[0] is "-c" itself and the file is argv[1].
    const QString script = uR"(import sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
for e in cal.walk('VEVENT'):
    print(e.decoded('DTSTART').strftime('%Y%m%d') + ' ' + str(e.get('SUMMARY')))
)"_s;
    QProcess process;
    process.start(python, {u"-c"_s, script, file});
    QVERIFY(process.waitForFinished(60000));
    const QString errorText = QString::fromUtf8(process.readAllStandardError());
    // A missing module skips the test; a non-zero exit for another reason, such as a file the
    // parser rejects, fails it.
    if (process.exitCode() != 0 && errorText.contains(u"No module named"_s))
        QSKIP("Python's icalendar is not installed");
    QVERIFY2(process.exitCode() == 0, qPrintable(errorText));
    const QStringList parsed = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(parsed, expected);
}

// Kinds × days: crew 1 works the kind of each row on its day (a change), F 06-14 with a break,
// N 22-06 with a break, X without times. The event's start and end as written, its real length
// as libical reads it, the reminder, and the same start and end read by Python's icalendar.
void TestIcsExport::timedShifts_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("start"); // as libical writes it
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("seconds");   // real length; 0 for an all-day event
    QTest::addColumn<QString>("utc");   // start and end in UTC, as Python reads them

    QTest::newRow("early, ordinary day, Berlin") << "Europe/Berlin"_ba << QDate(2026, 6, 10) << u"F"_s
        << u"20260610T060000"_s << u"20260610T140000"_s << 8 * 3600 << u"20260610T040000Z 20260610T120000Z"_s;
    // 22:00 in summer time is 20:00 UTC, and 06:00 after the clocks go back is 05:00 UTC: nine
    // real hours between times written eight apart.
    QTest::newRow("night across the autumn change") << "Europe/Berlin"_ba << QDate(2026, 10, 24) << u"N"_s
        << u"20261024T220000"_s << u"20261025T060000"_s << 9 * 3600 << u"20261024T200000Z 20261025T050000Z"_s;
    // The reverse case: 22:00 is 21:00 UTC and 06:00 in summer time is 04:00 UTC, seven real
    // hours.
    QTest::newRow("night across the spring change") << "Europe/Berlin"_ba << QDate(2026, 3, 28) << u"N"_s
        << u"20260328T220000"_s << u"20260329T060000"_s << 7 * 3600 << u"20260328T210000Z 20260329T040000Z"_s;
    QTest::newRow("night into a Sunday") << "Europe/Berlin"_ba << QDate(2026, 6, 13) << u"N"_s
        << u"20260613T220000"_s << u"20260614T060000"_s << 8 * 3600 << u"20260613T200000Z 20260614T040000Z"_s;
    QTest::newRow("night into a holiday") << "Europe/Berlin"_ba << QDate(2026, 12, 24) << u"N"_s
        << u"20261224T220000"_s << u"20261225T060000"_s << 8 * 3600 << u"20261224T210000Z 20261225T050000Z"_s;
    // 0 seconds selects the all-day checks. The end is the exclusive next day.
    QTest::newRow("kind without times") << "Europe/Berlin"_ba << QDate(2026, 6, 10) << u"X"_s
        << u"20260610"_s << u"20260611"_s << 0 << u"20260610 20260611"_s;
    // The same two nights without a clock change: both last eight hours, and the times end in Z.
    QTest::newRow("night in UTC, autumn") << "UTC"_ba << QDate(2026, 10, 24) << u"N"_s
        << u"20261024T220000Z"_s << u"20261025T060000Z"_s << 8 * 3600 << u"20261024T220000Z 20261025T060000Z"_s;
    QTest::newRow("night in UTC, spring") << "UTC"_ba << QDate(2026, 3, 28) << u"N"_s
        << u"20260328T220000Z"_s << u"20260329T060000Z"_s << 8 * 3600 << u"20260328T220000Z 20260329T060000Z"_s;
}

void TestIcsExport::timedShifts()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, date);
    QFETCH(QString, code);
    QFETCH(int, seconds);
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    // The 30 is the break. It does not shorten the event: 06:00 to 14:00 is still expected to last
    // 8 * 3600 seconds.
    SetKindTimes(data, u"F"_s, ParseShiftTimes(u"06:00-14:00,30"_s));
    SetKindTimes(data, u"N"_s, ParseShiftTimes(u"22:00-06:00,30"_s));
    const int special = EnsureShiftKind(data, u'X', u"Sonderdienst"_s, false);
    const QList<ShiftKindRow> kinds = ShiftKindRows(data);
    // The change sets the kind crew 1 works on that day whatever its pattern says. X is given by
    // the number EnsureShiftKind returned.
    SetChanges(data, {{date.toString(u"yyyyMMdd"_s), 1, code == u"X"_s ? special : KindByCode(kinds, code), 3, {}}});

    // The neighbouring days are exported too, so the event under test has to be picked out by its
    // UID.
    IcsRequest request{1, date.addDays(-1), date.addDays(1), false, Stamp};
    request.Zone = QTimeZone(zone);
    request.AlarmMinutes = 45;
    const QString file = dir.filePath(u"crew1.ics"_s);
    ExportCrewIcs(data, FourCrews(), LoadShiftPattern(data), request, file);
    QFile read(file);
    QVERIFY(read.open(QIODevice::ReadOnly));
    const QByteArray ics = read.readAll();

    icalcomponent *calendar = icalparser_parse_string(ics.constData());
    QVERIFY(calendar);
    // The checks below leave the function early when they fail or skip, so the guard frees the
    // calendar on each of these ways out. It is set up only once the pointer is known not to be
    // null.
    const auto free = qScopeGuard([&] { icalcomponent_free(calendar); });
    QCOMPARE(icalcomponent_count_errors(calendar), 0);
    const QString uid = date.toString(u"yyyyMMdd"_s) + u"-crew1@turnolux"_s;
    icalcomponent *event = nullptr;
    for (icalcomponent *c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
        if (QString::fromUtf8(icalcomponent_get_uid(c)) == uid)
            event = c;
    QVERIFY2(event, ics.constData());
    const icaltimetype start = icalcomponent_get_dtstart(event);
    const icaltimetype end = icalcomponent_get_dtend(event);
    // QTEST compares with the column of that name in the current row. The string libical returns
    // is copied at once.
    QTEST(QString::fromLatin1(icaltime_as_ical_string(start)), "start");
    QTEST(QString::fromLatin1(icaltime_as_ical_string(end)), "end");
    const bool timed = seconds > 0;
    QCOMPARE(start.is_date == 0, timed);
    if (timed) {
        // Each time is converted through its own zone, so the difference is elapsed time and not
        // the distance on the clock: the autumn night gives 32400 seconds, not 28800.
        const time_t from = icaltime_as_timet_with_zone(start, start.zone);
        const time_t to = icaltime_as_timet_with_zone(end, end.zone);
        QCOMPARE(int(to - from), seconds);
    }
    // A zone with daylight saving comes with its VTIMEZONE; UTC times need none.
    const bool zoned = zone != "UTC" && timed;
    // A Berlin row expects the zone even if its own event is all-day, while the TZID on DTSTART is
    // looked for only when that event has times.
    QCOMPARE(icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT) != nullptr, zone != "UTC");
    if (zoned)
        QVERIFY2(ics.contains(QByteArray("DTSTART;TZID=" + zone + ":")), ics.constData());
    // The reminder goes with a timed shift only.
    icalcomponent *alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
    QCOMPARE(alarm != nullptr, timed);
    // A negative trigger lies before the start, here -2700 seconds. An alarm without a trigger
    // falls back to a duration of 0 and fails the comparison, so no null property is read.
    if (alarm)
        QCOMPARE(icaldurationtype_as_int(icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY)
                                             ? icalproperty_get_trigger(icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY)).duration
                                             : icaldurationtype_null_duration()),
                 -45 * 60);

    // The libical checks are complete by now, so they have run even where the rest is skipped.
    const QString python = QStandardPaths::findExecutable(u"python3"_s, {u"/usr/bin"_s});
    if (python.isEmpty())
        QSKIP("no /usr/bin/python3");
    // A Python datetime is also a date, so the function asks for datetime first. Plain dates pass
    // without conversion, which keeps an all-day event on its day.
    const QString script = uR"(import sys, datetime, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
def utc(v):
    if isinstance(v, datetime.datetime):
        return v.astimezone(datetime.timezone.utc).strftime('%Y%m%dT%H%M%SZ')
    return v.strftime('%Y%m%d')
for e in cal.walk('VEVENT'):
    if str(e.get('UID')) == sys.argv[2]:
        print(utc(e.decoded('DTSTART')) + ' ' + utc(e.decoded('DTEND')))
)"_s;
    QProcess process;
    process.start(python, {u"-c"_s, script, file, uid});
    QVERIFY(process.waitForFinished(60000));
    const QString errorText = QString::fromUtf8(process.readAllStandardError());
    if (process.exitCode() != 0 && errorText.contains(u"No module named"_s))
        QSKIP("Python's icalendar is not installed");
    QVERIFY2(process.exitCode() == 0, qPrintable(errorText));
    QTEST(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), "utc");
}

// A vacation leaves no event, a swap and an extra shift show the kind worked with the reason,
// under the UID of the day, and the CSV's worked column agrees; its planned column keeps the plan.
void TestIcsExport::changedDays()
{
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    const SettingsData settings = FourCrews();
    // Crew 2 (start 2 January 1997) in August 2027: 4th "-", 5th F, 8th "-", 9th F, 10th S.
    SetChanges(data, ChangeRows(ParseDateRange(u"2027-08-05..2027-08-07"_s), 2, std::nullopt, 1, u"Ostsee"_s));
    // Crew 2 is free on the 8th, so kind 3 (N) comes with reason 4, the extra shift. On the 9th
    // kind 2 (S) replaces the planned F with reason 3, the swap.
    SetChanges(data, {{u"20270808"_s, 2, 3, 4, {}}, {u"20270809"_s, 2, 2, 3, {}}});
    const QByteArray ics = CrewIcs(data, settings, LoadShiftPattern(data), {2, QDate(2027, 8, 4), QDate(2027, 8, 10), false, Stamp});
    int errors = -1;
    QMap<QDate, QString> summaries;
    QStringList uids;
    for (const Event &event : ParseIcs(ics, errors)) {
        summaries.insert(event.Start, event.Summary);
        uids << event.Uid;
    }
    QCOMPARE(errors, 0);
    // The 4th is free by plan and the 5th to 7th are vacation, so three days remain. The 10th is
    // unchanged and shows that the plan goes on after the changes. The map returns its keys in
    // date order.
    QCOMPARE(summaries.keys(), (QList<QDate>{QDate(2027, 8, 8), QDate(2027, 8, 9), QDate(2027, 8, 10)}));
    QCOMPARE(summaries.value(QDate(2027, 8, 8)), u"Nacht (N) \u2013 Extra shift"_s);
    QCOMPARE(summaries.value(QDate(2027, 8, 9)), u"Spät (S) \u2013 Swap"_s);
    QVERIFY(uids.contains(u"20270808-crew2@turnolux"_s));

    // This call also writes the 2027.csv that is opened next, so it has to come first.
    const QMap<QDate, QString> csv = WorkingShiftsOfCsv(data, settings, QDate(2027, 8, 4), QDate(2027, 8, 10), 2, dir.path());
    QCOMPARE(csv.keys(), summaries.keys());
    QFile file(dir.filePath(u"2027.csv"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The last eight fields are the worked columns S, empty, -, N and the planned ones S, F, -, N:
    // the vacation empties crew 2's worked field while its plan keeps the F. The line breaks on
    // both sides tie the match to a whole row.
    QVERIFY2(text.contains(u"\r\n2027-08-05,Donnerstag,,0,,S,,-,N,S,F,-,N\r\n"_s), qPrintable(text.mid(text.indexOf(u"2027-08-05"_s), 60)));
}

// Each row breaks one rule: the crew lies between 1 and the crew count, the range does not run
// backwards, and its years stay within 1 to 2999. The message is a fragment that the error text
// must contain.
void TestIcsExport::refused_data()
{
    QTest::addColumn<int>("crew");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("crew 0") << 0 << QDate(2027, 1, 1) << QDate(2027, 12, 31) << u"There is no crew 0"_s;
    QTest::newRow("crew beyond the count") << 5 << QDate(2027, 1, 1) << QDate(2027, 12, 31) << u"There is no crew 5"_s;
    QTest::newRow("range backwards") << 1 << QDate(2027, 2, 1) << QDate(2027, 1, 31) << u"comes before"_s;
    QTest::newRow("year 10000") << 1 << QDate(9999, 12, 1) << QDate(10000, 1, 1) << u"1 to 2999"_s;
    // libical writes a null time for a day after the year 3000.
    QTest::newRow("year 3000") << 1 << QDate(2999, 12, 31) << QDate(3000, 1, 1) << u"1 to 2999"_s;
}

// A refused export says why and writes no file.
void TestIcsExport::refused()
{
    QFETCH(int, crew);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, message);
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    const QString file = dir.filePath(u"out.ics"_s);
    // Without an exception QFAIL ends the test here, so the checks that follow see only refused
    // exports. An exception of a type other than TlError is not caught.
    try {
        ExportCrewIcs(data, FourCrews(), LoadShiftPattern(data), {crew, from, to, false, Stamp}, file);
        QFAIL("not refused");
    } catch (const TlError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QVERIFY(!QFile::exists(file));
}

// The last days the export takes come out as dates, none as libical's null time.
void TestIcsExport::lastYearWhole()
{
    QTemporaryDir dir;
    TMdlData data(dir.path(), German);
    const QString file = dir.filePath(u"out.ics"_s);
    // Since the end is exclusive, an all-day event on 31 December 2999 needs 1 January 3000 as its
    // DTEND. The range thus tries the latest end date an all-day shift can have.
    ExportCrewIcs(data, FourCrews(), LoadShiftPattern(data), {1, QDate(2999, 12, 25), QDate(2999, 12, 31), true, Stamp}, file);
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray text = in.readAll();
    QVERIFY(text.contains("DTSTART;VALUE=DATE:29991231"));
    // These are the date digits of a null time, searched for in the whole text so that end dates
    // are covered too.
    QVERIFY(!text.contains("00000000"));
}

TURNOLUX_TEST_GUILESS_MAIN(TestIcsExport)
} // namespace tst_icsexport
#include "tst_icsexport.moc"
