#pragma once
// Writing a whole file at once, atomically: the bytes go to a temporary file beside the target,
// which replaces the target only when every byte was written and flushed. Otherwise the target
// stays as it was, and no temporary file is left behind.

#include <QByteArray>
#include <QString>
#include <optional>

// Nothing when the file was written; else why not, as the user is told it: "disk full" when
// the file system (or the file-size limit) has no room left, the system's message otherwise.
std::optional<QString> SaveWholeFile(const QString &fileName, const QByteArray &bytes);

// Whether the file system holding file has no room left for it (or file has reached the
// file-size limit): a few more bytes appended to file do not fit. This tells why an earlier
// write into file failed where the writer (SQLite) gave no reason; it changes file, so ask only
// about a file that is going to be removed.
bool NoRoomLeftFor(const QString &file);

// Flushes what was written to file to the disk. Nothing when done; else why not, as for
// SaveWholeFile.
std::optional<QString> SyncToDisk(const QString &file);

// Moves the file from to the name to in one step, only while no file has that name: false, with
// nothing moved, when one has (another process put its own there first) or the move fails. Unlike
// QFile::rename, which copies over a file that appeared after its check, the test and the move
// are one step of the file system.
bool MoveIntoFreeName(const QString &from, const QString &to);

// Gives a file made as a temporary one (readable by its owner alone) the mode of a new file:
// 0644 less what the user's umask takes away, as the database engine and the editors make them.
void GiveNewFileMode(const QString &file);
