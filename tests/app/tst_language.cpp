// The main window in either language: every control of its text table exists and shows the
// file's text, the title stays "Turnolux", and a switch relabels the running windows.

#include "TestMain.h"
#include "Accelerators.h"
#include "About.h"
#include "AddHolidays.h"
#include "Data.h"
#include "DatePick.h"
#include "DayChange.h"
#include "EvGrps.h"
#include "Events.h"
#include "ExportDialog.h"
#include "Lang.h"
#include "Main.h"
#include "Help.h"
#include "Options.h"
#include "PublishDialog.h"
#include "SArt.h"
#include "Schicht.h"
#include "Startup.h"
#include "Stats.h"
#include "Template.h"
#include "TestEnv.h"
#include "UpDown.h"

#include <QAccessible>
#include <QAction>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableView>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_language {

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
        return WithoutAccelerator(menu->title());
    if (auto *action = qobject_cast<QAction *>(control))
        return WithoutAccelerator(action->text());
    return u"<no caption on %1>"_s.arg(row.control);
}

// What a screen reader hears as a control's name. On Linux a drop-down is named by the label
// that names it (its labelled-by relation) and read with its value; the name the code sets on it
// never arrives.
QString BusName(QAccessibleInterface *face)
{
    if (face->role() != QAccessible::ComboBox)
        return face->text(QAccessible::Name);
    const auto labels = face->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

bool IsControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::PageTab:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
        return true;
    default:
        return false;
    }
}

// The columns a grid shows: not hidden and wider than nothing.
int ShownColumns(const QTableView *view)
{
    int shown = 0;
    for (int column = 0; column < view->horizontalHeader()->count(); ++column)
        shown += !view->isColumnHidden(column) && view->columnWidth(column) > 0 ? 1 : 0;
    return shown;
}

// Walks the tree as the bus sees it, from a window down, and lists every reachable control
// without a name and every control that is not for users (a hidden holder shown, a grid that
// offers columns it does not show).
void Walk(QAccessibleInterface *face, const QString &path, QStringList &problems, int depth = 0)
{
    if (!face || depth > 20)
        return;
    const QAccessible::Role role = face->role();
    QObject *object = face->object();
    const QString name = object && !object->objectName().isEmpty() ? object->objectName()
                                                                   : QString::number(int(role), 16);
    const QString here = path + u'/' + name;
    // The bus lists hidden children too (as not showing): a holder must not be a child at all.
    if (object && object->objectName().startsWith(u"ebSi"_s))
        problems << here + u": a holder for the program only is on the bus"_s;
    if (face->state().invisible)
        return;
    const bool button = role == QAccessible::PushButton || role == QAccessible::CheckBox
        || role == QAccessible::RadioButton || role == QAccessible::ButtonDropDown;
    if (IsControl(role) && (face->state().focusable || button) && BusName(face).trimmed().isEmpty())
        problems << here + u": no name"_s;
    if (const auto *view = qobject_cast<const QTableView *>(object); view && face->tableInterface()) {
        if (face->tableInterface()->columnCount() != ShownColumns(view))
            problems << here + u": %1 columns on the bus, %2 shown"_s.arg(face->tableInterface()->columnCount())
                                   .arg(ShownColumns(view));
    }
    if (role == QAccessible::ComboBox) { // its list, also while it is closed, offers one field
        for (int i = 0; i < face->childCount(); ++i) {
            QAccessibleInterface *list = face->child(i);
            if (list && list->tableInterface() && list->tableInterface()->columnCount() > 1)
                problems << here + u": its list offers %1 columns"_s.arg(list->tableInterface()->columnCount());
        }
    }
    if (role == QAccessible::Table || role == QAccessible::List || role == QAccessible::Tree)
        return; // the items speak through their grid
    for (int i = 0; i < face->childCount(); ++i)
        Walk(face->child(i), here, problems, depth + 1);
}

QStringList WalkWindow(QWidget &window)
{
    window.show();
    QApplication::processEvents();
    QStringList problems;
    Walk(QAccessible::queryAccessibleInterface(&window), QString(), problems);
    // Every button as wide as its text needs, inside its parent, and over no other control.
    for (const QPushButton *button : window.findChildren<QPushButton *>()) {
        if (!button->isVisible() || button->window() != &window)
            continue;
        // The text itself and the button's frame on either side.
        const int needed = button->fontMetrics().horizontalAdvance(WithoutAccelerator(button->text()))
                           + 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        if (button->width() < needed)
            problems << u"/%1: %2 pixels wide, its text needs %3"_s.arg(button->objectName()).arg(button->width()).arg(needed);
        if (!button->parentWidget()->rect().contains(button->geometry()))
            problems << u"/%1: outside its parent"_s.arg(button->objectName());
        for (const QObject *child : button->parentWidget()->children()) {
            const auto *other = qobject_cast<const QWidget *>(child);
            if (other && other != button && other->isVisible() && !other->isWindow()
                && other->geometry().intersects(button->geometry()))
                problems << u"/%1: over %2"_s.arg(button->objectName(), other->objectName());
        }
    }
    window.hide();
    return problems;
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
    void everyWindowsTreeIsNamed_data();
    void everyWindowsTreeIsNamed();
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

    QTEST(WithoutAccelerator(main.mFile->title()), "file_menu");
    QTEST(WithoutAccelerator(main.iClear->text()), "clear_item");
    QTEST(WithoutAccelerator(main.iAbout->text()), "about_item");
    QTEST(main.ToolButton1->toolTip(), "print_hint");
    QTEST(main.ToolButton13->toolTip(), "half_hint");
    QTEST(main.udYear->toolTip(), "updown_hint");

    // Every row of the table reaches a control of the window.
    for (const TextRow &row : TextTable(u"FrmMain"_s))
        QCOMPARE(Shown(main, row), ReadLangText(LanguageFile(file), u"FrmMain"_s, row.key));

    QCOMPARE(main.windowTitle(), u"Turnolux"_s);
    QCOMPARE(WithoutAccelerator(main.iCalc->text()), u"Rechner..."_s);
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

    QCOMPARE(WithoutAccelerator(main.iPrint->text()), u"Print..."_s);
    QCOMPARE(main.ebYear->toolTip(), u"Year"_s);
    QCOMPARE(app.FrmOptions->windowTitle(), u"Options"_s);
    QCOMPARE(app.AboutBox()->windowTitle(), u"About this program..."_s);

    app.FrmOptions->SwitchLanguage(u"german"_s);

    QCOMPARE(WithoutAccelerator(main.iPrint->text()), u"Drucken..."_s);
    QCOMPARE(WithoutAccelerator(main.iAbout->text()), u"Über Turnolux..."_s);
    QCOMPARE(main.ebYear->toolTip(), u"Jahr"_s);
    QCOMPARE(WithoutAccelerator(main.mExtras->title()), u"Extras"_s);
    QCOMPARE(app.FrmOptions->windowTitle(), u"Optionen"_s);
    QCOMPARE(app.AboutBox()->windowTitle(), u"Über dieses Programm..."_s);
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

void TestLanguage::everyWindowsTreeIsNamed_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("German") << u"german"_s;
    QTest::newRow("English") << u"english"_s;
}

// Every window, walked through the interfaces the accessibility bus is fed from.
void TestLanguage::everyWindowsTreeIsNamed()
{
    QFETCH(QString, language);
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
    app.FrmOptions->SwitchLanguage(language);
    const bool german = language == u"german"_s;
    const QString file = app.FrmOptions->LanguageFile;
    TFrmMain &main = *app.FrmMain;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    QStringList problems;
    const auto walk = [&](const QString &window, QWidget &widget) {
        for (const QString &problem : WalkWindow(widget))
            problems << window + problem;
    };
    walk(u"main"_s, main);
    app.FrmOptions->EnsureControls(); // made at its first showing
    walk(u"options"_s, *app.FrmOptions);
    walk(u"about"_s, *app.AboutBox());
    {
        TFrmEvents events(&main, *app.MdlData, file, german, env.Locale, env.Today);
        walk(u"events"_s, events);
        events.show();
        QTest::keyClick(events.dbgEvents, Qt::Key_N, Qt::ControlModifier); // the edit area
        walk(u"events, new"_s, events);
    }
    {
        TFrmEvGrps groups(&main, *app.MdlData, file, german);
        walk(u"groups"_s, groups);
        groups.iNewClick();
        walk(u"groups, new"_s, groups);
    }
    {
        TFrmSArt kind(&main, app.MdlData->tbSArt, 0, file, german);
        walk(u"shift kind"_s, kind);
    }
    {
        TFrmSchicht pattern(&main, app.MdlData.get(), file, german);
        walk(u"pattern"_s, pattern);
    }
    {
        QDate date(2026, 3, 1);
        TFrmDatePick picker(&main, date, file, env.Locale);
        walk(u"date picker"_s, picker);
    }
    {
        TFrmTemplate chooser(&main, file, german, env.Locale, env.Today);
        walk(u"template"_s, chooser);
        QVERIFY(chooser.btnStart->accessibleName().endsWith(chooser.btnStart->text()));
    }
    {
        TFrmStats stats(&main, YearStatistics{}, file, env.Locale);
        walk(u"statistics"_s, stats);
    }
    {
        TFrmHolidays holidays(&main, *app.MdlData, file, german);
        walk(u"holidays"_s, holidays);
    }
    {
        TFrmExport format(&main, 4, 2026, file, LanguageLocale(env.Locale, german));
        walk(u"export"_s, format);
    }
    {
        TFrmPublish publish(&main, 4, file, false, LanguageLocale(env.Locale, german));
        walk(u"publish"_s, publish);
    }
    {
        TFrmDayChange change(&main, *app.MdlData, 4, QDate(2026, 8, 5), 2, [](int) { return YearDays{}; }, german, file,
                             QLocale(QLocale::German, QLocale::Germany));
        walk(u"day change"_s, change);
    }
    main.iHelpCont->trigger();
    QVERIFY(main.HelpWindow);
    walk(u"help"_s, *main.HelpWindow);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

TURNOLUX_TEST_MAIN(TestLanguage)
} // namespace tst_language
#include "tst_language.moc"
