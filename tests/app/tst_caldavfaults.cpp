// Servers that misbehave, each a small HTTP server of this test on 127.0.0.1: one that drips its
// answer a byte at a time, one whose answer has no end, and one that answers a write with 412
// although the write went through (as when a dropped connection makes Qt send a PUT again). The
// publish ends with a message naming the server, or goes on, but never waits for ever or holds
// an answer of any size.
#include "TestMain.h"
#include "CalDav.h"
#include "FakeDav.h"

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

using namespace FakeDav;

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
