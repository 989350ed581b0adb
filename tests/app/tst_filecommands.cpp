// The File menu's export, backup, restore and import commands, run from the main window with
// every dialog answered through the prompt hook.
#include "TestMain.h"
#include "Accelerators.h"
#include "DateField.h"
#include "Data.h"
#include "ExportDialog.h"
#include "FakeDav.h"
#include "Main.h"
#include "MainWindowFixture.h"
#include "Options.h"
#include "RegStore.h"
#include "Settings.h"
#include "ParadoxFixture.h"
#include "Prompt.h"
#include "PublishDialog.h"
#include "ShiftCal.h"
#include "ShiftKinds.h"
#include "ShiftTimes.h"
#include "Startup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTimer>
#include <QProgressDialog>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTableView>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_filecommands {

using namespace Qt::Literals::StringLiterals;

// Answers each kind of prompt from a queue of answers given in advance, and records messages.
struct Answers
{
    QStringList Messages;
    QList<QVariant> Files;                                   // SaveFile, OpenFile, OpenFolder, in order
    QList<int> Buttons;                                      // questions; OK for the rest
    QStringList Offered;                                     // SaveFile: where the dialog was to open
    std::function<int(QDialog &)> OnDialog = [](QDialog &) { return int(QDialog::Rejected); };

    Answers()
    {
        Prompt::setResponder([this](const Prompt::Request &request) -> QVariant {
            switch (request.kind) {
            case Prompt::Kind::Message:
                Messages << request.text;
                return request.buttons.testFlag(QMessageBox::Yes) && !Buttons.isEmpty() ? Buttons.takeFirst()
                                                                                         : int(QMessageBox::Ok);
            case Prompt::Kind::SaveFile:
                Offered << request.folder;
                [[fallthrough]];
            case Prompt::Kind::OpenFile:
            case Prompt::Kind::OpenFolder:
                return Files.isEmpty() ? QVariant(QString()) : Files.takeFirst();
            case Prompt::Kind::Dialog:
                return OnDialog(*request.dialog);
            default:
                return {};
            }
        });
    }
    ~Answers() { Prompt::setResponder({}); }
};

// A registry export of the Windows version as regedit writes it (UTF-16 with its mark): the key
// and then `values`, lines ending in CR LF.
bool WriteRegistryExport(const QString &file, const QString &values)
{
    QFile reg(file);
    if (!reg.open(QIODevice::WriteOnly))
        return false;
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = utf16.encode(u"Windows Registry Editor Version 5.00\r\n\r\n"
                                          u"[HKEY_CURRENT_USER\\SOFTWARE\\Quenvik\\Turnolux]\r\n"_s + values);
    return reg.write(bytes) == bytes.size();
}

QByteArray ReadAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int EventCount(TMdlData &data)
{
    QSqlQuery query(data.Database());
    return query.exec(u"SELECT count(*) FROM Events"_s) && query.next() ? query.value(0).toInt() : -1;
}

class TestFileCommands : public QObject
{
    Q_OBJECT

    MainWindowFixture m_fix{QDate(2027, 3, 1)};
    QTemporaryDir &m_dir = m_fix.Dir;
    std::unique_ptr<Answers> m_answers;
    std::unique_ptr<TurnoluxApp> &m_app = m_fix.App;

    AppEnv Env() const { return m_fix.Env(); }
    TFrmMain &Main() { return m_fix.Main(); }

private Q_SLOTS:
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path()));
        m_answers = std::make_unique<Answers>();
        QVERIFY(m_fix.Start());
        m_answers->Messages.clear();
    }
    void cleanup()
    {
        m_app.reset();
        m_answers.reset();
    }

    // Export above a separator, then backup, restore and import, all before Exit.
    void menuOrderAndTexts()
    {
        QStringList names;
        for (const QAction *action : Main().mFile->actions())
            names << action->objectName();
        QCOMPARE(names, (QStringList{u"iPrint"_s, u"iPrintPreview"_s, u"iExport"_s, u"iPublish"_s, u"N4"_s, u"iBackup"_s,
                                     u"iRestore"_s, u"iImportWindows"_s, u"N1"_s, u"iQuit"_s}));
        Main().FrmOptions->SwitchLanguage(u"german"_s);
        QCOMPARE(WithoutAccelerator(Main().iExport->text()), u"Exportieren..."_s);
        QCOMPARE(WithoutAccelerator(Main().iPublish->text()), u"Im Kalender veröffentlichen..."_s);
        QCOMPARE(WithoutAccelerator(Main().iBackup->text()), u"Sichern..."_s);
        QCOMPARE(WithoutAccelerator(Main().iRestore->text()), u"Wiederherstellen..."_s);
        QCOMPARE(WithoutAccelerator(Main().iImportWindows->text()), u"Daten übernehmen..."_s);
        Main().FrmOptions->SwitchLanguage(u"english"_s);
        QCOMPARE(WithoutAccelerator(Main().iExport->text()), u"Export..."_s);
        QCOMPARE(WithoutAccelerator(Main().iPublish->text()), u"Publish to calendar..."_s);
        QCOMPARE(WithoutAccelerator(Main().iBackup->text()), u"Back up..."_s);
        QCOMPARE(WithoutAccelerator(Main().iRestore->text()), u"Restore..."_s);
        QCOMPARE(WithoutAccelerator(Main().iImportWindows->text()), u"Import Windows data..."_s);
    }

    // File > Publish to calendar: what was typed into the dialog is remembered in the settings
    // file, the password is not; a server that cannot be reached is named in the message, which
    // never shows the password.
    void publishRemembersAndReports()
    {
        Main().FrmOptions->SwitchLanguage(u"english"_s);
        QTcpServer probe; // a port nothing listens on once the probe is closed
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const QString url = u"http://127.0.0.1:%1/alice/shifts/"_s.arg(probe.serverPort());
        probe.close();
        const QString password = u"pw-Never-Shown"_s;
        m_answers->OnDialog = [&](QDialog &dialog) {
            auto &frm = static_cast<TFrmPublish &>(dialog);
            frm.show();
            const bool okWithoutAddress = frm.btnOK->isEnabled();
            QTest::keyClicks(frm.edUrl, url);
            QTest::keyClicks(frm.edUser, u"alice"_s);
            QTest::keyClicks(frm.edPassword, password);
            frm.cbCrew->setFocus();
            QTest::keyClick(frm.cbCrew, Qt::Key_Down);
            frm.deFrom->setDate(QDate(2027, 3, 1));
            return int(!okWithoutAddress && frm.btnOK->isEnabled() ? QDialog::Accepted : QDialog::Rejected);
        };
        Main().iPublish->trigger();
        QCOMPARE(m_answers->Messages.size(), 1);
        QVERIFY2(m_answers->Messages.first().contains(u"The calendar server at %1 cannot be reached"_s.arg(url)),
                 qPrintable(m_answers->Messages.first()));
        QVERIFY(!m_answers->Messages.first().contains(password));
        QFile settings(Env().SettingsFile);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QString stored = QString::fromUtf8(settings.readAll());
        QVERIFY(stored.contains(url));
        QVERIFY(!stored.contains(password));
        QCOMPARE(Main().ShiftSheet->Year, 2027);

        PublishChoice shown;
        m_answers->OnDialog = [&](QDialog &dialog) {
            shown = static_cast<TFrmPublish &>(dialog).Choice();
            return int(QDialog::Rejected);
        };
        Main().iPublish->trigger();
        QCOMPARE(shown.Url, url);
        QCOMPARE(shown.User, u"alice"_s);
        QCOMPARE(shown.Crew, 2);
        QCOMPARE(shown.From, QDate(2027, 3, 1));
        QCOMPARE(shown.To, QDate(2027, 12, 31));
    }

    // A calendar that is not there: the window asks, naming the address and the name it would
    // get; yes makes it and publishes, no makes nothing.
    void publishAsksToMakeAMissingCalendar_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(QMessageBox::Yes);
        QTest::newRow("no") << int(QMessageBox::No);
    }

    void publishAsksToMakeAMissingCalendar()
    {
        QFETCH(int, answer);
        Main().FrmOptions->SwitchLanguage(u"english"_s);
        bool exists = false;
        QByteArray made;
        int puts = 0;
        FakeDav::FakeServer server([&](const FakeDav::HttpRequest &request, QTcpSocket &socket) {
            if (request.Verb == "PROPFIND")
                FakeDav::Write(socket, exists ? 207 : 404, exists ? FakeDav::CalendarProps : QByteArray());
            else if (request.Verb == "MKCALENDAR") {
                exists = true;
                made = request.Body;
                FakeDav::Write(socket, 201, {});
            } else if (request.Verb == "REPORT")
                FakeDav::Write(socket, 207, FakeDav::EmptyListing);
            else if (request.Verb == "PUT") {
                ++puts;
                FakeDav::Write(socket, 201, {}, "ETag: \"1\"\r\n");
            } else
                FakeDav::Write(socket, 405, {});
        });
        m_answers->Messages.clear();
        m_answers->Buttons = {answer};
        m_answers->OnDialog = [&](QDialog &dialog) {
            auto &frm = static_cast<TFrmPublish &>(dialog);
            frm.edUrl->clear();
            QTest::keyClicks(frm.edUrl, server.Url());
            frm.edUser->clear();
            frm.edPassword->clear();
            frm.cbCrew->setCurrentIndex(0);
            return int(QDialog::Accepted);
        };
        Main().iPublish->trigger();
        QCOMPARE(m_answers->Messages.size(), 2);
        QCOMPARE(m_answers->Messages.first(),
                 u"There is no calendar at %1. Make it now, named \"Turnolux \u2013 crew 1\"?"_s.arg(server.Url()));
        if (answer == QMessageBox::Yes) {
            QVERIFY(made.contains("<D:displayname>Turnolux \xe2\x80\x93 crew 1</D:displayname>"));
            QVERIFY(puts > 100);
            QVERIFY2(m_answers->Messages.last().startsWith(u"Crew 1 published to %1: %2 added"_s.arg(server.Url()).arg(puts)),
                     qPrintable(m_answers->Messages.last()));
        } else {
            QVERIFY(made.isEmpty());
            QCOMPARE(puts, 0);
            QCOMPARE(m_answers->Messages.last(), u"There is no calendar at %1."_s.arg(server.Url()));
        }
    }

    // An address typed with a user and password in it keeps neither in the settings file: the user
    // goes into its field, the password into the publish; an address an older version kept with
    // them is cleaned when the dialog next opens.
    void publishAddressWithPasswordIsNotKept()
    {
        Main().FrmOptions->SwitchLanguage(u"english"_s);
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const QString clean = u"http://127.0.0.1:%1/alice/shifts/"_s.arg(probe.serverPort());
        const QString typed = u"http://alice:S3cr3t-In-Url@127.0.0.1:%1/alice/shifts/"_s.arg(probe.serverPort());
        probe.close();
        const auto settingsText = [&] {
            QFile settings(Env().SettingsFile);
            return settings.open(QIODevice::ReadOnly) ? QString::fromUtf8(settings.readAll()) : QString();
        };
        m_answers->OnDialog = [&](QDialog &dialog) {
            auto &frm = static_cast<TFrmPublish &>(dialog);
            frm.edUrl->clear();
            frm.edUser->clear();
            frm.edPassword->clear();
            QTest::keyClicks(frm.edUrl, typed);
            return int(QDialog::Accepted);
        };
        m_answers->Messages.clear();
        Main().iPublish->trigger();
        QVERIFY(!settingsText().contains(u"S3cr3t"_s));
        QVERIFY(settingsText().contains(clean));
        QCOMPARE(m_answers->Messages.size(), 1);
        QVERIFY(!m_answers->Messages.first().contains(u"S3cr3t"_s));

        {
            RegStore key(Env().SettingsFile);
            QVERIFY(key.OpenKey(QString::fromUtf16(SettingsKeyPath), false));
            key.WriteString(u"PublishUrl"_s, typed);
        }
        Main().FrmOptions->SettingsKey.CloseKey();
        QVERIFY(Main().FrmOptions->SettingsKey.OpenKey(QString::fromUtf16(SettingsKeyPath), false));
        QVERIFY(settingsText().contains(u"S3cr3t"_s));
        PublishChoice shown;
        m_answers->OnDialog = [&](QDialog &dialog) {
            shown = static_cast<TFrmPublish &>(dialog).Choice();
            return int(QDialog::Rejected);
        };
        Main().iPublish->trigger();
        QCOMPARE(shown.Url, clean);
        QVERIFY(!settingsText().contains(u"S3cr3t"_s));
    }

    // The export dialog's choice of iCalendar and crew 2 writes the crew's shifts of the shown
    // year; a name given without its suffix gets ".ics". A reminder typed into the dialog goes
    // with each timed shift (here the nights).
    void exportICalendar()
    {
        Main().FrmOptions->SwitchLanguage(u"english"_s);
        SetKindTimes(*Main().MdlData, u"N"_s, ParseShiftTimes(u"22:00-06:00"_s));
        QString seenCrewName;
        bool crewOnlyForICalendar = false;
        bool minutesOnlyWithReminder = false;
        m_answers->OnDialog = [&](QDialog &dialog) {
            auto &frm = static_cast<TFrmExport &>(dialog);
            seenCrewName = frm.cbCrew->accessibleName();
            const bool enabledForCsv = frm.cbCrew->isEnabled(); // CSV first: no crew to choose
            frm.cbFormat->setCurrentIndex(TFrmExport::ICalendar);
            crewOnlyForICalendar = !enabledForCsv && frm.cbCrew->isEnabled();
            frm.cbCrew->setCurrentIndex(1);
            const bool minutesBefore = frm.sbAlarm->isEnabled();
            QTest::mouseClick(frm.cbAlarm, Qt::LeftButton, {}, QPoint(6, frm.cbAlarm->height() / 2));
            minutesOnlyWithReminder = !minutesBefore && frm.sbAlarm->isEnabled();
            QTest::keyClick(frm.sbAlarm, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(frm.sbAlarm, u"30"_s);
            return int(QDialog::Accepted);
        };
        const QString file = m_dir.filePath(u"crew2"_s);
        m_answers->Files << file;
        Main().iExport->trigger();
        QCOMPARE(seenCrewName, u"Crew"_s);
        QVERIFY(crewOnlyForICalendar);
        QFile ics(file + u".ics"_s);
        QVERIFY(ics.open(QIODevice::ReadOnly));
        const QByteArray text = ics.readAll();
        QCOMPARE(text.count("BEGIN:VEVENT"), 365 * 3 / 4 + 1); // 2027: F S N - from 1 January on
        QVERIFY(text.contains("UID:20270101-crew2@turnolux"));
        QVERIFY(minutesOnlyWithReminder);
        QVERIFY(text.count("SUMMARY:Nacht (N)") > 80);
        QCOMPARE(text.count("TRIGGER:-PT30M"), text.count("SUMMARY:Nacht (N)"));
        QCOMPARE(text.count("BEGIN:VALARM"), text.count("SUMMARY:Nacht (N)"));
        QCOMPARE(m_answers->Messages, QStringList{u"\"%1\" has been written."_s.arg(file + u".ics"_s)});
        QCOMPARE(Main().ShiftSheet->Year, 2027);
    }

    // XLSX writes the shown year, so the days cannot be chosen; a name without its suffix gets
    // ".xlsx". The note that a re-imported calendar file keeps old shifts shows for iCalendar
    // alone, in the interface language.
    void exportSpreadsheet()
    {
        Main().FrmOptions->SwitchLanguage(u"german"_s);
        bool daysForCsv = false, daysForXlsx = true, noteForCsv = true, noteForXlsx = true, noteForIcs = false;
        QString note;
        m_answers->OnDialog = [&](QDialog &dialog) {
            auto &frm = static_cast<TFrmExport &>(dialog);
            frm.show();
            frm.cbFormat->setCurrentIndex(TFrmExport::Csv);
            daysForCsv = frm.deFrom->isEnabled() && frm.deTo->isEnabled();
            noteForCsv = frm.lbIcsNote->isVisible();
            frm.cbFormat->setCurrentIndex(TFrmExport::ICalendar);
            noteForIcs = frm.lbIcsNote->isVisible();
            note = frm.lbIcsNote->text();
            frm.cbFormat->setCurrentIndex(TFrmExport::Xlsx);
            daysForXlsx = frm.deFrom->isEnabled() || frm.deTo->isEnabled();
            noteForXlsx = frm.lbIcsNote->isVisible();
            return int(QDialog::Accepted);
        };
        const QString file = m_dir.filePath(u"jahr"_s);
        m_answers->Files << file;
        Main().iExport->trigger();
        QVERIFY(daysForCsv && !daysForXlsx);
        QVERIFY(!noteForCsv && noteForIcs && !noteForXlsx);
        QVERIFY2(note.contains(u"veröffentlichen"_s), note.toUtf8().constData());
        QVERIFY2(m_answers->Offered.value(0).endsWith(u"/turnolux-2027.xlsx"_s), qPrintable(m_answers->Offered.value(0)));
        QVERIFY(ReadAll(file + u".xlsx"_s).startsWith("PK\x03\x04"));
        QCOMPARE(m_answers->Messages.size(), 1);
        QVERIFY(m_answers->Messages.first().contains(file + u".xlsx"_s));

        TFrmExport::Format shown = TFrmExport::Csv;
        m_answers->OnDialog = [&](QDialog &dialog) {
            shown = static_cast<TFrmExport &>(dialog).ChosenFormat();
            return int(QDialog::Rejected);
        };
        Main().iExport->trigger();
        QCOMPARE(shown, TFrmExport::Xlsx);
    }

    // An iCalendar export of the days typed into From and To, offered under a name of its year and
    // crew in the last folder; the next export dialog opens on the format used last.
    void exportRangeRemembered()
    {
        Main().FrmOptions->SwitchLanguage(u"english"_s);
        const auto typeDate = [](TDateField *edit, const QString &date) {
            edit->setFocus();
            edit->selectAll(); // as the focus does in a shown dialog
            QTest::keyClicks(edit, date);
        };
        m_answers->OnDialog = [&](QDialog &dialog) {
            auto &frm = static_cast<TFrmExport &>(dialog);
            frm.cbFormat->setCurrentIndex(TFrmExport::ICalendar);
            frm.cbCrew->setCurrentIndex(1);
            // The English window's dates are in its language's short format.
            typeDate(frm.deFrom, u"3/1/2027"_s);
            typeDate(frm.deTo, u"3/31/27"_s);
            return int(QDialog::Accepted);
        };
        const QString file = m_dir.filePath(u"march.ics"_s);
        m_answers->Files << file;
        Main().iExport->trigger();
        QVERIFY2(m_answers->Offered.value(0).endsWith(u"/turnolux-2027-crew2.ics"_s), qPrintable(m_answers->Offered.value(0)));
        QFile ics(file);
        QVERIFY(ics.open(QIODevice::ReadOnly));
        const QByteArray text = ics.readAll();
        QVERIFY(text.contains("UID:20270301-crew2@turnolux") || text.contains("UID:20270302-crew2@turnolux"));
        QVERIFY(text.contains("UID:20270331-crew2@turnolux") || text.contains("UID:20270330-crew2@turnolux"));
        QVERIFY(!text.contains("UID:20270228-crew2@turnolux"));
        QVERIFY(!text.contains("UID:20270401-crew2@turnolux"));
        QCOMPARE(text.count("BEGIN:VEVENT"), text.count("UID:202703"));

        TFrmExport::Format shown = TFrmExport::Csv;
        m_answers->OnDialog = [&](QDialog &dialog) {
            shown = static_cast<TFrmExport &>(dialog).ChosenFormat();
            return int(QDialog::Rejected);
        };
        Main().iExport->trigger();
        QCOMPARE(shown, TFrmExport::ICalendar);
        QCOMPARE(m_answers->Offered.size(), 1); // cancelled: no file asked for
    }

    // Backup, a change, restore: the events come back, the sheet's index with them.
    void backupAndRestore()
    {
        Main().FrmOptions->EnsureControls(); // as after a first showing: its lists must follow
        TMdlData &data = *Main().MdlData;
        const int events = EventCount(data);
        const QString backup = m_dir.filePath(u"saved.db"_s);
        m_answers->Files << backup;
        Main().iBackup->trigger();
        QVERIFY(QFile::exists(backup));

        QSqlQuery(data.Database()).exec(u"DELETE FROM Events"_s);
        data.BuildYearIndex(2027);
        QCOMPARE(data.GetDayEntry(u"20270101"_s), QString());

        m_answers->Files << backup;
        m_answers->Buttons << int(QMessageBox::Yes);
        Main().iRestore->trigger();
        QCOMPARE(EventCount(*Main().MdlData), events);
        QVERIFY(Main().MdlData->GetDayEntry(u"20270101"_s).endsWith(u"Neujahr"_s));
        QVERIFY(QFile::exists(m_dir.filePath(u"data/turnolux.db.bak"_s)));
        QCOMPARE(m_answers->Messages.size(), 4); // backed up, the question, the settings question, restored
        // The options dialog shows the restored shift kinds and groups, without a restart.
        TFrmOptions &options = *Main().FrmOptions;
        options.show();
        QVERIFY(options.dbgSArt->model());
        QCOMPARE(options.dbgSArt->model()->rowCount(), 4);
        QVERIFY(options.dlcbGroup->count() >= 3);
        QCOMPARE(options.dlcbGroup->currentText(), u"Urlaub"_s);
        options.hide();
    }

    // The backup carries the crews' colours, start dates and count, the header group and the
    // logo path; a restore offers them and takes them over when the user says yes.
    void restoreOffersTheSettings_data()
    {
        QTest::addColumn<bool>("take");
        QTest::newRow("taken") << true;
        QTest::newRow("declined") << false;
    }

    void restoreOffersTheSettings()
    {
        QFETCH(bool, take);
        TFrmOptions &options = *Main().FrmOptions;
        const SettingsData saved = options.Settings;
        const QString backup = m_dir.filePath(u"saved.db"_s);
        m_answers->Files << backup;
        Main().iBackup->trigger();

        options.Settings.ShiftCnt = 2;
        options.Settings.SS[0] = u"20260105"_s;
        options.Settings.ShiftCol[1] = 0x123456;
        options.Settings.HeaderGroupNo = 3;
        options.SaveSettings();
        const SettingsData changed = options.Settings;

        m_answers->Files << backup;
        m_answers->Buttons << int(QMessageBox::Yes) << int(take ? QMessageBox::Yes : QMessageBox::No);
        m_answers->Messages.clear();
        Main().iRestore->trigger();
        QCOMPARE(m_answers->Messages.size(), 3);
        QVERIFY2(m_answers->Messages.at(1).contains(u"start dates"_s), qPrintable(m_answers->Messages.at(1)));
        const SettingsData expected = take ? saved : changed;
        QCOMPARE(options.Settings, expected);
        QCOMPARE(Main().ShiftSheet->ShiftCount, expected.ShiftCnt);
        QCOMPARE(Main().ShiftSheet->ShiftColors[1], expected.ShiftCol[1]);
        // What the settings file holds after the restore.
        QString logo;
        SettingsData stored;
        LoadSettings(options.SettingsKey, stored, logo);
        QCOMPARE(stored, expected);
    }

    // A file that is not one of our databases is refused before any question.
    void restoreRefused()
    {
        const QString file = m_dir.filePath(u"notes.txt"_s);
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a database\n");
        text.close();
        const int events = EventCount(*Main().MdlData);
        m_answers->Files << file;
        Main().iRestore->trigger();
        QCOMPARE(m_answers->Messages.size(), 1);
        QVERIFY2(m_answers->Messages.first().contains(u"is not a Turnolux database"_s), qPrintable(m_answers->Messages.first()));
        QCOMPARE(EventCount(*Main().MdlData), events);
        QVERIFY(!QFile::exists(m_dir.filePath(u"data/turnolux.db.bak"_s)));
    }

    // The Windows tables replace the database after the question; the old one is kept.
    void importWindowsData()
    {
        const QString folder = m_dir.filePath(u"windows"_s);
        MakeFolder(folder, WindowsTables());
        m_answers->Files << folder << QString(); // no registry export
        m_answers->Buttons << int(QMessageBox::Yes);
        Main().iImportWindows->trigger();
        QCOMPARE(EventCount(*Main().MdlData), 5);
        QCOMPARE(Main().MdlData->SchichtCount(), 8);
        QVERIFY(QFile::exists(m_dir.filePath(u"data/turnolux.db.bak"_s)));
        QCOMPARE(Main().ShiftCodes, (QStringList{u"N"_s, u"N"_s, u"F"_s, u"-"_s, u"S"_s, u"S"_s, u"-"_s, u"F"_s}));
    }

    // With a registry export the settings come over too: the sheet shows its crews, the window
    // its language; the settings file replaced is kept.
    void importWithSettings()
    {
        const QString folder = m_dir.filePath(u"windows"_s);
        MakeFolder(folder, WindowsTables());
        const QString regFile = m_dir.filePath(u"turnolux.reg"_s);
        QVERIFY(WriteRegistryExport(regFile, u"\"Version\"=\"1.7\"\r\n\"SS1\"=\"20270101\"\r\n\"ShiftCnt\"=\"2\"\r\n"
                                             u"\"Language\"=dword:00000001\r\n"_s));
        Main().FrmOptions->SwitchLanguage(u"english"_s);
        m_answers->Files << folder << regFile;
        m_answers->Buttons << int(QMessageBox::Yes);
        Main().iImportWindows->trigger();
        QCOMPARE(EventCount(*Main().MdlData), 5);
        QCOMPARE(Main().FrmOptions->Settings.ShiftCnt, 2);
        QCOMPARE(Main().ShiftSheet->ShiftCount, 2);
        QCOMPARE(Main().ShiftSheet->ShiftStarts[0], QDate(2027, 1, 1));
        QCOMPARE(WithoutAccelerator(Main().iExport->text()), u"Exportieren..."_s);
        QCOMPARE(WithoutAccelerator(Main().iPublish->text()), u"Im Kalender veröffentlichen..."_s);
        QVERIFY(QFile::exists(m_dir.filePath(u"config/Turnolux.reg.bak"_s)));
    }

    // Settings that cannot be written import nothing: the database stays as it was.
    void importAllOrNothing()
    {
        const QString folder = m_dir.filePath(u"windows"_s);
        MakeFolder(folder, WindowsTables());
        const QString regFile = m_dir.filePath(u"turnolux.reg"_s);
        QVERIFY(WriteRegistryExport(regFile, u"\"Version\"=\"1.7\"\r\n\"ShiftCnt\"=\"2\"\r\n"_s));
        TMdlData &data = *Main().MdlData;
        QSqlQuery(data.Database()).exec(u"DELETE FROM Events WHERE Ev_no > 1"_s);
        const int events = EventCount(data);
        // A folder where the settings file should be: it cannot be replaced.
        const QString settingsFile = Main().FrmOptions->SettingsKey.FileName();
        QFile settings(settingsFile);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray kept = settings.readAll();
        settings.close();
        QVERIFY(QFile::remove(settingsFile));
        QVERIFY(QDir().mkpath(settingsFile));
        m_answers->Files << folder << regFile;
        m_answers->Buttons << int(QMessageBox::Yes);
        Main().iImportWindows->trigger();
        QCOMPARE(m_answers->Messages.size(), 2); // the question, the refusal
        QCOMPARE(EventCount(*Main().MdlData), events);

        QVERIFY(QDir(settingsFile).removeRecursively());
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(kept);
    }

    // A table missing from the folder is found on the worker thread; the window's error box
    // names it, and nothing changes.
    void importFailsOnTheWorker()
    {
        const QString folder = m_dir.filePath(u"windows"_s);
        MakeFolder(folder, WindowsTables());
        QVERIFY(QFile::remove(QDir(folder).filePath(u"Schicht.db"_s)));
        const QString database = m_dir.filePath(u"data/turnolux.db"_s);
        const QByteArray before = ReadAll(database);
        m_answers->Files << folder << QString();
        m_answers->Buttons << int(QMessageBox::Yes);
        Main().iImportWindows->trigger();
        QCOMPARE(m_answers->Messages.size(), 1);
        QVERIFY2(m_answers->Messages.first().contains(u"holds no table Schicht.db"_s), qPrintable(m_answers->Messages.first()));
        QVERIFY(ReadAll(database) == before);
        QVERIFY(Main().findChild<QProgressDialog *>() == nullptr);
    }

    void importCancelled_data()
    {
        QTest::addColumn<int>("pastValue"); // Cancel is clicked once the bar is past this (of 1000)
        QTest::addColumn<int>("questions");
        QTest::newRow("while reading") << 0 << 0;
        QTest::newRow("while writing") << 500 << 1;
    }

    // Cancel in the progress window of a large import: nothing is imported, the database and the
    // settings file stay byte for byte, nothing is left beside them, and the window says so.
    void importCancelled()
    {
        QFETCH(int, pastValue);
        QFETCH(int, questions);
        Main().FrmOptions->SwitchLanguage(u"german"_s);
        const QString folder = m_dir.filePath(u"windows"_s);
        QList<Fixture> tables = WindowsTables();
        const Fixture events = tables.takeFirst();
        MakeFolder(folder, tables);
        WriteManyRows(QDir(folder).filePath(events.File), events.Fields, 100000, [](int i) -> FixtureRow {
            return {i + 1, u"Schicht %1"_s.arg(i + 1).toLatin1(), 2, 1, 3, QByteArray("1"), QByteArray("1")};
        });
        const QString regFile = m_dir.filePath(u"turnolux.reg"_s);
        QVERIFY(WriteRegistryExport(regFile, u"\"Version\"=\"1.7\"\r\n\"ShiftCnt\"=\"2\"\r\n"_s));
        const QString dataDir = m_dir.filePath(u"data"_s);
        const QString database = QDir(dataDir).filePath(u"turnolux.db"_s);
        const QString settingsFile = Main().FrmOptions->SettingsKey.FileName();
        // The folder dialog keeps its folder for the next one whatever comes of the import; it
        // holds that folder already here, so the bytes show what the import itself changes.
        Main().FrmOptions->SettingsKey.WriteString(u"LastFolder"_s, QDir::toNativeSeparators(folder));
        const QByteArray databaseBefore = ReadAll(database);
        const QByteArray settingsBefore = ReadAll(settingsFile);
        const QStringList filesBefore = QDir(dataDir).entryList(QDir::Files | QDir::Hidden);
        const QStringList settingsFilesBefore = QFileInfo(settingsFile).dir().entryList(QDir::Files | QDir::Hidden);
        QVERIFY(!databaseBefore.isEmpty());
        QVERIFY(!settingsBefore.isEmpty());

        m_answers->Files << folder << regFile;
        m_answers->Buttons << int(QMessageBox::Yes);
        // The window's events run during the import: a timer clicks Cancel as a user would.
        bool clicked = false;
        QTimer user;
        user.setInterval(5);
        connect(&user, &QTimer::timeout, this, [&] {
            auto *progress = Main().findChild<QProgressDialog *>(u"ImportProgress"_s);
            if (clicked || !progress || !progress->isVisible() || progress->value() <= pastValue)
                return;
            QCOMPARE(progress->windowModality(), Qt::WindowModal);
            QCOMPARE(progress->labelText(), u"Die Windows-Daten werden importiert..."_s);
            QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
            clicked = true;
        });
        user.start();
        Main().iImportWindows->trigger();
        user.stop();
        QVERIFY(clicked);
        QCOMPARE(m_answers->Messages.size(), questions + 1);
        QCOMPARE(m_answers->Messages.last(), u"Der Import wurde abgebrochen. Es wurde nichts importiert."_s);
        QVERIFY(ReadAll(database) == databaseBefore);
        QVERIFY(ReadAll(settingsFile) == settingsBefore);
        QCOMPARE(QDir(dataDir).entryList(QDir::Files | QDir::Hidden), filesBefore);
        QCOMPARE(QFileInfo(settingsFile).dir().entryList(QDir::Files | QDir::Hidden), settingsFilesBefore);
        QVERIFY(Main().findChild<QProgressDialog *>() == nullptr);
    }

    // Answering No changes nothing.
    void importDeclined()
    {
        const QString folder = m_dir.filePath(u"windows"_s);
        MakeFolder(folder, WindowsTables());
        const int events = EventCount(*Main().MdlData);
        m_answers->Files << folder << QString();
        m_answers->Buttons << int(QMessageBox::No);
        Main().iImportWindows->trigger();
        QCOMPARE(EventCount(*Main().MdlData), events);
        QVERIFY(!QFile::exists(m_dir.filePath(u"data/turnolux.db.bak"_s)));
    }
};

TURNOLUX_TEST_MAIN(TestFileCommands)
} // namespace tst_filecommands
#include "tst_filecommands.moc"
