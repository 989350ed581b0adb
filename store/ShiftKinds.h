#pragma once
// Shift kinds and the pattern as a whole, for filling the pattern from a template.

#include "ShiftModel.h"

#include <QChar>
#include <QList>
#include <QString>

class TMdlData;

// The pattern table in rotation order.
ShiftPattern LoadShiftPattern(const TMdlData &data);

// Sa_no of the first kind (by Sa_no) whose code is `code`; a new kind with that code, name and
// free flag when none has it.
int EnsureShiftKind(TMdlData &data, QChar code, const QString &name, bool free);

// Replaces the whole pattern by the kinds saNos, in rotation order, in one transaction; tbSchicht
// and tbSArt are read again.
void ReplacePattern(TMdlData &data, const QList<int> &saNos);
