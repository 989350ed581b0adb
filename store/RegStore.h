#pragma once
// RegStore: the typed key-value store that keeps the user's settings. One file in the registry
// export syntax, all keys under the implied root HKEY_CURRENT_USER. A new file is UTF-8 with LF
// line breaks; a file in UTF-16 with a byte-order mark (as a registry export from Windows is) or
// in UTF-8 with one is read too and written back in its own encoding and line breaks:
//
//     Windows Registry Editor Version 5.00
//
//     [HKEY_CURRENT_USER\SOFTWARE\Quenvik\Turnolux]
//     "Version"="1.7"
//     "ShiftCol1"=dword:0099ffff
//
// A UTF-16 file with bytes that do not decode (a stray last byte) is read as far as it decodes
// and is DamagedBytes(): the caller keeps a copy of it before anything writes over it.
//
// Strings are written between double quotes with \\ and \" escaped (and a line break as \n or
// \r, so a value can never start a line of its own); integers are 32-bit dwords as eight
// lowercase hex digits; a boolean is the dword 1 or 0. Key paths and value names match without
// regard to letter case, as in the registry.
//
// Outside a batch nothing is cached: every operation reads the file anew, and every write reads,
// changes one value and saves the whole file atomically (temporary file, then rename). So several
// RegStore objects on the same file never undo each other's writes. A batch (RegBatch) makes
// several reads and writes one operation: the file is read once when it begins, and all its
// writes are saved together, in one atomic replacement, when it is committed. Lines the reader
// cannot understand are ignored, and kept as they were when the file is rewritten; a file that
// exists but cannot be read (no regular file, no read access) is never written over. Every byte
// written is checked: a write that fails (a full disk) leaves the file as it was and throws.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class RegStore
{
public:
    explicit RegStore(QString filePath);

    const QString &FileName() const { return m_filePath; }

    // The file as read (the batch's, or read anew): whether it held bytes that do not decode,
    // and its bytes exactly as they were, empty when it is missing or unreadable.
    bool DamagedBytes() const;
    QByteArray BytesAsRead() const;

    // Paths starting with a backslash start at the root key; others are relative to the open
    // key. The root itself always exists.
    bool KeyExists(const QString &path) const;
    // Makes the key the current one; with canCreate a missing key is created in the file at
    // once. False when the key is missing (and may not be created) or the file cannot be read
    // or written.
    bool OpenKey(const QString &path, bool canCreate);
    void CloseKey();
    // The open key as a full path ("HKEY_CURRENT_USER\SOFTWARE\..."); empty when none is open.
    const QString &CurrentPath() const { return m_currentKey; }

    bool ValueExists(const QString &name) const;
    // An absent value reads as empty text; a value of another type throws
    // "Invalid data type for '<name>'".
    QString ReadString(const QString &name) const;
    // An absent value throws "Failed to get data for '<name>'", one of another type
    // "Invalid data type for '<name>'".
    int ReadInteger(const QString &name) const;

    // Each write throws "Failed to set data for '<name>'" when no key is open or the file cannot
    // be read or saved; the file then stays as it was.
    void WriteString(const QString &name, const QString &value);
    void WriteInteger(const QString &name, int value);
    void WriteBool(const QString &name, bool value); // dword 1 or 0

    // The batch: see RegBatch, which is the way to use these.
    void BeginBatch();
    // Saves the batch's writes in one replacement of the file (nothing when none was made) and
    // ends the batch; throws "Failed to set data for '<first name written>'" when the file
    // cannot be saved, and the file then stays as it was.
    void CommitBatch();
    void CancelBatch() noexcept; // drops the batch's writes
    // The file's bytes as CommitBatch would save them; none when no batch runs or it wrote
    // nothing. For a caller that puts them in place itself (WriteJointly).
    std::optional<QByteArray> BatchBytes() const;
    bool InBatch() const { return m_batch != nullptr; }

    // How often any store of this program has read, and replaced, a settings file: what an
    // operation costs, for the tests that keep it at one read and one save.
    static int FileReads();
    static int FileSaves();

    struct Snapshot; // the file's lines as read, with the batch's writes
private:
    QString FullPath(const QString &path) const;
    void WriteData(const QString &name, const QString &data);
    // The file's lines: the batch's copy, or the file read anew.
    std::shared_ptr<const Snapshot> Read() const;

    QString m_filePath;
    QString m_currentKey;
    std::shared_ptr<Snapshot> m_batch; // set while a batch runs
};

// One batch on a store for as long as it lives: Commit() saves its writes at once; leaving
// the scope without Commit() (by an exception) drops them, so the file keeps its old state.
// Inside a batch already running, it is part of that one: the outer batch commits.
class RegBatch
{
public:
    explicit RegBatch(RegStore &store) : m_store(store), m_owner(!store.InBatch())
    {
        if (m_owner)
            m_store.BeginBatch();
    }
    ~RegBatch()
    {
        if (m_owner && m_store.InBatch())
            m_store.CancelBatch();
    }
    RegBatch(const RegBatch &) = delete;
    RegBatch &operator=(const RegBatch &) = delete;
    void Commit()
    {
        if (m_owner)
            m_store.CommitBatch();
    }

private:
    RegStore &m_store;
    bool m_owner; // began the batch
};
