#include "Errors.h"

using namespace Qt::Literals::StringLiterals;

bool TryStrToInt(const QString &text, int &value)
{
    // Plain digits, as nearly every stored number is, are read without a trimmed copy; nine of
    // them always fit an int.
    if (!text.isEmpty() && text.size() <= 9) {
        int digits = 0;
        qsizetype i = 0;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
            digits = digits * 10 + (text[i].unicode() - u'0');
        if (i == text.size()) {
            value = digits;
            return true;
        }
    }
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
