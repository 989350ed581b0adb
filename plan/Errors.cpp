#include "Errors.h"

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
