#include "LeftOvers.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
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
    // The names are told apart here rather than by name filters, which the listing would turn into
    // a pattern of its own to compile and match against every file of the folder.
    QStringList stems, escaped;
    for (const QString &suffix : suffixes) {
        stems << info.fileName() + suffix + u'-';
        escaped << QRegularExpression::escape(stems.last());
    }
    const QRegularExpression form(u"^(?:%1)(\\d+)-[A-Za-z0-9]{6}(-journal|-wal|-shm)?$"_s.arg(escaped.join(u'|')));
    const auto hasStem = [&stems](const QString &name) {
        return std::any_of(stems.cbegin(), stems.cend(), [&name](const QString &stem) { return name.startsWith(stem); });
    };
    int removed = 0;
    for (QDirIterator it(folder.path(), QDir::Files | QDir::Hidden | QDir::System); it.hasNext();) {
        it.next();
        const QString name = it.fileName();
        if (!hasStem(name))
            continue;
        const QRegularExpressionMatch match = form.match(name);
        if (match.hasMatch() && !IsRunning(match.captured(1).toLongLong()) && QFile::remove(folder.filePath(name)))
            ++removed;
    }
    return removed;
}
