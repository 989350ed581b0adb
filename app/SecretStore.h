#pragma once
// The calendar password in the desktop's secret store (the Secret Service that GNOME Keyring and
// KWallet provide), through libsecret. Kept per calendar address and user; never in a file of
// ours.

#include <QString>

struct SecretLookup
{
    bool Available = false; // false: no secret service answers; ask for the password each time
    QString Password;       // "" when none is kept
};

SecretLookup LookUpCalendarPassword(const QString &url, const QString &user);

// False when no secret service answers (or it refused to keep the password).
bool StoreCalendarPassword(const QString &url, const QString &user, const QString &password);
