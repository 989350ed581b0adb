// The program's exports run as a user runs them: the turnolux program beside this test, with its
// exit status and what it prints to standard error.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Outcome
{
    int ExitCode = -1;
    QString Errors; // standard error
};

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_settings;
    QString m_csv;

    Outcome Export()
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, m_dir->path()); // else Qt warns of its absence
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationDirPath() + u"/turnolux"_s,
                      {u"--data-dir"_s, m_dir->path(), u"--settings"_s, m_settings, u"--export"_s, m_csv,
                       u"--year"_s, u"2026"_s});
        if (!process.waitForFinished(60000))
            return {};
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Runs the program with no display at all: no DISPLAY, no platform chosen.
    Outcome RunWithoutDisplay(const QStringList &arguments, QString *output = nullptr)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        env.insert(u"QT_QPA_PLATFORM"_s, QString());
        env.insert(u"XDG_RUNTIME_DIR"_s, m_dir->path());
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationDirPath() + u"/turnolux"_s, arguments);
        if (!process.waitForFinished(60000))
            return {};
        if (output)
            *output = QString::fromUtf8(process.readAllStandardOutput());
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardError())};
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = m_dir->filePath(u"s.reg"_s);
        m_csv = m_dir->filePath(u"year.csv"_s);
    }

    // A second window start on the same data folder brings the first to the front and ends at
    // once; the command-line commands work while the window is open.
    void oneWindowPerDataFolder()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, m_dir->path());
        const QStringList arguments{u"--data-dir"_s, m_dir->path(), u"--settings"_s, m_settings};
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(QCoreApplication::applicationDirPath() + u"/turnolux"_s, arguments);
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_dir->filePath(u"turnolux.lock"_s)), 30000);
        QTest::qWait(500); // the lock is taken before the window listens

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QCoreApplication::applicationDirPath() + u"/turnolux"_s, arguments);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(QString::fromUtf8(second.readAllStandardError()).contains(u"brought to the front"_s),
                 "the second start did not hand over");
        QCOMPARE(first.state(), QProcess::Running);

        const Outcome exported = Export();
        QCOMPARE(exported.ExitCode, 0);
        QVERIFY(QFile::exists(m_csv));

        // A backup may be taken while the window is open; a restore would pull the database
        // from under it and is refused, the database left as it was.
        const QString saved = m_dir->filePath(u"saved.db"_s);
        const QStringList folder{u"--data-dir"_s, m_dir->path(), u"--settings"_s, m_settings};
        QCOMPARE(RunWithoutDisplay(folder + QStringList{u"--backup"_s, saved}).ExitCode, 0);
        const QByteArray before = ReadAll(m_dir->filePath(u"turnolux.db"_s));
        const Outcome restored = RunWithoutDisplay(folder + QStringList{u"--restore"_s, saved});
        QVERIFY(restored.ExitCode != 0);
        QVERIFY2(restored.Errors.contains(u"has the data folder"_s), qPrintable(restored.Errors));
        QCOMPARE(ReadAll(m_dir->filePath(u"turnolux.db"_s)), before);
        first.terminate();
        QVERIFY(first.waitForFinished(20000));
    }

    void cleanStartIsSilent()
    {
        const Outcome outcome = Export();
        QCOMPARE(outcome.Errors, QString());
        QCOMPARE(outcome.ExitCode, 0);
        QVERIFY(QFile::exists(m_csv));
    }

    // Help, the version and a CSV export need no display.
    void plainOptionsNeedNoDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected"); // on standard output
        QTest::newRow("--version") << QStringList{u"--version"_s} << u"Turnolux "_s;
        QTest::newRow("-v") << QStringList{u"-v"_s} << u"Turnolux "_s;
        QTest::newRow("--help") << QStringList{u"--help"_s} << u"--export"_s;
        QTest::newRow("CSV export") << QStringList{u"--export"_s, u"CSV"_s, u"--year"_s, u"2026"_s} << QString();
    }

    void plainOptionsNeedNoDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        for (QString &argument : arguments)
            if (argument == u"CSV"_s)
                argument = m_csv;
        QString output;
        const Outcome outcome = RunWithoutDisplay(
            QStringList{u"--data-dir"_s, m_dir->path(), u"--settings"_s, m_settings} + arguments, &output);
        QCOMPARE(outcome.ExitCode, 0);
        QVERIFY2(output.contains(expected), qPrintable(output));
        if (arguments.contains(m_csv))
            QVERIFY(QFile::exists(m_csv));
    }

    // The window would say "Kann nicht öffnen"; an export says it too and writes nothing, rather
    // than crew codes from start dates the user never chose.
    void unreadableSettingsFailTheExport()
    {
        QVERIFY(QDir().mkpath(m_settings)); // a folder where the file should be
        const Outcome outcome = Export();
        QCOMPARE(outcome.Errors, u"turnolux: Kann nicht öffnen: \"%1\"\n"_s.arg(QDir::toNativeSeparators(m_settings)));
        QVERIFY(outcome.ExitCode != 0);
        QVERIFY(!QFile::exists(m_csv));
    }

    void damagedSettingsAreReported()
    {
        QCOMPARE(Export().ExitCode, 0); // writes the default settings
        QByteArray text = ReadAll(m_settings);
        QVERIFY(text.contains("\"ShiftCol3\"=dword:006666ff"));
        WriteAll(m_settings, text.replace("\"ShiftCol3\"=dword:006666ff", "\"ShiftCol3\"=\"red\""));
        QFile::remove(m_csv);

        const Outcome outcome = Export();
        QCOMPARE(outcome.Errors, u"turnolux: These stored settings were damaged and have been replaced by "
                                 u"their defaults: ShiftCol3\n"_s);
        QCOMPARE(outcome.ExitCode, 0);
        QVERIFY(QFile::exists(m_csv));
    }

    void databaseNoticesAreReported()
    {
        QCOMPARE(Export().ExitCode, 0); // makes the database
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"tool"_s);
            db.setDatabaseName(m_dir->filePath(u"turnolux.db"_s));
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(u"DROP INDEX name"_s));
            QVERIFY(query.exec(u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from) VALUES ('NEUJAHR', 1, 1, 3, '20260102')"_s));
            query = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(u"tool"_s);

        const Outcome outcome = Export();
        QVERIFY2(outcome.Errors.startsWith(u"turnolux: In the database"_s), qPrintable(outcome.Errors));
        QVERIFY2(outcome.Errors.contains(u"\"Neujahr\", \"NEUJAHR\""_s), qPrintable(outcome.Errors));
        QCOMPARE(outcome.ExitCode, 0);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
