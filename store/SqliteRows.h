#pragma once
// A forward read of a query's rows straight through SQLite's own interface, on the connection Qt
// SQL opened. The values come out as Qt SQL's SQLite driver gives them (QSqlQuery::value), but
// without a QVariant and a new text per value, which would dominate the reading of the day
// events (the benchmark's year_switch cases).

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QSqlDatabase;
struct sqlite3_stmt;

// The first 100 bytes of the main database file of `db` (its header), read through the engine's
// own handle of the file while the engine holds a read lock on it, so that no other process can
// commit in between. A second descriptor of the file, once closed, would drop every lock the
// process holds on it (POSIX locks belong to the process, not to the descriptor), the engine's
// included. Empty when it cannot be read.
QByteArray ReadDatabaseHeader(const QSqlDatabase &db);

// Runs `work` inside a read transaction of `db` that holds the engine's read lock on the file from
// its start (no other process commits until it ends); within a transaction already open, as it is.
// Throws TlError when the transaction cannot be begun.
void WithReadLock(const QSqlDatabase &db, const std::function<void()> &work);

// The declared type and the collating sequence of a column of a table in the main database, as
// the engine has them; nothing when there is no such column (or no such table).
struct ColumnDeclaration
{
    QString Type;      // as declared, "" when none
    QString Collation; // "BINARY" unless declared otherwise
};
std::optional<ColumnDeclaration> DeclarationOf(const QSqlDatabase &db, const char *table, const char *column);

class SqliteRows
{
public:
    // Prepares and starts `sql` on the connection of `db`; throws TlError with the engine's words.
    SqliteRows(const QSqlDatabase &db, const QString &sql);
    ~SqliteRows();
    SqliteRows(const SqliteRows &) = delete;
    SqliteRows &operator=(const SqliteRows &) = delete;

    // Steps to the next row: false after the last; throws TlError when the engine fails.
    bool Next();
    // The column's value as a number, as the store reads numbers: an integer within int's range,
    // or a text (or a real or bytes, as text) that reads as one; nothing for NULL and the rest.
    std::optional<int> Int(int column) const;
    // The column's value as QSqlQuery::value(column).toString() gives it, written into `text`,
    // whose room is reused (no new text per value while the value is plain ASCII).
    void Text(int column, QString &text) const;
    // The same of SQL's substr(value, 1, cap): its first `cap` characters (bytes of a blob), as
    // the engine counts them; cheaper than asking the engine for it in the query, which makes a
    // copy of every value.
    void Text(int column, QString &text, int cap) const;

private:
    [[noreturn]] void Fail(const QString &driverText) const;
    sqlite3_stmt *m_statement = nullptr;
    mutable sqlite3_stmt *m_substr = nullptr; // "SELECT substr(?1, 1, ?2)", made when first needed
};
