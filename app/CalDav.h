#pragma once
// Publishing a crew's shifts to a CalDAV calendar collection (RFC 4791) and keeping it in step.
//
// Each shift (and, when asked, each event and period) is one resource "<UID>.ics". A publish
// lists the collection (REPORT calendar-query, Depth 1, getetag and calendar-data), decides with
// PlanPublish what to write and remove, writes with PUT (If-None-Match: * for a new resource,
// If-Match: <etag> for a change) and only then removes with DELETE (If-Match), so no shift is
// gone from the server before its replacements are there. A run cut short is completed by the
// next one. Unchanged resources are recognised by their X-TURNOLUX-HASH and not sent again.
//
// HTTP through Qt Network: HTTPS with the system's certificates (a certificate error fails the
// request), Basic authentication sent with every request, redirects that do not lower the
// host followed (the password is never sent to another host), a timeout per request. The password goes into the Authorization header only;
// messages name the URL without any user information.

#include "Errors.h"
#include "PublishPlan.h"

#include <QByteArray>
#include <QDate>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class TMdlData;
struct IcsRequest;
struct SettingsData;
struct ShiftPattern;

struct CalDavAccount
{
    QUrl Collection;    // the calendar collection; a missing final "/" is added
    QString User;       // "" = no authentication
    QString Password;
    int TimeoutMs = 30000;  // per request, while nothing arrives
    int DeadlineMs = 120000; // per request, from sending it to the end of its answer
    // A calendar that does not exist is made (MKCALENDAR) with this display name; "" = never.
    QString CreateAs;
    // Hex SHA-256 of the one server certificate trusted beyond the system's (a self-signed one
    // the user has seen); "" = the system's alone. Another certificate is refused as before.
    QByteArray TrustedCertificate;
};

// The collection does not exist ("There is no calendar at <URL>."): the caller may offer to make it.
class CalDavMissing : public TlError
{
public:
    using TlError::TlError;
};

// The server's certificate is not trusted by the system; Fingerprint is its hex SHA-256, for the
// user to compare and trust.
class CalDavUntrusted : public TlError
{
public:
    CalDavUntrusted(QString message, QByteArray fingerprint) : TlError(std::move(message)), Fingerprint(std::move(fingerprint)) {}
    QByteArray Fingerprint;
};

// A fingerprint as the user gives it (hex, with or without colons, any case) in the form stored
// and compared: 64 lower-case hex digits; "" for anything else.
QByteArray NormalizedFingerprint(const QString &text);

class RegStore;

// The certificate the user trusts for the server of `collection` (its scheme, host and port), kept
// in the settings key that `key` has open as "PublishCertificate" = "<origin> <hex SHA-256>"; ""
// when none is kept for that server or the key cannot be read.
QByteArray TrustedCertificateFor(const RegStore &key, const QUrl &collection);
void TrustCertificateFor(RegStore &key, const QUrl &collection, const QByteArray &fingerprint);

// True when a password sent to this address would travel unencrypted: plain http to a host other
// than this machine.
bool PasswordInClear(const QUrl &url);

// What the window or the command line learns while a publish runs. Both may be empty.
struct PublishProgress
{
    std::function<void(int done, int total)> Step; // after each write or removal
    std::function<bool()> Cancelled;               // polled while a request runs
};

struct PublishCounts
{
    int Added = 0;
    int Changed = 0;
    int Removed = 0;
    int Unchanged = 0;
    QList<QDate> PutBack; // days of shifts changed in another program and written back, in order
    QList<QDate> Blocked; // days not written: another program's resource has the shift's name
};

// One request and its answer; Status 0 when no HTTP answer came.
struct DavReply
{
    int Status = 0;
    QByteArray Body;
    QByteArray Etag;
};

// The most a server's answer may hold. A listing of a year's shifts with its events is well under
// a tenth of it; more is refused (it would only be held in memory).
inline constexpr qint64 MaxAnswerBytes = 10 * 1024 * 1024;

// The whole publish's deadline for this many writes and removals: a minute for checking and
// listing, and five seconds a request.
inline qint64 PublishDeadlineMs(int requests)
{
    return 60000 + 5000 * qint64(requests);
}

class CalDavClient
{
public:
    explicit CalDavClient(CalDavAccount account);
    ~CalDavClient();
    CalDavClient(const CalDavClient &) = delete;
    CalDavClient &operator=(const CalDavClient &) = delete;

    void SetProgress(PublishProgress progress) { m_progress = std::move(progress); }

    // The collection's URL as messages show it: without user name or password.
    QString ShownUrl() const;

    // Throws TlError naming the URL when the collection cannot be reached, refuses the login,
    // or is not a calendar. Returns the collection's display name ("" when it has none) and
    // whether the server says this user may write to it (true when it does not say).
    struct Check
    {
        QString DisplayName;
        bool Writable = true;
    };
    // A missing calendar throws CalDavMissing, or is made first when the account says CreateAs;
    // an untrusted certificate throws CalDavUntrusted.
    Check CheckCollection();

    // Every request from now on ends at the latest then (Send cuts its own deadline to it).
    void SetPublishDeadline(QDeadlineTimer deadline) { m_publishDeadline = deadline; }
    void SetCreateAs(const QString &displayName) { m_account.CreateAs = displayName; }
    void SetTrustedCertificate(const QByteArray &fingerprint) { m_account.TrustedCertificate = fingerprint; }

    // Every resource of the collection with its UID and content hash, where readable.
    QList<ServerResource> List();

    // False when the server answers 412: the resource at that name is not the one the listing
    // showed (or is there although none was), so the write was not made.
    bool Put(const PublishPut &put);
    // The resource's content and ETag; Status 404 when it is gone.
    DavReply Get(const QString &href);
    // The href a new resource of this UID gets.
    QString NewHref(const QString &uid) const;
    void Delete(const PublishDelete &removal);

private:
    DavReply Send(const QByteArray &verb, const QUrl &url, const QByteArray &body,
                  const QList<std::pair<QByteArray, QByteArray>> &headers);
    [[noreturn]] void Fail(const DavReply &reply, const QString &what) const;
    void MakeCalendar();

    CalDavAccount m_account;
    PublishProgress m_progress;
    QDeadlineTimer m_publishDeadline{QDeadlineTimer::Forever};
    QNetworkAccessManager *m_network;
};

// The whole publish: checks the collection, lists it, writes, then removes. Throws TlError
// (naming the URL, never the password) on the first failure; what was done until then stays.
PublishCounts PublishCrew(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern,
                          const IcsRequest &request, CalDavClient &client, const PublishProgress &progress = {});

// "Crew 2 published to <URL>: 184 added, 0 changed, 0 removed, 0 left alone.", and on a line of
// its own the days written back, when there are any ("2 shifts changed in another app were put
// back: 2027-01-05, 2027-01-06.").
QString PublishSummary(int crew, const QString &shownUrl, const PublishCounts &counts);

// The sentence naming the days written back: `one` or `many` with %1 the count and %2 the days,
// each written by `dayText`, joined by ", ".
QString PutBackSentence(const QList<QDate> &days, const QString &many, const QString &one,
                        const std::function<QString(const QDate &)> &dayText);
