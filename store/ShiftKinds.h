#pragma once
// Shift kinds and the pattern as a whole, for filling the pattern from a template.

#include "ShiftModel.h"
#include "ShiftTimes.h"

#include <QChar>
#include <QList>
#include <QString>

class TMdlData;

// The pattern table in rotation order.
ShiftPattern LoadShiftPattern(const TMdlData &data);

// Sa_no of the first kind (by Sa_no) whose code is `code`; a new kind with that code, name and
// free flag when none has it. `times` go to a new kind and to a found one that has none; a found
// kind's own times are kept.
int EnsureShiftKind(TMdlData &data, QChar code, const QString &name, bool free, const ShiftTimes &times = {});

// Whether the file holds the kinds' times (a file opened read-only may be older than them).
bool HasKindTimes(const TMdlData &data);

// The times stored as Sa_start, Sa_end, Sa_break (NULL or integer values); none for values that
// do not make valid times (written by another tool).
ShiftTimes KindTimesOf(const QVariant &start, const QVariant &end, const QVariant &breakMinutes);

// The three field values of `times`: NULL for what is not set (no break is NULL, not 0).
QVariantList KindTimesValues(const ShiftTimes &times);

// Checks and stores the times of the kinds whose code is `code` (none clears them); tbSArt is
// read again. Throws naming the code when no kind has it, or for times CheckShiftTimes refuses.
void SetKindTimes(TMdlData &data, const QString &code, const ShiftTimes &times);

// The times of each pattern entry's kind, in rotation order (none for a kind that is gone).
QList<ShiftTimes> PatternTimes(const TMdlData &data);

// Replaces the whole pattern by the kinds saNos, in rotation order, in one transaction; tbSchicht
// and tbSArt are read again.
void ReplacePattern(TMdlData &data, const QList<int> &saNos);

// The same inside the caller's write transaction; the tables are not read again.
void WritePattern(TMdlData &data, const QList<int> &saNos);
