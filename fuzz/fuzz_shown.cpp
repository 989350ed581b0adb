// The days kept for the next start (turnolux.shown) of any bytes: the reader takes them or passes
// them over, never more than a year's days, each with its date key, and what it takes is kept
// again as it was read. The input is the file without its checksum, which the target adds (a
// mutated file would otherwise never get past it); the stamp it must carry is "S".

#include "FuzzRules.h"
#include "ShownYear.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 200000)
        return 0;
    const QByteArray payload(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray bytes = payload + ShownYearChecksum(payload);
    const QByteArray stamp("S");
    const QString collation = QStringLiteral("de_DE|ci|");
    const std::optional<ShownYear> shown = DecodeShownYear(bytes, stamp, 2026, collation);
    if (!shown)
        return 0;
    REQUIRE(shown->Year == 2026);
    REQUIRE(shown->Entries.size() <= 366);
    for (auto day = shown->Entries.cbegin(); day != shown->Entries.cend(); ++day) {
        REQUIRE(day.key().size() == 8 && day.key().startsWith(QStringLiteral("2026")));
        REQUIRE(day.value().startsWith(day.key()));
    }
    const std::optional<ShownYear> again = DecodeShownYear(EncodeShownYear(*shown, stamp, collation), stamp, 2026, collation);
    REQUIRE(again.has_value());
    REQUIRE(again->Entries == shown->Entries);
    REQUIRE(again->Periods.size() == shown->Periods.size());
    for (qsizetype i = 0; i < shown->Periods.size(); ++i) {
        REQUIRE(again->Periods[i].From == shown->Periods[i].From);
        REQUIRE(again->Periods[i].To == shown->Periods[i].To);
        REQUIRE(again->Periods[i].Color == shown->Periods[i].Color);
    }
    // Another stamp, year or collation: passed over.
    REQUIRE(!DecodeShownYear(bytes, QByteArray("T"), 2026, collation));
    REQUIRE(!DecodeShownYear(bytes, stamp, 2027, collation));
    return 0;
}
