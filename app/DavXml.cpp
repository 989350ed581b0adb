/*
 * Reads a WebDAV multistatus answer in one forward pass and turns it into plain records.
 * ParseMultistatus collects the properties of each propstat apart and merges them into the
 * response when the propstat ends. ListedResources builds on that list, resolving each href and
 * reading the calendar text behind it. Malformed XML ends in an exception, not in a partial list.
 */
#include "DavXml.h"

#include "Errors.h"
#include "IcsExport.h"

#include <QXmlStreamReader>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto Dav = u"DAV:";
constexpr auto CalDavNs = u"urn:ietf:params:xml:ns:caldav";

} // namespace

QList<DavResponse> ParseMultistatus(const QByteArray &xml)
{
    QList<DavResponse> responses;
    QXmlStreamReader reader(xml);
    DavResponse current;
    DavResponse propstat; // the properties of the propstat being read
    QString status;
    while (!reader.atEnd()) {
        reader.readNext();
        const auto ns = reader.namespaceUri();
        const auto name = reader.name();
        if (reader.isStartElement()) {
            if (ns == Dav && name == u"response") {
                current = {};
            } else if (ns == Dav && name == u"propstat") {
                propstat = {};
                status.clear();
            } else if (ns == Dav && name == u"href" && current.Href.isEmpty()) {
                // Only the first href of a response counts, since properties may carry hrefs of
                // their own that must not replace the resource's address.
                current.Href = reader.readElementText().trimmed();
            } else if (ns == Dav && name == u"status") {
                status = reader.readElementText();
            } else if (ns == Dav && name == u"getetag") {
                propstat.Etag = reader.readElementText().trimmed().toUtf8();
            } else if (ns == CalDavNs && name == u"calendar-data") {
                propstat.CalendarData = reader.readElementText().toUtf8();
            } else if (ns == Dav && name == u"displayname") {
                propstat.DisplayName = reader.readElementText();
            } else if (ns == CalDavNs && name == u"calendar") {
                propstat.Calendar = true;
            } else if (ns == Dav && name == u"current-user-privilege-set") {
                // Kept apart from Writable, so an answer that lists privileges without a write one
                // can be told from an answer that lists none at all.
                propstat.HasPrivileges = true;
            } else if (ns == Dav && (name == u"write" || name == u"write-content" || name == u"all")) {
                propstat.Writable = true;
            }
        } else if (reader.isEndElement()) {
            // The status may follow the properties, so they can be judged only at the end tag.
            // "HTTP/1.1 200 OK" contains " 200" and is merged; "HTTP/1.1 404 Not Found" is
            // dropped.
            if (ns == Dav && name == u"propstat" && status.contains(u" 200"_s)) {
                current.Etag = propstat.Etag;
                current.CalendarData = propstat.CalendarData;
                current.DisplayName = propstat.DisplayName;
                // The flags add up: once one accepted propstat has set a flag, a later one cannot
                // clear it.
                current.Calendar = current.Calendar || propstat.Calendar;
                current.HasPrivileges = current.HasPrivileges || propstat.HasPrivileges;
                current.Writable = current.Writable || propstat.Writable;
            } else if (ns == Dav && name == u"response") {
                responses.append(current);
            }
        }
    }
    // The loop also ends on a parse error, so only this check tells a broken text from a complete
    // one.
    if (reader.hasError())
        throw TlError(u"The server's answer cannot be read: %1"_s.arg(reader.errorString()));
    return responses;
}

QList<ServerResource> ListedResources(const QByteArray &multistatus, const QUrl &collection)
{
    QList<ServerResource> resources;
    for (const DavResponse &response : ParseMultistatus(multistatus)) {
        // With a collection at /cal/a/, the hrefs "/cal/a/x.ics" and "x.ics" both give
        // /cal/a/x.ics.
        const QUrl url = collection.resolved(QUrl(response.Href));
        // Both paths are compared decoded, so a different percent-encoding does not matter, but a
        // trailing slash does.
        if (url.path() == collection.path())
            continue; // the collection itself
        const ResourceEvent event = ReadResourceEvent(response.CalendarData);
        resources.append({url.path(QUrl::FullyEncoded), response.Etag, event.Uid, event.Hash, event.ContentHash});
    }
    return resources;
}
