#pragma once
// The changes to single days and their reasons in the database (tables DayChanges, ChReasons).
// Every call binds its values; a file made before these tables (opened read-only, so never brought
// up to date) reads as having no changes and no reasons, and refuses to store one.

#include "DayChanges.h"

#include <QList>
#include <optional>

class TMdlData;

// Every reason, by Cr_no.
QList<ChangeReasonRow> ChangeReasons(const TMdlData &data);

// Every shift kind, by Sa_no.
QList<ShiftKindRow> ShiftKindRows(const TMdlData &data);

// The changes of one year (1..9999), by date and crew.
QList<DayChangeRow> ChangesOfYear(const TMdlData &data, int year);

// The change of one crew on one day, if there is one.
std::optional<DayChangeRow> ChangeOf(const TMdlData &data, const QString &dateKey, int crew);

// The changes of `crews` on the days of `range`, by date and crew.
QList<DayChangeRow> ChangesIn(const TMdlData &data, const DateRange &range, const QList<int> &crews);

// Makes `rows` the changes of `crews` on the days of `range` (undo and redo of a change): removes
// the crews' others there and stores the rows, in one transaction.
void ReplaceChanges(TMdlData &data, const DateRange &range, const QList<int> &crews, const QList<DayChangeRow> &rows);

// Stores the rows, each replacing the change of its crew and day, all in one transaction or none.
void SetChanges(TMdlData &data, const QList<DayChangeRow> &rows);

// Removes the changes of `crew` on the days of `range`, in one transaction; the days return to
// the rotation. The number of changes removed.
int ClearChanges(TMdlData &data, const DateRange &range, int crew);

// Removes the stored changes `removed` (by crew and day) and stores `rows`, in one transaction:
// a change stored over others (ChangesReplaced), or a removal (rows empty).
void StoreReplacing(TMdlData &data, const QList<DayChangeRow> &removed, const QList<DayChangeRow> &rows);

// The user's own reasons (Cr_no from Reason::FirstOwn). One name serves both languages; a name
// must be new (ignoring case) and hold 1..30 characters, a mark at most one. Each throws TlError,
// changing nothing, when refused.
int AddOwnReason(TMdlData &data, const ChangeReasonRow &reason); // its new Cr_no
void UpdateOwnReason(TMdlData &data, const ChangeReasonRow &reason);
// Refused while a stored change gives the reason.
void RemoveOwnReason(TMdlData &data, int crNo);
