/*
 * Commits a database change and a settings change as one, with a random token as the link between
 * them. WriteJointly settles any earlier left-over, runs the database part, stages the marker and
 * the new settings, commits, and renames the staged file into place. FinishJointWrite decides
 * afterwards by comparing the marker's token with the database's user_version. Both ask for the
 * database's write lock, so that one process waits for another's unfinished write.
 */
#include "JointWrite.h"

#include "Data.h"
#include "DbErrors.h"
#include "Errors.h"
#include "RegStore.h"
#include "SaveWhole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

QString PendingName(const QString &settingsFile)
{
    return settingsFile + u".pending"_s;
}

QString MarkerName(const QString &settingsFile)
{
    return settingsFile + u".pending-db"_s;
}

// The marker: the token (decimal) on the first line, the database file's absolute path (UTF-8)
// on the second.
QByteArray MarkerBytes(qint32 token, const QString &database)
{
    return QByteArray::number(token) + '\n' + QFileInfo(database).absoluteFilePath().toUtf8() + '\n';
}

struct Marker
{
    qint32 Token = 0;
    QString Database;
};

std::optional<Marker> ReadMarker(const QString &file)
{
    QFile f(file);
    if (!QFileInfo(file).isFile() || f.size() > 64 * 1024 || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Token 42 and /data/a.db are stored as two lines, which split into three parts, the last one
    // empty; only the first two are used.
    const QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.size() < 2)
        return std::nullopt;
    bool ok = false;
    Marker marker{lines.at(0).toInt(&ok), QString::fromUtf8(lines.at(1))};
    if (!ok || marker.Token == 0 || marker.Database.isEmpty())
        return std::nullopt;
    return marker;
}

// The pending file replaces the settings file in one step of the file system.
bool PutInPlace(const QString &pending, const QString &settingsFile)
{
    // Both names lie in the same folder, so the rename stays within one file system; QFile::rename
    // would refuse a settings file that already exists.
    return std::rename(QFile::encodeName(pending).constData(), QFile::encodeName(settingsFile).constData()) == 0;
}

void SetToken(const QSqlDatabase &db, qint32 token)
{
    QSqlQuery query(db);
    // A pragma takes no bound value; the token is a number of ours.
    if (!query.exec(u"PRAGMA user_version = %1"_s.arg(token)))
        throw TlError(DatabaseMessage(query.lastError()));
}

} // namespace

void WriteJointly(TMdlData &data, RegStore *settingsKey, const std::function<void()> &databasePart,
                  const std::function<void()> &settingsPart, const std::function<void(JointStep)> &afterStep)
{
    const auto step = [&](JointStep reached) {
        if (afterStep)
            afterStep(reached);
    };
    const QString settingsFile = settingsKey ? settingsKey->FileName() : QString();
    const QString pending = PendingName(settingsFile);
    const QString marker = MarkerName(settingsFile);
    // Must come before BeginWrite: it opens a connection of its own and would wait for the lock
    // taken here. Staging first would overwrite the earlier write's marker.
    if (settingsKey)
        FinishJointWrite(settingsFile);

    QSqlDatabase db = data.Database();
    BeginWrite(db);
    bool committed = false;
    try {
        databasePart();
        step(JointStep::DatabaseDone);
        std::optional<QByteArray> bytes;
        if (settingsKey) {
            RegBatch batch(*settingsKey); // never saved itself: its bytes are put in place below
            settingsPart();
            bytes = settingsKey->BatchBytes();
        }
        if (bytes) {
            // Zero is left out: it is SQLite's default user_version, and ReadMarker rejects it.
            const qint32 token = qint32(QRandomGenerator::global()->bounded(1, std::numeric_limits<qint32>::max()));
            // user_version changes with the transaction. If the database holds 7 and the token is
            // 42, other connections read 7 until the commit, and still after a rollback; once
            // committed they read 42.
            SetToken(db, token);
            const auto fail = [&](const QString &why) {
                QFile::remove(pending);
                QFile::remove(marker);
                throw TlError(u"Cannot write the settings file \"%1\": %2. Nothing has been changed."_s.arg(
                    QDir::toNativeSeparators(settingsFile), why));
            };
            // Written before the pending file, because FinishJointWrite looks for the marker first
            // and would not notice a pending file without one.
            if (const auto failed = SaveWholeFile(marker, MarkerBytes(token, data.DatabaseFile())))
                fail(*failed);
            step(JointStep::MarkerWritten);
            if (const auto failed = SaveWholeFile(pending, *bytes))
                fail(*failed);
            step(JointStep::SettingsStaged);
        }
        if (!db.commit())
            throw TlError(DatabaseMessage(db.lastError()));
        // Set before the step is reported: an exception from here on must leave the staged files
        // for FinishJointWrite, since the commit cannot be undone.
        committed = true;
        step(JointStep::Committed);
        if (bytes) {
            // Another process's FinishJointWrite may have put it in place already.
            if (QFileInfo::exists(pending) && !PutInPlace(pending, settingsFile))
                throw TlError(u"The settings file \"%1\" cannot be replaced; the change is kept beside it as \"%2\" "
                              u"and is completed at the next start."_s
                                  .arg(QDir::toNativeSeparators(settingsFile), QDir::toNativeSeparators(pending)));
            // Removed last: a process killed just before this leaves a marker without a pending
            // file, and FinishJointWrite then merely deletes the marker.
            QFile::remove(marker);
            step(JointStep::SettingsInPlace);
        }
    } catch (...) {
        if (!committed) {
            if (settingsKey) {
                // The files go while the write lock is still held; after the rollback another
                // process could stage its own under the same names and lose them here.
                QFile::remove(pending);
                QFile::remove(marker);
            }
            db.rollback();
        }
        throw;
    }
}

void FinishJointWrite(const QString &settingsFile)
{
    const QString markerFile = MarkerName(settingsFile);
    if (!QFileInfo::exists(markerFile))
        return;
    const QString pending = PendingName(settingsFile);
    const std::optional<Marker> marker = ReadMarker(markerFile);
    if (!marker || !QFileInfo(marker->Database).isFile()) {
        // Not ours, or its database is gone: nothing can tell whether it was committed.
        QFile::remove(pending);
        QFile::remove(markerFile);
        return;
    }
    const QString connection = u"TLjoint-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(marker->Database);
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(WriteWaitMs));
        // When the database cannot be opened or queried, the marker and the pending file stay for
        // a later call.
        if (db.open()) {
            bool held = false;
            try {
                BeginWrite(db); // waits while the writer that left the marker still runs
                held = true;
            } catch (const TlError &) {
                // A read-only database: no writer can be running, the answer below stands.
            }
            QSqlQuery query(db);
            if (query.exec(u"PRAGMA user_version"_s) && query.next()) {
                const bool committed = query.value(0).toInt() == marker->Token;
                query.finish();
                // The marker is checked again: the writer may have finished meanwhile.
                if (QFileInfo::exists(markerFile) && QFileInfo::exists(pending)) {
                    if (!committed || !PutInPlace(pending, settingsFile))
                        QFile::remove(pending);
                }
                QFile::remove(markerFile);
            }
            // The transaction wrote nothing; it only kept other writers out while the files were
            // settled.
            if (held)
                db.rollback();
            db.close();
        }
    }
    // The handle and its query must be destroyed before the connection is removed, hence the block
    // around them.
    QSqlDatabase::removeDatabase(connection);
}
