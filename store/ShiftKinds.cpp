#include "ShiftKinds.h"

#include "Data.h"
#include "DbErrors.h"
#include "Errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>

using namespace Qt::Literals::StringLiterals;

namespace {

QSqlQuery Run(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw TlError(DatabaseMessage(query.lastError()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw TlError(DatabaseMessage(query.lastError()));
    return query;
}

void Refresh(QSqlTableModel *model)
{
    if (model && !model->select())
        throw TlError(DatabaseMessage(model->lastError()));
}

} // namespace

int EnsureShiftKind(TMdlData &data, QChar code, const QString &name, bool free)
{
    QSqlQuery found = Run(data.Database(), u"SELECT Sa_no FROM SArt WHERE Sa_kz = ? ORDER BY Sa_no"_s, {QString(code)});
    if (found.next())
        return found.value(0).toInt();
    const QSqlQuery added = Run(data.Database(), u"INSERT INTO SArt (Sa_name, Sa_kz, Sa_frei) VALUES (?, ?, ?)"_s,
                                {name, QString(code), free});
    const int saNo = added.lastInsertId().toInt();
    Refresh(data.tbSArt);
    return saNo;
}

void ReplacePattern(TMdlData &data, const QList<int> &saNos)
{
    QSqlDatabase db = data.Database();
    if (!db.transaction())
        throw TlError(DatabaseMessage(db.lastError()));
    try {
        Run(db, u"DELETE FROM Schicht"_s, {});
        for (int saNo : saNos)
            Run(db, u"INSERT INTO Schicht (Sa_no) VALUES (?)"_s, {saNo});
        if (!db.commit())
            throw TlError(DatabaseMessage(db.lastError()));
    } catch (...) {
        db.rollback();
        throw;
    }
    Refresh(data.tbSchicht);
}

ShiftPattern LoadShiftPattern(const TMdlData &data)
{
    return ShiftPatternOf(data.SchichtRows());
}
