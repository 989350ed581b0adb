/*
 * Reads the table Demand into KindDemand values and writes one kind's row from a text. Both ways
 * ask HasDemandTable first: without the table, reading gives an empty list and writing throws.
 * SetDemand parses the text and looks for the table before BeginWrite, so a refusal at either
 * point leaves no transaction to roll back.
 */
#include "StoredDemand.h"

#include "Data.h"
#include "DbErrors.h"
#include "Errors.h"
#include "StoredChanges.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

bool HasDemandTable(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(u"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'Demand' COLLATE NOCASE"_s)
        && query.next() && query.value(0).toInt() == 1;
}

} // namespace

QList<KindDemand> DemandRows(const TMdlData &data)
{
    QList<KindDemand> rows;
    if (!HasDemandTable(data.Database()))
        return rows;
    QSqlQuery query = RunBound(data.Database(),
                               u"SELECT substr(k.Sa_kz, 1, 1), d.Dm_mo, d.Dm_tu, d.Dm_we, d.Dm_th, d.Dm_fr, d.Dm_sa, d.Dm_su, d.Dm_hol "
                               u"FROM Demand d JOIN SArt k ON k.Sa_no = d.Sa_no ORDER BY d.Sa_no"_s);
    while (query.next()) {
        KindDemand demand;
        demand.Code = query.value(0).toString();
        // Column 0 is the code, so weekday 0 (Dm_mo) is column 1 and weekday 6 (Dm_su) column 7.
        // Counts are held to 0..8: a stored 12 reads as 8, and NULL as 0.
        for (int day = 0; day < 7; ++day)
            demand.Weekdays.at(size_t(day)) = qBound(0, query.value(day + 1).toInt(), 8);
        // NULL leaves Holiday unset, which differs from a stored 0.
        if (!query.value(8).isNull())
            demand.Holiday = qBound(0, query.value(8).toInt(), 8);
        rows << demand;
    }
    return rows;
}

DemandAssignment SetDemand(TMdlData &data, const QString &assignment)
{
    // The kinds come by Sa_no, so the search below stops at the lowest number when two kinds share
    // a code.
    const QList<ShiftKindRow> kinds = ShiftKindRows(data);
    QStringList codes;
    for (const ShiftKindRow &kind : kinds)
        if (!kind.Sa_kz.isEmpty() && !codes.contains(kind.Sa_kz))
            codes << kind.Sa_kz;
    const DemandAssignment read = ParseDemand(assignment, codes);
    int saNo = 0;
    for (const ShiftKindRow &kind : kinds)
        if (kind.Sa_kz == read.Demand.Code) {
            saNo = kind.Sa_no;
            break;
        }
    QSqlDatabase db = data.Database();
    if (!HasDemandTable(db))
        throw TlError(u"The database \"%1\" is older than the demand and read-only: no demand can be stored."_s.arg(
            data.DatabaseFile()));
    BeginWrite(db);
    try {
        if (read.Clear) {
            RunBound(db, u"DELETE FROM Demand WHERE Sa_no = ?"_s, {saNo});
        } else {
            QVariantList values{saNo};
            for (int count : read.Demand.Weekdays)
                values << count;
            // No holiday count is bound as a NULL of integer type, which DemandRows reads back as
            // unset.
            values << (read.Demand.Holiday ? QVariant(*read.Demand.Holiday) : QVariant(QMetaType(QMetaType::Int)));
            RunBound(db, u"INSERT OR REPLACE INTO Demand (Sa_no, Dm_mo, Dm_tu, Dm_we, Dm_th, Dm_fr, Dm_sa, Dm_su, Dm_hol) "
                         u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                     values);
        }
        if (!db.commit())
            throw TlError(DatabaseMessage(db.lastError()));
    } catch (...) {
        // Reached by a failed statement and by a failed commit alike; the first error goes on to
        // the caller.
        db.rollback();
        throw;
    }
    return read;
}
