// Backup and restore of the open database (see Data.h).
#include "Data.h"

#include "DbErrors.h"
#include "Errors.h"
#include "LeftOvers.h"
#include "SaveWhole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QTemporaryFile>

#include <QSqlQuery>

#include <cerrno>
#include <functional>
#include <limits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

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
    GiveNewFileMode(file.fileName());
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

// Copies the database source into the empty file part, which is to become target, and puts the
// copy on the disk: SQLite says only "disk I/O error" when the disk fills during the copy, so a
// failed copy asks whether room ran out and says so.
void CopyWhole(const QString &source, const QString &part, const QString &target)
{
    try {
        TMdlData::CopyDatabase(source, part);
    } catch (const TlError &) {
        if (NoRoomLeftFor(part))
            throw TlError(u"Cannot write \"%1\": disk full"_s.arg(Native(target)));
        throw;
    }
    if (const auto failed = SyncToDisk(part))
        throw TlError(u"Cannot write \"%1\": %2"_s.arg(Native(target), *failed));
}

// Runs work on a connection of its own to file; throws TlError naming the file when the
// connection cannot be opened, and what work throws.
void WithConnection(const QString &file, bool readOnly, const std::function<void(QSqlDatabase &)> &work)
{
    const QString connection = u"TLdb-backup-settings"_s;
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(file);
        if (readOnly)
            db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        try {
            if (!db.open())
                failure = DatabaseMessage(db.lastError());
            else
                work(db);
        } catch (const TlError &e) {
            failure = e.message();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!failure.isEmpty())
        throw TlError(u"The file \"%1\" cannot be read or written: %2"_s.arg(Native(file), failure));
}

// The rows of BackupSettings, all values as text: ShiftCol1..8 (TColor, decimal), SS1..8 (date
// key yyyymmdd), ShiftCnt (1..8), HeaderGroupNo, LogoFile (a path, may be empty).
QList<std::pair<QString, QString>> BackupSettingRows(const SettingsData &settings, const QString &logoFile)
{
    QList<std::pair<QString, QString>> rows;
    for (int crew = 1; crew <= 8; ++crew)
        rows.append({ShiftColName(crew), QString::number(settings.ShiftCol[crew - 1])});
    for (int crew = 1; crew <= 8; ++crew)
        rows.append({StartDateName(crew), settings.SS[crew - 1]});
    rows.append({u"ShiftCnt"_s, QString::number(settings.ShiftCnt)});
    rows.append({u"HeaderGroupNo"_s, QString::number(settings.HeaderGroupNo)});
    rows.append({u"LogoFile"_s, logoFile});
    return rows;
}

void WriteBackupSettings(const QString &file, const SettingsData &settings, const QString &logoFile)
{
    WithConnection(file, false, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        ExecBound(query, u"CREATE TABLE IF NOT EXISTS BackupSettings (Name TEXT PRIMARY KEY, Value TEXT NOT NULL)"_s);
        ExecBound(query, u"DELETE FROM BackupSettings"_s);
        for (const auto &[name, value] : BackupSettingRows(settings, logoFile))
            ExecBound(query, u"INSERT INTO BackupSettings (Name, Value) VALUES (?, ?)"_s,
                 {name, value.isNull() ? QString(u""_s) : value});
    });
}

std::optional<int> WholeNumber(const QString &text, int least, int most)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < least || number > most)
        return std::nullopt;
    return number;
}

// A database that is a link to a file elsewhere stays a link: the file it leads to is the one
// replaced, and its kept copies lie beside that file.
QString FileBehind(const QString &database)
{
    const QFileInfo named(database);
    return named.isSymLink() && named.exists() ? named.canonicalFilePath() : database;
}

// Keeps the newest kept copies of the database: <kept> is the newest, then <kept>.1 .. .4; the
// oldest goes. A kept copy is never written over.
void ShiftKeptCopies(const QString &kept)
{
    constexpr int Older = 4;
    const auto name = [&](int n) { return n == 0 ? kept : kept + u".%1"_s.arg(n); };
    QFile::remove(name(Older));
    for (int n = Older - 1; n >= 0; --n)
        if (QFileInfo::exists(name(n)))
            MoveWithCompanions(name(n), name(n + 1));
}

// The current database becomes the newest kept copy while it still stands under its own name: a
// second name for the same file (a hard link; a copy where the file system has none), and the
// journal of a change cut off goes with the copy, so it is never rolled back into the new file.
void KeepCurrent(const QString &current, const QString &kept)
{
    ShiftKeptCopies(kept);
    if (::link(QFile::encodeName(current).constData(), QFile::encodeName(kept).constData()) != 0
        && !QFile::copy(current, kept))
        throw TlError(u"Cannot keep the database as \"%1\": %2"_s.arg(Native(kept), QString::fromLocal8Bit(std::strerror(errno))));
    for (const QString &suffix : {u"-journal"_s, u"-wal"_s, u"-shm"_s}) {
        QFile::remove(kept + suffix);
        if (QFileInfo::exists(current + suffix))
            Replace(current + suffix, kept + suffix);
    }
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

void TMdlData::BackupTo(const QString &file, const SettingsData *settings, const QString &logoFile) const
{
    const QString current = DatabaseFile();
    if (SameFile(file, current) || SameFile(file, current + u".bak"_s))
        throw TlError(u"A backup cannot be written over the database \"%1\" or its kept copy: choose another file."_s
                          .arg(Native(file)));
    RemoveLeftOvers(file, {u".part"_s}); // of earlier backups to this file that were cut off
    const QString part = EmptyFileBeside(file, u".part"_s);
    try {
        CopyWhole(current, part, file);
        if (settings) {
            try {
                WriteBackupSettings(part, *settings, logoFile);
            } catch (const TlError &e) {
                if (NoRoomLeftFor(part))
                    throw TlError(u"Cannot write \"%1\": disk full"_s.arg(Native(file)));
                throw;
            }
            if (const auto failed = SyncToDisk(part))
                throw TlError(u"Cannot write \"%1\": %2"_s.arg(Native(file), *failed));
        }
        CheckDatabaseFile(part);
        Replace(part, file);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

bool TMdlData::TakeBackupSettings(const QString &file, SettingsData &settings, QString &logoFile, QStringList *refused)
{
    QHash<QString, QString> values;
    QStringList refusedNames;
    try {
        WithConnection(file, true, [&](QSqlDatabase &db) {
            if (!db.tables().contains(u"BackupSettings"_s))
                return;
            QSqlQuery query(db);
            // A value longer than any the program stores (a path at most) is not even read.
            ExecBound(query, u"SELECT Name, CASE WHEN length(Value) <= ? THEN Value END FROM BackupSettings"_s,
                      {MaxPathLength});
            while (query.next()) {
                if (query.value(1).isNull())
                    refusedNames << query.value(0).toString().left(64);
                else
                    values.insert(query.value(0).toString(), query.value(1).toString());
            }
        });
    } catch (const TlError &) {
        return false;
    }
    if (values.isEmpty() && refusedNames.isEmpty())
        return false;
    // A value that is there but out of its range is refused; one that is missing is no refusal.
    const auto refuse = [&](const QString &name) {
        if (values.contains(name))
            refusedNames << name;
    };
    for (int crew = 1; crew <= 8; ++crew) {
        if (const auto colour = WholeNumber(values.value(ShiftColName(crew)), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
            settings.ShiftCol[crew - 1] = *colour;
        else
            refuse(ShiftColName(crew));
        const QString start = values.value(StartDateName(crew));
        try {
            if (start.size() != 8)
                throw TlError(u"Invalid argument to date encode"_s);
            DateKeyToDate(start);
            settings.SS[crew - 1] = start;
        } catch (const TlError &) {
            refuse(StartDateName(crew));
        }
    }
    if (const auto count = WholeNumber(values.value(u"ShiftCnt"_s), 1, 8))
        settings.ShiftCnt = *count;
    else
        refuse(u"ShiftCnt"_s);
    if (const auto group = WholeNumber(values.value(u"HeaderGroupNo"_s), 0, std::numeric_limits<int>::max()))
        settings.HeaderGroupNo = *group;
    else
        refuse(u"HeaderGroupNo"_s);
    // A path longer than any path, or with control characters, is refused: the logo stays.
    if (values.contains(u"LogoFile"_s) && IsPathValue(values.value(u"LogoFile"_s)))
        logoFile = values.value(u"LogoFile"_s);
    else
        refuse(u"LogoFile"_s);
    if (refused)
        *refused = refusedNames;
    return true;
}

void TMdlData::ReplaceDatabaseFile(const QString &backup, const QString &database)
{
    const QString current = FileBehind(database);
    if (SameFile(backup, current))
        throw TlError(u"\"%1\" is the database in use: choose a backup to restore."_s.arg(Native(backup)));
    CheckDatabaseFile(backup);
    if (!QDir().mkpath(QFileInfo(current).absolutePath()))
        throw TlError(u"The data folder \"%1\" cannot be created."_s.arg(QDir::toNativeSeparators(QFileInfo(current).absolutePath())));
    // The copy is made and checked before anything of the current database is touched.
    const QString incoming = EmptyFileBeside(current, u".restore"_s);
    // The restored database keeps the mode of the one it replaces (a folder shared by a group).
    if (QFileInfo::exists(current))
        QFile::setPermissions(incoming, QFileInfo(current).permissions());
    try {
        CopyWhole(backup, incoming, current);
        CheckDatabaseFile(incoming);
    } catch (...) {
        QFile::remove(incoming);
        throw;
    }
    const QString kept = current + u".bak"_s;
    const bool exists = QFileInfo::exists(current);
    try {
        if (exists)
            KeepCurrent(current, kept);
        // One step: until here the database stands under its name; from here the new one does.
        Replace(incoming, current);
    } catch (...) {
        QFile::remove(incoming);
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
        const QString replaced = FileBehind(current);
        QFile::remove(replaced);
        MoveWithCompanions(replaced + u".bak"_s, replaced);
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
