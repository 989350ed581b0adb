#pragma once
// What the CalDAV client reads from a server's answers, without the network: a 207 multistatus
// (the collection's properties, its listing) and the resources a listing names. Kept apart from
// the client so the parsing can be tested and fuzzed on its own.

#include "PublishPlan.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

// One <D:response> of a multistatus, with the properties its 200 propstat gave.
struct DavResponse
{
    QString Href;
    QByteArray Etag;
    QByteArray CalendarData;
    QString DisplayName;
    bool Calendar = false;
    bool HasPrivileges = false;
    bool Writable = false;
};

// Reads a 207 multistatus; properties of a propstat whose status is not 200 are left out.
// Throws TlError for a text that is not well-formed XML.
QList<DavResponse> ParseMultistatus(const QByteArray &xml);

// The resources a listing (REPORT calendar-query) of `collection` names, each href resolved
// against it, the collection itself left out; each resource's UID and hashes read from its
// calendar data (ReadResourceEvent). Throws TlError as ParseMultistatus.
QList<ServerResource> ListedResources(const QByteArray &multistatus, const QUrl &collection);
