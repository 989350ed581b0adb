#pragma once
// One crew's shifts as an iCalendar file (RFC 5545) for calendar programs and phones, written
// with libical.
//
// One event per working shift: SUMMARY "<shift kind name> (<code>)". A shift kind without times
// gives an all-day event, DTSTART and DTEND as VALUE=DATE (the day and the day after), so no
// time zone or daylight-saving change can move it to another day. A kind with times gives a timed
// event in the request's zone: DTSTART and DTEND with its TZID and the zone's VTIMEZONE in the
// file (UTC times for UTC itself or a zone the calendar library does not know), so it keeps its
// wall-clock times across a daylight-saving change; an end at or before the start lies on the
// next day. With an alarm, a timed event carries a VALARM (DISPLAY) that many minutes before
// its start. Days whose shift kind is free, whose pattern row has lost its kind, or
// when the crew has no rotation, give no event. With WithEvents the day events (one all-day event
// each) and the periods (one event over their days, cut to the range) come along.
// UIDs depend only on what the event stands for (crew and date, or the event's name and date),
// so a calendar that imports the file again updates its events instead of doubling them.
// UTF-8, CRLF, lines folded at 75 octets, texts escaped: libical's own writer.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include "PublishPlan.h"

class TMdlData;
struct SettingsData;
struct ShiftPattern;

struct IcsRequest
{
    int Crew = 1;       // 1 .. settings.ShiftCnt
    QDate From;         // first day, years 1..9999
    QDate To;           // last day, not before From
    bool WithEvents = false;
    QDateTime Stamp;    // DTSTAMP of every event, in UTC: when the file was made
    QTimeZone Zone = QTimeZone::systemTimeZone(); // where the shift times are worked
    int AlarmMinutes = -1; // a reminder this many minutes (0..10080) before a timed shift; -1 none
};

// The reminder of --alarm or the export dialog: whole minutes 0..10080 (a week); throws TlError.
int ParseAlarmMinutes(const QString &text);

// The year's days come from ComputeYear, the same computation as the CSV export (without events,
// ComputeShiftYear: the crews' days alone, no event read), once per
// year the range touches; the index in place in `data` is left alone. The file is
// written in one piece. Throws TlError for a crew or range that cannot be exported or a file
// that cannot be written.
void ExportCrewIcs(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern,
                   const IcsRequest &request, const QString &fileName);

// The text the file would hold; for the export above and for tests.
QByteArray CrewIcs(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern,
                   const IcsRequest &request);

// The same events, each as a calendar of its own for a calendar server: one resource per UID,
// in the order of the file. Each event carries X-TURNOLUX-HASH, the hash of its content without
// DTSTAMP, so a publish can tell an unchanged server copy from a changed one.
QList<WantedResource> CrewIcsResources(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern,
                                       const IcsRequest &request);

// What a server's copy of a resource says of its first event (or other component): its UID, its
// stored X-TURNOLUX-HASH and the hash of its content now, made as CrewIcsResources makes a
// wanted one's. All empty for a text the calendar library cannot read.
struct ResourceEvent
{
    QString Uid;
    QByteArray Hash;
    QByteArray ContentHash;
};
ResourceEvent ReadResourceEvent(const QByteArray &ics);
