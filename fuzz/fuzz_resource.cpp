// A server's copy of one resource (an iCalendar text, as a GET or a listing's calendar data
// gives it) of any bytes: the calendar library reads it or it is passed over with everything
// empty, the same way each time, and the content hash is a SHA-256 in hex.

#include "FuzzRules.h"
#include "IcsExport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One shift's resource is under 2 KB; the library's work grows with the size.
    if (size > 50000)
        return 0;
    const QByteArray ics(reinterpret_cast<const char *>(data), qsizetype(size));
    const ResourceEvent read = ReadResourceEvent(ics);
    REQUIRE(read.ContentHash.isEmpty() || read.ContentHash.size() == 64);
    // Nothing is taken from an event whose content was not read.
    REQUIRE(!read.ContentHash.isEmpty() || (read.Uid.isEmpty() && read.Hash.isEmpty()));
    const ResourceEvent again = ReadResourceEvent(ics);
    REQUIRE(again.Uid == read.Uid && again.Hash == read.Hash && again.ContentHash == read.ContentHash);
    return 0;
}
