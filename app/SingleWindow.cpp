#include "SingleWindow.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char RaiseRequest[] = "raise\n";

// Asks the window listening on name to come to the front; false when none answers.
bool AskToRaise(const QString &name, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(RaiseRequest);
    return socket.waitForBytesWritten(timeoutMs);
}

// A lock left by a window that has ended, which QLockFile could not clear: on a full disk it
// cannot make the helper file it removes a stale lock under, and reports the lock as held.
bool HeldByEndedProcess(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host, application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false; // another machine's process cannot be asked about
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

TSingleWindow::TSingleWindow(const QString &lockFile) : m_lock(lockFile)
{
    m_lock.setStaleLockTime(0); // held as long as its window runs, however long that is
}

QString TSingleWindow::ServerName(const QString &dataDir)
{
    const QFileInfo folder(dataDir);
    const QString path = folder.exists() ? folder.canonicalFilePath() : folder.absoluteFilePath();
    // The user's name keeps two users' windows apart on a shared machine; the hash keeps the
    // name short and free of separators.
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return u"turnolux-%1-%2"_s.arg(qEnvironmentVariable("USER"), QString::fromLatin1(hash));
}

bool TSingleWindow::IsClaimed(const QString &dataDir)
{
    const QString lockFile = QDir(dataDir).filePath(u"turnolux.lock"_s);
    if (!QFileInfo::exists(lockFile))
        return false;
    QLockFile lock(lockFile);
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return lock.error() == QLockFile::LockFailedError;
}

std::unique_ptr<TSingleWindow> TSingleWindow::Claim(const QString &dataDir, int timeoutMs)
{
    QDir().mkpath(dataDir);
    const QString name = ServerName(dataDir);
    std::unique_ptr<TSingleWindow> claim(new TSingleWindow(QDir(dataDir).filePath(u"turnolux.lock"_s)));
    QElapsedTimer waited;
    waited.start();
    while (!claim->m_lock.tryLock(0)) {
        if (claim->m_lock.error() != QLockFile::LockFailedError)
            break; // a folder where no lock can be made: no single window, but a window all the same
        // The holder may be still starting (no socket yet): ask again until the time is up.
        if (AskToRaise(name, 200))
            return nullptr;
        if (HeldByEndedProcess(claim->m_lock))
            break; // no window holds it: a window all the same, as where no lock can be made
        if (waited.elapsed() > timeoutMs)
            return nullptr;
        QThread::msleep(50);
    }
    // A socket left by a window that ended without closing it would refuse the name.
    QLocalServer::removeServer(name);
    claim->m_server.setSocketOptions(QLocalServer::UserAccessOption);
    claim->m_server.listen(name);
    TSingleWindow *self = claim.get();
    connect(&claim->m_server, &QLocalServer::newConnection, self, [self] {
        while (QLocalSocket *socket = self->m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, self, [self, socket] {
                if (socket->readAll().contains('\n'))
                    Q_EMIT self->Raise();
            });
        }
    });
    return claim;
}
