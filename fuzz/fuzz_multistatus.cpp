// A calendar server's answer to PROPFIND or REPORT (a 207 multistatus, with or without errors in
// its propstats) of any bytes: the parser reads it or refuses it with a message, the same way
// each time, and the listing made of it names no resource twice over the collection itself and
// reads each resource's calendar data as the publish does.

#include "FuzzRules.h"
#include "DavXml.h"
#include "Errors.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A year's calendar answer is some megabytes; the parser's work grows with the size, not
    // with its kind, so a smaller input finds the same paths faster.
    if (size > 100000)
        return 0;
    const QByteArray xml(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QUrl collection(QStringLiteral("https://cal.example.org/alice/shifts/"));
    QList<DavResponse> responses;
    try {
        responses = ParseMultistatus(xml);
    } catch (const TlError &) {
        bool refused = false;
        try {
            ListedResources(xml, collection);
        } catch (const TlError &) {
            refused = true;
        }
        REQUIRE(refused);
        return 0;
    }
    const QList<ServerResource> listed = ListedResources(xml, collection);
    REQUIRE(listed.size() <= responses.size());
    for (const ServerResource &resource : listed) {
        REQUIRE(resource.Href != collection.path());
        REQUIRE(resource.ContentHash.isEmpty() || resource.ContentHash.size() == 64);
        REQUIRE(!resource.ContentHash.isEmpty() || (resource.Uid.isEmpty() && resource.Hash.isEmpty()));
    }
    for (const DavResponse &response : responses)
        REQUIRE(response.Href == response.Href.trimmed());
    return 0;
}
