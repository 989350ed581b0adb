// Values from files the program did not write itself (the settings file as another tool left
// it, a backup's settings, a registry export) come in only within their range and length: a path
// no longer than a path can be, a date a date, a count a count. The others take their defaults
// (or leave the current value), and the settings file keeps no value that costs every start.

#include "TestMain.h"
#include "Data.h"
#include "RegStore.h"
#include "Settings.h"
#include "WindowsImport.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_foreignvalues {

using namespace Qt::Literals::StringLiterals;

// The hostile values, each with what must be loaded instead of it ("" for the default).
static void HostileValues()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("logo path of 50 000 characters") << u"LogoFile"_s << QString(50000, u'a');
    QTest::newRow("logo path with a line break") << u"LogoFile"_s << u"/tmp/a\nb.png"_s;
    QTest::newRow("count beyond int") << u"ShiftCnt"_s << u"2147483648"_s;
    QTest::newRow("start date of 5 MB") << u"SS1"_s << u"20270104"_s + QString(5 * 1024 * 1024, u'7');
    QTest::newRow("start date no date") << u"SS1"_s << u"20271345"_s;
}

class TestForeignValues : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString File(const QString &name) const { return m_dir.filePath(name); }

    // The settings a first start loads, for comparing what a refused value leaves.
    static SettingsData Defaults() { return DefaultSettings(); }

    // What of the settings the value named would change.
    static QString Field(const SettingsData &settings, const QString &logoFile, const QString &name)
    {
        if (name == u"LogoFile"_s)
            return logoFile;
        if (name == u"ShiftCnt"_s)
            return QString::number(settings.ShiftCnt);
        return settings.SS[0];
    }

private Q_SLOTS:
    // The settings file itself: the value is damage, takes its default, the file is kept as it
    // was beside it and no longer holds the value.
    void settingsFile_data() { HostileValues(); }
    void settingsFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        const QString file = File(u"settings-%1.reg"_s.arg(QString::fromUtf8(QTest::currentDataTag())));
        WriteDefaults(file);
        {
            RegStore key(file);
            QVERIFY(key.OpenKey(QString::fromUtf16(SettingsKeyPath), false));
            key.WriteString(name, value);
        }
        const SettingsStartup startup = RunSettingsStartup(file);
        QVERIFY(!startup.KeyOpenFailed);
        QVERIFY2(startup.Replaced.contains(name), qPrintable(startup.Replaced.join(u' ')));
        QCOMPARE(Field(startup.Settings, startup.LogoFile, name), Field(Defaults(), QString(), name));
        QVERIFY(QFile::exists(DamagedCopyName(file)));
        if (name == u"LogoFile"_s) // what the start-up wrote back: no second start reads it again
            QVERIFY(RunSettingsStartup(file).Replaced.isEmpty());
    }

    // A backup's settings: the refused value leaves the current one.
    void backupSettings_data() { HostileValues(); }
    void backupSettings()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        const QString backup = File(u"backup-%1.db"_s.arg(QString::fromUtf8(QTest::currentDataTag())));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"hostile"_s);
            db.setDatabaseName(backup);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(u"CREATE TABLE BackupSettings (Name TEXT, Value TEXT)"_s));
            QVERIFY(query.prepare(u"INSERT INTO BackupSettings (Name, Value) VALUES (?, ?)"_s));
            for (const auto &[n, v] : {std::pair{u"HeaderGroupNo"_s, u"3"_s}, std::pair{name, value}}) {
                query.addBindValue(n);
                query.addBindValue(v);
                QVERIFY(query.exec());
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(u"hostile"_s);
        SettingsData settings = Defaults();
        QString logoFile = u"/home/me/logo.png"_s;
        QStringList refused;
        QVERIFY(TMdlData::TakeBackupSettings(backup, settings, logoFile, &refused));
        QCOMPARE(refused, QStringList{name}); // named, for the message
        QCOMPARE(settings.HeaderGroupNo, 3); // the good value came in
        QCOMPARE(Field(settings, logoFile, name), Field(Defaults(), u"/home/me/logo.png"_s, name));
    }

    // A registry export: the refused value is not imported (LogoFile never is).
    void registryExport_data() { HostileValues(); }
    void registryExport()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        const QString reg = File(u"export-%1.reg"_s.arg(QString::fromUtf8(QTest::currentDataTag())));
        WriteDefaults(reg);
        {
            RegStore key(reg);
            QVERIFY(key.OpenKey(QString::fromUtf16(SettingsKeyPath), false));
            key.WriteString(name, value);
        }
        QStringList refused;
        const QList<ImportedSetting> imported = ReadRegistryExport(reg, &refused);
        QVERIFY(!imported.isEmpty());
        if (name != u"LogoFile"_s)
            QCOMPARE(refused, QStringList{name});
        for (const ImportedSetting &setting : imported)
            QVERIFY2(setting.Name.compare(name, Qt::CaseInsensitive) != 0, qPrintable(setting.Name));
    }

    // Escapes split a long value into runs: it reads back whole and in order.
    void longValueReadsBack()
    {
        const QString file = File(u"long.reg"_s);
        const QString value = QString(300000, u'a') + u"\\\"\n"_s + QString(300000, u'b') + u'"';
        WriteDefaults(file);
        RegStore key(file);
        QVERIFY(key.OpenKey(QString::fromUtf16(SettingsKeyPath), false));
        key.WriteString(u"Other"_s, value);
        QCOMPARE(key.ReadString(u"Other"_s), value);
    }
};

TURNOLUX_TEST_GUILESS_MAIN(TestForeignValues)
} // namespace tst_foreignvalues
#include "tst_foreignvalues.moc"
