#pragma once
// The shift model: the rotation pattern made from the pattern rows and which pattern entry each
// crew works on each day.

#include "Rows.h"

#include <QDate>
#include <QList>
#include <QStringList>

// The pattern, one entry per pattern row in rotation order; both lists always have equal length.
struct ShiftPattern
{
    QStringList ShiftCodes; // one-character code of the row's shift kind; " " when the kind is gone
    QStringList ShiftFree;  // "true" when the row's shift kind is a day off, else "false"
};

// The pattern of the pattern rows, in their (rotation) order.
ShiftPattern ShiftPatternOf(const QList<SchichtRow> &rows);

// One crew's month: the code worked on each day (index 0 = day 1) and the days whose entry is
// not free. An empty pattern gives an empty code for every day and no working days.
struct CrewMonth
{
    QStringList Codes;
    int WorkDays = 0;
    QList<int> Entries; // per day the pattern entry worked (index into the pattern); -1 when none
};

// The crew works entry 0 on its start date; the pattern repeats without end before and after it.
CrewMonth RotateCrewMonth(const ShiftPattern &pattern, const QDate &start, int year, int month);
