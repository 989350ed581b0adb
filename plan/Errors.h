#pragma once
// Failures are reported by throwing TlError; its message is the exact text the user sees in the
// error box ("'abc' is not a valid integer value", "Invalid argument to date encode", ...).
// Every user-interface entry point catches it in one guard (dialogs/Guard.h).

#include <QString>
#include <QStringList>
#include <exception>

// Replaces %1 .. %9 in pattern by args[0] .. args[8] in one pass (an argument's own "%2" stays
// as it is); a place without its argument stays as written.
QString FillArgs(const QString &pattern, const QStringList &args);

class TlError : public std::exception
{
public:
    explicit TlError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    // A message a window shows in its own language: id names its text in the section
    // [Messages] of the language files, which holds it with %1, %2, ... for args. message() is
    // the English text (what the command line prints, and a window whose file lacks the id).
    TlError(QString id, const QString &english, QStringList args)
        : TlError(FillArgs(english, args))
    {
        m_id = std::move(id);
        m_args = std::move(args);
    }
    const QString &message() const noexcept { return m_message; }
    const QString &id() const noexcept { return m_id; } // empty: the message has no translation
    const QStringList &args() const noexcept { return m_args; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    QString m_id;
    QStringList m_args;
};

// Decimal text to integer as the conversion routine of the user interface does it: blanks
// around the digits are allowed, a sign is allowed, anything else fails with
// "'<text>' is not a valid integer value". The result must fit 32 bits.
int StrToInt(const QString &text);

// The same conversion without throwing; false for text StrToInt would reject.
bool TryStrToInt(const QString &text, int &value);
