// The settings file and the database under faults: a full disk, a crash at any moment, two first
// starts at once. Afterwards every file is its old or its new whole self and the next start works.

#include "TestMain.h"
#include "ChildProcess.h"
#include "Data.h"
#include "Errors.h"
#include "RegStore.h"
#include "Settings.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_storefaults {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString KeyPath = QString::fromUtf16(SettingsKeyPath);

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

SettingsData OtherSettings()
{
    SettingsData s = DefaultSettings();
    s.ShiftCol.fill(0x00123456);
    for (int i = 0; i < 8; ++i)
        s.SS[i] = u"2020020%1"_s.arg(i + 1);
    s.ShiftCnt = 7;
    s.HeaderGroupNo = 5;
    s.Language = 1;
    return s;
}

// A settings file as a start leaves it, then saved with settings.
QString SavedSettingsFile(const QTemporaryDir &dir, const SettingsData &settings)
{
    const QString file = dir.filePath(u"s.reg"_s);
    RegStore key(file);
    RunSettingsStartup(key);
    SaveSettings(key, settings);
    return file;
}

int GroupNamed(const TMdlData &data, const QString &name)
{
    QSqlQuery query(data.Database());
    query.prepare(u"SELECT count(*) FROM EvGrp WHERE Eg_name = ?"_s);
    query.addBindValue(name);
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

// A rollback journal header (28 bytes) recording the database's size before the change.
QByteArray JournalHeader(quint32 originalPages)
{
    QByteArray header = QByteArray::fromHex("d9d505f920a163d7") + QByteArray(4, '\0') + QByteArray(4, '\x11');
    for (int shift = 24; shift >= 0; shift -= 8)
        header += char((originalPages >> shift) & 0xff);
    return header + QByteArray::fromHex("0000020000001000");
}

} // namespace

class TestStoreFaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void settingsOnFullDisk();
    void settingsOperationReadsAndSavesOnce();
    void settingsKilledWhileSaving();
    void databaseKilledWhileCreating();
    void twoFirstStartsAtOnce();
    void emptyFileWithJournal_data();
    void emptyFileWithJournal();
    void databaseFailuresInPlainWords();
    void leftOversOfGoneProcessesRemoved();
};

// No room for the new file: the save fails and says so, and the old file stays whole.
void TestStoreFaults::settingsOnFullDisk()
{
    QTemporaryDir dir;
    const QString file = SavedSettingsFile(dir, DefaultSettings());
    const QByteArray before = Contents(file);
    QVERIFY(before.size() > 200);

    const int result = RunInChild([&] {
        RegStore key(file);
        if (!key.OpenKey(KeyPath, false))
            return 2;
        try {
            SaveSettings(key, OtherSettings());
        } catch (const TlError &e) {
            return e.message() == u"Failed to set data for 'ShiftCol1'"_s ? 0 : 3;
        }
        return 1; // reported as saved
    }, 100);
    QCOMPARE(result, 0);
    QCOMPARE(Contents(file), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"s.reg"_s}); // nothing left behind
    QCOMPARE(RunSettingsStartup(file).Settings, DefaultSettings());

    // A first start without room: the store cannot be opened, which the start says, and no
    // file is left behind.
    const QString newFile = dir.filePath(u"new.reg"_s);
    QCOMPARE(RunInChild([&] { return RunSettingsStartup(newFile).KeyOpenFailed ? 0 : 1; }, 100), 0);
    QVERIFY(!QFile::exists(newFile));
}

// A start reads the file a handful of times (not once per value), a save reads and replaces it once.
void TestStoreFaults::settingsOperationReadsAndSavesOnce()
{
    QTemporaryDir dir;
    const QString file = SavedSettingsFile(dir, DefaultSettings());

    int reads = RegStore::FileReads();
    RegStore key(file);
    const SettingsStartup startup = RunSettingsStartup(key);
    QVERIFY(startup.Replaced.isEmpty());
    QVERIFY2(RegStore::FileReads() - reads <= 5, qPrintable(QString::number(RegStore::FileReads() - reads)));

    reads = RegStore::FileReads();
    const int saves = RegStore::FileSaves();
    SaveSettings(key, OtherSettings());
    QCOMPARE(RegStore::FileSaves() - saves, 1);
    QCOMPARE(RegStore::FileReads() - reads, 1);
    QCOMPARE(RunSettingsStartup(file).Settings, OtherSettings());

    // The same settings saved again (every start saves them) leave the file as it is.
    const QByteArray before = Contents(file);
    const int sameSaves = RegStore::FileSaves();
    SaveSettings(key, OtherSettings());
    QCOMPARE(RegStore::FileSaves() - sameSaves, 0);
    QCOMPARE(Contents(file), before);
    // One value changed: one replacement, which the next start reads back.
    SettingsData changed = OtherSettings();
    changed.ShiftCnt = changed.ShiftCnt == 3 ? 4 : 3;
    SaveSettings(key, changed);
    QCOMPARE(RegStore::FileSaves() - sameSaves, 1);
    QCOMPARE(RunSettingsStartup(file).Settings, changed);

    // A first start writes all the defaults in one replacement of the file.
    const int firstSaves = RegStore::FileSaves();
    QCOMPARE(RunSettingsStartup(dir.filePath(u"new.reg"_s)).Settings, DefaultSettings());
    QCOMPARE(RegStore::FileSaves() - firstSaves, 1);
}

// Killed at any moment of a save: the file holds the old or the new settings, never a mix or a
// cut-off file, and the next start reads it without replacing anything.
void TestStoreFaults::settingsKilledWhileSaving()
{
    QTemporaryDir dir;
    const SettingsData a = DefaultSettings();
    const SettingsData b = OtherSettings();
    const QString file = SavedSettingsFile(dir, a);
    for (int round = 0; round < 12; ++round) {
        const pid_t pid = StartChild([&] {
            RegStore key(file);
            if (!key.OpenKey(KeyPath, false))
                return 2;
            for (int i = 0; i < 100000; ++i)
                SaveSettings(key, i % 2 ? a : b);
            return 0;
        });
        QVERIFY(pid > 0);
        KillChildAfterRandomTime(pid, 30000);
        const SettingsStartup next = RunSettingsStartup(file);
        QVERIFY(!next.KeyOpenFailed);
        QCOMPARE(next.Replaced, QStringList());
        QVERIFY(next.Settings == a || next.Settings == b);
    }
}

// Killed at any moment of a first start: the next start finds a whole database or none, and
// then works.
void TestStoreFaults::databaseKilledWhileCreating()
{
    for (int round = 0; round < 10; ++round) {
        QTemporaryDir dir;
        const pid_t pid = StartChild([&] {
            TMdlData data(dir.path(), QLocale::c());
            return 0;
        });
        QVERIFY(pid > 0);
        KillChildAfterRandomTime(pid, 40000);
        try {
            TMdlData data(dir.path(), QLocale::c());
            QVERIFY(data.SchichtCount() > 0);
            QVERIFY(!data.ReadOnly);
        } catch (const TlError &e) {
            QFAIL(qPrintable(e.message()));
        }
    }
}

// Both starts end with the same database in place, and what each of them wrote is in it.
void TestStoreFaults::twoFirstStartsAtOnce()
{
    for (int round = 0; round < 8; ++round) {
        QTemporaryDir dir;
        QList<pid_t> children;
        for (int child = 0; child < 2; ++child) {
            children << StartChild([&, child] {
                try {
                    TMdlData data(dir.path(), QLocale::c());
                    GroupRow row;
                    row.Eg_name = u"child %1"_s.arg(child);
                    data.InsertGroup(row);
                } catch (const TlError &e) {
                    qWarning("%s", qPrintable(e.message()));
                    return 3;
                }
                return 0;
            });
        }
        for (const pid_t pid : children)
            QCOMPARE(WaitForChild(pid), 0);
        TMdlData data(dir.path(), QLocale::c());
        QCOMPARE(GroupNamed(data, u"child 0"_s), 1);
        QCOMPARE(GroupNamed(data, u"child 1"_s), 1);
    }
}

void TestStoreFaults::emptyFileWithJournal_data()
{
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<bool>("madeAnew");
    QTest::newRow("creation cut off") << JournalHeader(0) << true;
    QTest::newRow("journal header zeroed") << QByteArray(512, '\0') << true;
    QTest::newRow("empty journal") << QByteArray() << true;
    // The journal says the file held pages before: not a creation, so nothing is touched.
    QTest::newRow("file had pages") << JournalHeader(5) << false;
}

// An empty database file with a journal beside it is a first start cut off: made anew, and the
// journal goes. One whose journal shows it held pages is left to the user, unchanged.
void TestStoreFaults::emptyFileWithJournal()
{
    QFETCH(QByteArray, journal);
    QFETCH(bool, madeAnew);
    QTemporaryDir dir;
    const QString file = TMdlData::FileName(dir.path());
    QFile(file).open(QIODevice::WriteOnly);
    QFile journalFile(file + u"-journal"_s);
    QVERIFY(journalFile.open(QIODevice::WriteOnly));
    journalFile.write(journal);
    journalFile.close();

    if (madeAnew) {
        TMdlData data(dir.path(), QLocale::c());
        QVERIFY(data.SchichtCount() > 0);
        QVERIFY(!QFile::exists(file + u"-journal"_s));
    } else {
        QVERIFY_THROWS_EXCEPTION(TlError, TMdlData(dir.path(), QLocale::c()));
        QCOMPARE(QFileInfo(file).size(), 0);
        QCOMPARE(Contents(file + u"-journal"_s), journal);
    }
}

// Every failure of the database reaches the user through DatabaseMessage, which drops the
// driver's words ("Unable to fetch row") and says plainly that a read-only file cannot be
// written: no code outside it hands an error's raw text to a message.
void TestStoreFaults::databaseFailuresInPlainWords()
{
    QDir top = QFileInfo(QString::fromUtf8(__FILE__)).dir(); // tests/store
    QVERIFY(top.cd(u"../.."_s));
    QStringList raw;
    for (const QString &folder : {u"plan"_s, u"store"_s, u"sheet"_s, u"dialogs"_s, u"app"_s}) {
        QDirIterator files(top.filePath(folder), {u"*.cpp"_s, u"*.h"_s}, QDir::Files);
        QVERIFY2(files.hasNext(), qPrintable(top.filePath(folder)));
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.endsWith(u"/DbErrors.cpp"_s))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            int number = 0;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine());
                ++number;
                if (line.contains(u"lastError().text()"_s) || line.contains(u"lastError().databaseText()"_s)
                    || line.contains(u"lastError().driverText()"_s))
                    raw << u"%1:%2"_s.arg(top.relativeFilePath(path)).arg(number);
            }
        }
    }
    QVERIFY2(raw.isEmpty(), qPrintable(raw.join(u", "_s)));
}

// Temporary files that a killed restore, import or first start left beside the database are
// removed at the next start; those of a process that still runs (another window writing) stay.
void TestStoreFaults::leftOversOfGoneProcessesRemoved()
{
    QTemporaryDir dir;
    QProcess gone;
    gone.start(u"true"_s, {});
    QVERIFY(gone.waitForFinished());
    const qint64 deadPid = gone.processId() > 0 ? gone.processId() : 2147483000;
    const QString database = TMdlData::FileName(dir.path());
    const auto touch = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    const QString dead = u"%1.restore-%2-AbC123"_s.arg(database).arg(deadPid);
    const QString deadJournal = u"%1.import-%2-xyz789-journal"_s.arg(database).arg(deadPid);
    const QString live = u"%1.restore-%2-Live42"_s.arg(database).arg(QCoreApplication::applicationPid());
    const QString other = database + u".restore-notes.txt"_s;
    for (const QString &file : {dead, deadJournal, live, other})
        QVERIFY(touch(file));
    TMdlData data(dir.path(), QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(!QFile::exists(dead));
    QVERIFY(!QFile::exists(deadJournal));
    QVERIFY(QFile::exists(live));
    QVERIFY(QFile::exists(other));
}

TURNOLUX_TEST_GUILESS_MAIN(TestStoreFaults)
} // namespace tst_storefaults
#include "tst_storefaults.moc"
