#pragma once
// The addition of a region's public holidays (plan/Holidays) to a database.

#include "Holidays.h"

#include <QString>
#include <QStringList>

class TMdlData;

struct HolidayAddition
{
    int Added = 0;
    QStringList Skipped; // names already present, ignoring case
};

// Adds the region's holidays as day events of the lowest-numbered work-free group, all or none.
// Throws TlError for an unknown region, a database without a work-free group or one that
// cannot be written.
HolidayAddition AddHolidays(TMdlData &data, const QString &regionCode);
