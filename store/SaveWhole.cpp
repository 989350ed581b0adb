#include "SaveWhole.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio> // renameat2
#include <cstring>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// ENOSPC: no room on the device; EDQUOT: the user's quota used up; EFBIG: beyond the largest
// file allowed (a file-size limit).
bool IsFull(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

} // namespace

std::optional<QString> SaveWholeFile(const QString &fileName, const QByteArray &bytes)
{
    // Only a regular file (or none yet) is replaced: a device or a pipe under the name is not
    // the user's file, and writing to it would never end or replace the device itself. (A folder
    // is refused by the save itself, in its own words.)
    const QFileInfo target(fileName);
    if (target.exists() && !target.isFile() && !target.isDir())
        return u"it is not a regular file"_s;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The commit alone can report success when its buffered bytes never reached the disk, so
    // the write and the flush are checked first.
    errno = 0;
    const bool written = file.write(bytes) == bytes.size() && file.flush() && file.error() == QFileDevice::NoError;
    const int error = errno;
    if (!written) {
        const QString why = IsFull(error) ? u"disk full"_s : file.errorString();
        file.cancelWriting();
        return why;
    }
    errno = 0;
    if (!file.commit())
        return IsFull(errno) ? u"disk full"_s : file.errorString();
    return std::nullopt;
}

bool NoRoomLeftFor(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return IsFull(errno);
    // More than any block a file system keeps in reserve for a file's last block. A write that
    // fits only in part is followed by one that says why the rest does not.
    static const QByteArray probe(64 * 1024, '\0');
    qsizetype written = 0;
    int error = 0;
    while (written < probe.size()) {
        const ssize_t step = ::write(fd, probe.constData() + written, size_t(probe.size() - written));
        if (step <= 0) {
            error = step < 0 ? errno : ENOSPC;
            break;
        }
        written += step;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    return IsFull(error);
}

std::optional<QString> SyncToDisk(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (synced)
        return std::nullopt;
    return IsFull(error) ? u"disk full"_s : QString::fromLocal8Bit(std::strerror(error));
}

void GiveNewFileMode(const QString &file)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(file).constData(), 0644 & ~mask);
}

bool MoveIntoFreeName(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system without the no-replace move: a second link fails as well when the name is
    // taken, and the first is removed only once the second stands.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}
