/*
 * Turns the bytes of an INI file into a hash of sections, each holding a hash of its keys, and
 * answers lookups from memory afterwards. A file that opens and raw bytes both go through parse,
 * which decodes first and then cuts lines. Names are folded by NameKey when stored and again when
 * looked up, so both sides must keep using the same folding.
 */
#include "IniFile.h"

#include <QFile>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// Unicode of the Windows-1252 bytes 0x80..0x9F. The unassigned bytes (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) keep their own value as a C1 control code point.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80..0x87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88..0x8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90..0x97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98..0x9F
};

// CR and LF are left out because parse has already split the lines at them. A no-break space
// (0xA0) counts as text here, whereas QString::trimmed would strip it.
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

// The result is a view into the caller's characters and is valid only as long as they live.
QStringView TrimBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && IsBlank(s[begin]))
        ++begin;
    while (end > begin && IsBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

// One enclosing pair of equal quotes (double or single) is removed; anything else stays.
QStringView Unquote(QStringView value)
{
    // The size test keeps a lone quote from matching itself as both ends.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

// Names are compared ignoring case and the blanks around them.
QString NameKey(QStringView name)
{
    return TrimBlanks(name).toString().toCaseFolded();
}

} // namespace

QString DecodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        // Plain char may be signed, so without the cast byte 0x80 would be negative and miss the
        // table; with it, 0x80 gives index 0, U+20AC.
        const auto b = static_cast<unsigned char>(byte);
        *out++ = (b >= 0x80 && b <= 0x9F) ? QChar(Cp1252High[b - 0x80]) : QChar(char16_t(b));
    }
    return text;
}

IniFile::IniFile(const QString &path) : m_path(path)
{
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        parse(file.readAll());
}

IniFile IniFile::fromBytes(QByteArrayView bytes)
{
    IniFile ini;
    ini.parse(bytes);
    return ini;
}

void IniFile::parse(QByteArrayView bytes)
{
    // Must outlive the loop: the views of lines and names below point into it.
    const QString text = DecodeWindows1252(bytes);
    const QStringView all(text);

    QString section;           // case-folded name of the section being read
    bool collecting = false;   // false before the first section and inside a repeated one

    qsizetype pos = 0;
    while (pos < all.size()) {
        qsizetype end = pos;
        while (end < all.size() && all[end] != u'\n' && all[end] != u'\r')
            ++end;
        QStringView line = all.sliced(pos, end - pos);
        pos = end;
        // CR and then LF are skipped in one pass, so CRLF ends one line, while LF followed by CR
        // ends two.
        if (pos < all.size() && all[pos] == u'\r')
            ++pos;
        if (pos < all.size() && all[pos] == u'\n')
            ++pos;

        if (const qsizetype nul = line.indexOf(QChar(u'\0')); nul >= 0)
            line = line.first(nul);
        line = TrimBlanks(line);
        if (line.isEmpty())
            continue;

        if (line.front() == u'[') {
            QStringView name = line.sliced(1);
            if (const qsizetype close = name.indexOf(u']'); close >= 0)
                name = name.first(close);
            section = NameKey(name);
            // With [A], [B], [a] in the file, the third header folds to a known name, so the lines
            // below it are dropped until a new section opens.
            collecting = !m_sections.contains(section);
            if (collecting)
                m_sections.insert(section, {});
            continue;
        }

        const qsizetype equals = line.indexOf(u'=');
        if (!collecting || equals < 0)
            continue;
        const QString key = NameKey(line.first(equals));
        QHash<QString, QString> &keys = m_sections[section];
        // QHash::insert would replace an earlier value, hence the test. Blanks go before the
        // quotes, so those inside quotes survive, and the quotes do not count towards IniValueMax.
        if (!keys.contains(key))
            keys.insert(key, Unquote(TrimBlanks(line.sliced(equals + 1))).left(IniValueMax).toString());
    }
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &defaultText) const
{
    const auto s = m_sections.constFind(NameKey(section));
    if (s == m_sections.cend())
        return defaultText;
    const auto k = s->constFind(NameKey(key));
    if (k == s->cend())
        return defaultText;
    return *k;
}

bool IniFile::SectionExists(const QString &section) const
{
    return m_sections.contains(NameKey(section));
}
