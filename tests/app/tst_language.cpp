// The main window in either language: every control of its text table exists and shows the
// file's text, the title stays "Turnolux", and a switch relabels the running windows.

#include "About.h"
#include "Lang.h"
#include "Main.h"
#include "Options.h"
#include "Startup.h"
#include "TestEnv.h"
#include "UpDown.h"

#include <QAccessible>
#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Default = u"resource not found"_s;

// The shipped language files, from the source tree.
QString LanguageDir()
{
    return QFileInfo(QFINDTESTDATA("../../data/german.spr")).absolutePath();
}

QString LanguageFile(const QString &name)
{
    return name.isEmpty() ? QString() : LanguageDir() + u'/' + name;
}

// The text a row of the main window's table has set on its control.
QString Shown(const QMainWindow &window, const TextRow &row)
{
    QObject *control = window.findChild<QObject *>(row.control);
    if (!control)
        return u"<no control %1>"_s.arg(row.control);
    if (row.target == TextTarget::Hint) {
        if (auto *action = qobject_cast<QAction *>(control))
            return action->toolTip();
        return qobject_cast<QWidget *>(control)->toolTip();
    }
    if (auto *menu = qobject_cast<QMenu *>(control))
        return menu->title();
    if (auto *action = qobject_cast<QAction *>(control))
        return action->text();
    return u"<no caption on %1>"_s.arg(row.control);
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mainWindowTexts_data();
    void mainWindowTexts();
    void switchRelabelsRunningWindows();
    void hintsNameTheControlsWithoutText();
};

void TestLanguage::mainWindowTexts_data()
{
    QTest::addColumn<QString>("file"); // "" = no language chosen, an empty path
    QTest::addColumn<QString>("file_menu");
    QTest::addColumn<QString>("clear_item");
    QTest::addColumn<QString>("about_item");
    QTest::addColumn<QString>("print_hint");
    QTest::addColumn<QString>("half_hint");
    QTest::addColumn<QString>("updown_hint");

    QTest::newRow("english.spr") << u"english.spr"_s << u"File"_s << u"Delete"_s << u"About Turnolux..."_s
                                 << u"Print"_s << u"Second half-year"_s << u"Change year"_s;
    QTest::newRow("german.spr") << u"german.spr"_s << u"Datei"_s << u"Löschen"_s << u"Über Turnolux..."_s
                                << u"Drucken"_s << u"2. Halbjahr"_s << u"Jahr wechseln"_s;
    QTest::newRow("empty path") << QString() << Default << Default << Default << Default << Default << Default;
}

void TestLanguage::mainWindowTexts()
{
    QFETCH(QString, file);

    TFrmMain main(QDate(2026, 12, 16), QLocale(QLocale::German, QLocale::Germany));
    LoadMainTexts(&main, LanguageFile(file));

    QTEST(main.mFile->title(), "file_menu");
    QTEST(main.iClear->text(), "clear_item");
    QTEST(main.iAbout->text(), "about_item");
    QTEST(main.ToolButton1->toolTip(), "print_hint");
    QTEST(main.ToolButton13->toolTip(), "half_hint");
    QTEST(main.udYear->toolTip(), "updown_hint");

    // Every row of the table reaches a control of the window.
    for (const TextRow &row : TextTable(u"FrmMain"_s))
        QCOMPARE(Shown(main, row), ReadLangText(LanguageFile(file), u"FrmMain"_s, row.key));

    QCOMPARE(main.windowTitle(), u"Turnolux"_s);
    QCOMPARE(main.iCalc->text(), u"Rechner..."_s);
}

// A fresh settings store chooses English; switching to German relabels the main window, the
// options dialog and the about box at once, without a restart.
void TestLanguage::switchRelabelsRunningWindows()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PromptRecorder prompts;
    AppEnv env;
    env.DataDir = dir.path() + u"/data"_s;
    env.SettingsFile = dir.path() + u"/config/Turnolux.reg"_s;
    env.ProgramDir = LanguageDir();
    env.Locale = QLocale(QLocale::German, QLocale::Germany);
    env.Today = QDate(2026, 12, 16);
    TurnoluxApp app(env);
    TFrmMain &main = *app.FrmMain;

    QCOMPARE(main.iPrint->text(), u"Print..."_s);
    QCOMPARE(main.ebYear->toolTip(), u"Year"_s);
    QCOMPARE(app.FrmOptions->windowTitle(), u"Options"_s);
    QCOMPARE(app.AboutBox->windowTitle(), u"About this program..."_s);

    app.FrmOptions->SwitchLanguage(u"german"_s);

    QCOMPARE(main.iPrint->text(), u"Drucken..."_s);
    QCOMPARE(main.iAbout->text(), u"Über Turnolux..."_s);
    QCOMPARE(main.ebYear->toolTip(), u"Jahr"_s);
    QCOMPARE(main.mExtras->title(), u"Extras"_s);
    QCOMPARE(app.FrmOptions->windowTitle(), u"Optionen"_s);
    QCOMPARE(app.AboutBox->windowTitle(), u"Über dieses Programm..."_s);
    QCOMPARE(main.windowTitle(), u"Turnolux"_s);
    QCOMPARE(prompts.Messages, QStringList());
}

// A screen reader names the picture buttons, the year box and its up-down by their hints, in the
// language shown, also after a switch.
void TestLanguage::hintsNameTheControlsWithoutText()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PromptRecorder prompts;
    AppEnv env;
    env.DataDir = dir.path() + u"/data"_s;
    env.SettingsFile = dir.path() + u"/config/Turnolux.reg"_s;
    env.ProgramDir = LanguageDir();
    env.Locale = QLocale(QLocale::German, QLocale::Germany);
    env.Today = QDate(2026, 12, 16);
    TurnoluxApp app(env);
    const QStringList controls = {u"ToolButton1"_s, u"ToolButton2"_s, u"ToolButton3"_s, u"ToolButton4"_s,
                                  u"ToolButton5"_s, u"ToolButton6"_s, u"ToolButton12"_s, u"ToolButton13"_s,
                                  u"ebYear"_s, u"udYear"_s};
    for (const QString &language : {u"english"_s, u"german"_s}) {
        if (language == u"german"_s)
            app.FrmOptions->SwitchLanguage(language);
        for (const QString &name : controls) {
            auto *control = app.FrmMain->findChild<QWidget *>(name);
            QVERIFY2(control, qPrintable(name));
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY2(accessible, qPrintable(name));
            const QString hint = ReadLangText(LanguageFile(language + u".spr"_s), u"FrmMain"_s, name + u"_Hint"_s);
            QVERIFY(hint != Default);
            QCOMPARE(accessible->text(QAccessible::Name), hint);
        }
    }
}

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
