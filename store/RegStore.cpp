#include "RegStore.h"

#include "Errors.h"
#include "SaveWhole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <atomic>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char FileHeader[] = "Windows Registry Editor Version 5.00";
const QString RootKey = u"HKEY_CURRENT_USER"_s;

enum class FileState { Missing, Read, Unreadable };

// How the file is written: a registry export from Windows is UTF-16 with a byte-order mark and
// CRLF line breaks; our own files are UTF-8 with LF. A file is written back the way it was read,
// so it never ends up in two encodings.
struct FileForm
{
    std::optional<QStringConverter::Encoding> utf16; // Utf16LE or Utf16BE; none for UTF-8
    bool utf8Bom = false;
    bool crlf = false;
};

enum class ValueType { String, Dword, Other };

// One value line: "name"="text" or "name"=dword:hhhhhhhh; any other data is a value of another
// type (Other), which exists but reads as neither.
struct ValueLine
{
    QString name;
    ValueType type = ValueType::Other;
    QString text;     // String
    quint32 dword = 0; // Dword
};

// A line as the lookups see it: the key of a "[...]" line, or a value line, or neither.
struct ParsedLine
{
    std::optional<QString> section;
    std::optional<ValueLine> value;
};

// The file as lines (without their line breaks) in UTF-8, so that lines we do not understand go
// back unchanged when the file is rewritten.
struct RegFile
{
    FileState state = FileState::Missing;
    QList<QByteArray> lines;
    FileForm form;
    QByteArray raw;       // the bytes as read, for a copy of a damaged file
    bool damaged = false; // bytes that do not decode (UTF-16 with a stray byte)
    // The lines parsed once for all lookups, made at the first one; a change of lines keeps them
    // in step (ParseLineInto) or drops them
    // (Changed). Shared between copies until one changes, as QList is.
    mutable QList<ParsedLine> parsed;
    mutable bool isParsed = false;
};


std::atomic<int> fileReads{0};
std::atomic<int> fileSaves{0};

RegFile ReadRegFile(const QString &path)
{
    ++fileReads;
    RegFile file;
    const QFileInfo info(path);
    if (!info.exists())
        return file;
    file.state = FileState::Unreadable;
    // A device or a pipe under the name would be read without end, or block: only a regular
    // file is read.
    QFile f(path);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        return file;
    QByteArray all = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return file;
    file.raw = all;
    if (all.startsWith("\xFF\xFE"))
        file.form.utf16 = QStringConverter::Utf16LE;
    else if (all.startsWith("\xFE\xFF"))
        file.form.utf16 = QStringConverter::Utf16BE;
    if (file.form.utf16) {
        // What decodes is read; a stray last byte is left out. Such a file is damaged: it is
        // written back whole, so the caller keeps a copy of it first.
        QStringDecoder decode(*file.form.utf16);
        const qsizetype whole = (all.size() - 2) / 2 * 2;
        const QString text = decode(QByteArrayView(all).sliced(2, whole));
        file.damaged = decode.hasError() || all.size() % 2 != 0;
        all = text.toUtf8();
    } else if (all.startsWith("\xEF\xBB\xBF")) {
        file.form.utf8Bom = true;
        all.remove(0, 3);
    }
    file.form.crlf = all.contains("\r\n");
    file.lines = all.split('\n');
    const bool lastLineEnded = all.endsWith('\n');
    if (lastLineEnded || all.isEmpty())
        file.lines.removeLast(); // the empty text after the break of the last line (or of an empty file)
    // A CR is part of a line break only when a LF follows it: a last line without a break keeps
    // its CRs, so that writing it back with a break does not change it.
    for (qsizetype i = 0; i < file.lines.size(); ++i)
        if ((lastLineEnded || i + 1 < file.lines.size()) && file.lines[i].endsWith('\r'))
            file.lines[i].chop(1);
    file.state = FileState::Read;
    return file;
}

// Atomic and checked (SaveWholeFile): the lines go to a temporary file beside the target, which
// replaces it only when all of them were written. Written in the file's own form.
QByteArray RegFileBytes(const RegFile &file)
{
    QByteArray text;
    for (const QByteArray &line : file.lines)
        text += line + (file.form.crlf ? "\r\n" : "\n");
    QByteArray bytes;
    if (file.form.utf16) {
        QStringEncoder encode(*file.form.utf16);
        bytes = (*file.form.utf16 == QStringConverter::Utf16LE ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF"))
            + QByteArray(encode(QString::fromUtf8(text)));
    } else {
        bytes = (file.form.utf8Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text;
    }
    return bytes;
}

bool SaveRegFile(const QString &path, const RegFile &file)
{
    ++fileSaves;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return !SaveWholeFile(path, RegFileBytes(file)).has_value();
}

QList<QByteArray> NewFileLines()
{
    return {QByteArray(FileHeader), QByteArray()};
}

std::optional<QString> SectionName(const QString &text)
{
    const QStringView line = QStringView(text).trimmed();
    if (line.size() < 2 || !line.startsWith(u'[') || !line.endsWith(u']'))
        return std::nullopt;
    return line.sliced(1, line.size() - 2).trimmed().toString();
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Reads a quoted text starting at text[pos] == '"'; gives the unescaped text and the position
// after the closing quote. The runs between escapes are copied whole: appended a character at a
// time, a value of some megabytes was reallocated and copied over and over.
std::optional<std::pair<QString, qsizetype>> ReadQuoted(QStringView text, qsizetype pos)
{
    if (pos >= text.size() || text[pos] != u'"')
        return std::nullopt;
    QString out;
    qsizetype run = pos + 1; // the start of the characters not yet copied
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            out.append(text.sliced(run, i - run));
            return std::make_pair(out, i + 1);
        }
        if (c != u'\\')
            continue;
        out.append(text.sliced(run, i - run));
        if (++i >= text.size())
            return std::nullopt;
        const QChar escaped = text[i];
        out += escaped == u'n' ? QChar(u'\n') : escaped == u'r' ? QChar(u'\r') : escaped;
        run = i + 1;
    }
    return std::nullopt;
}

QString Quoted(const QString &text)
{
    QString out = u"\""_s;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\r')
            out += u"\\r"_s;
        else
            out += c;
    }
    return out + u'"';
}

// One to eight hex digits and nothing else.
bool IsDwordDigits(const QString &hex)
{
    if (hex.isEmpty() || hex.size() > 8)
        return false;
    for (const QChar c : hex)
        if (!(c >= u'0' && c <= u'9') && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
            return false;
    return true;
}

std::optional<ValueLine> ParseValueLine(const QString &text)
{
    const QStringView line = QStringView(text).trimmed();
    const auto name = ReadQuoted(line, 0);
    if (!name)
        return std::nullopt;
    const QStringView rest = line.sliced(name->second).trimmed();
    if (!rest.startsWith(u'='))
        return std::nullopt;
    const QStringView data = rest.sliced(1).trimmed();

    ValueLine value;
    value.name = name->first;
    if (const auto text = ReadQuoted(data, 0); text && text->second == data.size()) {
        value.type = ValueType::String;
        value.text = text->first;
    } else if (data.startsWith(u"dword:"_s, Qt::CaseInsensitive)) {
        const QString hex = data.sliced(6).left(9).toString();
        if (data.size() <= 6 + 8 && IsDwordDigits(hex)) {
            value.type = ValueType::Dword;
            value.dword = hex.toUInt(nullptr, 16);
        }
    }
    return value;
}

ParsedLine ParseLine(const QByteArray &raw)
{
    ParsedLine line;
    const QString text = QString::fromUtf8(raw); // decoded once for both
    line.section = SectionName(text);
    if (!line.section)
        line.value = ParseValueLine(text);
    return line;
}

const QList<ParsedLine> &Parsed(const RegFile &file)
{
    if (!file.isParsed) {
        file.parsed.clear();
        file.parsed.reserve(file.lines.size());
        for (const QByteArray &raw : file.lines)
            file.parsed.append(ParseLine(raw));
        file.isParsed = true;
    }
    return file.parsed;
}

void Changed(RegFile &file)
{
    file.parsed.clear();
    file.isParsed = false;
}

// Changes one line, or inserts one, and keeps the parsed lines in step when they are made (a
// save of all settings writes some thirty values one after the other).
void ParseLineInto(RegFile &file, qsizetype at, bool insert, const QByteArray &raw)
{
    if (insert)
        file.lines.insert(at, raw);
    else
        file.lines[at] = raw;
    if (!file.isParsed)
        return;
    if (insert)
        file.parsed.insert(at, ParseLine(raw));
    else
        file.parsed[at] = ParseLine(raw);
}

// The last line of the key that holds the named value (the last one wins, as on import).
struct FoundValue
{
    qsizetype index = -1;
    ValueLine value;
};

std::optional<FoundValue> FindValue(const RegFile &file, const QString &key, const QString &name)
{
    const QList<ParsedLine> &lines = Parsed(file);
    std::optional<FoundValue> found;
    bool inKey = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto &section = lines[i].section) {
            inKey = SameName(*section, key);
            continue;
        }
        if (!inKey)
            continue;
        if (const auto &value = lines[i].value; value && SameName(value->name, name))
            found = FoundValue{i, *value};
    }
    return found;
}

bool HasKey(const RegFile &file, const QString &key)
{
    if (SameName(key, RootKey))
        return true;
    for (const ParsedLine &line : Parsed(file)) {
        const auto &section = line.section;
        if (section && (SameName(*section, key)
                        || section->startsWith(key + u'\\', Qt::CaseInsensitive)))
            return true;
    }
    return false;
}

// Where a new value of the key goes: after the last non-blank line of the key's last section;
// -1 when the file has no such section.
qsizetype InsertionPoint(const RegFile &file, const QString &key)
{
    const QList<ParsedLine> &parsed = Parsed(file);
    qsizetype at = -1;
    bool inKey = false;
    for (qsizetype i = 0; i < parsed.size(); ++i) {
        if (const auto &section = parsed[i].section) {
            inKey = SameName(*section, key);
            if (inKey)
                at = i + 1;
            continue;
        }
        if (inKey && !file.lines[i].trimmed().isEmpty())
            at = i + 1;
    }
    return at;
}

void AppendSection(RegFile &file, const QString &key)
{
    if (!file.lines.isEmpty() && !file.lines.constLast().trimmed().isEmpty())
        file.lines.append(QByteArray());
    file.lines.append((u'[' + key + u']').toUtf8());
    Changed(file);
}

[[noreturn]] void Fail(const QString &pattern, const QString &name)
{
    throw TlError(pattern.arg(name));
}

} // namespace

struct RegStore::Snapshot
{
    RegFile file;
    QString firstWritten; // the first value name a batch wrote; empty while it wrote nothing
    bool changed = false;
};

RegStore::RegStore(QString filePath) : m_filePath(std::move(filePath)) {}

int RegStore::FileReads()
{
    return fileReads;
}

int RegStore::FileSaves()
{
    return fileSaves;
}

std::shared_ptr<const RegStore::Snapshot> RegStore::Read() const
{
    if (m_batch)
        return m_batch;
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->file = ReadRegFile(m_filePath);
    return snapshot;
}

void RegStore::BeginBatch()
{
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->file = ReadRegFile(m_filePath);
    m_batch = snapshot;
}

void RegStore::CommitBatch()
{
    const std::shared_ptr<Snapshot> batch = std::move(m_batch);
    m_batch.reset();
    if (batch && batch->changed && !SaveRegFile(m_filePath, batch->file))
        Fail(u"Failed to set data for '%1'"_s, batch->firstWritten);
}

std::optional<QByteArray> RegStore::BatchBytes() const
{
    if (!m_batch || !m_batch->changed)
        return std::nullopt;
    return RegFileBytes(m_batch->file);
}

void RegStore::CancelBatch() noexcept
{
    m_batch.reset();
}

QString RegStore::FullPath(const QString &path) const
{
    QString relative = path;
    const bool absolute = relative.startsWith(u'\\');
    while (relative.startsWith(u'\\'))
        relative.remove(0, 1);
    while (relative.endsWith(u'\\'))
        relative.chop(1);
    const QString base = absolute || m_currentKey.isEmpty() ? RootKey : m_currentKey;
    return relative.isEmpty() ? base : base + u'\\' + relative;
}

bool RegStore::DamagedBytes() const
{
    return Read()->file.damaged;
}

QByteArray RegStore::BytesAsRead() const
{
    return Read()->file.raw;
}

bool RegStore::KeyExists(const QString &path) const
{
    const auto snapshot = Read();
    return snapshot->file.state != FileState::Unreadable && HasKey(snapshot->file, FullPath(path));
}

bool RegStore::OpenKey(const QString &path, bool canCreate)
{
    const QString key = FullPath(path);
    const auto snapshot = Read();
    if (snapshot->file.state == FileState::Unreadable)
        return false;
    if (!HasKey(snapshot->file, key)) {
        if (!canCreate)
            return false;
        RegFile file = snapshot->file;
        if (file.state == FileState::Missing) {
            file.lines = NewFileLines();
            file.state = FileState::Read;
            Changed(file);
        }
        AppendSection(file, key);
        if (m_batch) { // saved with the batch's values
            m_batch->file = std::move(file);
            m_batch->changed = true;
        } else if (!SaveRegFile(m_filePath, file)) {
            return false;
        }
    }
    m_currentKey = key;
    return true;
}

void RegStore::CloseKey()
{
    m_currentKey.clear();
}

bool RegStore::ValueExists(const QString &name) const
{
    if (m_currentKey.isEmpty())
        return false;
    return FindValue(Read()->file, m_currentKey, name).has_value();
}

QString RegStore::ReadString(const QString &name) const
{
    if (m_currentKey.isEmpty())
        return QString();
    const auto found = FindValue(Read()->file, m_currentKey, name);
    if (!found)
        return QString();
    if (found->value.type != ValueType::String)
        Fail(u"Invalid data type for '%1'"_s, name);
    return found->value.text;
}

int RegStore::ReadInteger(const QString &name) const
{
    const auto found = m_currentKey.isEmpty() ? std::nullopt
                                              : FindValue(Read()->file, m_currentKey, name);
    if (!found)
        Fail(u"Failed to get data for '%1'"_s, name);
    if (found->value.type != ValueType::Dword)
        Fail(u"Invalid data type for '%1'"_s, name);
    return static_cast<int>(found->value.dword);
}

void RegStore::WriteString(const QString &name, const QString &value)
{
    WriteData(name, Quoted(value));
}

void RegStore::WriteInteger(const QString &name, int value)
{
    WriteData(name, u"dword:%1"_s.arg(static_cast<quint32>(value), 8, 16, QChar(u'0')));
}

void RegStore::WriteBool(const QString &name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

void RegStore::WriteData(const QString &name, const QString &data)
{
    const QString failed = u"Failed to set data for '%1'"_s;
    if (m_currentKey.isEmpty())
        Fail(failed, name);
    RegFile file = m_batch ? std::move(m_batch->file) : ReadRegFile(m_filePath);
    if (file.state == FileState::Unreadable) {
        if (m_batch)
            m_batch->file = std::move(file);
        Fail(failed, name); // never write over what we could not read
    }
    if (file.state == FileState::Missing) {
        file.lines = NewFileLines();
        file.state = FileState::Read;
        Changed(file);
    }

    const QByteArray line = (Quoted(name) + u'=' + data).toUtf8();
    const auto found = FindValue(file, m_currentKey, name);
    if (found && file.lines.at(found->index) == line && !file.damaged) {
        // The value stands in the file as it would be written: saving the same settings again
        // (as every start does) leaves the file untouched. A damaged file is written whole again.
        if (m_batch)
            m_batch->file = std::move(file);
        return;
    }
    if (found) {
        ParseLineInto(file, found->index, false, line);
    } else {
        qsizetype at = InsertionPoint(file, m_currentKey);
        if (at < 0) { // the open key was removed from the file meanwhile: bring it back
            AppendSection(file, m_currentKey);
            at = file.lines.size();
        }
        ParseLineInto(file, at, true, line);
    }
    if (m_batch) {
        if (!m_batch->changed)
            m_batch->firstWritten = name;
        m_batch->changed = true;
        m_batch->file = std::move(file);
        return;
    }
    if (!SaveRegFile(m_filePath, file))
        Fail(failed, name);
}
