// The installed tree: `cmake --install` into a temporary prefix gives a program that runs from any
// folder with its texts from the installed language files, a valid desktop entry and AppStream
// metadata, the icon in the hicolor theme and a manual page naming every option of --help.

#include "TestMain.h"
#include "Accelerators.h"
#include "DataFolder.h"
#include "Lang.h"
#include "Main.h"
#include "Startup.h"
#include "TestEnv.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_install {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString AppId = QStringLiteral(TURNOLUX_APP_ID);

struct Outcome
{
    int ExitCode = -1;
    QString Output; // standard output and error
};

// Runs a program to its end; a program that cannot start or hangs gives exit code -1.
Outcome Run(const QString &program, const QStringList &arguments, const QString &workingDir = QString())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {-1, u"%1 did not finish: %2"_s.arg(program, process.errorString())};
    const QString output = QString::fromUtf8(process.readAll());
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, output};
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteScript(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// A fresh clone of ./run and tools/setup.sh with stand-ins for cmake, dpkg-query and apt-get
// that write each call to calls.log: the stand-in cmake makes a build folder and a program that
// prints its version.
struct FakeClone
{
    QTemporaryDir Dir;

    FakeClone()
    {
        const QString top = Dir.path();
        for (const QString &folder : {u"tools"_s, u"bin"_s, u"app"_s, u"data"_s, u"dialogs"_s, u"lang"_s, u"plan"_s, u"sheet"_s, u"store"_s})
            QDir(top).mkpath(folder);
        QFile::copy(QStringLiteral(TURNOLUX_SOURCE_DIR "/run"), top + u"/run"_s);
        QFile::copy(QStringLiteral(TURNOLUX_SOURCE_DIR "/tools/setup.sh"), top + u"/tools/setup.sh"_s);
        WriteScript(top + u"/CMakeLists.txt"_s, "project(Fake)\n");
        const QByteArray log = Dir.filePath(u"calls.log"_s).toUtf8();
        WriteScript(top + u"/bin/cmake"_s,
                    "#!/bin/sh\necho \"cmake $*\" >> '" + log + "'\n"
                    "if [ \"$1\" = --build ]; then\n"
                    "  mkdir -p \"$2/bin\" && printf '#!/bin/sh\\necho turnolux 1.7.1\\n' > \"$2/bin/turnolux\" && chmod +x \"$2/bin/turnolux\"\n"
                    "else\n"
                    "  mkdir -p \"$4\" && touch \"$4/CMakeCache.txt\" \"$4/Makefile\"\n"
                    "fi\n");
        WriteScript(top + u"/bin/dpkg-query"_s,
                    "#!/bin/sh\necho \"dpkg-query $*\" >> '" + log + "'\n"
                    "for p in \"$@\"; do case \"$p\" in -*) ;; *) echo \"$p install ok installed\";; esac; done\n");
        WriteScript(top + u"/bin/apt-get"_s, "#!/bin/sh\necho \"apt-get $*\" >> '" + log + "'\n");
    }

    // Runs ./run with its arguments; the calls it made to the stand-ins, one a line, in output.
    Outcome Run(const QStringList &arguments)
    {
        QFile::remove(Dir.filePath(u"calls.log"_s));
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"PATH"_s, Dir.filePath(u"bin"_s) + u':' + env.value(u"PATH"_s));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(u"bash"_s, QStringList{Dir.filePath(u"run"_s)} + arguments);
        if (!process.waitForFinished(60000))
            return {-1, u"./run did not finish"_s};
        const QString output = QString::fromUtf8(process.readAll());
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return {-1, output};
        return {0, output + QString::fromUtf8(ReadAll(Dir.filePath(u"calls.log"_s)))};
    }
};

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir m_prefix;

    QString Installed(const QString &relative) const { return m_prefix.filePath(relative); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        const Outcome install = Run(QStringLiteral(TURNOLUX_CMAKE),
                                    {u"--install"_s, QStringLiteral(TURNOLUX_BUILD_DIR), u"--prefix"_s, m_prefix.path()});
        QVERIFY2(install.ExitCode == 0, qPrintable(install.Output));
    }

    void installsItsFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("program") << u"bin/turnolux"_s;
        QTest::newRow("German texts") << u"share/turnolux/german.spr"_s;
        QTest::newRow("English texts") << u"share/turnolux/english.spr"_s;
        QTest::newRow("German help") << u"share/turnolux/help/de/index.html"_s;
        QTest::newRow("English help") << u"share/turnolux/help/en/index.html"_s;
        QTest::newRow("desktop entry") << u"share/applications/%1.desktop"_s.arg(AppId);
        QTest::newRow("metadata") << u"share/metainfo/%1.metainfo.xml"_s.arg(AppId);
        QTest::newRow("scalable icon") << u"share/icons/hicolor/scalable/apps/%1.svg"_s.arg(AppId);
        QTest::newRow("manual page") << u"share/man/man1/turnolux.1.gz"_s;
        QTest::newRow("copyright") << u"share/doc/turnolux/copyright"_s;
        QTest::newRow("changelog") << u"share/doc/turnolux/changelog.gz"_s;
    }

    // The compressed files carry neither a time nor a name (gzip -n), so a rebuild gives the same
    // bytes; the licence is named the same way everywhere.
    void reproducibleAndLicensed()
    {
        for (const QString &file : {u"share/man/man1/turnolux.1.gz"_s, u"share/doc/turnolux/changelog.gz"_s}) {
            const QByteArray bytes = ReadAll(Installed(file));
            QVERIFY2(bytes.startsWith("\x1f\x8b"), qPrintable(file));
            QCOMPARE(bytes.mid(4, 4), QByteArray(4, '\0')); // MTIME
            QCOMPARE(int(bytes.at(3)) & 0x08, 0);            // FNAME
        }
        QVERIFY(ReadAll(Installed(u"share/doc/turnolux/copyright"_s)).contains("License: GPL-3.0-or-later"));
        QVERIFY(ReadAll(Installed(u"share/metainfo/%1.metainfo.xml"_s.arg(AppId)))
                    .contains("<project_license>GPL-3.0-or-later</project_license>"));
    }

    void installsItsFiles()
    {
        QFETCH(QString, file);
        QVERIFY2(QFileInfo(Installed(file)).size() > 0, qPrintable(file));
    }

    // Each PNG has the size its folder names and shows the picture (not an empty square).
    void iconsAreDrawnInEverySize()
    {
        const QStringList sizes = QStringLiteral(TURNOLUX_ICON_SIZES).split(u' ');
        QVERIFY(sizes.contains(u"48"_s));
        for (const QString &size : sizes) {
            const QString file = u"share/icons/hicolor/%1x%1/apps/%2.png"_s.arg(size, AppId);
            const QImage icon(Installed(file));
            QVERIFY2(!icon.isNull(), qPrintable(file));
            QCOMPARE(icon.size(), QSize(size.toInt(), size.toInt()));
            QCOMPARE(icon.pixelColor(icon.width() / 2, icon.height() - 1 - icon.height() / 8).alpha(), 255);
        }
    }

    void validatorsAccept_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("desktop entry")
            << u"desktop-file-validate"_s << QStringList{u"share/applications/%1.desktop"_s.arg(AppId)};
        QTest::newRow("metadata")
            << u"appstreamcli"_s << QStringList{u"validate"_s, u"--no-net"_s, u"share/metainfo/%1.metainfo.xml"_s.arg(AppId)};
    }

    void validatorsAccept()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        const Outcome check = Run(program, arguments, m_prefix.path());
        QVERIFY2(check.ExitCode == 0, qPrintable(program + u": "_s + check.Output));
        QVERIFY2(!check.Output.contains(u"error"_s, Qt::CaseInsensitive)
                     && !check.Output.contains(u"warning"_s, Qt::CaseInsensitive),
                 qPrintable(check.Output));
    }

    // Started from another folder, the installed program writes the export into that folder.
    void exportsFromAnotherFolder()
    {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const Outcome exported = Run(Installed(u"bin/turnolux"_s),
                                     {u"--data-dir"_s, work.filePath(u"data"_s), u"--settings"_s,
                                      work.filePath(u"s.reg"_s), u"--export"_s, u"x.csv"_s, u"--year"_s, u"2026"_s},
                                     work.path());
        QVERIFY2(exported.ExitCode == 0, qPrintable(exported.Output));
        const QList<QByteArray> lines = ReadAll(work.filePath(u"x.csv"_s)).split('\n');
        QCOMPARE(lines.size(), 1 + 365 + 1); // header, the days, nothing after the last CRLF
        QVERIFY(lines.at(1).startsWith("2026-01-01,"));
        QVERIFY(lines.at(365).startsWith("2026-12-31,"));
    }

    // Nothing lies beside the installed executable: the texts come from share/turnolux. A text
    // changed in the installed file shows, so it is that file which is read.
    void textsComeFromTheInstalledLanguageFiles()
    {
        const QString dataFolder = Installed(u"share/turnolux"_s);
        QCOMPARE(FindDataFolder(Installed(u"bin"_s)), dataFolder);
        const QString english = dataFolder + u"/english.spr"_s;
        QByteArray texts = ReadAll(english);
        QVERIFY(texts.contains("\r\niPrint=Print...\r\n"));
        texts.replace("\r\niPrint=Print...\r\n", "\r\niPrint=Print the installed way...\r\n");
        QFile file(english);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(texts);
        file.close();

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        PromptRecorder prompts;
        AppEnv env;
        env.DataDir = dir.filePath(u"data"_s);
        env.SettingsFile = dir.filePath(u"Turnolux.reg"_s); // a fresh store chooses English
        env.ProgramDir = Installed(u"bin"_s);
        env.Locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
        env.Today = QDate(2026, 12, 16);
        TurnoluxApp app(env);
        QCOMPARE(WithoutAccelerator(app.FrmMain->iPrint->text()), u"Print the installed way..."_s);
        QCOMPARE(WithoutAccelerator(app.FrmMain->iPrintPreview->text()), u"Print preview..."_s);
        QCOMPARE(app.FrmMain->HelpFolder, dataFolder + u"/help"_s);
        QCOMPARE(prompts.Messages, QStringList());
    }

    // Language files beside the executable win over installed ones; without them the installed
    // data folder <prefix>/share/turnolux is found from the executable's folder <prefix>/bin.
    void besideTheExecutableComesFirst()
    {
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        const QString bin = prefix.filePath(u"bin"_s);
        const QString data = prefix.filePath(u"share/turnolux"_s);
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(data));
        QVERIFY(QFile::copy(Installed(u"share/turnolux/german.spr"_s), data + u"/german.spr"_s));
        QCOMPARE(FindDataFolder(bin), data);
        QVERIFY(QFile::copy(Installed(u"share/turnolux/english.spr"_s), bin + u"/english.spr"_s));
        QCOMPARE(FindDataFolder(bin), bin);
    }

    // ./run on a fresh clone checks the program's packages (not the tests' nor the benchmark's),
    // configures, builds and starts the program; the second start with nothing changed asks
    // neither the package manager nor the build tool.
    void runStartsOnAFreshCloneAndAtOnceAfter()
    {
        FakeClone clone;
        QVERIFY(clone.Dir.isValid());
        const Outcome first = clone.Run({u"--version"_s});
        QVERIFY2(first.ExitCode == 0, qPrintable(first.Output));
        QVERIFY2(first.Output.startsWith(u"turnolux 1.7.1\n"_s), qPrintable(first.Output));
        QVERIFY2(first.Output.contains(u"dpkg-query"_s), qPrintable(first.Output));
        QVERIFY2(first.Output.contains(u"cmake --build"_s), qPrintable(first.Output));
        QVERIFY2(!first.Output.contains(u"apt-get"_s), qPrintable(first.Output));
        QVERIFY2(first.Output.contains(u" qt6-base-dev "_s), qPrintable(first.Output));
        for (const QString &notNeeded : {u"radicale"_s, u"libbenchmark-dev"_s, u"python3-icalendar"_s, u"poppler-utils"_s})
            QVERIFY2(!first.Output.contains(notNeeded), qPrintable(first.Output));

        const Outcome second = clone.Run({u"--version"_s});
        QCOMPARE(second.ExitCode, 0);
        QCOMPARE(second.Output, u"turnolux 1.7.1\n"_s);

        QVERIFY(QFile(clone.Dir.filePath(u"store/new.cpp"_s)).open(QIODevice::WriteOnly));
        const Outcome changed = clone.Run({u"--version"_s});
        QCOMPARE(changed.ExitCode, 0);
        QVERIFY2(changed.Output.contains(u"cmake --build"_s), qPrintable(changed.Output));
        QVERIFY2(!changed.Output.contains(u"dpkg-query"_s), qPrintable(changed.Output));
    }

    // Every option --help lists is described in the manual page.
    void manualPageNamesEveryOption()
    {
        const Outcome help = Run(Installed(u"bin/turnolux"_s), {u"--help"_s});
        QVERIFY2(help.ExitCode == 0, qPrintable(help.Output));
        static const QRegularExpression optionLine(u"^  (?:-\\w, )?(--[\\w-]+)"_s,
                                                   QRegularExpression::MultilineOption);
        const Outcome unpacked = Run(u"gzip"_s, {u"-dc"_s, Installed(u"share/man/man1/turnolux.1.gz"_s)});
        QCOMPARE(unpacked.ExitCode, 0);
        QString manual = unpacked.Output;
        manual.replace(u"\\-"_s, u"-"_s);
        QStringList options;
        for (const QRegularExpressionMatch &match : optionLine.globalMatch(help.Output))
            options << match.captured(1);
        QVERIFY2(options.contains(u"--export"_s) && options.contains(u"--version"_s), qPrintable(help.Output));
        for (const QString &option : std::as_const(options))
            QVERIFY2(manual.contains(u"\\fB"_s + option + u"\\fR"_s), qPrintable(option));
    }
};

TURNOLUX_TEST_MAIN(TestInstall)
} // namespace tst_install
#include "tst_install.moc"
