// Backup and restore of the open database (see Data.h).
#include "Data.h"

#include "DbErrors.h"
#include "LeftOvers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

QString Native(const QString &file)
{
    return QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}

bool SameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

// An empty file with a unique name in the folder of `beside`, kept when the object goes (the
// caller renames or removes it). VACUUM INTO accepts an empty file as its target.
QString EmptyFileBeside(const QString &beside, const QString &suffix)
{
    QTemporaryFile file(TemporaryBeside(beside, suffix));
    file.setAutoRemove(false);
    if (!file.open())
        throw TlError(u"Cannot write in the folder \"%1\": %2"_s.arg(
            QDir::toNativeSeparators(QFileInfo(beside).absolutePath()), file.errorString()));
    return file.fileName();
}

// Puts `from` in the place of `to`, replacing a file there in one step.
void Replace(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw TlError(u"Cannot put \"%1\" in place: %2"_s.arg(Native(to), QString::fromLocal8Bit(std::strerror(errno))));
}

// The companions SQLite keeps beside a database file travel with it, so a journal left by a
// cut-off change is never rolled back into another file.
void MoveWithCompanions(const QString &from, const QString &to)
{
    const QStringList companions{u"-journal"_s, u"-wal"_s, u"-shm"_s};
    for (const QString &suffix : companions)
        QFile::remove(to + suffix);
    Replace(from, to);
    for (const QString &suffix : companions)
        if (QFileInfo::exists(from + suffix))
            Replace(from + suffix, to + suffix);
}

} // namespace

QString TMdlData::DatabaseFile() const
{
    return Database().databaseName();
}

void TMdlData::CopyDatabase(const QString &source, const QString &target)
{
    const QString connection = u"TLdb-copy"_s;
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(source);
        // A writer holding its lock for a moment (the program's own connection) is waited for.
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"_s);
        if (!db.open()) {
            failure = DatabaseMessage(db.lastError());
        } else {
            QSqlQuery query(db);
            // The target's name is a bound value: any name a user chose is just a name.
            if (!query.prepare(u"VACUUM INTO ?"_s))
                failure = DatabaseMessage(query.lastError());
            else {
                query.addBindValue(target);
                if (!query.exec())
                    failure = DatabaseMessage(query.lastError());
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!failure.isEmpty())
        throw TlError(u"The database \"%1\" cannot be copied to \"%2\": %3"_s.arg(Native(source), Native(target), failure));
}

void TMdlData::BackupTo(const QString &file) const
{
    const QString current = DatabaseFile();
    if (SameFile(file, current) || SameFile(file, current + u".bak"_s))
        throw TlError(u"A backup cannot be written over the database \"%1\" or its kept copy: choose another file."_s
                          .arg(Native(file)));
    RemoveLeftOvers(file, {u".part"_s}); // of earlier backups to this file that were cut off
    const QString part = EmptyFileBeside(file, u".part"_s);
    try {
        CopyDatabase(current, part);
        CheckDatabaseFile(part);
        Replace(part, file);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

void TMdlData::ReplaceDatabaseFile(const QString &backup, const QString &current)
{
    if (SameFile(backup, current))
        throw TlError(u"\"%1\" is the database in use: choose a backup to restore."_s.arg(Native(backup)));
    CheckDatabaseFile(backup);
    if (!QDir().mkpath(QFileInfo(current).absolutePath()))
        throw TlError(u"The data folder \"%1\" cannot be created."_s.arg(QDir::toNativeSeparators(QFileInfo(current).absolutePath())));
    // The copy is made and checked before anything of the current database is touched.
    const QString incoming = EmptyFileBeside(current, u".restore"_s);
    try {
        CopyDatabase(backup, incoming);
        CheckDatabaseFile(incoming);
    } catch (...) {
        QFile::remove(incoming);
        throw;
    }
    const QString kept = current + u".bak"_s;
    const bool exists = QFileInfo::exists(current);
    try {
        if (exists)
            MoveWithCompanions(current, kept);
    } catch (...) {
        QFile::remove(incoming);
        throw;
    }
    try {
        Replace(incoming, current);
    } catch (...) {
        QFile::remove(incoming);
        if (exists)
            MoveWithCompanions(kept, current);
        throw;
    }
}

void TMdlData::RestoreFrom(const QString &file)
{
    const QString current = DatabaseFile();
    if (SameFile(file, current))
        throw TlError(u"\"%1\" is the database in use: choose a backup to restore."_s.arg(Native(file)));
    CheckDatabaseFile(file);
    if (ReadOnly)
        throw TlError(u"The database \"%1\" is read-only: it cannot be replaced."_s.arg(Native(current)));

    Release();
    try {
        ReplaceDatabaseFile(file, current);
    } catch (...) {
        Reopen(current);
        throw;
    }
    try {
        Reopen(current);
    } catch (const TlError &e) {
        // Back to the database as it was.
        QFile::remove(current);
        MoveWithCompanions(current + u".bak"_s, current);
        Reopen(current);
        throw TlError(u"The backup \"%1\" cannot be restored: %2 The database has been left as it was."_s.arg(Native(file), e.message()));
    }
}

void TMdlData::Reopen(const QString &file)
{
    StartNotices.clear();
    ReadOnly = false;
    try {
        OpenDatabase(file);
        CreateModels();
        PrepareQueries();
    } catch (...) {
        Release();
        throw;
    }
}
