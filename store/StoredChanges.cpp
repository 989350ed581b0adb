#include "StoredChanges.h"

#include "Data.h"
#include "DateKeys.h"
#include "DbErrors.h"
#include "Errors.h"
#include "ShiftKinds.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {

// One statement rather than a lookup of each table's fields, which took twice as long; the sheet
// asks this whenever it reads a year's changes.
bool HasChangeTables(const QSqlDatabase &db)
{
    QSqlQuery query(db);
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

const QString ChangeColumns = u"SELECT Dc_date, Dc_crew, Sa_no, Cr_no, Dc_note FROM DayChanges "_s;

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
    CheckNote(row.Note);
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
    QSqlQuery query = RunBound(data.Database(), u"SELECT Cr_no, Cr_name, Cr_name_e, Cr_mark, Cr_absent FROM ChReasons ORDER BY Cr_no"_s, {});
    while (query.next())
        reasons.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                        query.value(3).toString(), query.value(4).toBool()});
    return reasons;
}

QList<ShiftKindRow> ShiftKindRows(const TMdlData &data)
{
    QList<ShiftKindRow> kinds;
    const bool withTimes = HasKindTimes(data);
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
    const QString from = QString::number(year).rightJustified(4, u'0') + u"0101"_s;
    const QString to = QString::number(year).rightJustified(4, u'0') + u"1231"_s;
    QSqlQuery query = RunBound(data.Database(), ChangeColumns + u"WHERE Dc_date BETWEEN ? AND ? ORDER BY Dc_date, Dc_crew"_s, {from, to});
    while (query.next())
        changes << ChangeFrom(query);
    return changes;
}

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
    std::sort(changes.begin(), changes.end(), [](const DayChangeRow &a, const DayChangeRow &b) {
        return std::tie(a.DateKey, a.Crew) < std::tie(b.DateKey, b.Crew);
    });
    return changes;
}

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
