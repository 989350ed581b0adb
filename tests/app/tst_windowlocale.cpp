// The publish and export dialogs in the interface language: their date fields in its short date
// format, and the publish dialog's sentence on why the desktop's password store may be asked.

#include "TestMain.h"
#include "DateField.h"
#include "ExportDialog.h"
#include "Lang.h"
#include "PublishDialog.h"

#include <QDateEdit>
#include <QLabel>
#include <QTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_windowlocale {

using namespace Qt::Literals::StringLiterals;

namespace {

QString LanguageFile(bool german)
{
    return QFINDTESTDATA(german ? u"../../data/german.spr"_s : u"../../data/english.spr"_s);
}

} // namespace

class TestWindowLocale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // On a German desktop either language: the dates in that language's short form.
    void dateFieldsInTheLanguagesShortFormat_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("German") << true << u"01.01.2027"_s << u"31.12.2027"_s;
        QTest::newRow("English") << false << u"1/1/2027"_s << u"12/31/2027"_s;
    }
    void dateFieldsInTheLanguagesShortFormat()
    {
        QFETCH(bool, german);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const QLocale locale = LanguageLocale(QLocale(QLocale::German, QLocale::Germany), german);

        TFrmExport exportDialog(nullptr, 4, 2027, LanguageFile(german), locale);
        QCOMPARE(exportDialog.deFrom->text(), first);
        QCOMPARE(exportDialog.deTo->text(), last);

        TFrmPublish publish(nullptr, 4, LanguageFile(german), true, locale);
        publish.SetChoice({u"https://example.org/cal/"_s, u"alice"_s, QString(), 1, QDate(2027, 1, 1),
                           QDate(2027, 12, 31), false});
        QCOMPARE(publish.deFrom->text(), first);
        QCOMPARE(publish.deTo->text(), last);
    }

    // Beside the password: why the desktop may ask about its password store, when there is one;
    // that there is none otherwise.
    void publishSaysWhyThePasswordStoreIsAsked_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<bool>("store");
        QTest::addColumn<QString>("said");
        QTest::newRow("German, a store") << true << true << u"Passwortspeicher des Desktops aufbewahrt"_s;
        QTest::newRow("English, a store") << false << true << u"kept in the desktop's password store"_s;
        QTest::newRow("German, none") << true << false << u"Kein Passwortspeicher"_s;
        QTest::newRow("English, none") << false << false << u"No password store"_s;
    }
    void publishSaysWhyThePasswordStoreIsAsked()
    {
        QFETCH(bool, german);
        QFETCH(bool, store);
        QFETCH(QString, said);
        TFrmPublish publish(nullptr, 4, LanguageFile(german), store, QLocale(QLocale::German, QLocale::Germany));
        publish.show();
        QVERIFY(QTest::qWaitForWindowExposed(&publish));
        QCOMPARE(publish.lbWhyStore->isVisible(), store);
        QCOMPARE(publish.lbNoStore->isVisible(), !store);
        const QLabel *shown = store ? publish.lbWhyStore : publish.lbNoStore;
        QVERIFY2(shown->text().contains(said), qPrintable(shown->text()));
    }
};

TURNOLUX_TEST_MAIN(TestWindowLocale)
} // namespace tst_windowlocale
#include "tst_windowlocale.moc"
