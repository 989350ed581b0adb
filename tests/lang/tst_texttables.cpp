// Applying a window's text table to its controls by object name: every kind of property, combo
// lists that always get their item count, missing files, sections and controls.

#include "TestMain.h"
#include "Accelerators.h"
#include "Lang.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include "TestFiles.h"

#include <QtTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_texttables {

using namespace Qt::Literals::StringLiterals;

namespace {

// Written out instead of taken from Lang.h, so that a change of the fallback text shows up as a
// failure here.
const QString Default = u"resource not found"_s;

// Tables find their controls by object name, so a control without one would stay untouched. The
// parent owns the new widget; with a null parent the caller must hand it on, as the tab pages do
// when addTab takes them over.
template <typename T>
T *Add(QWidget *parent, const QString &name)
{
    auto *w = new T(parent);
    w->setObjectName(name);
    return w;
}

QTableView *AddGrid(QWidget *parent, const QString &name, int columns)
{
    auto *grid = Add<QTableView>(parent, name);
    // Column titles live in the model's header, so a grid needs a model with enough columns before
    // a title can be set. A view does not own its model, therefore the grid is also made the
    // model's parent.
    grid->setModel(new QStandardItemModel(0, columns, grid));
    return grid;
}

QString ColumnTitle(QTableView *grid, int column)
{
    // The column is the model's own number and does not change when columns are hidden or moved on
    // screen. The grid must have a model.
    return grid->model()->headerData(column, Qt::Horizontal).toString();
}

QStringList Items(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items += combo->itemText(i);
    return items;
}

// The main window's controls as the application builds them: menus in the menu bar, actions in
// the menus, tool buttons, the year edit and its up-down.
struct MainWindow
{
    QMainWindow window;
    // The lists only point at objects owned by the window and are valid as long as it lives. They
    // keep the table's order.
    QList<QMenu *> menus;
    QList<QAction *> actions;
    QList<QWidget *> hinted;

    MainWindow()
    {
        window.setWindowTitle(u"Turnolux"_s);
        QMenu *menu = nullptr;
        // Building from the real table keeps this window in step with it: a new row gets its
        // control without a change here. Each menu row has to come before the rows of its actions,
        // because an action is added to the menu made last and there is none at the start.
        for (const TextRow &row : TextTable(u"FrmMain"_s)) {
            if (row.target == TextTarget::Hint) {
                // Every hinted control becomes a tool button, the year edit and its up-down
                // included, since the tests look only at the tool tip.
                hinted += Add<QToolButton>(&window, row.control);
            } else if (row.control.startsWith(u'm')) {
                // The placeholder "design" equals none of the expected texts, so a caption that
                // was never set cannot pass for a loaded one.
                menu = window.menuBar()->addMenu(u"design"_s);
                menu->setObjectName(row.control);
                menus += menu;
            } else {
                QAction *action = menu->addAction(u"design"_s);
                action->setObjectName(row.control);
                actions += action;
            }
        }
        // Goes into the third menu, so the table must have at least three menu rows.
        // missingTextsReadAsDefault uses this action to show that a control outside the table
        // keeps its text.
        QAction *calc = menus[2]->addAction(u"Rechner..."_s); // not in the table
        calc->setObjectName(u"iCalc"_s);
    }
};

} // namespace

// Two levels are covered. ApplyTextTable is given hand-written rows, so each kind of target can be
// tried without the real tables; LoadMainTexts and LoadWindowTexts use the tables belonging to a
// section name.
class TestTextTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appliesEveryKindOfProperty();
    void textsArePlainText_data();
    void textsArePlainText();
    void mainWindowTexts_data();
    void mainWindowTexts();
    void missingTextsReadAsDefault_data();
    void missingTextsReadAsDefault();
    void comboAlwaysGetsItsItemCount();
    void missingControlsAreSkipped();
    void freeKeysRead();
    void columnTitlesLandOnShownColumns();
};

void TestTextTables::appliesEveryKindOfProperty()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = WriteFile(dir,
                                   "[Test]\r\n"
                                   "Caption=Title\r\n"
                                   "mFile=File\r\n"
                                   "iPrint=Print...\r\n"
                                   "iPrint_Hint=Print the sheet\r\n"
                                   "ToolButton1=Tool\r\n"
                                   "ToolButton1_Hint=Print\r\n"
                                   "Label1=Crew 1:\r\n"
                                   "gbLogo=Logo\r\n"
                                   "cbScale=Fit\r\n"
                                   "rbGerman=German\r\n"
                                   "tsShift=Crews\r\n"
                                   "tsHeader=Header\r\n"
                                   "ebYear_Hint=Year\r\n"
                                   "dbgSArt_0=Name\r\n"
                                   "dbgSArt_1=Code\r\n"
                                   "cbWoche_0=first\r\n"
                                   "cbWoche_1=second\r\n");
    // A row holds the key, the control's object name, the target and a number. The number is the
    // column for ColumnTitle and the item count for ComboItems, and 0 elsewhere. WindowCaption
    // names no control because it applies to the window itself. For ComboItems the key is only a
    // stem: cbWoche with 2 reads cbWoche_0 and cbWoche_1.
    const QList<TextRow> rows = {
        {u"Caption"_s, {}, TextTarget::WindowCaption, 0},
        {u"mFile"_s, u"mFile"_s, TextTarget::Caption, 0},
        {u"iPrint"_s, u"iPrint"_s, TextTarget::Caption, 0},
        {u"iPrint_Hint"_s, u"iPrint"_s, TextTarget::Hint, 0},
        {u"ToolButton1"_s, u"ToolButton1"_s, TextTarget::Caption, 0},
        {u"ToolButton1_Hint"_s, u"ToolButton1"_s, TextTarget::Hint, 0},
        {u"Label1"_s, u"Label1"_s, TextTarget::Caption, 0},
        {u"gbLogo"_s, u"gbLogo"_s, TextTarget::Caption, 0},
        {u"cbScale"_s, u"cbScale"_s, TextTarget::Caption, 0},
        {u"rbGerman"_s, u"rbGerman"_s, TextTarget::Caption, 0},
        {u"tsShift"_s, u"tsShift"_s, TextTarget::Caption, 0},
        {u"tsHeader"_s, u"tsHeader"_s, TextTarget::Caption, 0},
        {u"ebYear_Hint"_s, u"ebYear"_s, TextTarget::Hint, 0},
        {u"dbgSArt_0"_s, u"dbgSArt"_s, TextTarget::ColumnTitle, 0},
        {u"dbgSArt_1"_s, u"dbgSArt"_s, TextTarget::ColumnTitle, 1},
        {u"cbWoche"_s, u"cbWoche"_s, TextTarget::ComboItems, 2},
    };

    QMainWindow window;
    QMenu *mFile = window.menuBar()->addMenu(u"Datei"_s);
    mFile->setObjectName(u"mFile"_s);
    QAction *iPrint = mFile->addAction(u"Drucken..."_s);
    iPrint->setObjectName(u"iPrint"_s);
    auto *central = new QWidget(&window);
    window.setCentralWidget(central);
    auto *toolButton = Add<QToolButton>(central, u"ToolButton1"_s);
    auto *label = Add<QLabel>(central, u"Label1"_s);
    auto *group = Add<QGroupBox>(central, u"gbLogo"_s);
    auto *check = Add<QCheckBox>(group, u"cbScale"_s); // nested below another control
    // The tab widget itself has no row. The rows name its pages, and the caption of a page has to
    // end up on the tab that shows it.
    auto *tabs = Add<QTabWidget>(central, u"pcOptions"_s);
    tabs->addTab(Add<QWidget>(nullptr, u"tsShift"_s), u"Schichten"_s);
    tabs->addTab(Add<QWidget>(nullptr, u"tsHeader"_s), u"Überschrift"_s);
    auto *radio = Add<QRadioButton>(tabs->widget(0), u"rbGerman"_s); // on a tab page
    auto *year = Add<QLineEdit>(central, u"ebYear"_s);
    QTableView *grid = AddGrid(central, u"dbgSArt"_s, 2);
    auto *combo = Add<QComboBox>(central, u"cbWoche"_s);
    // Three old items against two in the table: the result is right only if the list is replaced,
    // not appended to or overwritten item by item.
    combo->addItems({u"old 1"_s, u"old 2"_s, u"old 3"_s});

    ApplyTextTable(&window, u"test"_s, rows, IniFile(file)); // section found ignoring case

    QCOMPARE(window.windowTitle(), u"Title"_s);
    QCOMPARE(mFile->title(), u"File"_s);
    QCOMPARE(iPrint->text(), u"Print..."_s);
    // An action without a tool tip of its own reports its text instead, so the hint in the file
    // differs from the caption to prove that it was really set.
    QCOMPARE(iPrint->toolTip(), u"Print the sheet"_s);
    QCOMPARE(toolButton->text(), u"Tool"_s);
    QCOMPARE(toolButton->toolTip(), u"Print"_s);
    QCOMPARE(label->text(), u"Crew 1:"_s);
    QCOMPARE(group->title(), u"Logo"_s);
    QCOMPARE(check->text(), u"Fit"_s);
    QCOMPARE(radio->text(), u"German"_s);
    QCOMPARE(tabs->tabText(0), u"Crews"_s);
    QCOMPARE(tabs->tabText(1), u"Header"_s);
    QCOMPARE(year->toolTip(), u"Year"_s);
    QCOMPARE(year->text(), QString()); // a hint is no caption
    QCOMPARE(ColumnTitle(grid, 0), u"Name"_s);
    QCOMPARE(ColumnTitle(grid, 1), u"Code"_s);
    QCOMPARE(Items(combo), (QStringList{u"first"_s, u"second"_s}));
}

// What a label or a tool tip shows of its text: rich text rendered, plain text as it is.
static QString Displayed(const QString &text, Qt::TextFormat format)
{
    // AutoText leaves the decision to Qt's guess, so the same guess is made here. Shown as rich
    // text, "<b>Crew</b> 1:" comes out as "Crew 1:" and no longer equals what the file says.
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

void TestTextTables::textsArePlainText_data()
{
    QTest::addColumn<QString>("text");
    // Each row loses something different when it is rendered: the tags disappear, the entities
    // turn into "<b>", and the two blanks shrink to one. The ordinary text guards the opposite
    // case, where a protected text would show its protection.
    QTest::newRow("bold tags") << u"<b>Crew</b> 1:"_s;
    QTest::newRow("entity") << u"&lt;b&gt; is a tag"_s;
    QTest::newRow("tag after a word, double blanks") << u"Print  <i>now</i> & later"_s;
    QTest::newRow("ordinary text") << u"Crew 1:"_s;
}

// Labels and hints show a language file's text as it is written: markup in it is not obeyed.
void TestTextTables::textsArePlainText()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // One text goes to a label, a widget's hint and an action's hint. The rows are plain ASCII, so
    // toLatin1 loses nothing.
    const QString file = WriteFile(dir, "[Test]\r\nLabel1=" + text.toLatin1() + "\r\nToolButton1_Hint=" + text.toLatin1()
                                            + "\r\niPrint_Hint=" + text.toLatin1() + "\r\n");
    const QList<TextRow> rows = {
        {u"Label1"_s, u"Label1"_s, TextTarget::Caption, 0},
        {u"ToolButton1_Hint"_s, u"ToolButton1"_s, TextTarget::Hint, 0},
        {u"iPrint_Hint"_s, u"iPrint"_s, TextTarget::Hint, 0},
    };
    QMainWindow window;
    auto *label = Add<QLabel>(&window, u"Label1"_s);
    auto *button = Add<QToolButton>(&window, u"ToolButton1"_s);
    QAction *iPrint = window.menuBar()->addMenu(u"Datei"_s)->addAction(u"Drucken..."_s);
    iPrint->setObjectName(u"iPrint"_s);

    ApplyTextTable(&window, u"Test"_s, rows, IniFile(file));

    // The label's own format is passed on, so the test accepts either way of keeping markup inert:
    // a label set to plain text, or a text that was escaped.
    QCOMPARE(Displayed(label->text(), label->textFormat()), text);
    // A tool tip takes its text as rich text whenever it looks like rich text.
    QCOMPARE(Displayed(button->toolTip(), Qt::AutoText), text);
    // The stored tool tip may differ from the file's text, since a tool tip has no format setting
    // and may need escaping. Only what the user would see has to match.
    QCOMPARE(Displayed(iPrint->toolTip(), Qt::AutoText), text);
    // A picture button is named by its hint, as written.
    QCOMPARE(button->accessibleName(), text);
}

void TestTextTables::mainWindowTexts_data()
{
    // The file is given as bytes, not as a string, so that a row can hold characters exactly as
    // Windows-1252 stores them.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("expected");

    QTest::newRow("key in capitals") << QByteArray("[FrmMain]\r\nIPRINT=Print...\r\n") << u"iPrint"_s << u"Print..."_s;
    QTest::newRow("value in double quotes") << QByteArray("[FrmMain]\r\niPrint=\"Print...\"\r\n") << u"iPrint"_s << u"Print..."_s;
    // An empty value is a text like any other and is kept. Only an absent key, as in the "missing
    // key" row, falls back to the default text.
    QTest::newRow("empty value gives empty caption") << QByteArray("[FrmMain]\r\niQuit=\r\n") << u"iQuit"_s << QString();
    QTest::newRow("umlaut from Windows-1252") << QByteArray("[FrmMain]\r\niAbout=\xDC" "ber Turnolux...\r\n") << u"iAbout"_s << u"Über Turnolux..."_s;
    QTest::newRow("missing key") << QByteArray("[FrmMain]\r\niPrint=Print...\r\n") << u"iQuit"_s << Default;
    QTest::newRow("menu title") << QByteArray("[FrmMain]\r\nmHelp=Help\r\n") << u"mHelp"_s << u"Help"_s;
}

void TestTextTables::mainWindowTexts()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, control);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MainWindow main;
    LoadMainTexts(&main.window, WriteFile(dir, file));

    // Menus and actions share no closer base class than QObject, hence the search by that type and
    // the casts below. A data row must name a menu or an action, because anything that is not a
    // menu is treated as an action.
    QObject *object = main.window.findChild<QObject *>(control);
    QVERIFY(object);
    if (auto *menu = qobject_cast<QMenu *>(object))
        QCOMPARE(WithoutAccelerator(menu->title()), expected);
    else
        QCOMPARE(WithoutAccelerator(qobject_cast<QAction *>(object)->text()), expected);
    // The main window's title is not taken from the language file and has to survive loading.
    QCOMPARE(main.window.windowTitle(), u"Turnolux"_s);
}

void TestTextTables::missingTextsReadAsDefault_data()
{
    QTest::addColumn<QByteArray>("file"); // written to the file unless the path is empty
    QTest::addColumn<bool>("emptyPath");

    // The other section holds the same key, iPrint, so a reader that searched beyond the requested
    // section would be caught.
    QTest::newRow("file without the section") << QByteArray("[FrmOptions]\r\niPrint=Print...\r\nCaption=Options\r\n") << false;
    QTest::newRow("empty file") << QByteArray() << false;
    // The file is written with a usable text, but the loader gets an empty path and must not find
    // it.
    QTest::newRow("empty path") << QByteArray("[FrmMain]\r\niPrint=Print...\r\n") << true;
}

void TestTextTables::missingTextsReadAsDefault()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, emptyPath);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = WriteFile(dir, file);
    // The written file now lies in the current directory, so in the empty-path case a lookup
    // falling back on that directory would have something to find.
    QDir::setCurrent(dir.path());
    MainWindow main;
    LoadMainTexts(&main.window, emptyPath ? QString() : path);

    // The three lists together hold every control built from the table, so no row can keep its
    // "design" text unnoticed. as_const stops the loops from detaching the shared lists.
    for (const QMenu *menu : std::as_const(main.menus))
        QCOMPARE(WithoutAccelerator(menu->title()), Default);
    for (const QAction *action : std::as_const(main.actions))
        QCOMPARE(WithoutAccelerator(action->text()), Default);
    for (const QWidget *control : std::as_const(main.hinted))
        QCOMPARE(control->toolTip(), Default);
    QCOMPARE(main.window.windowTitle(), u"Turnolux"_s);
    QCOMPARE(WithoutAccelerator(main.window.findChild<QAction *>(u"iCalc"_s)->text()), u"Rechner..."_s);

    // A dialog reads its "Caption" like any other key.
    QDialog options;
    // The title starts as a real text to show that loading replaces it. No file none.spr is ever
    // written, so this covers a path to a missing file.
    options.setWindowTitle(u"Optionen"_s);
    LoadWindowTexts(&options, u"FrmOptions"_s, emptyPath ? QString() : dir.filePath(u"none.spr"_s));
    QCOMPARE(options.windowTitle(), Default);
}

void TestTextTables::comboAlwaysGetsItsItemCount()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The key for item 2 is left out on purpose, and cbWoche_5 lies beyond the five items the
    // table asks for.
    const QString file = WriteFile(dir,
                                   "[FrmEvents]\r\n"
                                   "Caption=Events\r\n"
                                   "cbWoche_0=first\r\n"
                                   "cbWoche_1=second\r\n"
                                   "cbWoche_3=fourth\r\n"
                                   "cbWoche_4=last\r\n"
                                   "cbWoche_5=sixth\r\n");
    QDialog events;
    auto *week = Add<QComboBox>(&events, u"cbWoche"_s);
    week->addItems({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s});

    LoadWindowTexts(&events, u"FrmEvents"_s, file);
    // The gap is filled with the default text instead of being closed up, so "fourth" stays at
    // position 3. The position stands for the week chosen, and dropping an item would shift the
    // later ones. The extra key and the two surplus old items leave no trace.
    QCOMPARE(Items(week), (QStringList{u"first"_s, u"second"_s, Default, u"fourth"_s, u"last"_s}));

    // The second load meets a list that is already filled. It must again end with five items, not
    // ten, and keep none of the earlier texts.
    LoadWindowTexts(&events, u"FrmEvents"_s, QString());
    QCOMPARE(Items(week), QStringList(5, Default));
}

// Dialogs are built one by one: a window lacking some controls of its table still gets the rest.
void TestTextTables::missingControlsAreSkipped()
{
    QDialog options;
    auto *tabs = Add<QTabWidget>(&options, u"pcOptions"_s);
    tabs->addTab(Add<QWidget>(nullptr, u"tsShift"_s), u"Schichten"_s);
    QTableView *grid = AddGrid(&options, u"dbgSArt"_s, 1); // column 1 is missing too
    auto *german = Add<QRadioButton>(&options, u"rbGerman"_s);

    LoadWindowTexts(&options, u"FrmOptions"_s, QFINDTESTDATA("../../data/english.spr"));

    // The expected texts are read from the same file, so rewording the English title or tab does
    // not break this test.
    QCOMPARE(options.windowTitle(), ReadLangText(QFINDTESTDATA("../../data/english.spr"), u"FrmOptions"_s, u"Caption"_s));
    QCOMPARE(tabs->tabText(0), ReadLangText(QFINDTESTDATA("../../data/english.spr"), u"FrmOptions"_s, u"tsShift"_s));
    QCOMPARE(ColumnTitle(grid, 0), u"Name"_s);
    QCOMPARE(WithoutAccelerator(german->text()), u"German"_s);

    // The options dialog is a child of the main window; its controls are not the main window's.
    QMainWindow main;
    // A search by object name normally descends into child dialogs too. The button has a name from
    // the main window's table, so it would be given the main window's hint if the search did not
    // stop at the dialog.
    auto *child = new QDialog(&main);
    auto *foreign = Add<QToolButton>(child, u"ToolButton1"_s);
    foreign->setToolTip(u"design"_s);
    LoadMainTexts(&main, QFINDTESTDATA("../../data/english.spr"));
    QCOMPARE(foreign->toolTip(), u"design"_s);

    QWidget bare; // no control of the table at all
    LoadWindowTexts(&bare, u"FrmEvents"_s, QFINDTESTDATA("../../data/german.spr"));
    QCOMPARE(bare.windowTitle(), u"Ereignisse"_s);
    // An unknown section has no table rows, so nothing is applied and the title from the load
    // before stays. That differs from a known section missing in the file, whose controls get the
    // default text.
    LoadWindowTexts(&bare, u"NoSuchWindow"_s, QFINDTESTDATA("../../data/german.spr"));
    QCOMPARE(bare.windowTitle(), u"Ereignisse"_s);
}

void TestTextTables::freeKeysRead()
{
    const QString german = QFINDTESTDATA("../../data/german.spr");
    // No control carries these texts; code reads them by key with ReadLangText. gbDates_d is a key
    // of its own beside gbDates, even though both hold the same German text.
    QCOMPARE(ReadLangText(german, u"FrmEvents"_s, u"period_to"_s), u"bis"_s);
    QCOMPARE(ReadLangText(german, u"FrmEvents"_s, u"gbDates_d"_s), u"Datum wählen"_s);
    // Single reads fall back to the same default text as whole tables do.
    QCOMPARE(ReadLangText(QString(), u"FrmEvents"_s, u"period_from"_s), Default);
}

// A grid over a table that hides its key column and shows the code before the name: column n
// of the table is the n-th column the grid shows, left to right.
void TestTextTables::columnTitlesLandOnShownColumns()
{
    QDialog options;
    QTableView *grid = AddGrid(&options, u"dbgSArt"_s, 4); // key, code, name, flag
    grid->setColumnHidden(0, true);
    grid->setColumnHidden(3, true);
    // moveSection takes positions on screen, and hidden columns count. The order 0, 1, 2, 3
    // becomes 0, 2, 1, 3, which leaves 2 and 1 visible. Title 0 therefore belongs to model column
    // 2 and title 1 to model column 1.
    grid->horizontalHeader()->moveSection(2, 1); // shown: name (2), then code (1)

    LoadWindowTexts(&options, u"FrmOptions"_s, QFINDTESTDATA("../../data/german.spr"));

    QCOMPARE(ColumnTitle(grid, 2), u"Name"_s);
    QCOMPARE(ColumnTitle(grid, 1), u"Zeichen"_s);
    // A QStandardItemModel titles an unnamed column with its number plus one, so "1" means that
    // column 0 was never given a text.
    QCOMPARE(ColumnTitle(grid, 0), u"1"_s); // the hidden key keeps its own title
}

// The tests create widgets, so unlike the language file tests they need the variant with a full
// application.
TURNOLUX_TEST_MAIN(TestTextTables)
} // namespace tst_texttables
#include "tst_texttables.moc"
