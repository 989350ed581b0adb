/*
 * Reads and writes the day changes and their reasons in the database, and reads the shift kinds.
 * Reads of changes and reasons first ask whether both change tables exist and come back empty when
 * they don't, so an older read-only file still opens; the writing functions throw in that case.
 * Each write checks its input and then runs as one transaction, so a failure part way leaves the
 * stored rows as they were. No rows are kept in memory here: every call goes to the database
 * again.
 */
#include "StoredChanges.h"

#include "Data.h"
#include "DateKeys.h"
#include "DbErrors.h"
#include "Errors.h"
#include "ShiftKinds.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <functional>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {

// One statement rather than a lookup of each table's fields: the sheet asks this whenever it
// reads a year's changes.
bool HasChangeTables(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    // Both names must be found, so a file with only one of the two counts as having neither.
    // SQLite matches table names without regard to case, hence NOCASE. A query that fails also
    // answers false.
    return query.exec(u"SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'view') "
                      u"AND name COLLATE NOCASE IN ('DayChanges', 'ChReasons')"_s)
        && query.next() && query.value(0).toInt() == 2;
}

void RequireChangeTables(const TMdlData &data)
{
    if (!HasChangeTables(data.Database()))
        throw TlError(u"The database \"%1\" is older than the day changes and read-only: no change can be stored."_s.arg(
            data.DatabaseFile()));
}

// Reads by position, so it depends on the column order in ChangeColumns. A NULL Sa_no leaves the
// optional unset, which keeps "no kind" apart from a kind numbered 0; a NULL note becomes an empty
// text.
DayChangeRow ChangeFrom(const QSqlQuery &query)
{
    DayChangeRow row;
    row.DateKey = query.value(0).toString();
    row.Crew = query.value(1).toInt();
    if (!query.value(2).isNull())
        row.Sa_no = query.value(2).toInt();
    row.Cr_no = query.value(3).toInt();
    row.Note = query.value(4).toString();
    return row;
}

// The trailing space matters: callers append their WHERE clause directly.
const QString ChangeColumns = u"SELECT Dc_date, Dc_crew, Sa_no, Cr_no, Dc_note FROM DayChanges "_s;

// BeginWrite stands outside the try because there is nothing to roll back when it throws. A failed
// commit throws inside it, so it takes the same way out as an exception from `work`: roll back,
// then pass the error on. The commit's error text is taken before the rollback can replace it.
void InTransaction(QSqlDatabase db, const std::function<void()> &work)
{
    BeginWrite(db);
    try {
        work();
        if (!db.commit())
            throw TlError(DatabaseMessage(db.lastError()));
    } catch (...) {
        db.rollback();
        throw;
    }
}

// Replaces the change of the row's crew and day.
void InsertChange(const QSqlDatabase &db, const DayChangeRow &row)
{
    // Runs inside the caller's transaction: a refused note in the third row also undoes the first
    // two.
    CheckNote(row.Note);
    // An unset kind and an empty note are stored as NULL, which ChangeFrom turns back into unset
    // and empty. When a list holds the same day and crew twice, the later row wins.
    RunBound(db, u"INSERT OR REPLACE INTO DayChanges (Dc_date, Dc_crew, Sa_no, Cr_no, Dc_note) VALUES (?, ?, ?, ?, ?)"_s,
        {row.DateKey, row.Crew, row.Sa_no ? QVariant(*row.Sa_no) : QVariant(QMetaType(QMetaType::Int)), row.Cr_no,
         row.Note.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(row.Note)});
}

} // namespace

QList<ChangeReasonRow> ChangeReasons(const TMdlData &data)
{
    QList<ChangeReasonRow> reasons;
    if (!HasChangeTables(data.Database()))
        return reasons;
    // A read-only file made before Cr_credit lacks it: its absences credit nothing.
    QSqlQuery query = RunBound(data.Database(), u"SELECT * FROM ChReasons ORDER BY Cr_no"_s, {});
    const QSqlRecord record = query.record();
    // Stays -1 when the column is absent; the loop then takes 0 instead of reading it.
    const int credit = record.indexOf(u"Cr_credit"_s);
    while (query.next()) {
        ChangeReasonRow reason{query.value(record.indexOf(u"Cr_no"_s)).toInt(), query.value(record.indexOf(u"Cr_name"_s)).toString(),
                               query.value(record.indexOf(u"Cr_name_e"_s)).toString(),
                               query.value(record.indexOf(u"Cr_mark"_s)).toString(),
                               query.value(record.indexOf(u"Cr_absent"_s)).toBool(), HoursCredit::None};
        const int value = credit < 0 ? 0 : query.value(credit).toInt();
        // The credit counts only for an absence and only within 0..2, the values cast to
        // HoursCredit. A stored 2 on a reason that is not an absence, or a stored 7, leaves None.
        if (reason.Absent && value >= 0 && value <= 2)
            reason.Credit = HoursCredit(value);
        reasons.append(reason);
    }
    return reasons;
}

QList<ShiftKindRow> ShiftKindRows(const TMdlData &data)
{
    QList<ShiftKindRow> kinds;
    const bool withTimes = HasKindTimes(data);
    // The time columns are named only when the file has them, since naming a missing column would
    // fail the whole query. Without them the row has four values and Times stays empty.
    QSqlQuery query = RunBound(data.Database(), u"SELECT Sa_no, substr(Sa_kz, 1, 1), substr(Sa_name, 1, 30), Sa_frei%1 FROM SArt ORDER BY Sa_no"_s
                                               .arg(withTimes ? u", Sa_start, Sa_end, Sa_break"_s : QString()), {});
    while (query.next()) {
        ShiftKindRow kind{query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(), query.value(3).toBool(), {}};
        if (withTimes)
            kind.Times = KindTimesOf(query.value(4), query.value(5), query.value(6));
        kinds << kind;
    }
    return kinds;
}

QList<DayChangeRow> ChangesOfYear(const TMdlData &data, int year)
{
    QList<DayChangeRow> changes;
    if (!HasChangeTables(data.Database()))
        return changes;
    // Keys are compared as text, which matches date order only at a fixed width of eight digits.
    // Year 987 is therefore padded and gives "09870101" to "09871231", both ends included.
    const QString from = QString::number(year).rightJustified(4, u'0') + u"0101"_s;
    const QString to = QString::number(year).rightJustified(4, u'0') + u"1231"_s;
    QSqlQuery query = RunBound(data.Database(), ChangeColumns + u"WHERE Dc_date BETWEEN ? AND ? ORDER BY Dc_date, Dc_crew"_s, {from, to});
    while (query.next())
        changes << ChangeFrom(query);
    return changes;
}

// Nothing is returned both for a day without a change and for a file without the change tables.
std::optional<DayChangeRow> ChangeOf(const TMdlData &data, const QString &dateKey, int crew)
{
    if (!HasChangeTables(data.Database()))
        return std::nullopt;
    QSqlQuery query = RunBound(data.Database(), ChangeColumns + u"WHERE Dc_date = ? AND Dc_crew = ?"_s, {dateKey, crew});
    if (!query.next())
        return std::nullopt;
    return ChangeFrom(query);
}

void SetChanges(TMdlData &data, const QList<DayChangeRow> &rows)
{
    RequireChangeTables(data);
    InTransaction(data.Database(), [&] {
        for (const DayChangeRow &row : rows)
            InsertChange(data.Database(), row);
    });
}

// Returns how many rows the DELETE removed, 0 when the crew has no change in the range. Both end
// days are included.
int ClearChanges(TMdlData &data, const DateRange &range, int crew)
{
    RequireChangeTables(data);
    CheckDateRange(range);
    int removed = 0;
    InTransaction(data.Database(), [&] {
        const QSqlQuery query = RunBound(data.Database(), u"DELETE FROM DayChanges WHERE Dc_crew = ? AND Dc_date BETWEEN ? AND ?"_s,
                                    {crew, DayKeyOf(range.From), DayKeyOf(range.To)});
        removed = query.numRowsAffected();
    });
    return removed;
}

QList<DayChangeRow> ChangesIn(const TMdlData &data, const DateRange &range, const QList<int> &crews)
{
    QList<DayChangeRow> changes;
    if (!HasChangeTables(data.Database()))
        return changes;
    for (const int crew : crews) {
        QSqlQuery query = RunBound(data.Database(), ChangeColumns + u"WHERE Dc_crew = ? AND Dc_date BETWEEN ? AND ? ORDER BY Dc_date"_s,
                              {crew, DayKeyOf(range.From), DayKeyOf(range.To)});
        while (query.next())
            changes << ChangeFrom(query);
    }
    // The rows arrive crew by crew, so they are put in order by day and then crew, the order
    // ChangesOfYear gives. For crews 1 and 2 with changes on the 1st and 2nd, that is 1st/1,
    // 1st/2, 2nd/1, 2nd/2.
    std::sort(changes.begin(), changes.end(), [](const DayChangeRow &a, const DayChangeRow &b) {
        return std::tie(a.DateKey, a.Crew) < std::tie(b.DateKey, b.Crew);
    });
    return changes;
}

// The deletes must come before the inserts, or they would take the new rows with them. With empty
// `rows` this just clears the range for the given crews.
void ReplaceChanges(TMdlData &data, const DateRange &range, const QList<int> &crews, const QList<DayChangeRow> &rows)
{
    RequireChangeTables(data);
    CheckDateRange(range);
    InTransaction(data.Database(), [&] {
        for (const int crew : crews)
            RunBound(data.Database(), u"DELETE FROM DayChanges WHERE Dc_crew = ? AND Dc_date BETWEEN ? AND ?"_s,
                {crew, DayKeyOf(range.From), DayKeyOf(range.To)});
        for (const DayChangeRow &row : rows)
            InsertChange(data.Database(), row);
    });
}

// Only the day and crew of a `removed` row are used; its other fields are not compared with what
// is stored. A day and crew in both lists ends up with the row from `rows`, because the deletes
// run first.
void StoreReplacing(TMdlData &data, const QList<DayChangeRow> &removed, const QList<DayChangeRow> &rows)
{
    RequireChangeTables(data);
    InTransaction(data.Database(), [&] {
        for (const DayChangeRow &row : removed)
            RunBound(data.Database(), u"DELETE FROM DayChanges WHERE Dc_date = ? AND Dc_crew = ?"_s, {row.DateKey, row.Crew});
        for (const DayChangeRow &row : rows)
            InsertChange(data.Database(), row);
    });
}

namespace {

// The name is compared, ignoring case, with both names of each other reason: " sick " clashes with
// a stored "Sick". Skipping the reason's own number lets an update keep its name.
void CheckOwnReason(const QList<ChangeReasonRow> &reasons, const ChangeReasonRow &reason)
{
    const QString name = reason.Name.trimmed();
    if (name.isEmpty())
        throw TlError(u"A reason needs a name."_s);
    if (name.size() > 30)
        throw TlError(u"The name \"%1\" has %2 characters: a reason's name holds at most 30."_s.arg(name).arg(name.size()));
    if (reason.Mark.size() > 1)
        throw TlError(u"A reason's mark is one letter."_s);
    for (const ChangeReasonRow &other : reasons)
        if (other.Cr_no != reason.Cr_no
            && (name.compare(other.Name, Qt::CaseInsensitive) == 0 || name.compare(other.Name_e, Qt::CaseInsensitive) == 0))
            throw TlError(u"There is a reason \"%1\" already: choose another name."_s.arg(name));
}

// The order must fit the column lists of both the INSERT, which puts the number in front, and the
// UPDATE, which puts it at the end for its WHERE. The one name fills both name columns, and a
// reason that is not an absence is stored with credit 0.
QVariantList OwnReasonValues(const ChangeReasonRow &reason)
{
    const QString name = reason.Name.trimmed();
    return {name, name, reason.Mark.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(reason.Mark),
            reason.Absent, reason.Absent ? int(reason.Credit) : 0};
}

} // namespace

int AddOwnReason(TMdlData &data, const ChangeReasonRow &reason)
{
    RequireChangeTables(data);
    CheckOwnReason(ChangeReasons(data), reason);
    int number = Reason::FirstOwn;
    InTransaction(data.Database(), [&] {
        // max() over no rows yields one NULL row, so the first own reason keeps FirstOwn.
        // Otherwise it is the highest plus one: with FirstOwn and FirstOwn + 2 in use, the next is
        // FirstOwn + 3 and the gap stays. Reading and inserting in one transaction keeps another
        // connection from taking the same number in between.
        QSqlQuery last = RunBound(data.Database(), u"SELECT max(Cr_no) FROM ChReasons WHERE Cr_no >= ?"_s, {Reason::FirstOwn});
        if (last.next() && !last.value(0).isNull())
            number = last.value(0).toInt() + 1;
        RunBound(data.Database(),
                 u"INSERT INTO ChReasons (Cr_no, Cr_name, Cr_name_e, Cr_mark, Cr_absent, Cr_credit) VALUES (?, ?, ?, ?, ?, ?)"_s,
                 QVariantList{number} + OwnReasonValues(reason));
    });
    return number;
}

void UpdateOwnReason(TMdlData &data, const ChangeReasonRow &reason)
{
    RequireChangeTables(data);
    if (reason.Cr_no < Reason::FirstOwn)
        throw TlError(u"The shipped reasons stay as they are; add a reason of your own instead."_s);
    CheckOwnReason(ChangeReasons(data), reason);
    InTransaction(data.Database(), [&] {
        RunBound(data.Database(),
                 u"UPDATE ChReasons SET Cr_name = ?, Cr_name_e = ?, Cr_mark = ?, Cr_absent = ?, Cr_credit = ? WHERE Cr_no = ?"_s,
                 OwnReasonValues(reason) + QVariantList{reason.Cr_no});
    });
}

void RemoveOwnReason(TMdlData &data, int crNo)
{
    RequireChangeTables(data);
    if (crNo < Reason::FirstOwn)
        throw TlError(u"The shipped reasons stay as they are."_s);
    InTransaction(data.Database(), [&] {
        // Counted in the same transaction as the DELETE, so no other connection can store a change
        // with this reason between the two. The throw below leaves through InTransaction, which
        // rolls back.
        QSqlQuery used = RunBound(data.Database(), u"SELECT count(*) FROM DayChanges WHERE Cr_no = ?"_s, {crNo});
        const int count = used.next() ? used.value(0).toInt() : 0;
        if (count > 0)
            throw TlError(u"%1 stored changes give this reason: remove or change them first."_s.arg(count));
        RunBound(data.Database(), u"DELETE FROM ChReasons WHERE Cr_no = ?"_s, {crNo});
    });
}
