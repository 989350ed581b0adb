#pragma once
// The database's failures in the words the user sees.

#include "Errors.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class QSqlDatabase;
class QSqlError;

// What the database engine says went wrong, without the driver's words around it ("Unable to
// fetch row"); a write refused because the file is read-only says so plainly.
QString DatabaseMessage(const QSqlError &error);

// Runs one statement on `query` with its values bound in order; a failure throws TlError in the
// words above.
void ExecBound(QSqlQuery &query, const QString &sql, const QVariantList &values = {});

// The same on a new query of `db`, returned to read its rows forward.
QSqlQuery RunBound(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// How long a write waits for another process's write to end, in milliseconds.
inline constexpr int WriteWaitMs = 10000;

// Starts a transaction that holds the write lock from its first statement on (BEGIN IMMEDIATE),
// waiting the connection's busy timeout while another process writes. A transaction that reads
// before it writes and took the lock only at its first write would fail at once with "database
// is locked" when another process wrote meanwhile. Throws TlError in the words above.
void BeginWrite(const QSqlDatabase &db);
