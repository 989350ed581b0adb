// The settings store: the registry-style file, the start-up paths (defaults, upgrades, loading
// with damaged values) and the date conversions.

#include "TestMain.h"
#include "Errors.h"
#include "RegStore.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>
#include <QtTest>

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <climits>

// Its own namespace: the folder's test files are compiled together.
namespace tst_settings {

using namespace Qt::Literals::StringLiterals;

namespace {

// The path constant is UTF-16, while RegStore takes a QString. The conversion runs once at static
// initialisation, and the tests below share the result.
const QString Key = QString::fromUtf16(SettingsKeyPath);

// The head of a store in its plain form: signature line, empty line, key line, each ended by a
// bare LF. It serves both as input and as the start of the expected bytes, so changing one
// character here changes what every whole-file comparison demands.
const QByteArray FileStart = "Windows Registry Editor Version 5.00\n"
                             "\n"
                             "[HKEY_CURRENT_USER\\SOFTWARE\\Quenvik\\Turnolux]\n";

// A file that cannot be opened yields an empty array, the same as an empty file. Callers compare
// against known content or a known size, so a missing file shows up as a mismatch.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bytes go out without any line-break conversion, and the QFile closes as it leaves scope, so
// the code under test finds the whole content on disk. A failed QVERIFY leaves this helper alone:
// the failure is recorded, but the calling test runs on.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A store of the current layout where every value differs from its default, one line per value.
QList<QByteArray> CustomLines()
{
    QList<QByteArray> lines{"\"Version\"=\"1.7\""};
    // The loop digit becomes the last of eight hex digits: n = 3 gives "ShiftCol3"=dword:00000013,
    // which is 0x13 and not 13. This works only while n has a single digit.
    for (int n = 1; n <= 8; ++n)
        lines << QByteArray("\"ShiftCol") + QByteArray::number(n) + "\"=dword:0000001"
                     + QByteArray::number(n);
    lines << "\"Language\"=dword:00000001" << "\"HeaderGroupNo\"=dword:00000005";
    // The digit ends the date as well, so SS3 holds 20200203. Values are thus distinct from one
    // another, and one loaded into the wrong slot is noticed.
    for (int n = 1; n <= 8; ++n)
        lines << QByteArray("\"SS") + QByteArray::number(n) + "\"=\"2020020" + QByteArray::number(n)
                     + "\"";
    lines << "\"ShiftCnt\"=\"6\"" << "\"LogoFile\"=\"\"" << "\"StretchLogo\"=dword:00000001";
    return lines;
}

// The in-memory counterpart of CustomLines(): loading those lines must give exactly this. Change
// the two together. ShiftCol[2] is 0x10 + 3 = 0x13, the dword written for ShiftCol3; the stored
// names count from 1 and the arrays from 0.
SettingsData CustomSettings()
{
    SettingsData s;
    for (int n = 1; n <= 8; ++n) {
        s.ShiftCol[n - 1] = 0x10 + n;
        s.SS[n - 1] = u"2020020%1"_s.arg(n);
    }
    s.ShiftCnt = 6;
    s.HeaderGroupNo = 5;
    s.StretchLogo = true;
    s.Language = 1;
    return s;
}

// The join puts a LF between the lines and the last one is added here, so the text ends in a line
// break. A list holding one empty line gives the key followed by a blank line: the key exists and
// has no value.
QByteArray StoreText(const QList<QByteArray> &lines)
{
    return FileStart + lines.join('\n') + '\n';
}

// Replaces the line of the named value (an empty replacement removes it).
QList<QByteArray> WithLine(QList<QByteArray> lines, const QByteArray &name,
                           const QByteArray &replacement)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The closing quote and the equals sign belong to the match, so a name is found only whole
        // and not as the beginning of a longer one. The comparison is by exact bytes, letter case
        // included.
        if (!lines[i].startsWith(QByteArray('"' + name + "\"=")))
            continue;
        if (replacement.isEmpty())
            lines.removeAt(i);
        else
            lines[i] = replacement;
        // Returning at the first match leaves later lines of the same name alone, and it means the
        // index is not used again after removeAt() has shifted the list.
        return lines;
    }
    // A name the list does not hold gets its line at the end. With an empty replacement this
    // appends a blank line, which in a store holds no value.
    lines << replacement;
    return lines;
}

// The settings member a stored value name stands for, set to its default.
void ResetToDefault(SettingsData &s, const QString &name)
{
    // Used to build an expectation: start from CustomSettings() and reset the one damaged member.
    // A name not handled here, such as StretchLogo or LogoFile, leaves the settings as they were,
    // so a new data row for another value needs its branch here first.
    const SettingsData d = DefaultSettings();
    for (int n = 1; n <= 8; ++n) {
        if (name == ShiftColName(n))
            s.ShiftCol[n - 1] = d.ShiftCol[n - 1];
        if (name == StartDateName(n))
            s.SS[n - 1] = d.SS[n - 1];
    }
    if (name == u"ShiftCnt"_s)
        s.ShiftCnt = d.ShiftCnt;
    if (name == u"HeaderGroupNo"_s)
        s.HeaderGroupNo = d.HeaderGroupNo;
    if (name == u"Language"_s)
        s.Language = d.Language;
}

// Turns a thrown TlError into its text, so that success and failure can be compared in one line:
// an empty result means that nothing was thrown. Exceptions of other types are not caught and
// reach the test framework.
QString ErrorOf(const std::function<void()> &body)
{
    try {
        body();
    } catch (const TlError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

// Qt Test calls init() before each test function and again before each data row, so every case
// starts in an empty folder of its own. A slot whose name ends in _data fills the table for the
// slot without that ending, which then runs once per row and fetches its columns by name.
class TestSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Only a path at first: init() creates no file here. A test decides what stands there, be it a
    // store, raw bytes, a folder, a pipe or nothing.
    QString m_file;

    // For tests whose store already holds the settings key. Nothing is created, and a key that
    // does not open only prints a warning; the object is returned all the same, with its reads
    // then failing or coming back empty in the caller.
    RegStore OpenStore()
    {
        RegStore key(m_file);
        if (!key.OpenKey(Key, false))
            qWarning("settings key not open");
        return key;
    }

private Q_SLOTS:
    void init()
    {
        // Assigning the new folder destroys the previous QTemporaryDir, which removes its
        // directory with everything the last case left in it.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_file = m_dir->filePath(u"turnolux.reg"_s);
    }

    // --- the store file ---

    void valuesRoundTripThroughTheFile_data()
    {
        // One QVariant column carries texts and integers alike. The test looks at the stored type
        // to choose between the string and the integer calls.
        QTest::addColumn<QVariant>("value");
        QTest::newRow("plain text") << QVariant(u"1.7"_s);
        QTest::newRow("empty text") << QVariant(QString());
        // The value itself is C:\Logos\"Firm" A.bmp. It holds both characters that need an escape
        // in the file, with a backslash directly before a quote, where a wrong order of escaping
        // or unescaping would show.
        QTest::newRow("path with backslashes and quotes")
            << QVariant(u"C:\\Logos\\\"Firm\" A.bmp"_s);
        QTest::newRow("umlauts and euro") << QVariant(u"Größe €"_s);
        // If the breaks were written raw, the middle part would stand in the file as a line of its
        // own setting Language to 1. The check of Language at the end of the test, which expects
        // 2, would then have two lines to choose from.
        QTest::newRow("line breaks stay inside the value")
            << QVariant(u"a\n\"Language\"=dword:00000001\r\nb"_s);
        QTest::newRow("zero") << QVariant(0);
        // The file format has unsigned hex digits only, so negative numbers travel as their 32-bit
        // pattern: -1 becomes ffffffff. This row and the two extremes check that the sign comes
        // back.
        QTest::newRow("minus one") << QVariant(-1);
        QTest::newRow("largest int") << QVariant(INT_MAX);
        QTest::newRow("smallest int") << QVariant(INT_MIN);
        QTest::newRow("colour 0x0099FFFF") << QVariant(0x0099FFFF);
    }
    void valuesRoundTripThroughTheFile()
    {
        QFETCH(QVariant, value);
        RegStore writer(m_file);
        QVERIFY(writer.OpenKey(Key, true));
        // A neighbour written before the value under test. It is read again at the end to show
        // that the value did not spill over into another line.
        writer.WriteInteger(u"Language"_s, 2);
        if (value.typeId() == QMetaType::QString)
            writer.WriteString(u"Value"_s, value.toString());
        else
            writer.WriteInteger(u"Value"_s, value.toInt());

        // A second object does the reading, so the value has to come back through what the writer
        // stored at the path. The key is opened without creating it, which also shows that the
        // writer left the key there.
        RegStore reader(m_file);
        QVERIFY(reader.OpenKey(Key, false));
        if (value.typeId() == QMetaType::QString)
            QCOMPARE(reader.ReadString(u"Value"_s), value.toString());
        else
            QCOMPARE(reader.ReadInteger(u"Value"_s), value.toInt());
        QCOMPARE(reader.ReadInteger(u"Language"_s), 2);
    }

    // Seven writes give six lines. The last write, VERSION, finds the line of Version, replaces it
    // in place and takes over the new spelling, while the other lines stay in the order they were
    // first written.
    void fileHasTheRegistryExportLayout()
    {
        RegStore key(m_file);
        QVERIFY(key.OpenKey(Key, true));
        key.WriteString(u"Version"_s, u"1.7"_s);
        key.WriteInteger(u"ShiftCol1"_s, 0x0099FFFF);
        key.WriteInteger(u"Minus"_s, -2);
        key.WriteBool(u"StretchLogo"_s, true);
        key.WriteBool(u"Off"_s, false);
        key.WriteString(u"LogoFile"_s, u"C:\\a \"b\".bmp"_s);
        key.WriteString(u"VERSION"_s, u"1.8"_s); // same value: names ignore letter case
        // The comparison covers the whole file, so it fixes the details: dwords in eight
        // lower-case hex digits, -2 as fffffffe, booleans as 1 and 0, and a backslash before each
        // backslash and quote inside a text.
        QCOMPARE(ReadAll(m_file), FileStart + "\"VERSION\"=\"1.8\"\n"
                                              "\"ShiftCol1\"=dword:0099ffff\n"
                                              "\"Minus\"=dword:fffffffe\n"
                                              "\"StretchLogo\"=dword:00000001\n"
                                              "\"Off\"=dword:00000000\n"
                                              "\"LogoFile\"=\"C:\\\\a \\\"b\\\".bmp\"\n");
    }

    void readFailuresGiveThePlatformMessages_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("asInteger");
        QTest::addColumn<QString>("message");
        // The empty line stands for a value that is not there. For an integer that is an error
        // with its own wording, different from the one for a value that exists in the wrong type.
        QTest::newRow("integer absent") << QByteArray() << true
                                        << u"Failed to get data for 'Value'"_s;
        QTest::newRow("integer stored as text") << QByteArray("\"Value\"=\"12\"") << true
                                                << u"Invalid data type for 'Value'"_s;
        QTest::newRow("text stored as integer") << QByteArray("\"Value\"=dword:0000000c") << false
                                                << u"Invalid data type for 'Value'"_s;
        QTest::newRow("binary value read as integer") << QByteArray("\"Value\"=hex:01,02") << true
                                                      << u"Invalid data type for 'Value'"_s;
        QTest::newRow("binary value read as text") << QByteArray("\"Value\"=hex:01,02") << false
                                                   << u"Invalid data type for 'Value'"_s;
        // Nine digits are refused even though the number, 1, would fit. A reader that skipped
        // leading zeros or cut the text to eight digits would return a value here.
        QTest::newRow("dword with nine digits") << QByteArray("\"Value\"=dword:000000001") << true
                                                << u"Invalid data type for 'Value'"_s;
        QTest::newRow("text without closing quote") << QByteArray("\"Value\"=\"abc") << false
                                                    << u"Invalid data type for 'Value'"_s;
        // Absence is no error for a text: it reads as empty. Callers that must tell a missing text
        // from an empty one have to ask ValueExists().
        QTest::newRow("text absent reads empty") << QByteArray() << false << QString();
    }
    void readFailuresGiveThePlatformMessages()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, asInteger);
        QFETCH(QString, message);
        WriteAll(m_file, StoreText({line}));
        const RegStore key = OpenStore();
        // A marker that ReadString() has to overwrite. Without it the final comparison with an
        // empty string would also pass if the read had never assigned anything.
        QString text = u"unchanged"_s;
        const QString error = ErrorOf([&] {
            if (asInteger)
                key.ReadInteger(u"Value"_s);
            else
                text = key.ReadString(u"Value"_s);
        });
        QCOMPARE(error, message);
        if (message.isEmpty())
            QCOMPARE(text, QString());
    }

    void withoutAnOpenKeyReadsFailAndWritesThrow()
    {
        RegStore key(m_file);
        // There is no file yet and creation was not asked for, so the open fails. The object
        // remains usable afterwards, and the lines below fix how each call behaves in that state.
        QVERIFY(!key.OpenKey(Key, false));
        QVERIFY(!QFile::exists(m_file)); // opening without creating writes nothing
        QVERIFY(!key.ValueExists(u"Version"_s));
        QCOMPARE(key.ReadString(u"Version"_s), QString());
        QCOMPARE(ErrorOf([&] { key.ReadInteger(u"Language"_s); }),
                 u"Failed to get data for 'Language'"_s);
        QCOMPARE(ErrorOf([&] { key.WriteInteger(u"Language"_s, 2); }),
                 u"Failed to set data for 'Language'"_s);
        // Checked again after the refused write: the exception must come before any file is
        // created, or a failed write would leave a store behind.
        QVERIFY(!QFile::exists(m_file));
    }

    void keysAreFoundWhateverTheirCase()
    {
        RegStore key(m_file);
        QVERIFY(!key.KeyExists(Key));
        // The leading backslash makes the path start at the root. The key is created in lower case
        // here and then looked up in the spelling of the constant.
        QVERIFY(key.OpenKey(u"\\software\\quenvik\\turnolux"_s, true));
        QVERIFY(key.KeyExists(Key));
        QVERIFY(key.KeyExists(u"\\SOFTWARE\\Quenvik"_s)); // a parent exists with its child
        // The last part is only the beginning of an existing key's name. Path parts must match
        // whole, so a plain prefix comparison of the two strings would wrongly report this key as
        // present.
        QVERIFY(!key.KeyExists(u"\\SOFTWARE\\Quenvik\\Turno"_s));
        RegStore other(m_file);
        QVERIFY(other.OpenKey(u"\\SOFTWARE"_s, false));
        QVERIFY(other.OpenKey(u"Quenvik\\Turnolux"_s, false)); // relative to the open key
        // The path comes back with the root's name in front and in the spelling of these two
        // calls, not in the lower case in which the key was created.
        QCOMPARE(other.CurrentPath(), u"HKEY_CURRENT_USER\\SOFTWARE\\Quenvik\\Turnolux"_s);
    }

    void twoObjectsOnOneFileKeepEachOthersWrites()
    {
        RegStore first(m_file);
        RegStore second(m_file);
        QVERIFY(first.OpenKey(Key, true));
        QVERIFY(second.OpenKey(Key, false));
        first.WriteString(u"A"_s, u"1"_s);
        second.WriteString(u"B"_s, u"2"_s);
        // The object wrote A before the other one added B. Its next write has to start from the
        // file as it is now; starting from what it knew after A would drop B.
        first.WriteInteger(u"C"_s, 3);
        RegStore reader(m_file);
        QVERIFY(reader.OpenKey(Key, false));
        QCOMPARE(reader.ReadString(u"A"_s), u"1"_s);
        QCOMPARE(reader.ReadString(u"B"_s), u"2"_s);
        QCOMPARE(reader.ReadInteger(u"C"_s), 3);
    }

    void unreadableLinesAreIgnoredAndKept()
    {
        // These bytes must survive a save unchanged, including some that are valid in neither
        // ASCII nor UTF-8, so lines that are not understood cannot be decoded and encoded again.
        // The fourth is a near miss: it lacks the quotes around the name and must not count as a
        // value.
        const QList<QByteArray> garbage{"; a comment",
                                        "\xff\xfe\x01 not text at all",
                                        "\"Broken=",
                                        "Language=dword:00000001",
                                        "  00,01,02,\\"};
        // The settings key stands between two others. The one before it has a Language of its own,
        // 9, which must not be taken for ours, and the one after it means that a new value cannot
        // simply be appended to the end of the file.
        WriteAll(m_file, "[HKEY_CURRENT_USER\\Other]\n\"Language\"=dword:00000009\n\n"
                             + StoreText(garbage + QList<QByteArray>{"\"Language\"=dword:00000002"})
                             + "\n[HKEY_CURRENT_USER\\Later]\n\"X\"=\"y\"\n");
        RegStore key = OpenStore();
        QCOMPARE(key.ReadInteger(u"Language"_s), 2); // only the value line of the key counts
        // One write adds a value and the other changes one, since the two take different ways
        // through the file: Version needs a new line inside the key, Language a replacement in
        // place.
        key.WriteString(u"Version"_s, u"1.7"_s);
        key.WriteInteger(u"Language"_s, 1);

        const QByteArray after = ReadAll(m_file);
        for (const QByteArray &line : garbage)
            QVERIFY2(after.contains(QByteArray(line + '\n')), line.constData());
        QVERIFY(after.contains("\"Language\"=dword:00000009"));
        QVERIFY(after.contains("\"X\"=\"y\""));
        QCOMPARE(key.ReadInteger(u"Language"_s), 1);
        QCOMPARE(key.ReadString(u"Version"_s), u"1.7"_s);
        RegStore later(m_file);
        QVERIFY(later.OpenKey(u"\\Later"_s, false));
        QVERIFY(!later.ValueExists(u"Version"_s)); // the new value went into our key
    }

    // A CR belongs to a line break only when a LF follows it: a last line without a break, ending
    // in CRs (found by the settings fuzz target), comes back whole when the save adds lines
    // after it, and the file keeps its LF breaks.
    void lastLineWithoutBreakKeepsItsCarriageReturns()
    {
        // Two CRs at the very end and no LF. Taking the last CR for half of a line break would
        // drop a byte, or make the file look as if it used CRLF.
        const QByteArray last("n\x10\r\r");
        WriteAll(m_file, FileStart + "\"Version\"=\"1.7\"\n" + last);
        RegStore key = OpenStore();
        key.WriteInteger(u"Language"_s, 1);
        // One LF now closes the old last line, because the new value needs a line of its own. The
        // two CRs before it are still there, and the added line ends in a bare LF like the rest.
        QCOMPARE(ReadAll(m_file), FileStart + "\"Version\"=\"1.7\"\n" + last + "\n\"Language\"=dword:00000001\n");
        QVERIFY(RegStore(m_file).OpenKey(Key, false));
    }

    void missingFolderIsCreated()
    {
        // Two folder levels are missing, so creating only the direct parent would not be enough.
        const QString nested = m_dir->filePath(u"config/turnolux/settings.reg"_s);
        RegStore key(nested);
        QVERIFY(key.OpenKey(Key, true));
        key.WriteString(u"Version"_s, u"1.7"_s);
        QCOMPARE(ReadAll(nested), FileStart + "\"Version\"=\"1.7\"\n");
    }

    // A registry export from Windows: UTF-16 with its byte-order mark and CRLF. It is read as
    // it stands (no defaults written beside it) and written back in UTF-16, in one piece.
    void utf16FileIsReadAndWrittenBackInUtf16_data()
    {
        QTest::addColumn<int>("encoding"); // QStringConverter::Encoding
        QTest::addColumn<QByteArray>("bom");
        QTest::newRow("UTF-16LE") << int(QStringConverter::Utf16LE) << QByteArray("\xFF\xFE");
        QTest::newRow("UTF-16BE") << int(QStringConverter::Utf16BE) << QByteArray("\xFE\xFF");
    }
    void utf16FileIsReadAndWrittenBackInUtf16()
    {
        QFETCH(int, encoding);
        QFETCH(QByteArray, bom);
        const auto utf16 = QStringConverter::Encoding(encoding);
        // The umlaut in the path makes the encoding matter: it is two bytes in UTF-8 and one unit
        // in UTF-16, so a wrong conversion would show up in LogoFile.
        QList<QByteArray> lines = WithLine(CustomLines(), "LogoFile", "\"LogoFile\"=\"C:\\\\Bilder\\\\Ärger.bmp\"");
        const QString text = QString::fromUtf8(StoreText(lines)).replace(u"\n"_s, u"\r\n"_s);
        QStringEncoder encode(utf16);
        // QStringEncoder writes no byte-order mark unless it is told to, so the mark goes in front
        // by hand. The reader needs it to tell the two byte orders apart.
        WriteAll(m_file, bom + QByteArray(encode(text)));

        const SettingsStartup startup = RunSettingsStartup(m_file);
        QVERIFY(!startup.KeyOpenFailed);
        QCOMPARE(startup.Replaced, QStringList());
        QVERIFY(startup.Settings == CustomSettings());
        QCOMPARE(startup.LogoFile, u"C:\\Bilder\\Ärger.bmp"_s);

        RegStore key = OpenStore();
        // A write through the store must keep the encoding it found. Falling back to UTF-8 here
        // would leave a file with mixed encodings or without its mark.
        key.WriteInteger(u"HeaderGroupNo"_s, 7);
        const QByteArray bytes = ReadAll(m_file);
        QVERIFY(bytes.startsWith(bom));
        QStringDecoder decode(utf16);
        // The first two bytes are the mark, checked above, and are not part of the text. The
        // decoder reports an error for an incomplete unit, which is why hasError() is asked
        // afterwards.
        const QString written = decode(QByteArrayView(bytes).sliced(2));
        QVERIFY(!decode.hasError());
        // Apart from the one number the text must be the same, CRLF breaks included. The
        // replacement works on a copy, since replace() changes the string it is called on.
        QCOMPARE(written, QString(text).replace(u"\"HeaderGroupNo\"=dword:00000005"_s, u"\"HeaderGroupNo\"=dword:00000007"_s));
    }

    // One stray byte after a whole UTF-16 store: what decodes
    // is read, the damaged file is kept beside itself, byte for byte, before anything writes
    // over it, and the message says so in the language asked for.
    void damagedUtf16IsReadAsFarAsItGoesAndKept_data()
    {
        QTest::addColumn<int>("encoding"); // QStringConverter::Encoding
        QTest::addColumn<QByteArray>("damage"); // appended to the encoded store
        QTest::addColumn<bool>("german");
        QTest::newRow("UTF-16LE, a stray byte") << int(QStringConverter::Utf16LE) << QByteArray("\x0A") << false;
        QTest::newRow("UTF-16BE, a stray byte") << int(QStringConverter::Utf16BE) << QByteArray("\x0A") << true;
    }
    void damagedUtf16IsReadAsFarAsItGoesAndKept()
    {
        QFETCH(int, encoding);
        QFETCH(QByteArray, damage);
        QFETCH(bool, german);
        const auto utf16 = QStringConverter::Encoding(encoding);
        QStringEncoder encode(utf16);
        const QString text = QString::fromUtf8(StoreText(CustomLines())).replace(u"\n"_s, u"\r\n"_s);
        const QByteArray bom = utf16 == QStringConverter::Utf16LE ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        // Mark and text have an even number of bytes, so the one added byte leaves half a unit at
        // the end. Everything before it still decodes.
        const QByteArray bytes = bom + QByteArray(encode(text)) + damage;
        WriteAll(m_file, bytes);

        const SettingsStartup startup = RunSettingsStartup(m_file);
        QVERIFY(!startup.KeyOpenFailed);
        // Damaged bytes and damaged values are reported apart. Here every value could be read, so
        // DamagedBytes is set while Replaced stays empty.
        QVERIFY(startup.DamagedBytes);
        QCOMPARE(startup.Replaced, QStringList());
        QVERIFY(startup.Settings == CustomSettings());
        const QString copy = m_file + u".damaged"_s;
        QCOMPARE(startup.DamagedCopy, copy);
        QCOMPARE(ReadAll(copy), bytes);
        const QString message = DamagedSettingsMessage(startup, german);
        QVERIFY(message.contains(QDir::toNativeSeparators(copy)));
        QVERIFY2(message.startsWith(german ? u"Die Einstellungsdatei war beschädigt"_s
                                           : u"The settings file was damaged"_s), qPrintable(message));

        // The start-up save writes the store whole again, in its own encoding; the copy stays.
        RegStore key = OpenStore();
        // The save works on what could be decoded. The stray byte must be gone afterwards, which
        // the even size shows, and the next start must find nothing to report.
        SaveSettings(key, startup.Settings);
        const QByteArray saved = ReadAll(m_file);
        QVERIFY(saved.startsWith(bom));
        QCOMPARE(saved.size() % 2, 0);
        const SettingsStartup next = RunSettingsStartup(m_file);
        QVERIFY(!next.Damaged());
        QVERIFY(next.Settings == CustomSettings());
        QCOMPARE(ReadAll(copy), bytes);
    }

    // Only the first bytes of a UTF-16 store and a stray one: nothing of the key decodes, so
    // the defaults are written, after the damaged file was kept.
    void brokenUtf16IsKeptBeforeTheDefaultsAreWritten()
    {
        // The length is given because the text contains zero bytes, at which the constructor would
        // otherwise stop. The seven bytes are the mark, a whole W, a whole i and half of an n.
        const QByteArray bytes("\xFF\xFE" "W\0i\0n", 7); // an odd number of bytes
        WriteAll(m_file, bytes);
        const SettingsStartup startup = RunSettingsStartup(m_file);
        QVERIFY(!startup.KeyOpenFailed);
        QVERIFY(startup.DamagedBytes);
        QVERIFY(startup.Settings == DefaultSettings());
        QCOMPARE(ReadAll(m_file + u".damaged"_s), bytes);
        // The second start reads the file that the first one wrote over the broken one, so this
        // shows that the defaults really reached the disk.
        QVERIFY(RunSettingsStartup(m_file).Settings == DefaultSettings());
    }

    // Where no copy can be kept (a folder has the copy's name), the damaged file is not written
    // over: the start-up says the store cannot be opened, as for any file it must leave alone.
    void damagedFileWithoutRoomForTheCopyIsLeftAlone()
    {
        // 30 February makes SS1 a damaged value, so the start-up has to keep a copy before it may
        // write. The folder created below occupies the name of that copy.
        const QByteArray bytes = StoreText(WithLine(CustomLines(), "SS1", "\"SS1\"=\"19970230\""));
        WriteAll(m_file, bytes);
        QVERIFY(QDir().mkpath(m_file + u".damaged"_s));
        QVERIFY(RunSettingsStartup(m_file).KeyOpenFailed);
        // Byte for byte the old file: copying comes before writing, and when the copy fails,
        // nothing is written at all.
        QCOMPARE(ReadAll(m_file), bytes);
    }

    void fileThatCannotBeReadIsNeverWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder") << u"folder"_s;
        QTest::newRow("a named pipe, which would block") << u"fifo"_s;
        QTest::newRow("a link to an endless device") << u"zero"_s;
    }

    // Something where the file should be that is no regular file is neither read (a pipe would
    // block, /dev/zero would fill the memory) nor replaced; the start-up says the key cannot be
    // opened.
    void fileThatCannotBeReadIsNeverWritten()
    {
        QFETCH(QString, kind);
        if (kind == u"folder"_s)
            QVERIFY(QDir().mkpath(m_file));
        else if (kind == u"fifo"_s)
            QCOMPARE(::mkfifo(QFile::encodeName(m_file).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(u"/dev/zero"_s, m_file));
        const QFileInfo before(m_file);
        RegStore key(m_file);
        QVERIFY(!key.KeyExists(Key));
        // Even when asked to create the key, the store must refuse. Treating the object as a
        // missing file would replace the folder, pipe or link with a regular file.
        QVERIFY(!key.OpenKey(Key, true));
        QVERIFY(RunSettingsStartup(m_file).KeyOpenFailed);
        const QFileInfo after(m_file);
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(after.isSymLink(), before.isSymLink());
        // isFile() follows links, so the link to the device counts as no regular file either. It
        // would turn true if a store had been written in place of any of the three.
        QVERIFY(!after.isFile());
    }

    // A reader that looks while the file is rewritten sees the old or the new file, whole.
    void everyWriteLeavesAWholeFile()
    {
        RegStore key(m_file);
        QVERIFY(key.OpenKey(Key, true));
        key.WriteString(u"Tail"_s, u"end"_s);
        // Filler is written last and keeps its length in every later write, so each whole version
        // of the file has the same size and ends in the closing quote and LF of this line. The
        // reading loop needs both facts.
        key.WriteString(u"Filler"_s, QString(20000, u'a'));
        const qsizetype wholeSize = ReadAll(m_file).size();

        std::atomic<bool> done = false;
        std::unique_ptr<QThread> writer(QThread::create([&] {
            // The thread works with its own RegStore object; the two threads share only the path
            // and the atomic flag.
            RegStore own(m_file);
            own.OpenKey(Key, false);
            // The letter runs through a, b and c, so consecutive writes differ in content and not
            // in size.
            for (int i = 0; i < 60; ++i)
                own.WriteString(u"Filler"_s, QString(20000, QChar(u'a' + i % 3)));
            done = true;
        }));
        writer->start();
        int looks = 0;
        qsizetype brokenSize = -1; // the size of the first file seen that was not whole
        while (!done && brokenSize < 0) {
            const QByteArray seen = ReadAll(m_file);
            // ReadAll() gives an empty array when the file cannot be opened, so a moment without
            // any file at the path counts as broken too, with size 0.
            if (seen.size() != wholeSize || !seen.endsWith("\"\n"))
                brokenSize = seen.size();
            ++looks;
        }
        // The thread uses the local flag by reference, so it has to end before a failing check
        // below can leave the function.
        writer->wait();
        // Guards against an empty pass: had the writer finished before the first look, the loop
        // would have checked nothing.
        QVERIFY(looks > 0);
        QCOMPARE(brokenSize, qsizetype(-1));
        // Any helper file used for the rewriting must be gone too: after more than sixty writes
        // the folder holds the store and no other file.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{u"turnolux.reg"_s});
    }

    // --- start-up ---

    void firstStartWritesExactlyTheDefaults()
    {
        const QString nested = m_dir->filePath(u"config/turnolux.reg"_s);
        const SettingsStartup startup = RunSettingsStartup(nested);
        QVERIFY(!startup.KeyOpenFailed);
        QCOMPARE(startup.Replaced, QStringList());
        QCOMPARE(startup.LogoFile, QString());
        QVERIFY(startup.Settings == DefaultSettings());
        // The comparison above would pass with any defaults as long as both sides agree. These two
        // numbers are stated outright, as are the stored values below.
        QCOMPARE(startup.Settings.ShiftCnt, 4);
        QCOMPARE(startup.Settings.Language, 2);
        // The expected text fixes the order as well as the values. ShiftCnt is stored as text
        // although it is a number, while the colours, Language, HeaderGroupNo and StretchLogo are
        // dwords; reading one in the other type fails.
        QCOMPARE(ReadAll(nested), FileStart + "\"Version\"=\"1.7\"\n"
                                              "\"ShiftCol1\"=dword:0099ffff\n"
                                              "\"ShiftCol2\"=dword:00ff7575\n"
                                              "\"ShiftCol3\"=dword:006666ff\n"
                                              "\"ShiftCol4\"=dword:0095e191\n"
                                              "\"ShiftCol5\"=dword:00008080\n"
                                              "\"ShiftCol6\"=dword:000080ff\n"
                                              "\"ShiftCol7\"=dword:00ff80ff\n"
                                              "\"ShiftCol8\"=dword:00c0c0c0\n"
                                              "\"Language\"=dword:00000002\n"
                                              "\"HeaderGroupNo\"=dword:00000002\n"
                                              "\"SS1\"=\"19970101\"\n"
                                              "\"SS2\"=\"19970102\"\n"
                                              "\"SS3\"=\"19970103\"\n"
                                              "\"SS4\"=\"19970104\"\n"
                                              "\"SS5\"=\"19970105\"\n"
                                              "\"SS6\"=\"19970106\"\n"
                                              "\"SS7\"=\"19970107\"\n"
                                              "\"SS8\"=\"19970108\"\n"
                                              "\"ShiftCnt\"=\"4\"\n"
                                              "\"LogoFile\"=\"\"\n"
                                              "\"StretchLogo\"=dword:00000001\n");
    }

    void layout13ChangesOnlyVersionAndLanguage()
    {
        const QList<QByteArray> lines = WithLine(CustomLines(), "Version", "\"Version\"=\"1.3\"");
        WriteAll(m_file, StoreText(lines));
        const SettingsStartup startup = RunSettingsStartup(m_file);

        // Language is set to 2 although the old file had a readable 1 there, so the upgrade
        // overwrites it and does not merely fill a gap. All other lines, their order included,
        // must stay as they were.
        QList<QByteArray> expected = WithLine(lines, "Version", "\"Version\"=\"1.7\"");
        expected = WithLine(expected, "Language", "\"Language\"=dword:00000002");
        QCOMPARE(ReadAll(m_file), StoreText(expected));
        SettingsData settings = CustomSettings();
        settings.Language = 2;
        QVERIFY(startup.Settings == settings);
        QCOMPARE(startup.Replaced, QStringList());
    }

    // The oldest layout: four crews, no Version, no Language, no logo.
    void missingVersionUpgradesThroughLayout13()
    {
        const QList<QByteArray> old{"\"ShiftCol1\"=dword:00000011", "\"ShiftCol2\"=dword:00000012",
                                    "\"ShiftCol3\"=dword:00000013", "\"ShiftCol4\"=dword:00000014",
                                    "\"HeaderGroupNo\"=dword:00000005", "\"SS1\"=\"20200201\"",
                                    "\"SS2\"=\"20200202\"", "\"ShiftCnt\"=\"3\"",
                                    "\"LogoFile\"=\"/home/x/logo.bmp\""};
        WriteAll(m_file, StoreText(old));
        const SettingsStartup startup = RunSettingsStartup(m_file);

        // What survives the upgrade is the four colours, 0x11 to 0x14, and HeaderGroupNo 5. The
        // stored dates, the count of 3 and the logo path do not: they become 19970101 and so on,
        // 4, and empty.
        SettingsData expected = DefaultSettings();
        for (int n = 1; n <= 4; ++n)
            expected.ShiftCol[n - 1] = 0x10 + n;
        expected.HeaderGroupNo = 5;
        QVERIFY(startup.Settings == expected);
        // Values set by an upgrade are not damage, so nothing is listed although most of them were
        // missing from the file.
        QCOMPARE(startup.Replaced, QStringList());
        QCOMPARE(startup.LogoFile, QString());
        const RegStore key = OpenStore();
        QCOMPARE(key.ReadString(u"Version"_s), u"1.7"_s);
        QCOMPARE(key.ReadInteger(u"Language"_s), 2);
        QCOMPARE(key.ReadInteger(u"StretchLogo"_s), 1);
    }

    void otherVersionsChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::newRow("current 1.7") << QByteArray("\"Version\"=\"1.7\"");
        QTest::newRow("unknown 2.0") << QByteArray("\"Version\"=\"2.0\"");
        // The version is compared exactly. With its trailing blank this is not 1.3, so the upgrade
        // that would set Language to 2 must not run.
        QTest::newRow("1.3 with a trailing blank") << QByteArray("\"Version\"=\"1.3 \"");
        QTest::newRow("empty text") << QByteArray("\"Version\"=\"\"");
        // The wrong type for a version must neither stop the start-up nor count as a missing
        // version, which would start the upgrade from the oldest layout.
        QTest::newRow("stored as integer") << QByteArray("\"Version\"=dword:00000013");
    }
    void otherVersionsChangeNothing()
    {
        QFETCH(QByteArray, version);
        const QByteArray text = StoreText(WithLine(CustomLines(), "Version", version));
        WriteAll(m_file, text);
        const SettingsStartup startup = RunSettingsStartup(m_file);
        // Equal bytes show that a start with nothing to upgrade or repair does not write the file,
        // not even to put a version it does not know back to 1.7.
        QCOMPARE(ReadAll(m_file), text);
        QVERIFY(startup.Settings == CustomSettings());
        QCOMPARE(startup.Replaced, QStringList());
    }

    void storedValuesThatLoadAsNoChoice_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("savedLine");
        // The value changes twice on its way: a stored 3 is loaded as 0, for no choice, and 0 is
        // saved as 2. The third column holds the line expected after the save.
        QTest::newRow("Language 3") << QByteArray("Language")
                                    << QByteArray("\"Language\"=dword:00000003")
                                    << QByteArray("\"Language\"=dword:00000002");
        QTest::newRow("Language 0") << QByteArray("Language")
                                    << QByteArray("\"Language\"=dword:00000000")
                                    << QByteArray("\"Language\"=dword:00000002");
        // There are eight crew slots, so 9 lies just past the end, while 0 and -1 lie below the
        // start. All three load as 0 and are saved as 0.
        QTest::newRow("ShiftCnt 9") << QByteArray("ShiftCnt") << QByteArray("\"ShiftCnt\"=\"9\"")
                                    << QByteArray("\"ShiftCnt\"=\"0\"");
        QTest::newRow("ShiftCnt 0") << QByteArray("ShiftCnt") << QByteArray("\"ShiftCnt\"=\"0\"")
                                    << QByteArray("\"ShiftCnt\"=\"0\"");
        QTest::newRow("ShiftCnt -1") << QByteArray("ShiftCnt") << QByteArray("\"ShiftCnt\"=\"-1\"")
                                     << QByteArray("\"ShiftCnt\"=\"0\"");
        // A stored 0 has no effect: the setting loads as true, as in CustomSettings(), and is
        // saved as 1. That is why the test has no branch for this name.
        QTest::newRow("StretchLogo 0") << QByteArray("StretchLogo")
                                       << QByteArray("\"StretchLogo\"=dword:00000000")
                                       << QByteArray("\"StretchLogo\"=dword:00000001");
    }
    void storedValuesThatLoadAsNoChoice()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, savedLine);
        WriteAll(m_file, StoreText(WithLine(CustomLines(), name, line)));
        const SettingsStartup startup = RunSettingsStartup(m_file);
        QCOMPARE(startup.Replaced, QStringList()); // a value that loads as "none" is no damage
        QVERIFY(!startup.Damaged());
        QVERIFY(!QFile::exists(m_file + u".damaged"_s)); // a sound file is not copied

        // Only the value named by the row may differ. The others must load as stored, so one value
        // out of range does not affect its neighbours.
        SettingsData expected = CustomSettings();
        if (name == "Language")
            expected.Language = 0;
        if (name == "ShiftCnt")
            expected.ShiftCnt = 0;
        QVERIFY(startup.Settings == expected);

        RegStore key = OpenStore();
        SaveSettings(key, startup.Settings);
        QVERIFY(ReadAll(m_file).contains(QByteArray(savedLine + '\n')));
    }

    void damagedValueTakesItsDefault_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("line"); // empty: the value is missing
        QTest::newRow("ShiftCol3 missing") << QByteArray("ShiftCol3") << QByteArray();
        QTest::newRow("ShiftCol3 stored as text") << QByteArray("ShiftCol3")
                                                  << QByteArray("\"ShiftCol3\"=\"red\"");
        // A dword by its prefix, but without hex digits behind it. It must count as damaged and
        // not be read as 0, which would be black.
        QTest::newRow("ShiftCol3 unreadable dword") << QByteArray("ShiftCol3")
                                                    << QByteArray("\"ShiftCol3\"=dword:xyz");
        QTest::newRow("SS2 missing") << QByteArray("SS2") << QByteArray();
        QTest::newRow("SS2 30 February") << QByteArray("SS2") << QByteArray("\"SS2\"=\"19970230\"");
        QTest::newRow("SS2 month not a number") << QByteArray("SS2")
                                                << QByteArray("\"SS2\"=\"1997ab01\"");
        // Year and month are there and the day is missing, so the date part that remains is empty
        // and cannot be read as a number.
        QTest::newRow("SS2 too short") << QByteArray("SS2") << QByteArray("\"SS2\"=\"199701\"");
        QTest::newRow("SS2 stored as integer") << QByteArray("SS2")
                                               << QByteArray("\"SS2\"=dword:00000001");
        QTest::newRow("ShiftCnt missing") << QByteArray("ShiftCnt") << QByteArray();
        // Unlike a 9, which loads as no choice, a text that is no number is damage: it is listed
        // and replaced by the default of 4.
        QTest::newRow("ShiftCnt not a number") << QByteArray("ShiftCnt")
                                               << QByteArray("\"ShiftCnt\"=\"four\"");
        QTest::newRow("HeaderGroupNo missing") << QByteArray("HeaderGroupNo") << QByteArray();
        // The number is right and the type is wrong. HeaderGroupNo is expected as a dword, and the
        // text is not converted.
        QTest::newRow("HeaderGroupNo stored as text")
            << QByteArray("HeaderGroupNo") << QByteArray("\"HeaderGroupNo\"=\"5\"");
        QTest::newRow("Language missing") << QByteArray("Language") << QByteArray();
        QTest::newRow("Language stored as text") << QByteArray("Language")
                                                 << QByteArray("\"Language\"=\"1\"");
    }
    void damagedValueTakesItsDefault()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, line);
        WriteAll(m_file, StoreText(WithLine(CustomLines(), name, line)));

        const QByteArray damaged = ReadAll(m_file);
        const SettingsStartup startup = RunSettingsStartup(m_file);
        // Exactly this name and no other, so one bad value neither hides nor drags along the rest.
        // A missing value is reported just like an unreadable one.
        QCOMPARE(startup.Replaced, QStringList{QString::fromLatin1(name)});
        SettingsData expected = CustomSettings();
        ResetToDefault(expected, QString::fromLatin1(name));
        QVERIFY(startup.Settings == expected);

        // The damaged file is kept beside itself before the start-up save writes over it, and
        // the warning names the copy, so a mistyped value can be mended by hand.
        const QString copy = m_file + u".damaged"_s;
        QCOMPARE(startup.DamagedCopy, copy);
        QVERIFY(DamagedSettingsMessage(startup, false).contains(QDir::toNativeSeparators(copy)));
        QVERIFY(DamagedSettingsMessage(startup, true).contains(QDir::toNativeSeparators(copy)));

        // Once saved, the store is whole again and the next start reports nothing; the copy is
        // the damaged file, byte for byte.
        RegStore key = OpenStore();
        // The save writes the value named by the row whether or not its line is still there, so a
        // missing line is added and a damaged one replaced.
        SaveSettings(key, startup.Settings);
        const SettingsStartup next = RunSettingsStartup(m_file);
        QCOMPARE(next.Replaced, QStringList());
        QCOMPARE(next.DamagedCopy, QString());
        QVERIFY(next.Settings == expected);
        QCOMPARE(ReadAll(copy), damaged);
    }

    void severalDamagedValuesAreListedInReadingOrder()
    {
        // The damage is done in the order Language, SS8, ShiftCol2, and in the file Language
        // stands before SS8. The expected list follows neither, so it reflects the order in which
        // the values are loaded.
        QList<QByteArray> lines = WithLine(CustomLines(), "Language", "\"Language\"=\"x\"");
        lines = WithLine(lines, "SS8", "\"SS8\"=\"\"");
        lines = WithLine(lines, "ShiftCol2", QByteArray());
        WriteAll(m_file, StoreText(lines));
        const SettingsStartup startup = RunSettingsStartup(m_file);
        // The extra parentheses keep the commas of the list from being taken for separators
        // between the macro's arguments.
        QCOMPARE(startup.Replaced, (QStringList{u"ShiftCol2"_s, u"SS8"_s, u"Language"_s}));
        QCOMPARE(startup.Settings.HeaderGroupNo, 5); // the sound values still load
    }

    void unreadableLogoPathIsIgnoredSilently()
    {
        // The logo path is treated more leniently than the other values: with a dword in its place
        // the path is empty and the start-up does not list it as replaced.
        WriteAll(m_file, StoreText(WithLine(CustomLines(), "LogoFile", "\"LogoFile\"=dword:1")));
        const SettingsStartup startup = RunSettingsStartup(m_file);
        QCOMPARE(startup.LogoFile, QString());
        QCOMPARE(startup.Replaced, QStringList());
    }

    void storedLogoPathIsHandedOn()
    {
        // The backslashes are doubled twice, once for C++ and once for the store, so the value is
        // C:\Logos\firm.bmp. It is handed on as stored, with no change to the separators.
        WriteAll(m_file, StoreText(WithLine(CustomLines(), "LogoFile",
                                            "\"LogoFile\"=\"C:\\\\Logos\\\\firm.bmp\"")));
        QCOMPARE(RunSettingsStartup(m_file).LogoFile, u"C:\\Logos\\firm.bmp"_s);
    }

    void keyThatCannotBeOpenedLeavesTheDefaults()
    {
        QVERIFY(QDir().mkpath(m_file));
        const SettingsStartup startup = RunSettingsStartup(m_file);
        // A failed open is reported by its own flag. Replaced stays empty, because no value was
        // read and so none was found damaged.
        QVERIFY(startup.KeyOpenFailed);
        QVERIFY(startup.Settings == DefaultSettings());
        QCOMPARE(startup.Replaced, QStringList());
    }

    void saveWritesEveryValueButVersionAndLogo()
    {
        // The version is deliberately not the current one: a save that touched it would show, and
        // so would one that cleared the logo path.
        WriteAll(m_file, StoreText({"\"Version\"=\"1.3\"", "\"LogoFile\"=\"keep.bmp\""}));
        RegStore key = OpenStore();
        SaveSettings(key, CustomSettings());
        QList<QByteArray> expected{"\"Version\"=\"1.3\"", "\"LogoFile\"=\"keep.bmp\""};
        for (int n = 1; n <= 8; ++n)
            expected << QByteArray("\"ShiftCol") + QByteArray::number(n) + "\"=dword:0000001"
                            + QByteArray::number(n);
        for (int n = 1; n <= 8; ++n)
            expected << QByteArray("\"SS") + QByteArray::number(n) + "\"=\"2020020"
                            + QByteArray::number(n) + "\"";
        // New lines are appended in the order the save writes them, here with Language last. A
        // first start orders them differently, so the two expected texts cannot be shared.
        expected << "\"ShiftCnt\"=\"6\"" << "\"HeaderGroupNo\"=dword:00000005"
                 << "\"StretchLogo\"=dword:00000001" << "\"Language\"=dword:00000001";
        QCOMPARE(ReadAll(m_file), StoreText(expected));
    }

    // --- dates ---

    void dateKeyToDate_data()
    {
        QTest::addColumn<QString>("dateKey");
        QTest::addColumn<QDate>("date");      // invalid when the conversion fails
        QTest::addColumn<QString>("message"); // the error's text
        const QDate jan1(1997, 1, 1);
        const QString encode = u"Invalid argument to date encode"_s;
        QTest::newRow("1 Jan 1997") << u"19970101"_s << jan1 << QString();
        // The key is read by position: four characters for the year, two for the month and two for
        // the day. What follows the eighth is not looked at.
        QTest::newRow("ninth character ignored") << u"199701011"_s << jan1 << QString();
        // The day part is what remains after the sixth character, here a single 1, and it is
        // accepted as day 1.
        QTest::newRow("seven characters: day part 1") << u"1997011"_s << jan1 << QString();
        QTest::newRow("29 Feb 2024") << u"20240229"_s << QDate(2024, 2, 29) << QString();
        QTest::newRow("29 Feb 2000") << u"20000229"_s << QDate(2000, 2, 29) << QString();
        QTest::newRow("first day, 1 Jan 0001") << u"00010101"_s << QDate(1, 1, 1) << QString();
        QTest::newRow("last day, 31 Dec 9999") << u"99991231"_s << QDate(9999, 12, 31) << QString();
        QTest::newRow("six characters: no day")
            << u"199701"_s << QDate() << u"'' is not a valid integer value"_s;
        QTest::newRow("empty") << QString() << QDate() << u"'' is not a valid integer value"_s;
        // The message quotes the part that failed and not the whole key. A part that is no number
        // gives this text; numbers that form no date give the other one.
        QTest::newRow("month not a number")
            << u"1997ab01"_s << QDate() << u"'ab' is not a valid integer value"_s;
        QTest::newRow("30 Feb 1997") << u"19970230"_s << QDate() << encode;
        QTest::newRow("29 Feb 2023") << u"20230229"_s << QDate() << encode;
        // 1900 is divisible by 100 and not by 400, so it is no leap year, while 2000, accepted
        // above, is one. Checking for divisibility by 4 alone would let this row through.
        QTest::newRow("29 Feb 1900") << u"19000229"_s << QDate() << encode;
        QTest::newRow("month 13") << u"19971301"_s << QDate() << encode;
        QTest::newRow("day 0") << u"19970100"_s << QDate() << encode;
        QTest::newRow("year 0") << u"00000101"_s << QDate() << encode;
    }
    void dateKeyToDate()
    {
        QFETCH(QString, dateKey);
        QFETCH(QDate, date);
        QFETCH(QString, message);
        QDate result;
        // When the conversion throws, the assignment does not happen and the result stays an
        // invalid QDate, equal to the one in the table. The comparison below therefore serves rows
        // that succeed and rows that fail.
        QCOMPARE(ErrorOf([&] { result = DateKeyToDate(dateKey); }), message);
        QCOMPARE(result, date);
    }

    void dateKeyRoundTripsEveryDay()
    {
        // Some 335 000 days, starting with the first full year of the Gregorian calendar. The
        // plain comparison reports nothing until a day fails, and then names its key.
        for (QDate d(1583, 1, 1); d <= QDate(2500, 12, 31); d = d.addDays(1)) {
            const QString key = d.toString(u"yyyyMMdd"_s);
            if (DateKeyToDate(key) != d)
                QFAIL(qPrintable(key));
        }
    }

    void shortDateHasAFourDigitYear_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        // Day and month differ in the sample date, so a swapped order shows: the same 5 March is
        // 05.03. in German and 3/5 in US English. Qt's own short format for these two has a
        // two-digit year, so it cannot be used unchanged.
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << u"05.03.1998"_s;
        QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates)
                                    << u"3/5/1998"_s;
        QTest::newRow("British English") << QLocale(QLocale::English, QLocale::UnitedKingdom)
                                         << u"05/03/1998"_s;
    }
    void shortDateHasAFourDigitYear()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QCOMPARE(ShortDate(QDate(1998, 3, 5), locale), text);
    }
};

TURNOLUX_TEST_GUILESS_MAIN(TestSettings)
} // namespace tst_settings
#include "tst_settings.moc"
