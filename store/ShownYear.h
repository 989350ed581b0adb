#pragma once
// The days of the year the window showed last, kept in a file beside the database from one
// session to the next ("turnolux.shown"): the next start paints the sheet from it and builds the
// year's index of day events only after that first picture (with many events the index would
// be most of the start: the benchmark's window_start cases). The file counts only for the
// database file as it was when the file was written (the same file, size, time of its last
// change and change counter), the same year and the same collation; for anything else, or a
// file that does not read whole, it is passed over and the index built first, as without it.

#include "Rows.h"

#include <QByteArray>
#include <QCollator>
#include <QHash>
#include <QString>
#include <optional>

struct ShownYear
{
    int Year = 0;                    // 1..9999
    QHash<QString, QString> Entries; // date key "yyyymmdd" -> the DayEntry the sheet shows on the day; days without one are absent
    // The year's periods as the sheet draws them: From and To as texts (or null), in their order.
    QList<PeriodRow> Periods;
};

// The file beside the database: dataDir/turnolux.shown; one larger than ShownYearFileLimit() bytes
// is not of this program.
QString ShownYearFile(const QString &dataDir);
qsizetype ShownYearFileLimit();

// A stamp of the database file as it is now, from its place in the file system and its header
// (the first 100 bytes, read by the engine: see ReadDatabaseHeader); empty when none can be told:
// no such file, or a write-ahead log (whose commits leave the file's change counter alone).
QByteArray DatabaseStamp(const QString &databaseFile, const QByteArray &header);

// What the collator's order depends on, in a few words: its locale, its case sensitivity and how
// it orders a few pairs that differ between collations (an update of the collation rules may
// change it).
QString CollationTag(const QCollator &collator);

// The 32 bytes that close the file: a checksum of all before them.
QByteArray ShownYearChecksum(const QByteArray &payload);

QByteArray EncodeShownYear(const ShownYear &shown, const QByteArray &stamp, const QString &collation);
// The days kept in `bytes` when they were kept for this stamp, year and collation; nothing else.
std::optional<ShownYear> DecodeShownYear(const QByteArray &bytes, const QByteArray &stamp, int year,
                                         const QString &collation);
