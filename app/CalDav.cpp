/*
 * Carries a publish from the check of the collection to the summary text. PublishCrew drives one
 * CalDavClient: it checks the collection, compares the wanted resources with the listing, writes,
 * and removes last. Every request goes through Send, which waits for the answer and throws when
 * none came; the calling method then judges the HTTP status, and Fail turns an unwelcome one into
 * a message. A 412 on a write comes back from Put as false and is settled by WriteAfterConflict.
 * Other functions deal with the certificate the user trusts and with unencrypted passwords.
 */
#include "CalDav.h"

#include "DavXml.h"
#include "Errors.h"
#include "IcsExport.h"
#include "RegStore.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QRegularExpression>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

#include <libical/ical.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray PropfindBody = R"(<?xml version="1.0" encoding="utf-8"?>
<D:propfind xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav">
 <D:prop><D:resourcetype/><D:displayname/><D:current-user-privilege-set/></D:prop>
</D:propfind>
)";

// No time range is given, so the query covers the whole collection with its contents, and
// PlanPublish is handed entries outside the published days too.
const QByteArray ListBody = R"(<?xml version="1.0" encoding="utf-8"?>
<C:calendar-query xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav">
 <D:prop><D:getetag/><C:calendar-data/></D:prop>
 <C:filter><C:comp-filter name="VCALENDAR"/></C:filter>
</C:calendar-query>
)";

// The final slash decides how resource names resolve: against /cal the name a.ics becomes /a.ics,
// against /cal/ it becomes /cal/a.ics. The login is taken out of the URL because Send passes it in
// a header.
QUrl CollectionUrl(QUrl url)
{
    url.setUserInfo(QString());
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path() + u'/');
    return url;
}

} // namespace

QByteArray NormalizedFingerprint(const QString &text)
{
    // Thirty-two pairs joined by colons, 95 characters, shrink to 64 digits and pass. Whatever
    // else is left, such as a digit too few, fails the match and gives an empty result, which
    // callers take as no fingerprint.
    QByteArray hex = text.trimmed().toLower().toLatin1();
    hex.replace(':', QByteArray());
    static const QRegularExpression form(u"^[0-9a-f]{64}$"_s);
    return form.match(QString::fromLatin1(hex)).hasMatch() ? hex : QByteArray();
}

namespace {

constexpr auto TrustValue = u"PublishCertificate";

// The path, query and login are dropped, so trust covers the whole server and not one calendar. An
// address without a port gets 443 for https and 80 otherwise.
QString Origin(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString()
           + u':' + QString::number(url.port(url.scheme() == u"https"_s ? 443 : 80));
}

} // namespace

QByteArray TrustedCertificateFor(const RegStore &key, const QUrl &collection)
{
    try {
        if (!key.ValueExists(QString::fromUtf16(TrustValue)))
            return {};
        const QStringList kept = key.ReadString(QString::fromUtf16(TrustValue)).split(u' ');
        if (kept.size() != 2 || kept.first() != Origin(collection))
            return {};
        return NormalizedFingerprint(kept.last());
    } catch (const TlError &) {
        return {}; // a damaged value trusts nothing
    }
}

void TrustCertificateFor(RegStore &key, const QUrl &collection, const QByteArray &fingerprint)
{
    // One value holds this, so trusting a certificate for another server replaces the one kept
    // before. The single space is what TrustedCertificateFor splits at.
    key.WriteString(QString::fromUtf16(TrustValue), Origin(collection) + u' ' + QString::fromLatin1(fingerprint));
}

bool PasswordInClear(const QUrl &url)
{
    if (url.scheme() != u"http"_s)
        return false;
    const QString host = url.host().toLower();
    // A host name that is not an IP address gives a null QHostAddress, which is not loopback;
    // apart from localhost, names therefore count as other machines.
    return host != u"localhost"_s && !QHostAddress(host).isLoopback();
}

CalDavClient::CalDavClient(CalDavAccount account)
    : m_account(std::move(account)), m_network(new QNetworkAccessManager)
{
    if (!m_account.Collection.isValid() || (m_account.Collection.scheme() != u"https"_s && m_account.Collection.scheme() != u"http"_s))
        throw TlError(u"'%1' is not a calendar's address: write it as https://server/path/to/calendar/."_s
                          .arg(m_account.Collection.toDisplayString(QUrl::RemoveUserInfo)));
    m_account.Collection = CollectionUrl(m_account.Collection);
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

CalDavClient::~CalDavClient()
{
    delete m_network;
}

QString CalDavClient::ShownUrl() const
{
    return m_account.Collection.toDisplayString(QUrl::RemoveUserInfo);
}

// Makes one request behave like a plain call: a local event loop runs until the reply has finished
// or one of the limits has aborted it. Other events are handled in the meantime, so other code of
// the program can run before this returns. An HTTP error status is returned to the caller; a
// request without any status, or one stopped here, throws.
DavReply CalDavClient::Send(const QByteArray &verb, const QUrl &url, const QByteArray &body,
                            const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_account.TimeoutMs);
    request.setMaximumRedirectsAllowed(5);
    if (!m_account.User.isEmpty())
        request.setRawHeader("Authorization",
                             "Basic " + (m_account.User + u':' + m_account.Password).toUtf8().toBase64());
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = m_network->sendCustomRequest(request, verb, body);
    // A certificate the system does not trust passes only when it is the one the user trusts.
    QByteArray presented;
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&](const QList<QSslError> &errors) {
        // Both sides are lower-case hex, so they compare byte for byte. The digest is kept even
        // when it does not match, because the error below reports it to the user.
        presented = reply->sslConfiguration().peerCertificate().digest(QCryptographicHash::Sha256).toHex();
        if (!m_account.TrustedCertificate.isEmpty() && presented == m_account.TrustedCertificate)
            reply->ignoreSslErrors(errors);
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Why a request was stopped before its answer was complete.
    enum class Stopped { No, Cancelled, Deadline, TooLarge } stopped = Stopped::No;
    const auto stop = [&](Stopped why) {
        // abort() makes the reply finish, which ends the loop. Only the first reason is kept, so a
        // later timer cannot change which message is shown.
        if (stopped == Stopped::No) {
            stopped = why;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        // total is -1 while the length is unknown: a declared length is refused at once, an
        // undeclared one as soon as too much has arrived.
        if (received > MaxAnswerBytes || total > MaxAnswerBytes)
            stop(Stopped::TooLarge);
    });
    // The request's own deadline, cut to what is left of the whole publish's.
    const QDeadlineTimer deadline = std::min(QDeadlineTimer(m_account.DeadlineMs), m_publishDeadline);
    QTimer expiry;
    expiry.setSingleShot(true);
    QObject::connect(&expiry, &QTimer::timeout, &loop, [&] { stop(Stopped::Deadline); });
    // remainingTime() is -1 for a deadline that never expires, which is no interval for a timer.
    // Otherwise the smaller limit counts: with 120000 ms for the request and 30 seconds left for
    // the publish, the timer runs 30 seconds.
    if (!deadline.isForever())
        expiry.start(std::chrono::milliseconds(deadline.remainingTime()));
    QTimer poll;
    if (m_progress.Cancelled) {
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (m_progress.Cancelled())
                stop(Stopped::Cancelled);
        });
        poll.start(100);
    }
    // A reply that has already finished will not signal again, and the loop would wait for it in
    // vain.
    if (!reply->isFinished())
        loop.exec(); // the window keeps drawing; a progress window's Cancel is clicked here
    poll.stop();
    expiry.stop();
    DavReply answer;
    answer.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.Body = reply->readAll();
    answer.Etag = reply->rawHeader("ETag");
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    // Everything needed has been copied out above. The release stands before the throws so that it
    // happens on each way out.
    reply->deleteLater();
    // The stops are tested before the status: an aborted reply can already carry a status such as
    // 207 with only part of its body.
    if (stopped == Stopped::Cancelled)
        throw TlError(u"Publishing to %1 was cancelled; publish again to complete it."_s.arg(ShownUrl()));
    if (stopped == Stopped::Deadline)
        throw TlError(u"The calendar server at %1 did not complete its answer in time; publish again to complete the publish."_s
                          .arg(ShownUrl()));
    if (stopped == Stopped::TooLarge)
        throw TlError(u"The calendar server at %1 sent an answer larger than %2 MB, more than a calendar of shifts can hold."_s
                          .arg(ShownUrl())
                          .arg(MaxAnswerBytes / (1024 * 1024)));
    if (answer.Status == 0) {
        if (error == QNetworkReply::SslHandshakeFailedError && !presented.isEmpty())
            throw CalDavUntrusted(u"The calendar server at %1 shows a certificate this system does not trust (SHA-256 %2). "
                                  "If it is your server's certificate, trust it with --trust-certificate %2."_s
                                      .arg(ShownUrl(), QString::fromLatin1(presented)),
                                  presented);
        // Stops made here have been reported already, so a cancelled operation at this point is
        // the transfer timeout.
        if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
            throw TlError(u"The calendar server at %1 did not answer in %2 seconds."_s.arg(ShownUrl()).arg(m_account.TimeoutMs / 1000));
        throw TlError(u"The calendar server at %1 cannot be reached: %2"_s.arg(ShownUrl(), errorText));
    }
    return answer;
}

// The text in what completes the sentences that use it, so it has to be a verb phrase such as
// "read the calendar".
void CalDavClient::Fail(const DavReply &reply, const QString &what) const
{
    if (reply.Status == 401)
        throw TlError(u"The calendar server at %1 refused the user name or password."_s.arg(ShownUrl()));
    if (reply.Status == 403)
        throw TlError(u"The calendar server at %1 does not let this user %2."_s.arg(ShownUrl(), what));
    if (reply.Status == 404)
        throw CalDavMissing(u"There is no calendar at %1."_s.arg(ShownUrl()));
    if (reply.Status == 412)
        throw TlError(u"A shift in the calendar at %1 was changed by someone else meanwhile; publish again to bring it up to date."_s.arg(ShownUrl()));
    throw TlError(u"The calendar server at %1 could not %2 (HTTP status %3)."_s.arg(ShownUrl(), what).arg(reply.Status));
}

void CalDavClient::MakeCalendar()
{
    // The display name is escaped because it stands inside XML, where an ampersand or angle
    // bracket in it would break the request.
    const QByteArray body = R"(<?xml version="1.0" encoding="utf-8"?>
<C:mkcalendar xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav">
 <D:set><D:prop><D:displayname>)" + m_account.CreateAs.toHtmlEscaped().toUtf8() + R"(</D:displayname>
  <C:supported-calendar-component-set><C:comp name="VEVENT"/></C:supported-calendar-component-set></D:prop></D:set>
</C:mkcalendar>
)";
    const DavReply reply = Send("MKCALENDAR", m_account.Collection, body, {{"Content-Type", "application/xml; charset=utf-8"}});
    if (reply.Status != 201)
        Fail(reply, u"make the calendar"_s);
}

CalDavClient::Check CalDavClient::CheckCollection()
{
    const auto propfind = [this] {
        return Send("PROPFIND", m_account.Collection, PropfindBody,
                    {{"Depth", "0"}, {"Content-Type", "application/xml; charset=utf-8"}});
    };
    DavReply reply = propfind();
    // Made and asked again at most once: a second 404 goes to Fail and is thrown as CalDavMissing.
    if (reply.Status == 404 && !m_account.CreateAs.isEmpty()) {
        MakeCalendar();
        reply = propfind();
    }
    if (reply.Status != 207)
        Fail(reply, u"read the calendar"_s);
    const QList<DavResponse> responses = ParseMultistatus(reply.Body);
    if (responses.isEmpty() || !responses.first().Calendar)
        throw TlError(u"%1 is not a calendar: give the address of a calendar collection."_s.arg(ShownUrl()));
    const DavResponse &collection = responses.first();
    return {collection.DisplayName, !collection.HasPrivileges || collection.Writable};
}

QList<ServerResource> CalDavClient::List()
{
    const DavReply reply = Send("REPORT", m_account.Collection, ListBody,
                                {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}});
    if (reply.Status != 207)
        Fail(reply, u"list the calendar"_s);
    return ListedResources(reply.Body, m_account.Collection);
}

QString CalDavClient::NewHref(const QString &uid) const
{
    return m_account.Collection.resolved(QUrl(ResourceName(uid))).path(QUrl::FullyEncoded);
}

bool CalDavClient::Put(const PublishPut &put)
{
    // An empty Href marks a new resource, whose name is made from the UID. It also picks the
    // condition sent along, so Href and Etag have to be filled or cleared together.
    const bool added = put.Href.isEmpty();
    const QUrl url = m_account.Collection.resolved(QUrl(added ? ResourceName(put.Uid) : put.Href));
    const DavReply reply = Send("PUT", url, put.Ics,
                                {{"Content-Type", "text/calendar; charset=utf-8"},
                                 added ? std::pair<QByteArray, QByteArray>{"If-None-Match", "*"}
                                       : std::pair<QByteArray, QByteArray>{"If-Match", put.Etag}});
    if (reply.Status == 412)
        return false;
    if (reply.Status != 201 && reply.Status != 204 && reply.Status != 200)
        Fail(reply, u"write the shift %1"_s.arg(put.Uid));
    return true;
}

DavReply CalDavClient::Get(const QString &href)
{
    const DavReply reply = Send("GET", m_account.Collection.resolved(QUrl(href)), {}, {});
    if (reply.Status != 200 && reply.Status != 404)
        Fail(reply, u"read %1"_s.arg(href));
    return reply;
}

namespace {

QDate DayOfUid(const QString &uid)
{
    // A UID beginning with 20270105 gives 5 January 2027; one that does not begin with such a date
    // gives an invalid QDate.
    return QDate::fromString(uid.left(8), u"yyyyMMdd"_s);
}

// A write the server refused with 412 is decided on what the resource holds now: gone, it is
// written anew; our shift as wanted (a write of ours that a dropped connection made Qt send
// twice), nothing is left to do; our shift changed elsewhere meanwhile, it is put back and named;
// another program's resource under the shift's name is left alone and named.
// Returns false when the shift was left unwritten.
bool WriteAfterConflict(CalDavClient &client, const PublishPut &put, PublishCounts &counts)
{
    const QString href = put.Href.isEmpty() ? client.NewHref(put.Uid) : put.Href;
    const DavReply now = client.Get(href);
    PublishPut again = put;
    if (now.Status == 404) {
        // Cleared, both make Put treat the shift as new, so it is written only if the name is
        // still free.
        again.Href.clear();
        again.Etag.clear();
    } else {
        const ResourceEvent event = ReadResourceEvent(now.Body);
        if (event.Uid != put.Uid) {
            counts.Blocked.append(DayOfUid(put.Uid));
            return false;
        }
        if (event.ContentHash == put.Hash)
            return true;
        again.Href = href;
        // This is the ETag of the answer just read: the write succeeds only over the content
        // judged above.
        again.Etag = now.Etag;
        if (!counts.PutBack.contains(DayOfUid(put.Uid)))
            counts.PutBack.append(DayOfUid(put.Uid));
    }
    // There is one retry only. A second 412 means the resource changed again since it was read,
    // and the publish ends instead of going round in circles.
    if (!client.Put(again))
        throw TlError(u"A shift in the calendar at %1 is being changed by someone else right now; publish again to bring it up to date."_s
                          .arg(client.ShownUrl()));
    return true;
}

} // namespace

void CalDavClient::Delete(const PublishDelete &removal)
{
    QList<std::pair<QByteArray, QByteArray>> headers;
    if (!removal.Etag.isEmpty())
        headers.append({"If-Match", removal.Etag});
    const DavReply reply = Send("DELETE", m_account.Collection.resolved(QUrl(removal.Href)), {}, headers);
    // Already gone is as good as removed.
    if (reply.Status != 200 && reply.Status != 204 && reply.Status != 404)
        Fail(reply, u"remove %1"_s.arg(removal.Href));
}

PublishCounts PublishCrew(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern,
                          const IcsRequest &request, CalDavClient &client, const PublishProgress &progress)
{
    // The server is asked first: a wrong address or password is reported at once, not after the
    // year's resources have been made.
    client.SetProgress(progress);
    const CalDavClient::Check check = client.CheckCollection();
    if (!check.Writable)
        throw TlError(u"The calendar at %1 cannot be written by this user."_s.arg(client.ShownUrl()));
    const QList<WantedResource> wanted = CrewIcsResources(data, settings, pattern, request);
    const PublishPlan plan = PlanPublish({request.Crew, request.From, request.To, request.WithEvents}, wanted, client.List());
    const int total = int(plan.Added.size() + plan.Changed.size() + plan.Removed.size());
    // The limit depends on the plan, so it starts only here: 184 writes and removals give 60000 +
    // 5000 * 184 = 980000 ms, a little over 16 minutes.
    client.SetPublishDeadline(QDeadlineTimer(PublishDeadlineMs(total)));
    int done = 0;
    const auto step = [&] {
        ++done;
        if (progress.Step)
            progress.Step(done, total);
    };
    // Starts from the planned numbers. A shift left unwritten is taken off again below: 184
    // planned with one blocked reports 183 added.
    PublishCounts counts{int(plan.Added.size()), int(plan.Changed.size()), int(plan.Removed.size()), plan.Unchanged, {}, {}};
    for (const QString &uid : plan.PutBack)
        counts.PutBack.append(DayOfUid(uid));
    for (const PublishPut &put : plan.Added) {
        // WriteAfterConflict runs only when Put returned false. The step counts blocked shifts as
        // well, so that done reaches total.
        if (!client.Put(put) && !WriteAfterConflict(client, put, counts))
            --counts.Added;
        step();
    }
    for (const PublishPut &put : plan.Changed) {
        if (!client.Put(put) && !WriteAfterConflict(client, put, counts))
            --counts.Changed;
        step();
    }
    for (const PublishDelete &removal : plan.Removed) {
        client.Delete(removal);
        step();
    }
    // Days from the plan come first and days found during the writes after them, so the list is
    // put in order for the message.
    std::sort(counts.PutBack.begin(), counts.PutBack.end());
    return counts;
}

QString PublishSummary(int crew, const QString &shownUrl, const PublishCounts &counts)
{
    QString summary = u"Crew %1 published to %2: %3 added, %4 changed, %5 removed, %6 left alone."_s.arg(crew)
                          .arg(shownUrl)
                          .arg(counts.Added)
                          .arg(counts.Changed)
                          .arg(counts.Removed)
                          .arg(counts.Unchanged);
    if (!counts.PutBack.isEmpty())
        summary += u'\n' + PutBackSentence(counts.PutBack, u"%1 shifts changed in another app were put back: %2."_s,
                                             u"1 shift changed in another app was put back: %2."_s,
                                             [](const QDate &day) { return day.toString(Qt::ISODate); });
    if (!counts.Blocked.isEmpty())
        summary += u'\n' + PutBackSentence(counts.Blocked,
                                             u"%1 shifts were not written: entries of another program hold their names in the calendar: %2."_s,
                                             u"1 shift was not written: an entry of another program holds its name in the calendar: %2."_s,
                                             [](const QDate &day) { return day.toString(Qt::ISODate); });
    return summary;
}

// An empty list would choose `many` with a count of 0; PublishSummary therefore asks for the
// sentence only when there are days.
QString PutBackSentence(const QList<QDate> &days, const QString &many, const QString &one,
                        const std::function<QString(const QDate &)> &dayText)
{
    QStringList shown;
    for (const QDate &day : days)
        shown.append(dayText(day));
    // `one` holds no %1: an arg() for the count would fill its %2.
    return days.size() == 1 ? one.arg(shown.join(u", "_s)) : many.arg(days.size()).arg(shown.join(u", "_s));
}
