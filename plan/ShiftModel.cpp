#include "ShiftModel.h"

#include "Calendar.h"

using namespace Qt::Literals::StringLiterals;

ShiftPattern ShiftPatternOf(const QList<SchichtRow> &rows)
{
    ShiftPattern pattern;
    for (const SchichtRow &row : rows) {
        // A row whose shift kind is gone (or has no code) shows a blank in the crew column.
        pattern.ShiftCodes.append(row.Sa_kz.isEmpty() ? u" "_s : row.Sa_kz);
        // A row without a free flag counts as a working day, so both lists stay parallel.
        pattern.ShiftFree.append(row.Sa_frei.value_or(false) ? u"true"_s : u"false"_s);
    }
    return pattern;
}

static int JulianOf(const QDate &date)
{
    return DateToJulian(short(date.day()), short(date.month()), short(date.year()));
}

// The pattern entry the crew works on the first day of the month: the start day holds entry 0,
// and the pattern repeats without end before and after it. n > 0.
static int FirstEntryOfMonth(int n, const QDate &start, int year, int month)
{
    const int firstOfMonth = DateToJulian(1, short(month), short(year));
    int startDay = JulianOf(start);
    // A start after the first of the month is moved back by whole cycles, which keeps its entry.
    if (startDay > firstOfMonth)
        startDay -= ((startDay - firstOfMonth) / n + 1) * n;
    return (firstOfMonth - startDay) % n;
}

CrewMonth RotateCrewMonth(const ShiftPattern &pattern, const QDate &start, int year, int month)
{
    CrewMonth crew;
    const int days = DaysPerMonth(year, month);
    crew.Codes.reserve(days);
    crew.Entries.reserve(days);
    const int n = int(pattern.ShiftCodes.size());
    // Without a pattern or a readable start date the column has no codes and no working days.
    if (n == 0 || !start.isValid()) {
        for (int d = 0; d < days; ++d) {
            crew.Codes.append(QString());
            crew.Entries.append(-1);
        }
        return crew;
    }
    int entry = FirstEntryOfMonth(n, start, year, month);
    for (int d = 0; d < days; ++d) {
        crew.Codes.append(pattern.ShiftCodes.at(entry));
        crew.Entries.append(entry);
        if (entry < pattern.ShiftFree.size() && pattern.ShiftFree.at(entry) == u"false")
            ++crew.WorkDays;
        if (++entry == n)
            entry = 0;
    }
    return crew;
}
