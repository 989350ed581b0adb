#pragma once
// Failures are reported by throwing TlError; its message is the exact text the user sees in the
// error box ("'abc' is not a valid integer value", "Invalid argument to date encode", ...).
// Every user-interface entry point catches it in one guard (dialogs/Guard.h).

#include <QString>
#include <exception>

class TlError : public std::exception
{
public:
    explicit TlError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Decimal text to integer as the conversion routine of the user interface does it: blanks
// around the digits are allowed, a sign is allowed, anything else fails with
// "'<text>' is not a valid integer value". The result must fit 32 bits.
int StrToInt(const QString &text);

// The same conversion without throwing; false for text StrToInt would reject.
bool TryStrToInt(const QString &text, int &value);
