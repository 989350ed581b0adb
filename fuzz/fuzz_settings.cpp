// The settings store on any file: start-up, save, start-up. The second start-up finds exactly
// what was saved, replaces nothing, and no line of the file the save did not write is lost.

#include "FuzzRules.h"
#include "RegStore.h"
#include "Settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringDecoder>
#include <cstdio>
#include <optional>
#include <cstdlib>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's text in UTF-8 (a UTF-16 file decoded as the store decodes it: a byte-swapped mark
// after the first is the character U+FFFE, not a switch to big-endian as QString::fromUtf16 takes
// it); nothing for big-endian UTF-16, which is compared as written and not worth decoding here.
std::optional<QByteArray> Text(const QString &path)
{
    const QByteArray all = Contents(path);
    if (all.startsWith("\xFF\xFE")) {
        QStringDecoder decode(QStringConverter::Utf16LE);
        return QString(decode(QByteArrayView(all).sliced(2))).toUtf8();
    }
    if (all.startsWith("\xFE\xFF"))
        return std::nullopt;
    return all;
}

// The lines of a text without their breaks: LF, or CR LF when the file is written with CRLF (a
// CR is part of a break only when a LF follows it, so a last line without a break keeps its CRs).
QList<QByteArray> Lines(const std::optional<QByteArray> &text, bool crlf)
{
    if (!text)
        return {};
    QList<QByteArray> lines = text->split('\n');
    for (qsizetype i = 0; crlf && i + 1 < lines.size(); ++i)
        if (lines[i].endsWith('\r'))
            lines[i].chop(1);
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
            std::remove(QByteArray(removed + ".damaged").constData()); // the copy of a damaged file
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
    // The save writes the file in the form it was read in: CRLF when it held a CR LF anywhere.
    const std::optional<QByteArray> textBefore = Text(file);
    const bool crlf = textBefore && textBefore->contains("\r\n");
    const QList<QByteArray> before = Lines(textBefore, crlf);
    SaveSettings(key, first.Settings);
    const QList<QByteArray> after = Lines(Text(file), crlf);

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
