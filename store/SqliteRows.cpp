#include "SqliteRows.h"

#include "DbErrors.h"
#include "Errors.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace {

sqlite3 *HandleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

bool IsAscii(const unsigned char *bytes, int size)
{
    for (int i = 0; i < size; ++i)
        if (bytes[i] >= 0x80)
            return false;
    return true;
}

// ASCII bytes into `text`, reusing its room (one byte is one character).
void AssignAscii(QString &text, const unsigned char *bytes, int size)
{
    text.resize(size);
    QChar *out = text.data();
    for (int i = 0; i < size; ++i)
        out[i] = QLatin1Char(char(bytes[i]));
}

// The value Qt's SQLite driver makes of a column that is neither an integer nor NULL (a real
// keeps its double with the default precision policy; bytes become a QByteArray).
QVariant DriverValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default:
        return QString(reinterpret_cast<const QChar *>(sqlite3_column_text16(statement, column)),
                       sqlite3_column_bytes16(statement, column) / qsizetype(sizeof(QChar)));
    }
}

} // namespace

QByteArray ReadDatabaseHeader(const QSqlDatabase &db)
{
    sqlite3 *handle = HandleOf(db);
    sqlite3_file *file = nullptr;
    if (!handle || sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return {};
    QByteArray header(100, '\0');
    if (file->pMethods->xRead(file, header.data(), int(header.size()), 0) != SQLITE_OK)
        return {};
    return header;
}

std::optional<ColumnDeclaration> DeclarationOf(const QSqlDatabase &db, const char *table, const char *column)
{
    sqlite3 *handle = HandleOf(db);
    const char *type = nullptr;
    const char *collation = nullptr;
    if (!handle
        || sqlite3_table_column_metadata(handle, "main", table, column, &type, &collation, nullptr, nullptr, nullptr)
               != SQLITE_OK)
        return std::nullopt;
    return ColumnDeclaration{QString::fromUtf8(type ? type : ""), QString::fromUtf8(collation ? collation : "BINARY")};
}

void WithReadLock(const QSqlDatabase &db, const std::function<void()> &work)
{
    sqlite3 *handle = HandleOf(db);
    if (!handle)
        throw TlError(u"The database is not open."_s);
    if (!sqlite3_get_autocommit(handle)) {
        work(); // a transaction is open: the engine holds its lock already
        return;
    }
    // A deferred transaction takes the read lock with its first read.
    if (sqlite3_exec(handle, "BEGIN; SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        if (!sqlite3_get_autocommit(handle))
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw TlError(DatabaseMessage(QSqlError(u"Unable to begin transaction"_s, message, QSqlError::TransactionError,
                                                QString::number(sqlite3_extended_errcode(handle)))));
    }
    try {
        work();
    } catch (...) {
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Nothing was written: the end of the transaction only lets the lock go. It must end, though:
    // left open, it would take every later change of the connection into it uncommitted.
    if (sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!sqlite3_get_autocommit(handle))
        throw TlError(DatabaseMessage(QSqlError(u"Unable to commit transaction"_s, QString::fromUtf8(sqlite3_errmsg(handle)),
                                                QSqlError::TransactionError,
                                                QString::number(sqlite3_extended_errcode(handle)))));
}

SqliteRows::SqliteRows(const QSqlDatabase &db, const QString &sql)
{
    sqlite3 *handle = HandleOf(db);
    if (!handle)
        throw TlError(u"The database is not open."_s);
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK) {
        m_statement = nullptr;
        throw TlError(DatabaseMessage(QSqlError(u"Unable to execute statement"_s, QString::fromUtf8(sqlite3_errmsg(handle)),
                                                QSqlError::StatementError, QString::number(sqlite3_extended_errcode(handle)))));
    }
}

SqliteRows::~SqliteRows()
{
    sqlite3_finalize(m_substr);
    sqlite3_finalize(m_statement);
}

void SqliteRows::Fail(const QString &driverText) const
{
    sqlite3 *handle = sqlite3_db_handle(m_statement);
    throw TlError(DatabaseMessage(QSqlError(driverText, QString::fromUtf8(sqlite3_errmsg(handle)),
                                            QSqlError::ConnectionError, QString::number(sqlite3_extended_errcode(handle)))));
}

bool SqliteRows::Next()
{
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        return false;
    default:
        Fail(u"Unable to fetch row"_s);
    }
}

std::optional<int> SqliteRows::Int(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER: {
        const sqlite3_int64 number = sqlite3_column_int64(m_statement, column);
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(number);
    }
    default: {
        int number = 0;
        if (!TryStrToInt(DriverValue(m_statement, column).toString(), number))
            return std::nullopt;
        return number;
    }
    }
}

void SqliteRows::Text(int column, QString &text, int cap) const
{
    const int type = sqlite3_column_type(m_statement, column);
    if (type == SQLITE_NULL) {
        text = QString();
        return;
    }
    if (type == SQLITE_TEXT) {
        // The engine counts a text's characters up to its first zero; while they are ASCII, one
        // byte is one character.
        const unsigned char *bytes = sqlite3_column_text(m_statement, column);
        const int size = std::min(sqlite3_column_bytes(m_statement, column), cap);
        int kept = 0;
        while (kept < size && bytes[kept] != 0 && bytes[kept] < 0x80)
            ++kept;
        if (kept == size || bytes[kept] == 0) {
            AssignAscii(text, bytes, kept);
            return;
        }
    }
    // Anything else (a text beyond ASCII, a number, bytes) is cut by the engine itself, which
    // counts characters its own way, and read as the driver reads the result.
    sqlite3 *handle = sqlite3_db_handle(m_statement);
    if (!m_substr && sqlite3_prepare_v2(handle, "SELECT substr(?1, 1, ?2)", -1, &m_substr, nullptr) != SQLITE_OK) {
        m_substr = nullptr;
        Fail(u"Unable to execute statement"_s);
    }
    sqlite3_reset(m_substr);
    sqlite3_bind_value(m_substr, 1, sqlite3_column_value(m_statement, column));
    sqlite3_bind_int(m_substr, 2, cap);
    if (sqlite3_step(m_substr) != SQLITE_ROW)
        Fail(u"Unable to fetch row"_s);
    text = sqlite3_column_type(m_substr, 0) == SQLITE_NULL ? QString() : DriverValue(m_substr, 0).toString();
    sqlite3_reset(m_substr);
}

void SqliteRows::Text(int column, QString &text) const
{
    const int type = sqlite3_column_type(m_statement, column);
    if (type == SQLITE_TEXT) {
        // Plain ASCII reads the same in UTF-8 and UTF-16, so it is copied over; anything else is
        // decoded by the engine as the driver has it decoded (a stored text need not be valid
        // UTF-8, and the two decoders differ on what is not).
        const unsigned char *bytes = sqlite3_column_text(m_statement, column);
        const int size = sqlite3_column_bytes(m_statement, column);
        if (IsAscii(bytes, size)) {
            AssignAscii(text, bytes, size);
            return;
        }
    }
    switch (type) {
    case SQLITE_NULL:
        text = QString();
        return;
    case SQLITE_INTEGER:
        text = QString::number(sqlite3_column_int64(m_statement, column));
        return;
    default:
        text = DriverValue(m_statement, column).toString();
        return;
    }
}
