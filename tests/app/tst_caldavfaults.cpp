// Servers that misbehave, each a small HTTP server of this test on 127.0.0.1: one that drips its
// answer a byte at a time, one whose answer has no end, and one that answers a write with 412
// although the write went through (as when a dropped connection makes Qt send a PUT again). The
// publish ends with a message naming the server, or goes on, but never waits for ever or holds
// an answer of any size.
#include "TestMain.h"
#include "CalDav.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// Its own namespace: the folder's test files are compiled together.
namespace tst_caldavfaults {

using namespace Qt::Literals::StringLiterals;

namespace {

struct HttpRequest
{
    QByteArray Verb;
    QByteArray Path;
    QHash<QByteArray, QByteArray> Headers; // names in lower case
    QByteArray Body;
};

// A server of requests and answers on 127.0.0.1, run by the test's own event loop (the client's
// requests wait in a loop of their own, which serves this server too). `answer` writes the whole
// answer to the socket, or starts writing it.
class FakeServer : public QObject
{
public:
    using Answer = std::function<void(const HttpRequest &, QTcpSocket &)>;

    explicit FakeServer(Answer answer) : m_answer(std::move(answer))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(*socket); });
            }
        });
    }

    QString Url(const QString &path = u"/alice/shifts/"_s) const
    {
        return u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path);
    }

    QList<HttpRequest> Requests;

private:
    void Read(QTcpSocket &socket)
    {
        QByteArray &buffer = m_buffers[&socket];
        buffer += socket.readAll();
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            HttpRequest request;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            const QList<QByteArray> first = lines.first().trimmed().split(' ');
            request.Verb = first.value(0);
            request.Path = first.value(1);
            for (const QByteArray &line : lines.mid(1)) {
                const qsizetype colon = line.indexOf(':');
                if (colon > 0)
                    request.Headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            }
            const qsizetype length = request.Headers.value("content-length", "0").toLongLong();
            if (buffer.size() < end + 4 + length)
                return;
            request.Body = buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + length);
            Requests.append(request);
            m_answer(request, socket);
        }
    }

    QTcpServer m_server;
    Answer m_answer;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

void Write(QTcpSocket &socket, int status, const QByteArray &body, const QByteArray &headers = {})
{
    socket.write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size())
                 + "\r\n" + headers + "\r\n" + body);
}

// The answer to PROPFIND on the collection: a calendar this user may write to.
const QByteArray CalendarProps = R"(<?xml version="1.0"?>
<D:multistatus xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav"><D:response><D:href>/alice/shifts/</D:href>
<D:propstat><D:prop><D:resourcetype><D:collection/><C:calendar/></D:resourcetype><D:displayname>Shifts</D:displayname>
</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>)";

const QByteArray EmptyListing = R"(<?xml version="1.0"?><D:multistatus xmlns:D="DAV:"></D:multistatus>)";

CalDavAccount Account(const QString &url, int deadlineMs)
{
    CalDavAccount account;
    account.Collection = QUrl(url);
    account.DeadlineMs = deadlineMs;
    return account;
}

} // namespace

class TestCalDavFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A server that sends a byte every 200 ms is never silent for the inactivity timeout; the
    // request's own deadline ends it with a message naming the server.
    void drippingServerMeetsTheDeadline()
    {
        QTimer drip;
        QTcpSocket *dripping = nullptr;
        FakeServer server([&](const HttpRequest &, QTcpSocket &socket) {
            socket.write("HTTP/1.1 207 Multi-Status\r\nContent-Length: 100000\r\n\r\n<");
            dripping = &socket;
            drip.start(200);
        });
        connect(&drip, &QTimer::timeout, this, [&] {
            if (dripping)
                dripping->write(" ");
        });
        CalDavClient client(Account(server.Url(), 1500));
        QElapsedTimer clock;
        clock.start();
        try {
            client.CheckCollection();
            QFAIL("the check ended without an error");
        } catch (const TlError &error) {
            QCOMPARE(error.message(), u"The calendar server at %1 did not complete its answer in time; publish again to complete the publish."_s
                                          .arg(server.Url()));
        }
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    }

    // An answer larger than a calendar of shifts can hold is refused as it arrives, whether it
    // says its length or not.
    void oversizedAnswerIsRefused_data()
    {
        QTest::addColumn<bool>("saysLength");
        QTest::newRow("with Content-Length") << true;
        QTest::newRow("chunked, without end") << false;
    }

    void oversizedAnswerIsRefused()
    {
        QFETCH(bool, saysLength);
        QTimer pour;
        QTcpSocket *target = nullptr;
        FakeServer server([&](const HttpRequest &, QTcpSocket &socket) {
            socket.write(saysLength ? "HTTP/1.1 207 Multi-Status\r\nContent-Length: 400000000\r\n\r\n"
                                    : "HTTP/1.1 207 Multi-Status\r\nTransfer-Encoding: chunked\r\n\r\n");
            target = &socket;
            pour.start(0);
        });
        const QByteArray block(1024 * 1024, 'x');
        connect(&pour, &QTimer::timeout, this, [&] {
            if (target && target->bytesToWrite() < 2 * block.size())
                target->write(saysLength ? block : QByteArray::number(block.size(), 16) + "\r\n" + block + "\r\n");
        });
        CalDavClient client(Account(server.Url(), 60000));
        try {
            client.CheckCollection();
            QFAIL("the check ended without an error");
        } catch (const TlError &error) {
            QCOMPARE(error.message(), u"The calendar server at %1 sent an answer larger than 10 MB, more than a calendar of shifts can hold."_s
                                          .arg(server.Url()));
        }
        pour.stop();
    }

    // Every write is answered 412 although it went through, as a PUT that Qt sent again after a
    // dropped connection is: the client reads the resource, finds its own shift as wanted, and
    // the publish ends with every shift written and nothing named.
    void writeRepeatedAfterADroppedConnection()
    {
        QHash<QByteArray, QByteArray> stored;
        FakeServer server([&](const HttpRequest &request, QTcpSocket &socket) {
            if (request.Verb == "PROPFIND")
                Write(socket, 207, CalendarProps);
            else if (request.Verb == "REPORT")
                Write(socket, 207, EmptyListing);
            else if (request.Verb == "PUT") {
                const bool first = !stored.contains(request.Path);
                stored.insert(request.Path, request.Body);
                Write(socket, first ? 412 : 204, {}, "ETag: \"2\"\r\n");
            } else if (request.Verb == "GET")
                Write(socket, stored.contains(request.Path) ? 200 : 404, stored.value(request.Path), "ETag: \"1\"\r\n");
            else
                Write(socket, 405, {});
        });
        QTemporaryDir folder;
        QProcess process;
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        variables.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        process.setProcessEnvironment(variables);
        process.start(QCoreApplication::applicationDirPath() + u"/turnolux"_s,
                      {u"--data-dir"_s, folder.filePath(u"data"_s), u"--settings"_s, folder.filePath(u"s.reg"_s), u"--publish"_s, server.Url(),
                       u"--crew"_s, u"1"_s, u"--from"_s, u"2027-03-01"_s, u"--to"_s, u"2027-03-14"_s});
        QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 60000);
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(process.exitCode() == 0, qPrintable(QString::fromUtf8(process.readAllStandardError())));
        QVERIFY(stored.size() > 5);
        QCOMPARE(output.trimmed(), u"Crew 1 published to %1: %2 added, 0 changed, 0 removed, 0 left alone."_s
                                       .arg(server.Url())
                                       .arg(stored.size()));
        int gets = 0;
        for (const HttpRequest &request : std::as_const(server.Requests))
            gets += int(request.Verb == "GET");
        QCOMPARE(gets, int(stored.size()));
    }
};

TURNOLUX_TEST_GUILESS_MAIN(TestCalDavFaults)
} // namespace tst_caldavfaults
#include "tst_caldavfaults.moc"
