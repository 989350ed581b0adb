#pragma once
// The one writer of every CSV the program writes (the day export, the day changes, the
// statistics): UTF-8, RFC 4180, a row after the other, each field written as it comes, so a year
// of 100k events is not held a second time as UTF-16.
//
// A field is written so that a spreadsheet or a terminal shows it as text and nothing else:
// - a text that a spreadsheet would take for a formula (its first character =, +, -, @, a tab or
//   a CR) gets a leading apostrophe, as spreadsheets expect for text; a lone "-" (the code of a
//   free shift) is no formula and stays;
// - a C0 control character other than tab, LF and CR, DEL, a C1 control (U+0080..U+009F) and the
//   bidirectional embeddings, overrides and isolates (U+202A..U+202E, U+2066..U+2069) are each
//   replaced by U+FFFD, the replacement character. Replaced rather than removed: the reader sees
//   that the stored text held something that is not shown (a removed override would leave no
//   trace, and removing could join the characters around it into another word), and one
//   character stands for one. An escape sequence then cannot act in a terminal the CSV is
//   printed to (--changes, --stats), and no override can show a cell's text in another order
//   than it is read;
// - a field holding a comma, quote, tab, CR or LF is quoted, inner quotes doubled. Tab, CR and LF
//   are kept: a cell may hold several lines, and quoting keeps a reader that also splits at tabs
//   from cutting the cell.
// Rows end in CRLF.

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

class CsvText
{
public:
    void Field(QStringView raw);
    void EndRow();
    const QByteArray &Bytes() const { return m_bytes; }
    QString Text() const { return QString::fromUtf8(m_bytes); }

private:
    void AppendUtf8(QStringView text);

    QByteArray m_bytes;
    // Stateless: a field ending in half a surrogate pair is written with U+FFFD there, not joined
    // to the next field's first character.
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    bool m_inRow = false;
};
