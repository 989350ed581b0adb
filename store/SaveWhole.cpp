#include "SaveWhole.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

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
    // Only a regular file (or none yet) is replaced: a device, a pipe or a folder under the name
    // is not the user's file, and writing to it would never end or replace the device itself.
    const QFileInfo target(fileName);
    if (target.exists() && !target.isFile())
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
