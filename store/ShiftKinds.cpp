/*
 * Finds, adds and changes shift kinds in SArt and replaces the shift pattern in Schicht, whose
 * entries point to kinds by Sa_no. Times pass through CheckShiftTimes both before they are stored
 * and after they are read. A file may lack the time fields, so code that touches them asks
 * HasKindTimes first. After a committed write the matching table model is read again, except in
 * WritePattern, which leaves transaction and rereading to its caller.
 */
#include "ShiftKinds.h"

#include "Data.h"
#include "DbErrors.h"
#include "Errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>

using namespace Qt::Literals::StringLiterals;

// Returns the lowest Sa_no that carries the code and adds a kind only when there is none; for an
// existing kind, name and free are ignored.
int EnsureShiftKind(TMdlData &data, QChar code, const QString &name, bool free, const ShiftTimes &times)
{
    CheckShiftTimes(times);
    const bool withTimes = times.HasTimes() && HasKindTimes(data);
    QSqlQuery found = RunBound(data.Database(), u"SELECT Sa_no FROM SArt WHERE Sa_kz = ? ORDER BY Sa_no"_s, {QString(code)});
    if (found.next()) {
        const int saNo = found.value(0).toInt();
        found.finish();
        if (withTimes) {
            QVariantList values = KindTimesValues(times);
            values << saNo;
            // Fills in times only while start and end are both NULL, so a kind that already has
            // times keeps them.
            RunBound(data.Database(), u"UPDATE SArt SET Sa_start = ?, Sa_end = ?, Sa_break = ? WHERE Sa_no = ? AND Sa_start IS NULL AND Sa_end IS NULL"_s,
                values);
            data.tbSArt.ReadAgain();
        }
        return saNo;
    }
    const QSqlQuery added = withTimes
        ? RunBound(data.Database(), u"INSERT INTO SArt (Sa_name, Sa_kz, Sa_frei, Sa_start, Sa_end, Sa_break) VALUES (?, ?, ?, ?, ?, ?)"_s,
              QVariantList{name, QString(code), free} + KindTimesValues(times))
        : RunBound(data.Database(), u"INSERT INTO SArt (Sa_name, Sa_kz, Sa_frei) VALUES (?, ?, ?)"_s, {name, QString(code), free});
    const int saNo = added.lastInsertId().toInt();
    data.tbSArt.ReadAgain();
    return saNo;
}

bool HasKindTimes(const TMdlData &data)
{
    return data.Database().record(u"SArt"_s).contains(u"Sa_start"_s);
}

// Stored times that fail the check come back as no times at all instead of throwing, so one bad
// row does not stop PatternTimes.
ShiftTimes KindTimesOf(const QVariant &start, const QVariant &end, const QVariant &breakMinutes)
{
    ShiftTimes times;
    if (!start.isNull())
        times.Start = start.toInt();
    if (!end.isNull())
        times.End = end.toInt();
    times.Break = breakMinutes.isNull() ? 0 : breakMinutes.toInt();
    try {
        CheckShiftTimes(times);
    } catch (const TlError &) {
        return {};
    }
    return times;
}

// The order matches the placeholders Sa_start, Sa_end, Sa_break. A break of 0 is stored as NULL,
// which KindTimesOf reads back as 0.
QVariantList KindTimesValues(const ShiftTimes &times)
{
    const QVariant none{QMetaType(QMetaType::Int)};
    return {times.Start ? QVariant(*times.Start) : none, times.End ? QVariant(*times.End) : none,
            times.Break > 0 ? QVariant(times.Break) : none};
}

// Unlike EnsureShiftKind this overwrites existing times, and unset ones clear the fields to NULL.
void SetKindTimes(TMdlData &data, const QString &code, const ShiftTimes &times)
{
    CheckShiftTimes(times);
    if (!HasKindTimes(data))
        throw TlError(u"The database \"%1\" is older than the shift times and read-only: no times can be stored."_s.arg(
            data.DatabaseFile()));
    QVariantList values = KindTimesValues(times);
    values << code;
    const QSqlQuery updated = RunBound(data.Database(), u"UPDATE SArt SET Sa_start = ?, Sa_end = ?, Sa_break = ? WHERE Sa_kz = ?"_s, values);
    // SQLite counts matched rows even if their values stay the same, so 0 means that no kind has
    // this code.
    if (updated.numRowsAffected() < 1)
        throw TlError(u"There is no shift kind with the code '%1'."_s.arg(code));
    data.tbSArt.ReadAgain();
}

QList<ShiftTimes> PatternTimes(const TMdlData &data)
{
    QList<ShiftTimes> times;
    if (!HasKindTimes(data))
        return times;
    // The LEFT JOIN keeps an entry whose kind is missing, as one without times, so list positions
    // stay those of the pattern.
    QSqlQuery query = RunBound(data.Database(), u"SELECT SArt.Sa_start, SArt.Sa_end, SArt.Sa_break FROM Schicht "
                                           u"LEFT JOIN SArt ON SArt.Sa_no = Schicht.Sa_no ORDER BY Schicht.rowid"_s, {});
    while (query.next())
        times << KindTimesOf(query.value(0), query.value(1), query.value(2));
    return times;
}

void WritePattern(TMdlData &data, const QList<int> &saNos)
{
    const QSqlDatabase db = data.Database();
    RunBound(db, u"DELETE FROM Schicht"_s, {});
    for (int saNo : saNos)
        RunBound(db, u"INSERT INTO Schicht (Sa_no) VALUES (?)"_s, {saNo});
}

void ReplacePattern(TMdlData &data, const QList<int> &saNos)
{
    QSqlDatabase db = data.Database();
    // Stands before the try, so a failed begin does not run the rollback.
    BeginWrite(db);
    try {
        WritePattern(data, saNos);
        if (!db.commit())
            throw TlError(DatabaseMessage(db.lastError()));
    } catch (...) {
        db.rollback();
        throw;
    }
    data.tbSchicht.ReadAgain();
}

ShiftPattern LoadShiftPattern(const TMdlData &data)
{
    return ShiftPatternOf(data.SchichtRows());
}
