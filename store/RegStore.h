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
// Strings are written between double quotes with \\ and \" escaped (and a line break as \n or
// \r, so a value can never start a line of its own); integers are 32-bit dwords as eight
// lowercase hex digits; a boolean is the dword 1 or 0. Key paths and value names match without
// regard to letter case, as in the registry.
//
// Nothing is cached: every operation reads the file anew, and every write reads, changes one
// value and saves the whole file atomically (temporary file, then rename). So several RegStore
// objects on the same file never undo each other's writes. Lines the reader cannot understand
// are ignored, and kept as they were when the file is rewritten; a file that exists but cannot
// be read is never written over.

#include <QString>

class RegStore
{
public:
    explicit RegStore(QString filePath);

    const QString &FileName() const { return m_filePath; }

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

private:
    QString FullPath(const QString &path) const;
    void WriteData(const QString &name, const QString &data);

    QString m_filePath;
    QString m_currentKey;
};
