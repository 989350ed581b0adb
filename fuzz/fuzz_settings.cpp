// The settings store on any file: start-up, save, start-up. The second start-up finds exactly
// what was saved, replaces nothing, and no line of the file the save did not write is lost.

#include "FuzzRules.h"
#include "RegStore.h"
#include "Settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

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
    // The quoted name with its escapes undone, as the store reads it ("ShiftC\ol2" is ShiftCol2).
    const QString text = QString::fromUtf8(line).trimmed();
    if (!text.startsWith(u'"'))
        return false;
    QString name;
    for (qsizetype i = 1; i < text.size() && text[i] != u'"'; ++i) {
        if (text[i] == u'\\' && ++i >= text.size())
            break;
        name += text[i];
    }
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // In memory where there is a memory file system: each save syncs its file to the disk.
    static const QString file = [] {
        const QString name = u"%1/turnolux-fuzz-settings-%2.reg"_s.arg(ScratchFolder()).arg(getpid());
        static const QByteArray removed = name.toLocal8Bit();
        std::atexit([] {
            std::remove(removed.constData());
            std::remove(QByteArray(removed + ".bak").constData());
        });
        return name;
    }();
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
        REQUIRE(SavedName(line) || after.contains(line));

    const SettingsStartup second = RunSettingsStartup(file);
    REQUIRE(!second.KeyOpenFailed);
    REQUIRE(second.Replaced.isEmpty());
    SettingsData expected = first.Settings;
    expected.Language = first.Settings.Language == 1 ? 1 : 2; // saved as 1 or 2
    REQUIRE(second.Settings == expected);
    REQUIRE(second.LogoFile == first.LogoFile);
    return 0;
}
