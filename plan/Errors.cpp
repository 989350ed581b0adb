/*
 * Fills numbered places in message texts and converts decimal text to int. StrToInt relies on
 * TryStrToInt and turns its false into a TlError.
 */
#include "Errors.h"

using namespace Qt::Literals::StringLiterals;

QString FillArgs(const QString &pattern, const QStringList &args)
{
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // Only one digit is read, so "%12" is the first argument followed by "2". Inserted text
        // goes straight to the output and is not scanned again.
        if (c == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' && pattern[i + 1] <= u'9') {
            const qsizetype n = pattern[i + 1].unicode() - u'1';
            if (n < args.size()) {
                out += args.at(n);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool TryStrToInt(const QString &text, int &value)
{
    // Plain digits, as nearly every stored number is, are read without a trimmed copy; nine of
    // them always fit an int.
    if (!text.isEmpty() && text.size() <= 9) {
        int digits = 0;
        qsizetype i = 0;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
            digits = digits * 10 + (text[i].unicode() - u'0');
        // A sign or blank stops the loop early and leaves the text to the general conversion
        // below.
        if (i == text.size()) {
            value = digits;
            return true;
        }
    }
    bool ok = false;
    // Text beyond 32 bits, such as "2147483648", fails here, and value then keeps what the caller
    // had in it.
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
