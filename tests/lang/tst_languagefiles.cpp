// The two shipped language files, read from the source tree: complete for every window's table,
// German texts equal to the windows' design texts, and stored in Windows-1252.

#include "TestMain.h"
#include "IniFile.h"
#include "Lang.h"

#include <QFile>
#include <QtTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_languagefiles {

using namespace Qt::Literals::StringLiterals;

namespace {

// QFINDTESTDATA resolves the relative path against the folder of this source file among other
// places, so the test finds the files whatever directory it is started from. When nothing is found
// it returns an empty string, which everyKeyPresent turns into a failure through its QFile::exists
// check.
QString ShippedFile(const QString &name)
{
    return QFINDTESTDATA(u"../../data/"_s + name);
}

// Every key a window's loading or running code reads from its section.
QStringList KeysOf(const QString &section)
{
    QStringList keys;
    // One row can stand for several keys, so RowKeys gives a list: the combo row cbWoche of
    // FrmEvents yields cbWoche_0 to cbWoche_4.
    for (const TextRow &row : TextTable(section))
        keys += RowKeys(row);
    // Free keys belong to no control and so have no table row. Left out here, a text such as
    // period_to could vanish from a language file without any test below noticing.
    return keys + FreeTextKeys(section);
}

} // namespace

// The tests come at the files from both sides: the tables say which keys must exist, and the fixed
// German list says what some of them must hold. Qt Test runs a slot once for each row of the slot
// with the same name plus _data.
class TestLanguageFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyKeyPresent_data();
    void everyKeyPresent();
    void germanDesignTexts_data();
    void germanDesignTexts();
    void storedInWindows1252();
    void tablesHaveUniqueKeys();
};

void TestLanguageFiles::everyKeyPresent_data()
{
    // The file is a data column so that each language passes or fails under its own name, and a
    // gap in one does not hide a gap in the other.
    QTest::addColumn<QString>("file");
    QTest::newRow("german.spr") << u"german.spr"_s;
    QTest::newRow("english.spr") << u"english.spr"_s;
}

void TestLanguageFiles::everyKeyPresent()
{
    QFETCH(QString, file);
    const QString path = ShippedFile(file);
    QVERIFY2(QFile::exists(path), qPrintable(path));

    // ReadString is called directly, with a fallback of this test's own. An absent key then comes
    // back as that marker, and a key written without a value comes back empty; both count as
    // absent.
    const IniFile ini(path);
    const QString missing = u"\x01missing"_s; // a text no file holds, unlike LangDefault
    // Gaps are gathered as "section/key" and judged once at the end, so the loop reaches every
    // section even after the first gap.
    QStringList absent;
    for (const QString &section : TextSections()) {
        // A section whose table came back empty would pass the loop below without a single check.
        QVERIFY2(!KeysOf(section).isEmpty(), qPrintable(section));
        for (const QString &key : KeysOf(section)) {
            const QString text = ini.ReadString(section, key, missing);
            if (text == missing || text.isEmpty())
                absent += section + u'/' + key;
        }
    }
    QCOMPARE(absent, QStringList());
}

void TestLanguageFiles::germanDesignTexts_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");

    // Each row is named after its section and key, for example "FrmMain/iPrint", so a failure
    // points at the line of the language file to look at.
    const auto add = [](const QString &section, const QString &key, const QString &text) {
        QTest::addRow("%s/%s", qPrintable(section), qPrintable(key)) << section << key << text;
    };

    const QString main = u"FrmMain"_s;
    add(main, u"mFile"_s, u"Datei"_s);
    add(main, u"iPrint"_s, u"Drucken..."_s);
    add(main, u"iQuit"_s, u"Beenden"_s);
    add(main, u"mEdit"_s, u"Bearbeiten"_s);
    add(main, u"iCut"_s, u"Ausschneiden"_s);
    add(main, u"iCopy"_s, u"Kopieren"_s);
    add(main, u"iPaste"_s, u"Einsetzen"_s);
    add(main, u"iClear"_s, u"Löschen"_s);
    add(main, u"mExtras"_s, u"Extras"_s);
    add(main, u"iOptions"_s, u"Optionen..."_s);
    add(main, u"iEvents"_s, u"Ereignisse..."_s);
    add(main, u"iEvGrps"_s, u"Gruppen..."_s);
    add(main, u"iSchicht"_s, u"Schichtmuster..."_s);
    add(main, u"mHelp"_s, u"Hilfe"_s);
    add(main, u"iHelpCont"_s, u"Inhalt"_s);
    add(main, u"iHelpIndex"_s, u"Suchen nach"_s);
    add(main, u"iVisitHomepage"_s, u"Turnolux-Homepage besuchen..."_s);
    add(main, u"iAbout"_s, u"Über Turnolux..."_s);
    // The ending _Hint marks a tool tip. A control may have a caption key and a hint key side by
    // side, which is why the ending is part of the key and not of the control's name.
    add(main, u"ToolButton1_Hint"_s, u"Drucken"_s);
    add(main, u"ToolButton2_Hint"_s, u"Optionen"_s);
    add(main, u"ToolButton3_Hint"_s, u"Ereignisse"_s);
    add(main, u"ToolButton4_Hint"_s, u"Gruppen"_s);
    add(main, u"ToolButton5_Hint"_s, u"Schichtmuster"_s);
    add(main, u"ToolButton6_Hint"_s, u"Rechner"_s);
    add(main, u"ToolButton12_Hint"_s, u"1. Halbjahr"_s);
    add(main, u"ToolButton13_Hint"_s, u"2. Halbjahr"_s);
    add(main, u"ebYear_Hint"_s, u"Jahr"_s);
    add(main, u"udYear_Hint"_s, u"Jahr wechseln"_s);

    const QString events = u"FrmEvents"_s;
    add(events, u"Caption"_s, u"Ereignisse"_s);
    // The number after the grid's name is a column, counted from 0 over the columns the grid
    // shows.
    add(events, u"dbgEvents_1"_s, u"Ereignis"_s);
    add(events, u"gbEditEvent"_s, u"Ereignis bearbeiten"_s);
    add(events, u"gbDays"_s, u"Zeitpunkt wählen"_s);
    add(events, u"gbDates"_s, u"Datum wählen"_s);
    add(events, u"gbWoMo"_s, u"Zeitpunkt wählen"_s);
    add(events, u"Label1"_s, u"Ereignis:"_s);
    add(events, u"Label5"_s, u"Art:"_s);
    add(events, u"Label6"_s, u"Gruppe:"_s);
    add(events, u"Label7"_s, u"Doppelklick oder rechte Maustaste auf einen Eintrag zum Bearbeiten..."_s);
    add(events, u"Label2"_s, u"Wiederholung:"_s);
    add(events, u"lbDays"_s, u"Tage vor dem 4. Advent"_s);
    add(events, u"lbEaster"_s, u"Ostersonntag"_s);
    add(events, u"rbVor"_s, u"vor"_s);
    add(events, u"rbNach"_s, u"nach"_s);
    add(events, u"btnCancel"_s, u"Abbrechen"_s);
    add(events, u"btnSave"_s, u"Speichern"_s);
    add(events, u"iNew"_s, u"Neu"_s);
    add(events, u"iChange"_s, u"Ändern"_s);
    add(events, u"iDelete"_s, u"Löschen"_s);
    // These five keys fill one combo box, and their numbers are positions in its list. A text
    // moved to another number would name a different week.
    add(events, u"cbWoche_0"_s, u"erster"_s);
    add(events, u"cbWoche_1"_s, u"zweiter"_s);
    add(events, u"cbWoche_2"_s, u"dritter"_s);
    add(events, u"cbWoche_3"_s, u"vierter"_s);
    add(events, u"cbWoche_4"_s, u"letzter"_s);

    const QString groups = u"FrmEvGrps"_s;
    add(groups, u"Caption"_s, u"Gruppen"_s);
    add(groups, u"dbgEvGrps_0"_s, u"Gruppe"_s);
    add(groups, u"gbEditGrp"_s, u"Gruppe bearbeiten"_s);
    add(groups, u"Label1"_s, u"Doppelklick oder rechte Maustaste auf einen Eintrag zum Bearbeiten..."_s);
    add(groups, u"Label2"_s, u"Name:"_s);
    add(groups, u"Label3"_s, u"Farbe:"_s);
    add(groups, u"dbcEvGrpFree"_s, u"arbeitsfrei"_s);
    add(groups, u"btnCancel"_s, u"Abbrechen"_s);
    add(groups, u"btnSave"_s, u"Speichern"_s);
    add(groups, u"iNew"_s, u"Neu"_s);
    add(groups, u"iEdit"_s, u"Ändern"_s);
    add(groups, u"iDelete"_s, u"Löschen"_s);

    // rbGerman and rbEnglish have no design text of their own: the file names the languages.
    const QString options = u"FrmOptions"_s;
    add(options, u"Caption"_s, u"Optionen"_s);
    add(options, u"Label1"_s, u"Schicht 1:"_s);
    add(options, u"Label2"_s, u"Schicht 2:"_s);
    add(options, u"Label3"_s, u"Schicht 3:"_s);
    add(options, u"Label4"_s, u"Schicht 4:"_s);
    add(options, u"Label5"_s, u"Gruppe für Überschrift:"_s);
    add(options, u"Label6"_s, u"Schicht 5:"_s);
    add(options, u"Label7"_s, u"Schicht 6:"_s);
    add(options, u"Label8"_s, u"Schicht 7:"_s);
    add(options, u"Label9"_s, u"Schicht 8:"_s);
    add(options, u"Label10"_s, u"Anzahl Schichten:"_s);
    add(options, u"Label11"_s, u"Sprache:"_s);
    add(options, u"gbShiftColors"_s, u"Schichtfarben / -starts"_s);
    add(options, u"gbSArt"_s, u"Schichtarten"_s);
    add(options, u"gbLogo"_s, u"Logo(s):"_s);
    add(options, u"cbScale"_s, u"Größe an Rahmen anpassen"_s);
    add(options, u"btnBrsImg"_s, u"Durchsuchen..."_s);
    add(options, u"iNew"_s, u"Neu"_s);
    add(options, u"iEdit"_s, u"Ändern"_s);
    add(options, u"iDelete"_s, u"Löschen"_s);
    add(options, u"tsShift"_s, u"Schichten"_s);
    add(options, u"tsHeader"_s, u"Überschrift beim Drucken"_s);
    // columnTitlesLandOnShownColumns in tst_texttables.cpp reads these two titles from the same
    // file, so a changed wording has to be changed there too.
    add(options, u"dbgSArt_0"_s, u"Name"_s);
    add(options, u"dbgSArt_1"_s, u"Zeichen"_s);

    add(u"AboutBox"_s, u"Caption"_s, u"Über dieses Programm..."_s);

    const QString kind = u"FrmSArt"_s;
    add(kind, u"Caption"_s, u"Schichtart"_s);
    add(kind, u"Label1"_s, u"Name:"_s);
    add(kind, u"Label2"_s, u"Abkürzung:"_s);
    add(kind, u"dbcFrei"_s, u"frei"_s);
    add(kind, u"btnCancel"_s, u"Abbrechen"_s);
    add(kind, u"btnSave"_s, u"Speichern"_s);

    add(u"FrmSchicht"_s, u"Caption"_s, u"Schichtmuster"_s);
    add(u"FrmSchicht"_s, u"dbgSchicht_0"_s, u"Schichtname"_s);

    const QString picker = u"FrmDatePick"_s;
    add(picker, u"Caption"_s, u"Datum auswählen"_s);
    add(picker, u"btnNone"_s, u"Kein Datum"_s);
    add(picker, u"btnCancel"_s, u"Abbrechen"_s);
    add(picker, u"btnOK"_s, u"OK"_s);
}

void TestLanguageFiles::germanDesignTexts()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, text);

    // A text can stand correctly in the file while no window reads it. This check ties the
    // expected key to the section's table before the text itself is compared.
    QVERIFY2(KeysOf(section).contains(key), "key missing from the window's table");
    // The expected literals are Unicode, so a row with an umlaut also checks that the reader
    // decodes the file's single bytes properly.
    QCOMPARE(ReadLangText(ShippedFile(u"german.spr"_s), section, key), text);
}

// An editor that saves UTF-8 would turn every umlaut into two bytes and the reader into "Ã".
void TestLanguageFiles::storedInWindows1252()
{
    for (const QString &name : {u"german.spr"_s, u"english.spr"_s}) {
        QFile file(ShippedFile(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        // The raw bytes are examined because a text read through a decoder no longer shows how it
        // was stored.
        const QByteArray bytes = file.readAll();
        QVERIFY2(!bytes.contains('\xC3'), qPrintable(name)); // lead byte of UTF-8 umlauts, "Ã" in 1252
        // A UTF-8 byte order mark contains no C3 byte, so the check above would not notice it in
        // front of the first section.
        QVERIFY2(!bytes.startsWith("\xEF\xBB\xBF"), qPrintable(name));
    }
    QFile german(ShippedFile(u"german.spr"_s));
    QVERIFY(german.open(QIODevice::ReadOnly));
    // The checks above only rule out signs of UTF-8; this one shows that "Ü" really is the single
    // byte DC. The literal is split because a hex escape takes in every hex digit that follows,
    // and "b" and "e" of "ber" are hex digits.
    QVERIFY(german.readAll().contains("iAbout=\xDC" "ber Turnolux..."));
}

// A key listed twice would read the same text into two controls: a copying slip in a table.
void TestLanguageFiles::tablesHaveUniqueKeys()
{
    // Keys need to be unique within one section only; Caption, for instance, occurs in several.
    // Keys a, b, a shrink from three to two and fail. KeysOf includes the free keys, so one that
    // repeats a table key is caught as well.
    for (const QString &section : TextSections()) {
        QStringList keys = KeysOf(section);
        const qsizetype count = keys.size();
        keys.removeDuplicates();
        QVERIFY2(keys.size() == count, qPrintable(section));
    }
}

// Nothing here creates a widget, so the variant without a GUI application is enough.
TURNOLUX_TEST_GUILESS_MAIN(TestLanguageFiles)
} // namespace tst_languagefiles
#include "tst_languagefiles.moc"
