#pragma once
// The computation of a year (plan/YearDays) fed from what the data module and the settings hold.

#include "YearDays.h"

class TMdlData;
struct SettingsData;

// Rebuilds the year index of `data` for `year` (the index and qPeriods are left on that year) and
// computes the year from it, the year's periods, `pattern` and the crews of `settings` (the first
// ShiftCnt of them). A crew whose start date cannot be read has no shifts; so has every crew when
// the pattern is empty. Throws for a year outside 1..9999.
YearDays ComputeYear(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year);
