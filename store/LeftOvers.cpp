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
    if (suffixes.isEmpty())
        return 0; // no filter would list every file
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    // One listing of the folder for all the suffixes: the start does this before its first picture.
    QStringList stems, filters;
    for (const QString &suffix : suffixes) {
        const QString stem = info.fileName() + suffix + u'-';
        stems << QRegularExpression::escape(stem);
        filters << stem + u'*';
    }
    const QRegularExpression form(u"^(?:%1)(\\d+)-[A-Za-z0-9]{6}(-journal|-wal|-shm)?$"_s.arg(stems.join(u'|')));
    int removed = 0;
    for (const QString &name : folder.entryList(filters, QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = form.match(name);
        if (match.hasMatch() && !IsRunning(match.captured(1).toLongLong()) && QFile::remove(folder.filePath(name)))
            ++removed;
    }
    return removed;
}
