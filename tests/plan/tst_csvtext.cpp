// The one CSV writer of the day export, the day changes and the statistics: quoting, formula
// starts neutralised, control characters and bidirectional overrides shown as U+FFFD.
#include "TestMain.h"
#include "CsvText.h"

#include <QTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_csvtext {

using namespace Qt::Literals::StringLiterals;

class TestCsvText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void field_data();
    void field();
    void rows();
};

void TestCsvText::field_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written"); // UTF-8
    QTest::newRow("plain") << u"Früh"_s << "Fr\xc3\xbch"_ba;
    QTest::newRow("empty") << QString() << ""_ba;
    QTest::newRow("free shift's code") << u"-"_s << "-"_ba;
    QTest::newRow("minus inside") << u"F-1"_s << "F-1"_ba;
    QTest::newRow("equals") << u"=1+1"_s << "'=1+1"_ba;
    QTest::newRow("hyperlink") << u"=HYPERLINK(\"http://x\")"_s << "\"'=HYPERLINK(\"\"http://x\"\")\""_ba;
    QTest::newRow("plus") << u"+cmd"_s << "'+cmd"_ba;
    QTest::newRow("minus") << u"-2+3"_s << "'-2+3"_ba;
    QTest::newRow("at") << u"@SUM(A1)"_s << "'@SUM(A1)"_ba;
    QTest::newRow("leading tab") << u"\t=1"_s << "\"'\t=1\""_ba;
    QTest::newRow("leading CR") << u"\r=1"_s << "\"'\r=1\""_ba;
    QTest::newRow("tab inside") << u"a\tb"_s << "\"a\tb\""_ba;
    QTest::newRow("two lines") << u"a\r\nb"_s << "\"a\r\nb\""_ba;
    QTest::newRow("comma") << u"Ostsee, Juli"_s << "\"Ostsee, Juli\""_ba;
    QTest::newRow("quotes") << u"der \"Chef\""_s << "\"der \"\"Chef\"\"\""_ba;
    QTest::newRow("escape sequence") << u"\x1b[2J"_s << "\xef\xbf\xbd[2J"_ba;
    QTest::newRow("NUL and DEL") << QString(u"a\0b\x7f"_s) << "a\xef\xbf\xbd" "b\xef\xbf\xbd"_ba;
    QTest::newRow("C1 control") << u"a\u0085b"_s << "a\xef\xbf\xbd" "b"_ba;
    QTest::newRow("right-to-left override") << u"\u202Egnp.exe"_s << "\xef\xbf\xbdgnp.exe"_ba;
    QTest::newRow("embedding and pop") << u"\u202Ax\u202C"_s << "\xef\xbf\xbdx\xef\xbf\xbd"_ba;
    QTest::newRow("isolates") << u"\u2066a\u2069\u2068"_s << "\xef\xbf\xbd" "a\xef\xbf\xbd\xef\xbf\xbd"_ba;
    // A hidden character in front of a formula hides nothing: the replaced text starts with
    // U+FFFD, which no spreadsheet runs.
    QTest::newRow("override before equals") << u"\u202E=1+1"_s << "\xef\xbf\xbd=1+1"_ba;
    QTest::newRow("left-to-right mark kept") << u"a\u200Eb"_s << "a\xe2\x80\x8e" "b"_ba;
}

void TestCsvText::field()
{
    QFETCH(QString, text);
    CsvText csv;
    csv.Field(text);
    QTEST(csv.Bytes(), "written");
}

// Fields separated by commas, rows ended by CRLF; a row may end in an empty field.
void TestCsvText::rows()
{
    CsvText csv;
    for (const QString &field : {u"date"_s, u"note"_s})
        csv.Field(field);
    csv.EndRow();
    csv.Field(u"2027-08-03"_s);
    csv.Field(QString());
    csv.EndRow();
    QCOMPARE(csv.Bytes(), "date,note\r\n2027-08-03,\r\n"_ba);
    QCOMPARE(csv.Text(), u"date,note\r\n2027-08-03,\r\n"_s);
}

TURNOLUX_TEST_GUILESS_MAIN(TestCsvText)
} // namespace tst_csvtext
#include "tst_csvtext.moc"
