#include "StoredYear.h"

#include "Data.h"
#include "NamedPeriods.h"
#include "Settings.h"
#include "StoredChanges.h"

YearDays ComputeYear(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year)
{
    CheckIndexYear(year);
    const YearDaysKey key{year, pattern, CrewStartsOf(settings.SS, settings.ShiftCnt), settings.Language == 1};
    data.Kept.Settle(data.Version());
    if (const YearDays *kept = data.Kept.Days(key))
        return *kept;
    YearInputs inputs;
    inputs.Year = year;
    inputs.DayEntries = data.YearIndexOf(year).DayEntries;
    inputs.Periods = NamedPeriodsOfYear(data, year);
    inputs.Pattern = pattern;
    inputs.CrewStarts = key.CrewStarts;
    inputs.Changes = ChangesOfYear(data, year);
    inputs.Kinds = ShiftKindRows(data);
    inputs.Reasons = ChangeReasons(data);
    inputs.German = key.German;
    return data.Kept.Keep(key, ComputeYear(inputs));
}
