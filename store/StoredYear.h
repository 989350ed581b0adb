#pragma once
// The computation of a year (plan/YearDays) fed from what the data module and the settings hold.

#include "YearDays.h"

class TMdlData;
struct SettingsData;

// The year computed from the year index of `year` (data.YearIndexOf), the year's periods,
// `pattern` and the crews of `settings` (the first ShiftCnt of them). A crew whose start date
// cannot be read has no shifts; so has every crew when the pattern is empty. The result is kept
// in data.Kept and served from there while the stored rows and these inputs stay the same. The
// index in place (BuildYearIndex) is left alone. Throws for a year outside 1..9999.
YearDays ComputeYear(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year);

// The same year for what needs the crews' days and the work-free flags alone (the statistics):
// only the day events of the work-free groups are read, the days hold no other event names and
// no periods (a year kept whole is given as it is). Not kept itself.
YearDays ComputeWorkFreeYear(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year);

// The same year for what needs the crews' days alone: without the day events, the work-free flags
// and the periods, so no event is read (a year kept whole is given as it is). Not kept itself.
YearDays ComputeShiftYear(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year);
