#pragma once
// One window per data folder: the first window start claims the folder (a lock file in it) and
// listens on a local socket named after the folder; a later window start on the same folder asks
// that window to come to the front and ends. The command-line commands claim nothing and work
// while a window is open.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class TSingleWindow : public QObject
{
    Q_OBJECT
public:
    // The window's claim on dataDir (created when missing), or null when another window holds
    // the folder: that window has then been asked to come to the front (within timeoutMs). A lock
    // left by a program that ended is taken over.
    static std::unique_ptr<TSingleWindow> Claim(const QString &dataDir, int timeoutMs = 3000);

    // Whether a running window holds dataDir (a lock left by a program that ended does not count).
    static bool IsClaimed(const QString &dataDir);

    // The local socket's name for the folder: the same for every spelling of its path.
    static QString ServerName(const QString &dataDir);

Q_SIGNALS:
    // A later start on the same folder asked for this window.
    void Raise();

private:
    explicit TSingleWindow(const QString &lockFile);
    QLockFile m_lock;
    QLocalServer m_server;
};
