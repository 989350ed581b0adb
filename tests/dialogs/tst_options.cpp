// What the options dialog adds to the settings start-up: its messages, the language switch that
// stores at once, the logo picture and saving on every close.

#include "TestMain.h"
#include "Options.h"
#include "Prompt.h"
#include "RegStore.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_options {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Key = QString::fromUtf16(SettingsKeyPath);

QByteArray StoreText(const QList<QByteArray> &lines)
{
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_CURRENT_USER\\SOFTWARE\\Quenvik\\Turnolux]\n"
           + lines.join('\n') + '\n';
}

// A whole store of the current layout with one language; extra lines are appended.
QByteArray StoreWith(int language, const QList<QByteArray> &extra = {})
{
    QList<QByteArray> lines{"\"Version\"=\"1.7\"", "\"HeaderGroupNo\"=dword:00000002",
                            "\"ShiftCnt\"=\"4\"", "\"LogoFile\"=\"\""};
    for (int n = 1; n <= 8; ++n) {
        lines << QByteArray("\"ShiftCol") + QByteArray::number(n) + "\"=dword:00000010";
        lines << QByteArray("\"SS") + QByteArray::number(n) + "\"=\"2020020" + QByteArray::number(n)
                     + "\"";
    }
    lines << QByteArray("\"Language\"=dword:0000000") + QByteArray::number(language);
    return StoreText(lines + extra);
}

// Removes the named value's line from a store text.
QByteArray Without(QByteArray text, const QByteArray &name)
{
    const qsizetype at = text.indexOf(QByteArray('"' + name + "\"="));
    return at < 0 ? text : text.remove(at, text.indexOf('\n', at) - at + 1);
}

} // namespace

class TestOptions : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    QList<Prompt::Request> m_shown;
    QWidget m_mainWindow;

    void WriteStore(const QByteArray &text)
    {
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    std::unique_ptr<TFrmOptions> Create()
    {
        return std::make_unique<TFrmOptions>(&m_mainWindow, m_file, m_dir->path(),
                                             QLocale(QLocale::German, QLocale::Germany));
    }

    int StoredInteger(const QString &name) const
    {
        RegStore key(m_file);
        key.OpenKey(Key, false);
        return key.ReadInteger(name);
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_file = m_dir->filePath(u"turnolux.reg"_s);
        m_shown.clear();
        Prompt::setResponder([this](const Prompt::Request &request) -> QVariant {
            m_shown << request;
            return int(QMessageBox::Ok);
        });
    }
    void cleanup() { Prompt::setResponder({}); }

    void firstStartIsSilentAndEnglish()
    {
        const auto options = Create();
        QCOMPARE(m_shown.size(), 0);
        QVERIFY(!options->IsGerman());
        QCOMPARE(options->LanguageFile, m_dir->path() + u"/english.spr"_s);
        QCOMPARE(options->parentWidget(), &m_mainWindow);
    }

    // The store cannot be read (a folder stands where the file should be): one message that
    // names the file, then start-up goes on with the defaults, without a failing save on top.
    void keyThatCannotBeOpenedIsReportedAndStartupGoesOn()
    {
        QVERIFY(QDir().mkpath(m_file));
        std::unique_ptr<TFrmOptions> options;
        options = Create();
        QVERIFY(options);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].text, u"Kann nicht öffnen: \"%1\""_s.arg(QDir::toNativeSeparators(m_file)));
        QCOMPARE(m_shown[0].title, QString());
        QCOMPARE(m_shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(options->Settings == DefaultSettings());
        QVERIFY(!options->IsGerman());
        QCOMPARE(options->LanguageFile, m_dir->path() + u"/english.spr"_s);
        QVERIFY(QFileInfo(m_file).isDir());
    }

    void damagedValuesAreReportedInOneMessage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << 2
            << u"These stored settings were damaged and have been replaced by their defaults: "
               u"ShiftCol3, SS2\nThe damaged file has been kept as \"%1\"."_s;
        QTest::newRow("German") << 1
            << u"Diese gespeicherten Einstellungen waren beschädigt und wurden durch ihre "
               u"Vorgaben ersetzt: ShiftCol3, SS2\nDie beschädigte Datei ist aufbewahrt als \u201E%1\u201C."_s;
    }
    void damagedValuesAreReportedInOneMessage()
    {
        QFETCH(int, language);
        QFETCH(QString, text);
        WriteStore(Without(StoreWith(language, {"\"SS2\"=\"19970230\""}), "ShiftCol3"));
        const auto options = Create();
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].text, text.arg(QDir::toNativeSeparators(m_file + u".damaged"_s)));
        QVERIFY(QFile::exists(m_file + u".damaged"_s));
        QCOMPARE(options->Settings.ShiftCol[2], DefaultSettings().ShiftCol[2]);
        QCOMPARE(options->Settings.SS[1], u"19970102"_s);
        QCOMPARE(options->Settings.SS[2], u"20200203"_s);

        // The language selection stored the mended values: the next start is silent.
        m_shown.clear();
        const auto next = Create();
        QCOMPARE(m_shown.size(), 0);
        QVERIFY(next->Settings == options->Settings);
    }

    // A stray byte at the end of a UTF-16 store (as a registry export is): the store is read,
    // the window is told in its own language, and the damaged file is kept beside it.
    void strayByteInUtf16StoreIsReportedInTheWindowsLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("start");
        QTest::newRow("English") << 2 << u"The settings file was damaged"_s;
        QTest::newRow("German") << 1 << u"Die Einstellungsdatei war beschädigt"_s;
    }
    void strayByteInUtf16StoreIsReportedInTheWindowsLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, start);
        QStringEncoder encode(QStringConverter::Utf16LE);
        const QByteArray bytes = "\xFF\xFE" + QByteArray(encode(QString::fromUtf8(StoreWith(language)))) + 'x';
        WriteStore(bytes);
        const auto options = Create();
        QCOMPARE(m_shown.size(), 1);
        QVERIFY2(m_shown[0].text.startsWith(start), qPrintable(m_shown[0].text));
        QVERIFY(m_shown[0].text.contains(QDir::toNativeSeparators(m_file + u".damaged"_s)));
        QCOMPARE(options->IsGerman(), language == 1);
        QCOMPARE(options->Settings.SS[2], u"20200203"_s);
        QFile copy(m_file + u".damaged"_s);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), bytes);

        m_shown.clear();
        Create();
        QCOMPARE(m_shown.size(), 0); // written whole again at the start
    }

    void switchLanguageStoresTheLanguageAtOnce()
    {
        const auto options = Create();
        options->SwitchLanguage(u"german"_s);
        QVERIFY(options->IsGerman());
        QCOMPARE(options->LanguageFile, m_dir->path() + u"/german.spr"_s);
        QCOMPARE(StoredInteger(u"Language"_s), 1);
        options->SwitchLanguage(u"english"_s);
        QVERIFY(!options->IsGerman());
        QCOMPARE(StoredInteger(u"Language"_s), 2);
        QCOMPARE(m_shown.size(), 0);
    }

    void noStoredLanguageLeavesTheFileEmptyUntilSaved()
    {
        WriteStore(StoreWith(3));
        const auto options = Create();
        QCOMPARE(options->LanguageFile, QString());
        QVERIFY(!options->IsGerman());
        QCOMPARE(StoredInteger(u"Language"_s), 3); // nothing selected, nothing saved yet
        QCOMPARE(m_shown.size(), 0);
    }

    // There is no cancel: any close stores what was changed, and the language as 2 when none
    // was chosen.
    void everyCloseStoresTheSettings()
    {
        WriteStore(StoreWith(3));
        const auto options = Create();
        options->Settings.ShiftCol[0] = 0x00123456;
        options->show();
        options->close();
        QVERIFY(!options->isVisible());
        QCOMPARE(StoredInteger(u"ShiftCol1"_s), 0x00123456);
        QCOMPARE(StoredInteger(u"Language"_s), 2);
    }

    void logoPictureIsLoadedFromTheStoredPath_data()
    {
        QTest::addColumn<QString>("logoName"); // in the test folder; empty: none stored
        QTest::addColumn<bool>("loaded");
        QTest::newRow("readable picture") << u"logo.png"_s << true;
        QTest::newRow("no such file") << u"missing.bmp"_s << false;
        QTest::newRow("not a picture") << u"notes.bmp"_s << false;
        QTest::newRow("none stored") << QString() << false;
    }
    void logoPictureIsLoadedFromTheStoredPath()
    {
        QFETCH(QString, logoName);
        QFETCH(bool, loaded);
        QImage logo(40, 10, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QVERIFY(logo.save(m_dir->filePath(u"logo.png"_s)));
        QFile notes(m_dir->filePath(u"notes.bmp"_s));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("just text");
        notes.close();

        const QString path = logoName.isEmpty() ? QString() : m_dir->filePath(logoName);
        WriteStore(Without(StoreWith(2), "LogoFile")
                   + "\"LogoFile\"=\"" + path.toUtf8() + "\"\n");
        const auto options = Create();
        QCOMPARE(!options->LogoPicture.isNull(), loaded);
        if (loaded)
            QCOMPARE(options->LogoPicture.size(), QSize(40, 10));
        QCOMPARE(m_shown.size(), 0);
    }
};

TURNOLUX_TEST_MAIN(TestOptions)
} // namespace tst_options
#include "tst_options.moc"
