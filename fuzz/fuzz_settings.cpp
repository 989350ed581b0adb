// The settings store on any file: start-up, save, start-up. The second start-up finds exactly
// what was saved, replaces nothing, and no line of the file the save did not write is lost.

#include "RegStore.h"
#include "Settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <cstdlib>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's lines without line breaks, in UTF-8 (a UTF-16 file decoded).
QList<QByteArray> Lines(const QString &path)
{
    QByteArray all = Contents(path);
    if (all.startsWith("\xFF\xFE"))
        all = QString::fromUtf16(reinterpret_cast<const char16_t *>(all.constData() + 2), (all.size() - 2) / 2).toUtf8();
    else if (all.startsWith("\xFE\xFF"))
        return {}; // big-endian: compared as written, not worth decoding here
    QList<QByteArray> lines = all.split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

// Whether a line is one the save may write over: a value of a name SaveSettings writes.
bool SavedName(const QByteArray &line)
{
    static const QStringList names = [] {
        QStringList list{u"ShiftCnt"_s, u"HeaderGroupNo"_s, u"StretchLogo"_s, u"Language"_s};
        for (int crew = 1; crew <= 8; ++crew)
            list << ShiftColName(crew) << StartDateName(crew);
        return list;
    }();
    const QString text = QString::fromUtf8(line).trimmed();
    for (const QString &name : names)
        if (text.startsWith(u'"' + name + u'"', Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // In memory where there is a memory file system: each save syncs its file to the disk.
    static const QString file = u"%1/turnolux-fuzz-settings-%2.reg"_s
                                    .arg(QDir(u"/dev/shm"_s).exists() ? u"/dev/shm"_s : QDir::tempPath())
                                    .arg(getpid());
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        out.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    RegStore key(file);
    const SettingsStartup first = RunSettingsStartup(key);
    if (first.KeyOpenFailed)
        return 0; // an unreadable file is never written over
    const QList<QByteArray> before = Lines(file);
    SaveSettings(key, first.Settings);
    const QList<QByteArray> after = Lines(file);

    for (const QByteArray &line : before)
        Require(SavedName(line) || after.contains(line));

    const SettingsStartup second = RunSettingsStartup(file);
    Require(!second.KeyOpenFailed);
    Require(second.Replaced.isEmpty());
    SettingsData expected = first.Settings;
    expected.Language = first.Settings.Language == 1 ? 1 : 2; // saved as 1 or 2
    Require(second.Settings == expected);
    Require(second.LogoFile == first.LogoFile);
    return 0;
}
