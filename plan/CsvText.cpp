/*
 * Builds CSV text in one growing UTF-8 buffer. Callers add a row's cells with Field and close it
 * with EndRow; a flag both share decides whether a comma precedes the next cell. Field replaces
 * hidden characters first, so the formula and quoting tests see the text that is written.
 */
#include "CsvText.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// A character replaced by U+FFFD (see CsvText.h).
bool Hidden(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7f && c <= 0x9f)
           || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

bool IsFormulaStart(QStringView text)
{
    static const QString formulaStarts = u"=+-@\t\r"_s;
    return !text.isEmpty() && formulaStarts.contains(text.front()) && text != u"-"_s;
}

bool NeedsQuotes(QChar c)
{
    return c == u',' || c == u'"' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

void CsvText::Field(QStringView raw)
{
    if (m_inRow)
        m_bytes.append(',');
    m_inRow = true;
    // Most fields hold nothing to replace: they are written from the caller's text as they are.
    QString replaced;
    if (std::any_of(raw.begin(), raw.end(), [](QChar c) { return Hidden(c.unicode()); })) {
        replaced = raw.toString();
        for (QChar &c : replaced)
            if (Hidden(c.unicode()))
                c = QChar::ReplacementCharacter;
        // raw only views its characters, so replaced is declared outside this block to outlive it.
        raw = replaced;
    }
    const bool neutralised = IsFormulaStart(raw);
    const bool quoted = std::any_of(raw.begin(), raw.end(), NeedsQuotes);
    if (quoted)
        m_bytes.append('"');
    // Written after the opening quote, so the apostrophe belongs to the cell: =A1,B1 becomes
    // "'=A1,B1".
    if (neutralised)
        m_bytes.append('\'');
    if (!quoted) {
        AppendUtf8(raw);
        return;
    }
    // Each slice ends with the quote it found: a"b gives a", the second quote, then b.
    for (qsizetype from = 0;;) {
        const qsizetype quote = raw.indexOf(u'"', from);
        AppendUtf8(raw.mid(from, quote < 0 ? raw.size() - from : quote + 1 - from));
        if (quote < 0)
            break;
        m_bytes.append('"'); // the quote doubled
        from = quote + 1;
    }
    m_bytes.append('"');
}

void CsvText::EndRow()
{
    m_bytes.append("\r\n");
    m_inRow = false;
}

void CsvText::AppendUtf8(QStringView text)
{
    const qsizetype at = m_bytes.size();
    // requiredSpace is an upper bound; the unused tail is cut off below.
    m_bytes.resize(at + m_utf8.requiredSpace(text.size()));
    char *end = m_utf8.appendToBuffer(m_bytes.data() + at, text);
    m_bytes.truncate(end - m_bytes.constData());
}
