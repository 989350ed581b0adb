// The help index finds the topics under the words users type, in both languages: typing the
// word selects an entry that opens the topic's page at its section.

#include "TestMain.h"
#include "Help.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>

// Its own namespace: the folder's test files are compiled together.
namespace tst_helpindex {

using namespace Qt::Literals::StringLiterals;

// Plays words a user might type through a real help window and checks which topic they lead to.
// The data function fills one row per word, holding the language, the word and the topic written
// as page#anchor, and QTest runs the test function once per row with a new window. The language
// picks the help folder, the word goes into the keyword field, the list's current entry must carry
// the topic, and Return must open it in the browser.
class TestHelpIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedWordFindsItsTopic_data()
    {
        QTest::addColumn<QString>("language"); // the help folder: de or en
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("topic"); // page#anchor
        // The row name joins language and word, as in "de: Urlaub", so a failure names the word at
        // fault. The word is passed as an argument to the format, never as the format itself.
        const auto add = [](const char *language, const QString &typed, const QString &topic) {
            QTest::addRow("%s: %s", language, qPrintable(typed)) << QString::fromLatin1(language) << typed << topic;
        };
        for (const QString &word : {u"Urlaub"_s, u"Krank"_s, u"Tausch"_s, u"Zusatzschicht"_s, u"Abwesenheit"_s})
            add("de", word, u"sheet.html#tageswechsel"_s);
        for (const QString &word : {u"Uhrzeit"_s, u"Pause"_s, u"Schichtzeit"_s})
            add("de", word, u"crews.html#schichtzeiten"_s);
        for (const QString &word : {u"Stunden"_s, u"Nachtstunden"_s, u"Feiertagsstunden"_s})
            add("de", word, u"tools.html#statistik"_s);
        for (const QString &word : {u"veröffentlichen"_s, u"Handy"_s, u"Passwort"_s, u"Schlüsselbund"_s})
            add("de", word, u"data.html#veroeffentlichen"_s);
        for (const QString &word : {u"Feiertage"_s, u"Bundesland"_s})
            add("de", word, u"tools.html#feiertage"_s);
        for (const QString &word : {u"Vorlage"_s, u"Schichtsystem"_s})
            add("de", word, u"tools.html#vorlagen"_s);
        for (const QString &word : {u"vacation"_s, u"leave"_s, u"sick"_s, u"swap"_s, u"extra shift"_s, u"day off"_s})
            add("en", word, u"sheet.html#daychange"_s);
        for (const QString &word : {u"shift times"_s, u"break"_s, u"start time"_s})
            add("en", word, u"crews.html#shifttimes"_s);
        for (const QString &word : {u"hours"_s, u"night hours"_s, u"paid hours"_s})
            add("en", word, u"tools.html#statistics"_s);
        for (const QString &word : {u"publish"_s, u"phone"_s, u"password"_s, u"keyring"_s})
            add("en", word, u"data.html#publish"_s);
        for (const QString &word : {u"public holidays"_s, u"bank holidays"_s})
            add("en", word, u"tools.html#holidays"_s);
        for (const QString &word : {u"template"_s, u"shift system"_s})
            add("en", word, u"tools.html#templates"_s);
    }
    void typedWordFindsItsTopic()
    {
        QFETCH(QString, language);
        QFETCH(QString, typed);
        QFETCH(QString, topic);
        const QString folder = QFINDTESTDATA(u"../../data/help/"_s + language);
        THelpWindow help;
        QVERIFY(help.ShowHelp(folder, language == u"de"_s));
        help.tcNavigation->setCurrentIndex(1);
        // Each character travels as the event's text with Key_unknown as its code, so a letter
        // such as ö needs no key of its own. The field grows by one character at a time, so the
        // selection is judged only after the last one.
        for (const QChar c : typed) // typed key by key, umlauts too
            QTest::sendKeyEvent(QTest::Click, help.ebKeyword, Qt::Key_unknown, QString(c), Qt::NoModifier);
        // A lost character would otherwise show up below as a wrong topic.
        QCOMPARE(help.ebKeyword->text(), typed);
        const QListWidgetItem *found = help.lbIndex->currentItem();
        QVERIFY(found);
        // A prefix is enough: the entry may go on after the typed word and may differ in case.
        QVERIFY2(found->text().startsWith(typed, Qt::CaseInsensitive), qPrintable(found->text()));
        QCOMPARE(found->data(Qt::UserRole).toString(), topic);
        QTest::keyClick(help.ebKeyword, Qt::Key_Return);
        // Section 0 of "sheet.html#tageswechsel" is the page and section 1 the anchor, without the
        // #.
        QCOMPARE(help.Browser->source().fileName(), topic.section(u'#', 0, 0));
        QCOMPARE(help.Browser->source().fragment(), topic.section(u'#', 1));
    }
};

TURNOLUX_TEST_MAIN(TestHelpIndex)
} // namespace tst_helpindex
#include "tst_helpindex.moc"
