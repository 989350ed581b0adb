#pragma once
// The addition of a region's public holidays (plan/Holidays) to a database.

#include "Holidays.h"

#include <QString>
#include <QStringList>

class TMdlData;

struct HolidayAddition
{
    int Added = 0;
    int Removed = 0;     // holidays deleted first (HolidayChoice::Replace)
    QStringList Skipped; // names already present, ignoring case
};

// Adds the region's holidays as day events of the lowest-numbered work-free group, all or none
// (with Replace, the deletions too, in the same transaction). Throws TlError for an unknown
// region, a database without a work-free group or one that cannot be written.
HolidayAddition AddHolidays(TMdlData &data, const QString &regionCode, const HolidayChoice &choice = {});
