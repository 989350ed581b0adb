#pragma once
// What a publish to a calendar collection must do, decided from what is wanted and what the
// server holds: which resources to write (new or changed), which to remove and which to leave.
//
// Every published resource carries a content hash (see PublishHashProperty), so an unchanged
// shift is recognised from the server's own copy and not sent again. Only resources whose UID has
// one of this publish's own forms are ever removed: another client's resources, another crew's
// shifts and days outside the range stay as they are.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// The iCalendar property that holds a resource's content hash (hex SHA-1 of the event without
// its DTSTAMP), so a second publish with nothing changed sends nothing.
inline constexpr const char *PublishHashProperty = "X-TURNOLUX-HASH";

// One resource this publish wants on the server.
struct WantedResource
{
    QString Uid;
    QByteArray Ics;   // a VCALENDAR with this one event, UTF-8
    QByteArray Hash;  // the value of X-TURNOLUX-HASH inside Ics
};

// One resource of the server's listing of the collection.
struct ServerResource
{
    QString Href;     // as the server gave it (a path, percent-encoded)
    QByteArray Etag;  // with its quotes, as the server gave it
    QString Uid;      // the UID of its event, "" when it could not be read
    QByteArray Hash;  // its X-TURNOLUX-HASH, "" when it has none
};

// Which UIDs this publish owns: the shift form of its crew, and the event and period forms when
// events come along, for days from From to To (the UIDs start with the day as yyyyMMdd).
struct PublishScope
{
    int Crew = 1;
    QDate From;
    QDate To;
    bool WithEvents = false;
};

struct PublishPut
{
    QString Uid;
    QString Href;     // the server's href of a changed resource; "" for a new one (<UID>.ics)
    QByteArray Etag;  // If-Match of a change; "" for a new one (If-None-Match: *)
    QByteArray Ics;
};

struct PublishDelete
{
    QString Href;
    QByteArray Etag;  // If-Match
};

struct PublishPlan
{
    QList<PublishPut> Added;
    QList<PublishPut> Changed;
    QList<PublishDelete> Removed;
    int Unchanged = 0;
};

// True when `uid` is one this publish may write or remove.
bool OwnsUid(const PublishScope &scope, const QString &uid);

// The writes, removals and the count left alone. A wanted UID the server holds twice (under two
// hrefs) is written to the first and the other copy removed, so nothing stays doubled.
PublishPlan PlanPublish(const PublishScope &scope, const QList<WantedResource> &wanted,
                        const QList<ServerResource> &server);

// The file name of a new resource in the collection: the UID with every character outside
// A-Z a-z 0-9 - _ . ~ @ percent-encoded, then ".ics".
QString ResourceName(const QString &uid);
