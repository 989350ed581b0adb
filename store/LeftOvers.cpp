#include "LeftOvers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// Whether a process of that number runs (one of another user counts as running).
bool IsRunning(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QString TemporaryBeside(const QString &target, const QString &suffix)
{
    return QFileInfo(target).absoluteFilePath() + suffix + u"-%1-XXXXXX"_s.arg(QCoreApplication::applicationPid());
}

int RemoveLeftOvers(const QString &target, const QStringList &suffixes)
{
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    int removed = 0;
    for (const QString &suffix : suffixes) {
        const QString stem = info.fileName() + suffix + u'-';
        const QRegularExpression form(u"^%1(\\d+)-[A-Za-z0-9]{6}(-journal|-wal|-shm)?$"_s.arg(QRegularExpression::escape(stem)));
        const QStringList names = folder.entryList({stem + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &name : names) {
            const QRegularExpressionMatch match = form.match(name);
            if (match.hasMatch() && !IsRunning(match.captured(1).toLongLong()) && QFile::remove(folder.filePath(name)))
                ++removed;
        }
    }
    return removed;
}
