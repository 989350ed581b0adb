// The main window's print, preview, help and home page commands and the about box: what each
// does when answered, cancelled or failing, and that the next command works after a failure.

#include "TestMain.h"
#include "About.h"
#include "Data.h"
#include "Help.h"
#include "Main.h"
#include "MainWindowFixture.h"
#include "Options.h"
#include "Prompt.h"
#include "ShiftCal.h"
#include "Startup.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include <memory>

// Its own namespace: the folder's test files are compiled together.
namespace tst_commands {

using namespace Qt::Literals::StringLiterals;

namespace {

// Passes "-" as the output name, so pdftotext writes the text to standard output and no second
// file is needed. The result is empty when the program cannot start, takes longer than 30 seconds
// or exits with an error; the caller's contains() checks then fail.
QString PdfText(const QString &file)
{
    QProcess process;
    process.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, file, u"-"_s});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Each test runs a command of a freshly started main window. The responder set in init sends every
// prompt to Answer, which replies from m_confirm and m_pdfFile and records what was asked. A test
// sets those two before it triggers a command and checks the records afterwards.
class TestCommands : public QObject
{
    Q_OBJECT

    MainWindowFixture m_fix{QDate(1999, 3, 1)};
    // Both references point into m_fix, so m_fix must stay declared before them. Resetting m_app
    // empties the fixture's own pointer.
    QTemporaryDir &m_dir = m_fix.Dir;
    std::unique_ptr<TurnoluxApp> &m_app = m_fix.App;

    // What the dialogs are answered with, and what they were asked.
    bool m_confirm = true;            // print dialog and preview
    QString m_pdfFile;                // where the printer writes; empty: no file named
    QStringList m_messages;           // error boxes shown
    QStringList m_addresses;          // addresses handed to the desktop
    int m_printDialogs = 0;

    AppEnv Env() const { return m_fix.Env(); }
    TFrmMain &Main() { return m_fix.Main(); }

    // The type of the reply depends on the kind: a button number for a message, a bool for print
    // and preview, nothing for an address. Other kinds get an invalid QVariant and leave no
    // record.
    QVariant Answer(const Prompt::Request &request)
    {
        switch (request.kind) {
        case Prompt::Kind::Message:
            m_messages << request.text;
            return int(QMessageBox::Ok);
        case Prompt::Kind::Print:
        case Prompt::Kind::Preview:
            ++m_printDialogs;
            // Set even when the answer will be a refusal, so a cancelled command has a file it
            // could have written. An empty name turns printing to a file off, which the "no
            // printer, no file" row relies on.
            request.printer->setOutputFormat(QPrinter::PdfFormat);
            request.printer->setOutputFileName(m_pdfFile);
            return m_confirm;
        case Prompt::Kind::OpenUrl:
            m_addresses << request.text;
            return {};
        default:
            return {};
        }
    }

    // Writes through the open window's database, so the application must be started. A failing
    // QVERIFY leaves only this helper, not the test that called it.
    void AddHolidayPeriod()
    {
        QSqlQuery query(Main().MdlData->Database());
        QVERIFY(query.exec(u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) "
                           "VALUES ('Betriebsferien', 1, 2, 1, '19990501', '19990531')"_s));
    }

private Q_SLOTS:
    void init()
    {
        m_confirm = true;
        m_pdfFile = m_dir.filePath(u"page.pdf"_s);
        // Without this, a page left by an earlier test would satisfy the checks that the file
        // exists.
        QFile::remove(m_pdfFile);
        m_messages.clear();
        m_addresses.clear();
        m_printDialogs = 0;
        // Set before the start, so that prompts during start-up are answered too instead of
        // waiting for a user.
        Prompt::setResponder([this](const Prompt::Request &request) { return Answer(request); });
        QVERIFY(m_fix.Start());
        // Messages from the start-up do not count: the tests compare the list with what their own
        // command showed.
        m_messages.clear();
    }
    void cleanup()
    {
        // The application goes first, while the responder can still answer it. The responder holds
        // this object's pointer and is removed last.
        m_app.reset();
        Prompt::setResponder({});
    }

    void printWritesThePageWithTheSettingsHeader()
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        AddHolidayPeriod();
        // Group 1 is also the group AddHolidayPeriod gives its period, so the header must show the
        // group's name together with 01.05.1999 - 31.05.1999.
        m_app->FrmOptions->Settings.HeaderGroupNo = 1; // "Feiertage"
        Main().iPrint->trigger();
        QCOMPARE(m_printDialogs, 1);
        QVERIFY(m_messages.isEmpty());
        const QString text = PdfText(m_pdfFile);
        QVERIFY2(text.contains(u"\u00B499"_s), qPrintable(text.left(200)));
        QVERIFY(text.contains(u"Feiertage"_s));
        QVERIFY(text.contains(u"01.05.1999 - 31.05.1999"_s));
        QVERIFY(!Main().ShiftSheet->Printing);
    }

    void cancelledPrintOrPreviewPrintsNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("print") << u"iPrint"_s;
        QTest::newRow("print preview") << u"iPrintPreview"_s;
    }

    void cancelledPrintOrPreviewPrintsNothing()
    {
        QFETCH(QString, command);
        m_confirm = false;
        // The column holds the action's object name, which must match exactly for findChild to
        // find it.
        Main().findChild<QAction *>(command)->trigger();
        QCOMPARE(m_printDialogs, 1);
        QVERIFY(!QFile::exists(m_pdfFile));
        QVERIFY(m_messages.isEmpty());
        QVERIFY(!Main().ShiftSheet->Printing);
    }

    void previewDrawsThePage()
    {
        Main().iPrintPreview->trigger();
        // Answer accepts the preview without showing one; the file proves that the page was really
        // drawn on the printer handed over.
        QVERIFY(QFile::exists(m_pdfFile));
        QVERIFY(m_messages.isEmpty());
        QVERIFY(!Main().ShiftSheet->Printing);
    }

    void toolButtonPrints()
    {
        QTest::mouseClick(Main().ToolButton1, Qt::LeftButton);
        QCOMPARE(m_printDialogs, 1);
        QVERIFY(QFile::exists(m_pdfFile));
    }

    // A print that fails is shown, the sheet goes back to the screen, and the next command works.
    void failedPrintIsShownAndTheNextCommandWorks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("unwritable PDF file") << u"/nonexistent-folder/page.pdf"_s
                                             << u"Cannot write the PDF file '/nonexistent-folder/page.pdf': No such file or directory"_s;
        QTest::newRow("no printer, no file") << QString()
                                             << u"Cannot print: no printer is set up and no PDF file was named."_s;
    }

    void failedPrintIsShownAndTheNextCommandWorks()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        // Two prints in the same window: the first goes to the row's bad target, the second to the
        // good file. init removed that file, so its existence at the end proves the second print.
        const QString good = m_pdfFile;
        m_pdfFile = file;
        Main().iPrint->trigger();
        QCOMPARE(m_messages, QStringList{message});
        QVERIFY(!Main().ShiftSheet->Printing);

        m_pdfFile = good;
        m_messages.clear();
        Main().iPrint->trigger();
        QVERIFY(m_messages.isEmpty());
        QVERIFY(QFile::exists(good));
    }

    void calculatorDoesNothing()
    {
        QVERIFY(!Main().iCalc->isEnabled());
        // Called directly, because trigger() on a disabled action would never reach the handler.
        Main().iCalcClick();
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(Main().ShiftSheet->Year, 1999);
    }

    void helpOpensInTheActiveLanguageAndFollowsASwitch()
    {
        QVERIFY(!m_app->FrmOptions->IsGerman());
        Main().iHelpCont->trigger();
        THelpWindow *help = Main().HelpWindow;
        QVERIFY(help && help->isVisible());
        QVERIFY(help->Folder().endsWith(u"/help/en"_s));
        QCOMPARE(help->windowTitle(), u"Turnolux Help"_s);
        QVERIFY(help->lbContents->count() >= 6); // the start page and one page per subject
        QVERIFY(help->lbIndex->count() > 10);
        QVERIFY(help->Browser->toPlainText().contains(u"Contents"_s));

        m_app->FrmOptions->SwitchLanguage(u"german"_s);
        QVERIFY(help->Folder().endsWith(u"/help/de"_s));
        QCOMPARE(help->windowTitle(), u"Turnolux-Hilfe"_s);
        QVERIFY(help->Browser->toPlainText().contains(u"Inhalt"_s));

        // "Suchen nach" opens the same window.
        help->hide();
        Main().iHelpIndex->trigger();
        // The same pointer as before the switch shows that the hidden window is reused, not
        // replaced by a second one.
        QCOMPARE(Main().HelpWindow, help);
        QVERIFY(help->isVisible());
        QVERIFY(m_messages.isEmpty());
    }

    void helpIndexFindsAPage()
    {
        Main().iHelpCont->trigger();
        THelpWindow *help = Main().HelpWindow;
        // The keyword field is used on the second tab, so that tab is brought to the front before
        // typing.
        help->tcNavigation->setCurrentIndex(1);
        QTest::keyClicks(help->ebKeyword, u"PDF"_s);
        QVERIFY(help->lbIndex->currentItem());
        QCOMPARE(help->lbIndex->currentItem()->text(), u"PDF"_s);
        QTest::keyClick(help->ebKeyword, Qt::Key_Return);
        QVERIFY(help->Browser->source().toString().endsWith(u"printing.html"_s));
    }

    // The help is a window of its own and every dialog is modal to the main window only: with the
    // options dialog open, a click in the help's contents still opens a page, and closing the
    // main window closes the help too.
    void helpBesideADialog()
    {
        Main().iHelpCont->trigger();
        THelpWindow *help = Main().HelpWindow;
        QVERIFY(help && !help->parentWidget());
        // The last entry is taken because the window opens on another page; otherwise the source
        // would not change.
        QListWidgetItem *page = help->lbContents->item(help->lbContents->count() - 1);
        const QUrl before = help->Browser->source();
        QString modality;
        // iOptionsClick returns only when its dialog closes, so the click has to come from a timer
        // running inside the dialog's event loop. The locals captured by reference are still alive
        // then.
        QTimer::singleShot(0, this, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            modality = dialog ? QString::number(dialog->windowModality()) : u"none"_s;
            const QRect item = help->lbContents->visualItemRect(page);
            // visualItemRect gives viewport coordinates, so the click goes to the viewport and not
            // to the list itself.
            QTest::mouseClick(help->lbContents->viewport(), Qt::LeftButton, {}, item.center());
            if (dialog)
                dialog->close();
        });
        Main().iOptionsClick();
        QCOMPARE(modality, QString::number(Qt::WindowModal));
        QVERIFY(help->Browser->source() != before);
        Main().close();
        QVERIFY(!help->isVisible());
        Main().show();
    }

    void missingHelpEndsQuietly()
    {
        QTemporaryDir empty;
        Main().HelpFolder = empty.path();
        Main().iHelpCont->trigger();
        // Help has not been opened earlier in this test, so a null pointer means that no window
        // was made.
        QVERIFY(!Main().HelpWindow);
        QVERIFY(m_messages.isEmpty());
    }

    void homePageAndAboutLinkOpenTheSameAddress()
    {
        Main().iVisitHomepage->trigger();
        QTest::mouseClick(m_app->AboutBox()->Label1, Qt::LeftButton);
        // Two equal entries, one from the menu command and one from the click on the label.
        QCOMPARE(m_addresses, QStringList(2, u"https://turnolux.example.org/"_s));
        QCOMPARE(m_app->AboutBox()->Label1->text(), m_addresses.value(0));
    }

    void aboutBoxVersionFitsAndMatchesTheProgram()
    {
        TAboutBox &about = *m_app->AboutBox();
        QCOMPARE(about.size(), QSize(318, 294));
        QCOMPARE(about.Version->text(), u"Version 1.7.1, September 21, 1999"_s);
        QCOMPARE(about.Version->pos(), QPoint(116, 52));
        // right() is x + width - 1, here 116 + width - 1, so the strict comparison keeps the
        // label's last pixel column inside the panel.
        QVERIFY(about.Version->geometry().right() < about.Panel1->width());
        QVERIFY(about.Version->fontMetrics().horizontalAdvance(about.Version->text()) <= about.Version->width());

        const QString program = QCoreApplication::applicationDirPath() + u"/turnolux"_s;
        // The program is looked for beside the test's own binary. The skip comes after the about
        // box checks, so those run in any case.
        if (!QFile::exists(program))
            QSKIP("the turnolux program is not built");
        QProcess process;
        process.start(program, {u"--version"_s});
        QVERIFY(process.waitForFinished(30000));
        const QString printed = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        QCOMPARE(printed, u"Turnolux 1.7.1"_s);
    }
};

TURNOLUX_TEST_MAIN(TestCommands)
} // namespace tst_commands
#include "tst_commands.moc"
