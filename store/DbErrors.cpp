/*
 * Runs SQL statements for the store and turns each failure into a TlError worded by
 * DatabaseMessage.
 */
#include "DbErrors.h"

#include <QSqlDatabase>
#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

QString DatabaseMessage(const QSqlError &error)
{
    constexpr int SqliteReadOnly = 8; // SQLITE_READONLY; extended codes keep it in the low byte
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    // Code 264 (8 + 256) gives 264 & 0xff = 8 and so counts as read-only too; a code that is no
    // number falls through to the texts below.
    if (numeric && (code & 0xff) == SqliteReadOnly)
        return u"The database is read-only: the change has not been saved."_s;
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.driverText().trimmed() : text;
}

void ExecBound(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (!query.prepare(sql))
        throw TlError(DatabaseMessage(query.lastError()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw TlError(DatabaseMessage(query.lastError()));
}

QSqlQuery RunBound(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    // Has to be set before the statement runs; callers can then only step onward through the rows.
    query.setForwardOnly(true);
    ExecBound(query, sql, values);
    return query;
}

void BeginWrite(const QSqlDatabase &db)
{
    // QSqlDatabase::transaction() would send a plain BEGIN, which takes no write lock yet. The
    // caller ends the transaction with commit or rollback on the same connection.
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        throw TlError(DatabaseMessage(begin.lastError()));
}
