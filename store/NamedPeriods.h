#pragma once
// The periods that touch a year, with their names, for the computation of a whole year that the
// exports, the statistics and the sheet's day details share.

#include "YearDays.h" // NamedPeriod

#include <QList>
#include <QString>

class TMdlData;

// The periods touching 1 January .. 31 December of year (1..9999), by start date, then by Ev_no.
// A period whose group is gone is left out, as the sheet's period query does.
QList<NamedPeriod> NamedPeriodsOfYear(const TMdlData &data, int year);
