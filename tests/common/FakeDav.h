#pragma once
// A small HTTP server of a test on 127.0.0.1, run by the test's own event loop (the client's
// requests wait in a loop of their own, which serves this server too), and the answers of a
// calendar server that the tests need.

#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace FakeDav {

using namespace Qt::Literals::StringLiterals;

struct HttpRequest
{
    QByteArray Verb;
    QByteArray Path;
    QHash<QByteArray, QByteArray> Headers; // names in lower case
    QByteArray Body;
};

// `answer` writes the whole answer to the socket, or starts writing it.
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

inline void Write(QTcpSocket &socket, int status, const QByteArray &body, const QByteArray &headers = {})
{
    socket.write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size())
                 + "\r\n" + headers + "\r\n" + body);
}

// The answer to PROPFIND on the collection: a calendar this user may write to.
inline const QByteArray CalendarProps = R"(<?xml version="1.0"?>
<D:multistatus xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav"><D:response><D:href>/alice/shifts/</D:href>
<D:propstat><D:prop><D:resourcetype><D:collection/><C:calendar/></D:resourcetype><D:displayname>Shifts</D:displayname>
</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>)";

inline const QByteArray EmptyListing = R"(<?xml version="1.0"?><D:multistatus xmlns:D="DAV:"></D:multistatus>)";

} // namespace FakeDav
