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

#include "PublishPlan.h"

#include <QByteArray>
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
    int TimeoutMs = 30000; // per request, while nothing arrives
};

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
};

// One request and its answer; Status 0 when no HTTP answer came.
struct DavReply
{
    int Status = 0;
    QByteArray Body;
    QByteArray Etag;
};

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
    Check CheckCollection();

    // Every resource of the collection with its UID and content hash, where readable.
    QList<ServerResource> List();

    void Put(const PublishPut &put);
    void Delete(const PublishDelete &removal);

private:
    DavReply Send(const QByteArray &verb, const QUrl &url, const QByteArray &body,
                  const QList<std::pair<QByteArray, QByteArray>> &headers);
    [[noreturn]] void Fail(const DavReply &reply, const QString &what) const;

    CalDavAccount m_account;
    PublishProgress m_progress;
    QNetworkAccessManager *m_network;
};

// The whole publish: checks the collection, lists it, writes, then removes. Throws TlError
// (naming the URL, never the password) on the first failure; what was done until then stays.
PublishCounts PublishCrew(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern,
                          const IcsRequest &request, CalDavClient &client, const PublishProgress &progress = {});

// "Crew 2 published to <URL>: 184 added, 0 changed, 0 removed, 0 left alone."
QString PublishSummary(int crew, const QString &shownUrl, const PublishCounts &counts);
