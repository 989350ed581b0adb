#include "Errors.h"

#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

bool TryStrToInt(const QString &text, int &value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok)
        value = v;
    return ok;
}

int StrToInt(const QString &text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        throw TlError(u"'%1' is not a valid integer value"_s.arg(text));
    return value;
}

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
