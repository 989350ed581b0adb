// libsecret's GLib headers use "signals" as a name, which Qt defines as a keyword: they come first.
#include <libsecret/secret.h>

#include "SecretStore.h"

namespace {

// Items are found again by the schema name and these two attributes, so renaming any of them would
// leave passwords already kept out of reach. The schema is static because callers receive its
// address.
const SecretSchema *CalendarSchema()
{
    static const SecretSchema schema = {
        "org.quenvik.Turnolux.CalDav",
        SECRET_SCHEMA_NONE,
        {{"url", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"user", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

} // namespace

SecretLookup LookUpCalendarPassword(const QString &url, const QString &user)
{
    GError *error = nullptr;
    // The call blocks until the store answers. The final nullptr ends the list of attribute pairs.
    gchar *password = secret_password_lookup_sync(CalendarSchema(), nullptr, &error, "url", url.toUtf8().constData(),
                                                  "user", user.toUtf8().constData(), nullptr);
    // An error means no usable store; a null password without an error means that nothing is kept
    // for this address and user.
    if (error) {
        g_error_free(error);
        return {};
    }
    SecretLookup found{true, password ? QString::fromUtf8(password) : QString()};
    if (password)
        secret_password_free(password);
    return found;
}

bool StoreCalendarPassword(const QString &url, const QString &user, const QString &password)
{
    GError *error = nullptr;
    const QByteArray label = QStringLiteral("Turnolux calendar %1").arg(url).toUtf8();
    // An item with the same address and user is updated, not added a second time.
    const gboolean stored = secret_password_store_sync(CalendarSchema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                                       password.toUtf8().constData(), nullptr, &error, "url",
                                                       url.toUtf8().constData(), "user", user.toUtf8().constData(), nullptr);
    if (error)
        g_error_free(error);
    return stored;
}
