// Hostile database rows through the whole path: the year index (both lists sorted and parallel,
// every day of the year looked up, its entries kept compactly the same), the year's periods as the
// database gives them, the CSV export and the iCalendar export of crew 1 with the
// events (read back by libical) of one month, and for one input in 128 the PNG export of both
// halves. The month and the sample follow from a hash of the input, so a run is repeatable; the
// exports of a month take the same paths as those of a year, at a twelfth of the cost.
//
// Input: the first line is the year (taken modulo 9999, plus 1); every further line is a row,
// fields separated by "|":
//   G|Eg_no|Eg_name|Eg_color|Eg_free             a group
//   S|Sa_no|Sa_name|Sa_kz|Sa_frei|Sa_start|Sa_end|Sa_break   a shift kind (times: minutes)
//   anything else: Ev_name|Et_no|Ea_no|Eg_no|Ev_from|Ev_to, an event
// Fields go in as text, so the columns' affinities decide what is stored; the length triggers
// are dropped, so texts of any length get in, as they do from another program.

#include "FuzzRules.h"
#include "CsvExport.h"
#include "Data.h"
#include "Errors.h"
#include "IcsExport.h"
#include "PngExport.h"
#include "Settings.h"
#include "ShiftKinds.h"
#include "ShiftModel.h"

#include <libical/ical.h>

#include <QCollator>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// In memory where there is a memory file system: every commit and export syncs to the disk.
struct World
{
    std::unique_ptr<QGuiApplication> app;
    QTemporaryDir dir{ScratchTemplate(u"rows"_s)};
    std::unique_ptr<TMdlData> data;
    // The inserts, prepared once.
    std::unique_ptr<QSqlQuery> insertGroup, insertKind, insertEvent;
    QCollator collator; // the index's order: the C locale's, ignoring case (made once, not per input)
};

World *world = nullptr;

void Exec(QSqlQuery &query, const QStringList &values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values[i]);
    query.exec(); // a row the database refuses is simply not there
}

void Exec(const QString &sql)
{
    QSqlQuery query(world->data->Database());
    query.exec(sql);
}

std::unique_ptr<QSqlQuery> Prepare(const QString &sql)
{
    auto query = std::make_unique<QSqlQuery>(world->data->Database());
    REQUIRE(query->prepare(sql));
    return query;
}

// FNV-1a over the input's bytes.
quint32 Hash(const uint8_t *bytes, size_t size)
{
    quint32 hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

void DropTriggers()
{
    QSqlQuery query(world->data->Database());
    query.exec(u"SELECT name FROM sqlite_master WHERE type = 'trigger'"_s);
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    query.finish();
    for (const QString &name : names)
        Exec(u"DROP TRIGGER \"%1\""_s.arg(name));
}

void CheckIndex(const TMdlData &data, int year, const QCollator &collator)
{
    REQUIRE(data.DayKeys.size() == data.DayEntries.size());
    for (qsizetype i = 0; i < data.DayKeys.size(); ++i) {
        REQUIRE(data.DayKeys[i] == data.DayEntries[i].left(8));
        REQUIRE(data.DayEntries[i].size() >= 13);
        if (i > 0) {
            REQUIRE(collator.compare(data.DayEntries[i - 1], data.DayEntries[i]) <= 0);
            REQUIRE(data.DayKeys[i - 1] <= data.DayKeys[i]);
        }
    }
    // Every day's key, made here digit by digit: not the program's own key maker, and neither
    // QDate::toString nor asprintf, whose format parsing would take much of the target's time.
    char digits[8] = {char('0' + year / 1000), char('0' + year / 100 % 10), char('0' + year / 10 % 10),
                      char('0' + year % 10)};
    for (int month = 1; month <= 12; ++month) {
        const int days = QDate(year, month, 1).daysInMonth();
        digits[4] = char('0' + month / 10);
        digits[5] = char('0' + month % 10);
        for (int day = 1; day <= days; ++day) {
            digits[6] = char('0' + day / 10);
            digits[7] = char('0' + day % 10);
            const QString key = QString::fromLatin1(digits, 8);
            const QString entry = data.GetDayEntry(key);
            REQUIRE(entry.isEmpty() ? !data.DayKeys.contains(key) : entry.startsWith(key));
        }
    }
}

// A second year comes from the day events kept compactly after the first: it must be the index
// made from the rows (entries that collate equal may stand in either order); then the first year
// is put back, as kept.
void CheckKeptDayEvents(TMdlData &data, int year, const QCollator &collator)
{
    const int other = year < 9999 ? year + 1 : year - 1;
    data.BuildYearIndex(other);
    const YearIndex fromRows = MakeYearIndex(other, data.DayEventRows(), data.GroupLooks(), collator);
    REQUIRE(data.DayKeys == fromRows.DayKeys);
    REQUIRE(data.DayEntries.size() == fromRows.DayEntries.size());
    for (qsizetype i = 0; i < fromRows.DayEntries.size(); ++i)
        REQUIRE(collator.compare(data.DayEntries[i], fromRows.DayEntries[i]) == 0);
    data.BuildYearIndex(year);
    CheckIndex(data, year, collator);
}

// The periods put in place for the year, taken from all periods read at once, are those the
// database gives for the year, in its order and as its driver gives their values.
void CheckPeriods(TMdlData &data, int year)
{
    QSqlQuery query(data.Database());
    REQUIRE(query.prepare(uR"(SELECT substr(Events.Ev_from, 1, 9), substr(Events.Ev_to, 1, 9), EvGrp.Eg_color
FROM Events INNER JOIN EvGrp ON Events.Eg_no = EvGrp.Eg_no
WHERE Events.Ea_no = 2
  AND ((Events.Ev_from <= :fromYear AND Events.Ev_to >= :toYear)
    OR (Events.Ev_from >= :fromYear AND Events.Ev_from <= :toYear)
    OR (Events.Ev_to >= :fromYear AND Events.Ev_to <= :toYear))
ORDER BY Events.Ev_from, Events.Ev_no)"_s));
    const QString digits = QString::number(year).rightJustified(4, u'0');
    query.bindValue(u":fromYear"_s, QString(digits + u"0101"_s));
    query.bindValue(u":toYear"_s, QString(digits + u"1231"_s));
    REQUIRE(query.exec());
    qsizetype i = 0;
    for (; query.next(); ++i) {
        REQUIRE(i < data.Periods.size());
        REQUIRE(data.Periods[i].From == query.value(0));
        REQUIRE(data.Periods[i].To == query.value(1));
        REQUIRE(data.Periods[i].Color == query.value(2).toInt());
    }
    REQUIRE(i == data.Periods.size());
}

// A year computed with nothing kept takes the index's entries compactly: they are the entries of
// the index made from the same rows, one by one.
void CheckCompactEntries(TMdlData &data, int year, const QCollator &collator)
{
    const QList<EventRow> rows = data.DayEventRows();
    const QHash<int, GroupLook> looks = data.GroupLooks();
    const YearIndex fromRows = MakeYearIndex(year, rows, looks, collator);
    YearIndexBuilder builder(year, looks, collator);
    for (const EventRow &row : rows)
        if (const std::optional<CalDate> date = builder.DateOf(row.Ea_no, row.Et_no, row.Eg_no, row.Ev_from, row.Ev_to))
            builder.Add(*date, row.Eg_no, row.Ev_name);
    const DayEntryList compact = std::move(builder).FinishEntries();
    REQUIRE(compact.toList() == fromRows.DayEntries);
    for (qsizetype i = 0; i < compact.size(); ++i) {
        REQUIRE(compact.DateAt(i) == fromRows.DayEntries[i].left(8).toInt());
        REQUIRE(compact.FreeAt(i) == (fromRows.DayEntries[i][8] == u'1'));
    }
}

// The iCalendar file of crew 1 with the events, from these rows: libical reads it back whole, with
// a UID and a start in every event, and no control character but the line ends in it.
void CheckIcs(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, const QDate &from,
              const QDate &to)
{
    IcsRequest request;
    request.Crew = 1;
    request.From = from;
    request.To = to;
    request.WithEvents = true;
    request.Stamp = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    request.Zone = QTimeZone("Europe/Berlin");
    const QString file = world->dir.filePath(u"out.ics"_s);
    ExportCrewIcs(data, settings, pattern, request, file);
    QFile in(file);
    REQUIRE(in.open(QIODevice::ReadOnly));
    const QByteArray text = in.readAll();
    for (const char c : text)
        REQUIRE(static_cast<unsigned char>(c) >= 0x20 || c == '\r' || c == '\n' || c == '\t');
    icalcomponent *calendar = icalparser_parse_string(text.constData());
    REQUIRE(calendar != nullptr);
    for (icalcomponent *event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        REQUIRE(icalcomponent_get_uid(event) != nullptr);
        REQUIRE(!icaltime_is_null_time(icalcomponent_get_dtstart(event)));
    }
    icalcomponent_free(calendar);
}

// The CSV export of hostile names: no control character but tab, CR and LF, no bidirectional
// override or isolate, and no field that starts a formula (each field's first character after a
// comma or line start, quotes passed over, is none of = + @ unless neutralised by an apostrophe).
void CheckCsv(const QString &file)
{
    QFile in(file);
    REQUIRE(in.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(in.readAll());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        REQUIRE(u >= 0x20 || u == u'\r' || u == u'\n' || u == u'\t');
        REQUIRE(!(u >= 0x7f && u <= 0x9f) && !(u >= 0x202a && u <= 0x202e) && !(u >= 0x2066 && u <= 0x2069));
    }
    bool inQuotes = false;
    bool fieldStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (fieldStart && c == u'"') {
            inQuotes = true;
            continue;
        }
        if (fieldStart)
            REQUIRE(c != u'=' && c != u'+' && c != u'@');
        fieldStart = false;
        if (inQuotes && c == u'"') {
            if (i + 1 < text.size() && text[i + 1] == u'"')
                ++i;
            else
                inQuotes = false;
        } else if (!inQuotes && (c == u',' || c == u'\n')) {
            fieldStart = true;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    world = new World;
    world->app = std::make_unique<QGuiApplication>(*argc, *argv);
    world->data = std::make_unique<TMdlData>(world->dir.path(), QLocale::c());
    world->collator = QCollator(QLocale::c());
    world->collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Registered last, so it runs before Qt's own clean-up: the temporary folder goes with it.
    std::atexit([] { delete world; });
    DropTriggers();
    // The rows are thrown away after each input: no syncing, no journal file made and removed
    // on every commit, and the file locked once for the whole run instead of on every
    // transaction (which also spares SQLite its look for a journal left by another process).
    Exec(u"PRAGMA synchronous = OFF"_s);
    Exec(u"PRAGMA journal_mode = MEMORY"_s);
    Exec(u"PRAGMA locking_mode = EXCLUSIVE"_s);
    world->insertGroup = Prepare(u"INSERT INTO EvGrp (Eg_no, Eg_name, Eg_color, Eg_free) VALUES (?, ?, ?, ?)"_s);
    world->insertKind = Prepare(u"INSERT INTO SArt (Sa_no, Sa_name, Sa_kz, Sa_frei, Sa_start, Sa_end, Sa_break) "
                                u"VALUES (?, ?, ?, ?, NULLIF(?, ''), NULLIF(?, ''), NULLIF(?, ''))"_s);
    world->insertEvent = Prepare(u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) "
                                 u"VALUES (?, ?, ?, ?, ?, ?)"_s);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > 20000)
        return 0;
    TMdlData &data = *world->data;
    const QStringList lines = QString::fromUtf8(reinterpret_cast<const char *>(bytes), qsizetype(size)).split(u'\n');
    const int year = int(lines.value(0).trimmed().toLongLong() % 9999 + 9999) % 9999 + 1;

    QSqlDatabase db = data.Database();
    db.transaction();
    Exec(u"DELETE FROM Events"_s);
    Exec(u"DELETE FROM EvGrp"_s);
    Exec(u"DELETE FROM SArt"_s);
    for (qsizetype i = 1; i < lines.size() && i < 200; ++i) {
        QStringList fields = lines[i].split(u'|');
        if (fields.value(0) == u"G"_s) {
            fields.removeFirst();
            while (fields.size() < 4)
                fields << QString();
            Exec(*world->insertGroup, fields.mid(0, 4));
        } else if (fields.value(0) == u"S"_s) {
            fields.removeFirst();
            while (fields.size() < 7)
                fields << QString();
            Exec(*world->insertKind, fields.mid(0, 7));
        } else {
            while (fields.size() < 6)
                fields << QString();
            Exec(*world->insertEvent, fields.mid(0, 6));
        }
    }

    db.commit();

    const QLocale locale = QLocale::c();
    const SettingsData settings = DefaultSettings();
    const ShiftPattern pattern = LoadShiftPattern(data);
    REQUIRE(pattern.ShiftCodes.size() == pattern.ShiftFree.size());
    const quint32 hash = Hash(bytes, size);
    const QDate from(year, int(hash % 12) + 1, 1);
    const QDate to = from.addMonths(1).addDays(-1);
    try {
        data.BuildYearIndex(year);
        CheckIndex(data, year, world->collator);
        CheckPeriods(data, year);
        CheckCompactEntries(data, year, world->collator);
        const QString csv = world->dir.filePath(u"out.csv"_s);
        ExportRangeCsv(data, settings, pattern, from, to, locale, csv);
        CheckCsv(csv);
        CheckIndex(data, year, world->collator);
        CheckKeptDayEvents(data, year, world->collator);
        // The paint depends on the rows far less than the index does and costs more than the
        // rest of an input, so only one input in 128 is drawn.
        if ((hash >> 8) % 128 == 0)
            for (int half = 1; half <= 2; ++half)
                ExportSheetPng(data, settings, pattern, year, half, QSize(300, 200), locale,
                               world->dir.filePath(u"out.png"_s));
        CheckIcs(data, settings, pattern, from, to);
    } catch (const TlError &) {
        // a refusal with a message is an answer, not a fault
    }
    return 0;
}
