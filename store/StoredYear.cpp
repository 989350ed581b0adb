#include "StoredYear.h"

#include "Data.h"
#include "NamedPeriods.h"
#include "Settings.h"
#include "ShiftKinds.h"
#include "StoredChanges.h"

YearDays ComputeYear(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year)
{
    data.BuildYearIndex(year);
    YearInputs inputs;
    inputs.Year = year;
    inputs.DayEntries = data.DayEntries;
    inputs.Periods = NamedPeriodsOfYear(data, year);
    inputs.Pattern = pattern;
    inputs.CrewStarts = CrewStartsOf(settings.SS, settings.ShiftCnt);
    inputs.Changes = ChangesOfYear(data, year);
    inputs.Kinds = ShiftKindRows(data);
    inputs.Reasons = ChangeReasons(data);
    inputs.EntryTimes = PatternTimes(data);
    inputs.German = settings.Language == 1;
    return ComputeYear(inputs);
}
