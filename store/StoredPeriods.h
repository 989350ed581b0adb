#pragma once
// The periods of every year read at once, for the sheet to take a year's from them without
// asking the database again: a year's own query goes through the index on the event art with a
// look-up in the table for each period of any year (the benchmark's year_switch cases).
//
// A year's periods are those PeriodsSql gives: the periods (Ea_no 2) of an existing group that
// span the year, start in it or end in it, by start date and then in the order they were added.
// The stored dates are compared with the year's first and last date keys as the database compares
// them, which it does by their bytes only where both date fields hold text by their declared type
// and compare as binary, in a database kept in UTF-8: that is asked first (PeriodsReadOnce), and
// where it is not so, each year's periods are read with PeriodsSql as before.

#include "KeptYears.h"

#include <QList>
#include <QSqlDatabase>
#include <optional>

// Whether the database compares the periods' stored dates with a date key by their bytes.
bool PeriodsReadOnce(const QSqlDatabase &db);

// Every period with its group's colour and its stored dates (the first nine bytes of each, which
// decide every comparison with an eight-character key), in PeriodsSql's order. Nothing when a
// date is stored as a number, which a text field does not hold. Throws TlError when the database
// fails.
std::optional<QList<StoredPeriod>> ReadAllPeriods(const QSqlDatabase &db);

// The periods of `year` (1..9999) among them, in their order.
QList<PeriodRow> PeriodsOfYear(const QList<StoredPeriod> &all, int year);
