#pragma once
// Reader of the language files: INI ("profile") files in the Windows-1252 code page, read by the
// rules of the Windows profile functions.
//
// File layout, line by line (a line ends at LF, CR or CRLF):
// - "[Name]" opens the section Name; blanks before "[" and around the name are ignored, the
//   name ends at the first "]" (or at the line end when there is none).
// - "key = value" gives one text of the current section: the key is everything before the
//   first "=", the value everything after it; both lose their surrounding blanks (space, tab,
//   vertical tab, form feed).
//   There are no escapes and no line continuation; a value cannot hold a line break.
// - Any other line (blank, comment, junk) gives no text, and neither does a key line before the
//   first section.
//
// Reading one text:
// - sections and keys are found ignoring letter case;
// - one enclosing pair of double or single quotes is removed from the value ("'x'" -> x,
//   "\"\"x\"\"" -> "x"); a lone or unmatched quote stays;
// - of a longer value the first 2047 characters are used;
// - a missing file, section or key gives the default the caller passes; a key that is present
//   with an empty value gives the empty text.
// - A key repeated within a section: the first line wins. A section repeated in the file: only
//   its first occurrence is searched, the keys of later occurrences are never found.
// - A NUL byte ends its line's text there (the rest of that line is dropped), so a damaged file
//   still reads line by line.
//
// Decoding: bytes 0x00-0x7F are ASCII, 0x80-0x9F the Windows-1252 characters (the euro sign at
// 0x80; the five unassigned bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D map to the C1 control code points
// of the same value), 0xA0-0xFF are U+00A0-U+00FF.

#include <QByteArrayView>
#include <QHash>
#include <QString>

// The longest value a read returns, in characters.
inline constexpr qsizetype IniValueMax = 2047;

// Windows-1252 bytes to Unicode, one character per byte.
QString DecodeWindows1252(QByteArrayView bytes);

class IniFile
{
public:
    // Reads and parses the whole file at once; an empty path, or a file that cannot be read,
    // gives a reader in which every read returns its default.
    explicit IniFile(const QString &path);

    // Parses the given bytes as the file's contents (used by the file constructor and by tests).
    static IniFile fromBytes(QByteArrayView bytes);

    QString ReadString(const QString &section, const QString &key, const QString &defaultText) const;

    bool SectionExists(const QString &section) const;

    // The file it was read from; empty for one parsed from bytes.
    const QString &Path() const { return m_path; }

private:
    IniFile() = default;
    void parse(QByteArrayView bytes);

    // Case-folded section name -> (case-folded key -> value, trimmed, unquoted and cut to
    // IniValueMax characters).
    QHash<QString, QHash<QString, QString>> m_sections;
    QString m_path;
};
