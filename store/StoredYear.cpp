/*
 * Gathers the inputs of a year and hands them to the ComputeYear that takes YearInputs. The three
 * public functions share one path: check the year, build the key, return a kept whole year if
 * there is one, otherwise read what the caller needs and compute. They differ in the events and
 * periods they add to ShiftInputs, and ComputeYear alone puts its result into data.Kept.
 */
#include "StoredYear.h"

#include "Data.h"
#include "NamedPeriods.h"
#include "Settings.h"
#include "ShiftKinds.h"
#include "StoredChanges.h"

namespace {

// Holds the settings that shape the result, so a change to one of them leads to another key.
// Another input taken from the settings has to be added here too, or a year kept under the old
// value would be served.
YearDaysKey KeyOf(const SettingsData &settings, const ShiftPattern &pattern, int year)
{
    return {year, pattern, CrewStartsOf(settings.SS, settings.ShiftCnt), settings.Language == 1};
}

// The inputs read from the store and the settings, without the day events and the periods.
YearInputs ShiftInputs(TMdlData &data, const YearDaysKey &key)
{
    YearInputs inputs;
    inputs.Year = key.Year;
    inputs.Pattern = key.Pattern;
    inputs.CrewStarts = key.CrewStarts;
    inputs.Changes = ChangesOfYear(data, key.Year);
    inputs.Kinds = ShiftKindRows(data);
    inputs.Reasons = ChangeReasons(data);
    inputs.EntryTimes = PatternTimes(data);
    inputs.German = key.German;
    return inputs;
}

// The whole year as kept for the stored rows as they are now, or nullptr.
const YearDays *KeptWhole(TMdlData &data, const YearDaysKey &key)
{
    // Settle comes before the look-up, so that Days answers for the current data version.
    data.Kept.Settle(data.Version());
    return data.Kept.Days(key);
}

} // namespace

YearDays ComputeYear(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year)
{
    CheckIndexYear(year);
    const YearDaysKey key = KeyOf(settings, pattern, year);
    if (const YearDays *kept = KeptWhole(data, key))
        return *kept;
    data.Kept.MakeRoomForDays();
    YearInputs inputs = ShiftInputs(data, key);
    inputs.DayEntries = data.DayEntriesOf(year);
    inputs.Periods = NamedPeriodsOfYear(data, year);
    return data.Kept.Keep(key, ComputeYear(inputs));
}

YearDays ComputeWorkFreeYear(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year)
{
    CheckIndexYear(year);
    const YearDaysKey key = KeyOf(settings, pattern, year);
    if (const YearDays *kept = KeptWhole(data, key))
        return *kept;
    YearInputs inputs = ShiftInputs(data, key);
    inputs.DayEntries = data.WorkFreeIndexOf(year).DayEntries;
    // Not put into data.Kept: the key is the one ComputeYear uses, which would then return this
    // partial year as a whole one.
    return ComputeYear(inputs);
}

YearDays ComputeShiftYear(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year)
{
    CheckIndexYear(year);
    const YearDaysKey key = KeyOf(settings, pattern, year);
    if (const YearDays *kept = KeptWhole(data, key))
        return *kept; // the whole year serves as well
    return ComputeYear(ShiftInputs(data, key));
}
