// What a screen reader hears in the options window, the help window and the pattern dialog:
// every control that takes the focus has a name, and the pattern grid's rows are read by their
// numbers, not by the indicator's arrow.
#include "TestMain.h"
#include "Accelerators.h"
#include "Help.h"
#include "Main.h"
#include "MainWindowFixture.h"
#include "Options.h"
#include "Prompt.h"
#include "Schicht.h"

#include <QAccessible>
#include <QApplication>
#include <QTableView>
#include <QTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_accessiblenames {

using namespace Qt::Literals::StringLiterals;

// The controls of window that take the focus by Tab and have no accessible name, by class and
// object name.
QStringList Unnamed(QWidget *window)
{
    QStringList unnamed;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->window() != window || !widget->isVisible() || !(widget->focusPolicy() & Qt::TabFocus))
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        const QString name = face ? face->text(QAccessible::Name).trimmed() : QString();
        if (name.isEmpty() || AcceleratorIndex(name) >= 0) // the accelerator's '&' is not read out
            unnamed << QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName()
                           + u" \""_s + name + u'"';
    }
    return unnamed;
}

class TestAccessibleNames : public QObject
{
    Q_OBJECT

    MainWindowFixture m_fix{QDate(2026, 12, 16)};
    TFrmMain &Main() { return m_fix.Main(); }

private Q_SLOTS:
    void init()
    {
        Prompt::setResponder([](const Prompt::Request &) -> QVariant { return int(QMessageBox::Ok); });
        QVERIFY(m_fix.Start());
    }
    void cleanup()
    {
        m_fix.App.reset();
        Prompt::setResponder({});
    }

    void languages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << u"german"_s;
        QTest::newRow("English") << u"english"_s;
    }

    void optionsWindow_data() { languages_data(); }
    void optionsWindow()
    {
        QFETCH(QString, language);
        TFrmOptions &options = *Main().FrmOptions;
        options.SwitchLanguage(language);
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        const QStringList unnamed = Unnamed(&options);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_s)));
        options.hide();
        options.SwitchLanguage(u"english"_s); // the settings file outlives this test
    }

    void helpWindow_data() { languages_data(); }
    void helpWindow()
    {
        QFETCH(QString, language);
        Main().FrmOptions->SwitchLanguage(language);
        Main().iHelpContClick();
        QVERIFY(Main().HelpWindow);
        QVERIFY(QTest::qWaitForWindowExposed(Main().HelpWindow));
        const QStringList unnamed = Unnamed(Main().HelpWindow);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_s)));
        Main().FrmOptions->SwitchLanguage(u"english"_s);
    }

    // The pattern grid: its row headers say the row's number; the current row's arrow is no name.
    void patternGridRows()
    {
        TFrmSchicht dialog(&Main(), Main().MdlData, Main().FrmOptions->LanguageFile, false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList unnamed = Unnamed(&dialog);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_s)));
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(dialog.dbgSchicht);
        QVERIFY(grid);
        QStringList rowHeaders;
        for (int i = 0; i < grid->childCount(); ++i)
            if (QAccessibleInterface *cell = grid->child(i); cell && cell->role() == QAccessible::RowHeader)
                rowHeaders << cell->text(QAccessible::Name);
        QVERIFY(rowHeaders.size() >= 2);
        for (int row = 0; row < rowHeaders.size(); ++row)
            QCOMPARE(rowHeaders.at(row), QString::number(row + 1));
    }
};

TURNOLUX_TEST_MAIN(TestAccessibleNames)
} // namespace tst_accessiblenames
#include "tst_accessiblenames.moc"
