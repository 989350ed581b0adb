// The accelerators picked for texts that carry none: the letter taken, the texts' own '&' kept,
// and a window's controls and menus marked, again after their texts change.

#include "TestMain.h"
#include "Accelerators.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <QtTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_accelerators {

using namespace Qt::Literals::StringLiterals;

class tst_accelerators : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withAccelerators_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first letters") << QStringList{u"Datei"_s, u"Bearbeiten"_s, u"Extras"_s, u"Hilfe"_s} << QString()
                                       << QStringList{u"&Datei"_s, u"&Bearbeiten"_s, u"&Extras"_s, u"&Hilfe"_s};
        // Drucken takes the D; Daten sichern its second word's; Druckvorschau, a single word,
        // its first free letter, after every first letter has been given out.
        QTest::newRow("a later word's first letter before other letters")
            << QStringList{u"Drucken..."_s, u"Druckvorschau..."_s, u"Daten sichern..."_s} << QString()
            << QStringList{u"&Drucken..."_s, u"D&ruckvorschau..."_s, u"Daten &sichern..."_s};
        QTest::newRow("umlauts, any case") << QStringList{u"Über Turnolux..."_s, u"übersicht"_s, u"Schließen"_s}
                                           << u"S"_s
                                           << QStringList{u"&Über Turnolux..."_s, u"ü&bersicht"_s, u"S&chließen"_s};
        QTest::newRow("letters taken by the siblings") << QStringList{u"Heute"_s} << u"hE"_s
                                                       << QStringList{u"He&ute"_s};
        QTest::newRow("a text's own '&' kept and its letter taken")
            << QStringList{u"Rechner..."_s, u"Rück&gängig"_s, u"Gruppen..."_s} << QString()
            << QStringList{u"&Rechner..."_s, u"Rück&gängig"_s, u"Gr&uppen..."_s};
        QTest::newRow("a literal '&&' is no accelerator")
            << QStringList{u"Zeit && Ort"_s, u"&&Ort"_s, u"Zeitplan"_s} << QString()
            << QStringList{u"&Zeit && Ort"_s, u"&&&Ort"_s, u"Z&eitplan"_s};
        QTest::newRow("not from the shortcut column") << QStringList{u"Ab\tCtrl+P"_s} << u"ab"_s
                                                      << QStringList{u"Ab\tCtrl+P"_s};
        QTest::newRow("no free letter: the text as it was") << QStringList{u"Ok"_s, u"ok"_s, u"k"_s} << QString()
                                                            << QStringList{u"&Ok"_s, u"ok"_s, u"&k"_s};
        QTest::newRow("digits are none") << QStringList{u"1. Halbjahr"_s, u"05.03.1998"_s} << u"h"_s
                                         << QStringList{u"1. H&albjahr"_s, u"05.03.1998"_s};
        QTest::newRow("empty text") << QStringList{QString(), u"-"_s} << QString() << QStringList{QString(), u"-"_s};
    }
    void withAccelerators()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, taken);
        const QStringList marked = WithAccelerators(texts, taken);
        QTEST(marked, "expected");
        for (qsizetype i = 0; i < texts.size(); ++i) // the text shown stays as it was
            QCOMPARE(WithoutAccelerator(marked.at(i)), WithoutAccelerator(texts.at(i)));
    }

    // A dialog's buttons, check boxes and labels with a buddy share the letters; a label without
    // a buddy takes none. Texts set anew get theirs when the window is shown again.
    void dialogControls()
    {
        QDialog dialog;
        auto *ok = new QPushButton(u"OK"_s, &dialog);
        auto *own = new QPushButton(u"Ab&brechen"_s, &dialog);
        auto *check = new QCheckBox(u"Ohne Ende"_s, &dialog);
        auto *label = new QLabel(u"Anfang:"_s, &dialog);
        label->setBuddy(new QLineEdit(&dialog));
        auto *plain = new QLabel(u"Anmerkung"_s, &dialog);
        ManageAccelerators(&dialog);
        QCOMPARE(ok->text(), u"&OK"_s);
        QCOMPARE(own->text(), u"Ab&brechen"_s);
        QCOMPARE(check->text(), u"Ohne &Ende"_s);
        QCOMPARE(label->text(), u"&Anfang:"_s);
        QCOMPARE(plain->text(), u"Anmerkung"_s);

        check->setText(u"Bis Ende"_s);
        ok->setText(u"Bestätigen"_s);
        dialog.show();
        QCOMPARE(ok->text(), u"Be&stätigen"_s);
        QCOMPARE(check->text(), u"Bis &Ende"_s);
        QCOMPARE(label->text(), u"&Anfang:"_s);
    }

    // Menu titles among themselves, a menu's items among themselves; an item re-texted by the
    // program gets its letter as the menu opens.
    void menus()
    {
        QMainWindow window;
        QMenu *file = window.menuBar()->addMenu(u"Datei"_s);
        QMenu *edit = window.menuBar()->addMenu(u"Dinge"_s);
        QAction *print = file->addAction(u"Drucken"_s);
        file->addSeparator();
        QAction *quit = file->addAction(u"Datei schließen"_s);
        QAction *undo = edit->addAction(u"Rückgängig"_s);
        ManageAccelerators(&window);
        QCOMPARE(file->title(), u"&Datei"_s);
        QCOMPARE(edit->title(), u"D&inge"_s);
        QCOMPARE(print->text(), u"&Drucken"_s);
        QCOMPARE(quit->text(), u"Datei &schließen"_s);
        QCOMPARE(undo->text(), u"&Rückgängig"_s);
        undo->setText(u"Rückgängig: Ostern"_s);
        Q_EMIT edit->aboutToShow();
        QCOMPARE(undo->text(), u"&Rückgängig: Ostern"_s);
    }
};

TURNOLUX_TEST_MAIN(tst_accelerators)
} // namespace tst_accelerators
#include "tst_accelerators.moc"
