#pragma once
// The databases the benchmark measures on, made fresh in a folder of its own: the shipped rows
// alone, and the shipped rows plus n events of mixed kinds.

#include "Data.h"

#include <QString>

// Event mixes a fixture can hold.
enum class EventMix
{
    Mixed,  // yearly dates, Easter offsets, one-off dates, weekday-of-month dates and periods
    Yearly, // yearly dates only
};

// The rows a fixture adds: names "Ereignis 000001" ... (every seventh with an umlaut, "Übung …"),
// unique ignoring case; groups 1..3 in turn; dates spread over the years 2024 to 2028.
QList<EventRow> FixtureEvents(int count, EventMix mix);

// Creates dir/turnolux.db with the shipped rows and the events (none for count 0), through the
// data module, and returns dir. An existing folder is emptied first.
QString MakeFixture(const QString &dir, int count, EventMix mix);
