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
#include <QStringList>

// The iCalendar property that holds a resource's content hash as it was published: 64 hex digits
// of the SHA-256 of the event's content without DTSTAMP and without this property, its lines in
// sorted order (a server may store the properties in another order). Publishes of older
// versions wrote 40 hex digits, a SHA-1 over the lines in the order then written.
inline constexpr const char *PublishHashProperty = "X-TURNOLUX-HASH";

// True for a hash that can be computed again from a server's copy of the event (the SHA-256 form).
bool HashOfContent(const QByteArray &hash);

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
    QByteArray ContentHash; // the hash of what its event says now, made as a wanted one's; "" unread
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
    QByteArray Hash;  // its content hash (see PublishHashProperty)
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
    QStringList PutBack; // UIDs among Changed whose server copy was changed by another program
};

// True when `uid` is one this publish may write or remove.
bool OwnsUid(const PublishScope &scope, const QString &uid);

// The writes, removals and the count left alone. A server copy whose content is the wanted one
// is left alone, whatever its stored hash says; any other is written over (the rotation is the
// source), and named in PutBack when its content is no longer what was published: its stored
// hash differs from its content, or another program dropped the hash. A wanted UID the server holds twice (under two
// hrefs) is written to the first and the other copy removed, so nothing stays doubled.
PublishPlan PlanPublish(const PublishScope &scope, const QList<WantedResource> &wanted,
                        const QList<ServerResource> &server);

// The file name of a new resource in the collection: the UID with every character outside
// A-Z a-z 0-9 - _ . ~ @ percent-encoded, then ".ics".
QString ResourceName(const QString &uid);
