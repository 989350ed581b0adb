#include "DbErrors.h"

#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

QString DatabaseMessage(const QSqlError &error)
{
    constexpr int SqliteReadOnly = 8; // SQLITE_READONLY; extended codes keep it in the low byte
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    if (numeric && (code & 0xff) == SqliteReadOnly)
        return u"The database is read-only: the change has not been saved."_s;
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.driverText().trimmed() : text;
}
