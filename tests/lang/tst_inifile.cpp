// The language-file reader: finding sections and keys, shaping values, Windows-1252 text and
// files that are damaged or missing.

#include "TestMain.h"
#include "IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include "TestFiles.h"

#include <QtTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_inifile {

using namespace Qt::Literals::StringLiterals;

namespace {

// Handed to the reader in each lookup as the answer for "not found". It is not empty, so a row
// expecting QString() proves that the key was found with an empty value, while a row expecting
// Default proves that it was not found.
const QString Default = u"resource not found"_s;

} // namespace

// Qt Test pairs each slot with its _data slot by name and runs it once per row, so a new case for
// the reader needs only a new row. The slot without a _data partner runs once.
class TestIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readString_data();
    void readString();
    void missingFile_data();
    void missingFile();
    void megabyteLineDoesNotHideLaterKeys();
};

// A row holds the whole file as raw bytes, the section and key asked for, and the text expected
// back. The bytes are not QString, because encoding, line ends and NUL are themselves under test.
void TestIniFile::readString_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Ends with its own line end, so a row can append key lines directly.
    const QByteArray main = "[FrmMain]\r\n";

    // Finding the text
    QTest::newRow("exact section and key") << main + "iPrint=Drucken...\r\n" << u"FrmMain"_s << u"iPrint"_s << u"Drucken..."_s;
    QTest::newRow("section in other case") << QByteArray("[FRMMAIN]\r\niPrint=x\r\n") << u"FrmMain"_s << u"iPrint"_s << u"x"_s;
    QTest::newRow("key in capitals") << main + "IPRINT=x\r\n" << u"FrmMain"_s << u"iPrint"_s << u"x"_s;
    // 0xC4 is Ä in Windows-1252 and the key asked for starts with ä, so ignoring case must reach
    // beyond ASCII. The escape stops at C4 because n is no hex digit; a following digit or letter
    // from a to f would be drawn into it.
    QTest::newRow("umlaut key in other case") << main + "\xC4nderung=x\r\n" << u"FrmMain"_s << u"änderung"_s << u"x"_s;
    QTest::newRow("blanks around key") << main + "  \tiPrint \t=x\r\n" << u"FrmMain"_s << u"iPrint"_s << u"x"_s;
    QTest::newRow("blanks around section name") << QByteArray("  [ FrmMain ]  \r\niPrint=x\r\n") << u"FrmMain"_s << u"iPrint"_s << u"x"_s;
    QTest::newRow("section without closing bracket") << QByteArray("[FrmMain\r\niPrint=x\r\n") << u"FrmMain"_s << u"iPrint"_s << u"x"_s;
    QTest::newRow("key of another section") << QByteArray("[FrmEvents]\r\niNew=x\r\n[FrmMain]\r\niPrint=y\r\n") << u"FrmMain"_s << u"iNew"_s << Default;
    QTest::newRow("missing section") << main + "iPrint=x\r\n" << u"FrmOptions"_s << u"iPrint"_s << Default;
    QTest::newRow("missing key") << main + "iPrint=x\r\n" << u"FrmMain"_s << u"iQuit"_s << Default;
    QTest::newRow("key before any section") << QByteArray("iPrint=x\r\n[FrmMain]\r\n") << u"FrmMain"_s << u"iPrint"_s << Default;
    // No equals sign means no key, hence Default; "iQuit=" further down is a key with an empty
    // value.
    QTest::newRow("line without equals sign") << main + "iPrint\r\n" << u"FrmMain"_s << u"iPrint"_s << Default;
    QTest::newRow("empty file") << QByteArray() << u"FrmMain"_s << u"iPrint"_s << Default;

    // Shaping the value
    QTest::newRow("blanks around value") << main + "iPrint=  \tDrucken ... \t \r\n" << u"FrmMain"_s << u"iPrint"_s << u"Drucken ..."_s;
    // Only the first equals sign divides key from value.
    QTest::newRow("value holding equals signs") << main + "iPrint=a = b=c\r\n" << u"FrmMain"_s << u"iPrint"_s << u"a = b=c"_s;
    // The order shows here: the outer blanks go first, which brings the quotes to both ends, then
    // the quotes go, and the two blanks on each side of x stay.
    QTest::newRow("double quotes removed, blanks inside kept") << main + "iPrint= \"  x  \" \r\n" << u"FrmMain"_s << u"iPrint"_s << u"  x  "_s;
    QTest::newRow("single quotes removed") << main + "iPrint='x'\r\n" << u"FrmMain"_s << u"iPrint"_s << u"x"_s;
    QTest::newRow("only one pair of quotes removed") << main + "iPrint=\"\"x\"\"\r\n" << u"FrmMain"_s << u"iPrint"_s << u"\"x\""_s;
    QTest::newRow("lone opening quote kept") << main + "iPrint=\"x\r\n" << u"FrmMain"_s << u"iPrint"_s << u"\"x"_s;
    QTest::newRow("lone closing quote kept") << main + "iPrint=x'\r\n" << u"FrmMain"_s << u"iPrint"_s << u"x'"_s;
    // The one character is both first and last, so a pair needs a length of at least two; the
    // shortest pair is the empty quotes below.
    QTest::newRow("a single quote character kept") << main + "iPrint=\"\r\n" << u"FrmMain"_s << u"iPrint"_s << u"\""_s;
    QTest::newRow("unlike quotes kept") << main + "iPrint=\"x'\r\n" << u"FrmMain"_s << u"iPrint"_s << u"\"x'"_s;
    QTest::newRow("quotes inside kept") << main + "iPrint=a \"b\" c\r\n" << u"FrmMain"_s << u"iPrint"_s << u"a \"b\" c"_s;
    QTest::newRow("empty value stays empty") << main + "iQuit=\r\n" << u"FrmMain"_s << u"iQuit"_s << QString();
    QTest::newRow("blank value is empty") << main + "iQuit= \t \r\n" << u"FrmMain"_s << u"iQuit"_s << QString();
    QTest::newRow("empty quotes give empty text") << main + "iQuit=\"\"\r\n" << u"FrmMain"_s << u"iQuit"_s << QString();
    QTest::newRow("backslash is no escape") << main + "iPrint=a\\nb\\\r\n" << u"FrmMain"_s << u"iPrint"_s << u"a\\nb\\"_s;
    QTest::newRow("2047 characters kept") << main + "k=" + QByteArray(2047, 'a') + "\r\n" << u"FrmMain"_s << u"k"_s << QString(2047, u'a');
    QTest::newRow("2048 characters cut to 2047") << main + "k=" + QByteArray(2047, 'a') + "b\r\n" << u"FrmMain"_s << u"k"_s << QString(2047, u'a');
    // The value is 2050 characters with its quotes, 2048 without them, then cut to 2047. Cutting
    // first would lose the closing quote and leave the opening one in the text.
    QTest::newRow("quoted long value: quotes removed, then cut") << main + "k=\"" + QByteArray(2048, 'a') + "\"\r\n" << u"FrmMain"_s << u"k"_s << QString(2047, u'a');

    // Windows-1252 text
    QTest::newRow("umlauts and sharp s") << main + "k=\xC4\xD6\xDC\xE4\xF6\xFC\xDF\r\n" << u"FrmMain"_s << u"k"_s << u"ÄÖÜäöüß"_s;
    QTest::newRow("euro sign 0x80") << main + "k=5 \x80\r\n" << u"FrmMain"_s << u"k"_s << u"5 €"_s;
    QTest::newRow("0x8A, 0x93, 0x94, 0x9F") << main + "k=\x8A\x93\x94\x9F\r\n" << u"FrmMain"_s << u"k"_s << u"Š“”Ÿ"_s;
    // Windows-1252 assigns no character to these five bytes; each comes back as the code point of
    // the same number, not as a replacement character.
    QTest::newRow("unassigned 0x81 0x8D 0x8F 0x90 0x9D") << main + "k=\x81\x8D\x8F\x90\x9D\r\n" << u"FrmMain"_s << u"k"_s << u"\u0081\u008D\u008F\u0090\u009D"_s;
    // QString::trimmed() would strip U+00A0 too, so blanks cannot be removed with it once the text
    // is decoded.
    QTest::newRow("no-break space 0xA0 is no blank") << main + "k=\xA0x\xA0\r\n" << u"FrmMain"_s << u"k"_s << u"\u00A0x\u00A0"_s;

    // Repeats: the first occurrence wins
    QTest::newRow("repeated key: first value") << main + "iPrint=first\r\nIPRINT=second\r\n" << u"FrmMain"_s << u"iPrint"_s << u"first"_s;
    QTest::newRow("repeated section: first section's key") << main + "k=1\r\n[Other]\r\n[frmmain]\r\nk=2\r\n" << u"FrmMain"_s << u"k"_s << u"1"_s;
    // Sections of the same name are not merged: j stands only under the second FrmMain and stays
    // unfound.
    QTest::newRow("repeated section: later keys not found") << main + "k=1\r\n[Other]\r\nq=0\r\n[FrmMain]\r\nj=3\r\n" << u"FrmMain"_s << u"j"_s << Default;
    QTest::newRow("repeated section: sections between still read") << main + "k=1\r\n[Other]\r\nq=0\r\n[FrmMain]\r\nj=3\r\n" << u"Other"_s << u"q"_s << u"0"_s;

    // Line ends and damaged files
    QTest::newRow("LF line ends") << QByteArray("[FrmMain]\niPrint=x\niQuit=y\n") << u"FrmMain"_s << u"iQuit"_s << u"y"_s;
    QTest::newRow("CR-only line ends") << QByteArray("[FrmMain]\riPrint=x\riQuit=y\r") << u"FrmMain"_s << u"iQuit"_s << u"y"_s;
    QTest::newRow("CR-only: first key has no CR in it") << QByteArray("[FrmMain]\riPrint=x\riQuit=y\r") << u"FrmMain"_s << u"iPrint"_s << u"x"_s;
    // CRLF, CR and LF each end one line; the final LF followed by CR leaves an empty line before
    // d=4, which itself has no line end.
    QTest::newRow("mixed line ends") << QByteArray("[FrmMain]\r\na=1\rb=2\nc=3\n\rd=4") << u"FrmMain"_s << u"d"_s << u"4"_s;
    QTest::newRow("no newline at the end") << main + "iQuit=last" << u"FrmMain"_s << u"iQuit"_s << u"last"_s;
    // The length is passed because a QByteArray made from a plain literal would stop at the first
    // NUL.
    QTest::newRow("NUL byte ends the value") << main + QByteArray("k=ab\0cd\r\nj=2\r\n", 15) << u"FrmMain"_s << u"k"_s << u"ab"_s;
    QTest::newRow("NUL byte: next line still read") << main + QByteArray("k=ab\0cd\r\nj=2\r\n", 15) << u"FrmMain"_s << u"j"_s << u"2"_s;
    QTest::newRow("NUL bytes before the section") << QByteArray("\0\0\0\r\n[FrmMain]\r\nk=1\r\n", 21) << u"FrmMain"_s << u"k"_s << u"1"_s;

    QByteArray junk; // every byte but NUL and the line ends, '[' and '=' among them
    // Counting down puts 0xFF first and '[' in mid-line, so the line is no section header. Inside
    // FrmMain, a reader that took it for one would leave the section and miss k.
    for (int b = 255; b >= 1; --b)
        if (b != '\r' && b != '\n')
            junk.append(char(b));
    QTest::newRow("binary line before the section") << junk + "\r\n" + main + "k=1\r\n" << u"FrmMain"_s << u"k"_s << u"1"_s;
    QTest::newRow("binary line inside the section") << main + junk + "\r\nk=1\r\n" << u"FrmMain"_s << u"k"_s << u"1"_s;
}

void TestIniFile::readString()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const IniFile ini(WriteFile(dir, file));
    QCOMPARE(ini.ReadString(section, key, Default), expected);
}

void TestIniFile::missingFile_data()
{
    QTest::addColumn<QString>("path"); // relative to a fresh temporary folder; "" = empty path

    QTest::newRow("empty path") << QString();
    QTest::newRow("no such file") << u"english.spr"_s;
    // Resolves to the temporary folder itself: the path exists but cannot be read as a file.
    QTest::newRow("a folder") << u"."_s;
}

void TestIniFile::missingFile()
{
    QFETCH(QString, path);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A language file the reader must not pick up from the working folder for an empty path.
    WriteFile(dir, "[FrmMain]\r\niPrint=x\r\n");
    // Must precede the construction of ini, or an empty path would not be tried against this
    // folder. The working folder belongs to the whole process and stays changed after the row.
    QDir::setCurrent(dir.path());

    // The empty path is passed on as it is; dir.filePath() would turn it into the folder's path
    // and repeat the folder row.
    const IniFile ini(path.isEmpty() ? QString() : dir.filePath(path));
    QCOMPARE(ini.ReadString(u"FrmMain"_s, u"iPrint"_s, Default), Default);
    // Default alone could also come from a section that merely lacks the key; this rules out that
    // any section was read.
    QVERIFY(!ini.SectionExists(u"FrmMain"_s));
}

// Two lines of 1048576 characters, one with a key and one without an equals sign, stand before
// iQuit. The first value is cut at IniValueMax, yet the rest of its line must still be passed over
// up to the line end for iQuit to be found.
void TestIniFile::megabyteLineDoesNotHideLaterKeys()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray file = "[FrmMain]\r\nlong=" + QByteArray(1 << 20, 'x') + "\r\n" + QByteArray(1 << 20, '#')
                            + "\r\niQuit=Beenden\r\n";
    const IniFile ini(WriteFile(dir, file));
    QCOMPARE(ini.ReadString(u"FrmMain"_s, u"long"_s, Default), QString(IniValueMax, u'x'));
    QCOMPARE(ini.ReadString(u"FrmMain"_s, u"iQuit"_s, Default), u"Beenden"_s);
}

// Stays inside the namespace, as it names the class without a qualifier.
TURNOLUX_TEST_GUILESS_MAIN(TestIniFile)
} // namespace tst_inifile
#include "tst_inifile.moc"
