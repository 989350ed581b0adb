// The main window's File commands beyond printing: export, backup, restore, and the import of
// the Windows version's data.
#include "Main.h"

#include "CalDav.h"
#include "CsvExport.h"
#include "Data.h"
#include "DateKeys.h"
#include "Errors.h"
#include "ExportDialog.h"
#include "Guard.h"
#include "IcsExport.h"
#include "Lang.h"
#include "Options.h"
#include "PdfExport.h"
#include "PngExport.h"
#include "PublishDialog.h"
#include "RegStore.h"
#include "SaveWhole.h"
#include "SecretStore.h"
#include "Prompt.h"
#include "Settings.h"
#include "SheetView.h"
#include "ShiftCal.h"
#include "ShiftKinds.h"
#include "ShiftModel.h"
#include "WindowsImport.h"
#include "XlsxExport.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A file name the user typed without its suffix gets the format's.
QString WithSuffix(const QString &fileName, const QString &suffix)
{
    return QFileInfo(fileName).suffix().compare(suffix, Qt::CaseInsensitive) == 0 ? fileName
                                                                                    : fileName + u'.' + suffix;
}

// An address typed as http://user:password@host/... : the user and the password go into their
// own fields (unless those were given) and out of the address, which the settings keep in clear.
PublishChoice WithoutCredentialsInUrl(PublishChoice choice)
{
    QUrl url(choice.Url);
    if (url.userInfo().isEmpty())
        return choice;
    if (choice.User.isEmpty())
        choice.User = url.userName();
    if (choice.Password.isEmpty())
        choice.Password = url.password();
    url.setUserInfo(QString());
    choice.Url = url.toString();
    return choice;
}

// The publish dialog's last choice, kept in the settings file (never the password). Values that
// are missing or cannot be read leave the shown year's whole range. An address that an older
// version kept with a user and password in it is cleaned here, in the file too.
PublishChoice LoadPublishChoice(RegStore &key, int year)
{
    PublishChoice choice;
    choice.From = QDate(year, 1, 1);
    choice.To = QDate(year, 12, 31);
    try {
        if (key.ValueExists(u"PublishUrl"_s)) {
            choice.Url = key.ReadString(u"PublishUrl"_s);
            const QString clean = WithoutCredentialsInUrl(choice).Url;
            if (clean != choice.Url) {
                choice.Url = clean;
                key.WriteString(u"PublishUrl"_s, clean);
            }
        }
        if (key.ValueExists(u"PublishUser"_s))
            choice.User = key.ReadString(u"PublishUser"_s);
        if (key.ValueExists(u"PublishCrew"_s))
            choice.Crew = key.ReadInteger(u"PublishCrew"_s);
        if (key.ValueExists(u"PublishWithEvents"_s))
            choice.WithEvents = key.ReadInteger(u"PublishWithEvents"_s) != 0;
        const QDate from = key.ValueExists(u"PublishFrom"_s) ? DateKeyToDate(key.ReadString(u"PublishFrom"_s)) : QDate();
        const QDate to = key.ValueExists(u"PublishTo"_s) ? DateKeyToDate(key.ReadString(u"PublishTo"_s)) : QDate();
        if (from.isValid() && to.isValid() && from <= to) {
            choice.From = from;
            choice.To = to;
        }
    } catch (const TlError &) {
        // A damaged value: the choice so far stands.
    }
    return choice;
}

void SavePublishChoice(RegStore &key, const PublishChoice &choice)
{
    RegBatch batch(key);
    key.WriteString(u"PublishUrl"_s, choice.Url);
    key.WriteString(u"PublishUser"_s, choice.User);
    key.WriteInteger(u"PublishCrew"_s, choice.Crew);
    key.WriteString(u"PublishFrom"_s, choice.From.toString(u"yyyyMMdd"_s));
    key.WriteString(u"PublishTo"_s, choice.To.toString(u"yyyyMMdd"_s));
    key.WriteBool(u"PublishWithEvents"_s, choice.WithEvents);
    batch.Commit();
}

// The settings file's bytes, and putting them back: for the commands that change the database and
// the settings file together (below).
QByteArray ReadSettingsBytes(const QString &file);
void PutSettingsBack(const QString &file, const QByteArray &bytes);

} // namespace

// Before the separator above Exit: Export, a separator, Back up, Restore, Import.
void TFrmMain::BuildFileCommands()
{
    const auto item = [this](const QString &name, const QString &caption) {
        auto *action = new QAction(caption, this);
        action->setObjectName(name);
        mFile->insertAction(N1, action);
        return action;
    };
    iExport = item(u"iExport"_s, u"Exportieren..."_s);
    iPublish = item(u"iPublish"_s, u"Im Kalender veröffentlichen..."_s);
    N4 = new QAction(this);
    N4->setSeparator(true);
    N4->setObjectName(u"N4"_s);
    mFile->insertAction(N1, N4);
    iBackup = item(u"iBackup"_s, u"Sichern..."_s);
    iRestore = item(u"iRestore"_s, u"Wiederherstellen..."_s);
    iImportWindows = item(u"iImportWindows"_s, u"Daten übernehmen..."_s);
    connect(iExport, &QAction::triggered, this, &TFrmMain::iExportClick);
    connect(iPublish, &QAction::triggered, this, &TFrmMain::iPublishClick);
    connect(iBackup, &QAction::triggered, this, &TFrmMain::iBackupClick);
    connect(iRestore, &QAction::triggered, this, &TFrmMain::iRestoreClick);
    connect(iImportWindows, &QAction::triggered, this, &TFrmMain::iImportWindowsClick);
}

// A text of the main window's section that the commands below show; "%1" stands for a file.
QString TFrmMain::FileCommandText(const QString &key) const
{
    return ReadLangText(FrmOptions ? FrmOptions->LanguageFile : QString(), u"FrmMain"_s, key);
}

// Runs a publish; a calendar that is missing or a certificate the system does not trust is put
// to the user as a question, and on yes the publish runs again with the calendar made or that one
// certificate trusted for the server (and kept in the settings).
PublishCounts TFrmMain::PublishAsking(CalDavClient &client, const std::function<PublishCounts()> &publish, int crew)
{
    for (;;) {
        try {
            return publish();
        } catch (const CalDavMissing &) {
            const QString name = FileCommandText(u"msgPublishCalendarName"_s).arg(crew);
            if (Prompt::message(this, u"Turnolux"_s, FileCommandText(u"msgPublishMissing"_s).arg(client.ShownUrl(), name),
                                QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
                != QMessageBox::Yes)
                throw;
            client.SetCreateAs(name);
        } catch (const CalDavUntrusted &untrusted) {
            QStringList pairs;
            for (qsizetype i = 0; i < untrusted.Fingerprint.size(); i += 2)
                pairs.append(QString::fromLatin1(untrusted.Fingerprint.mid(i, 2)).toUpper());
            if (Prompt::message(this, u"Turnolux"_s,
                                FileCommandText(u"msgPublishUntrusted"_s).arg(client.ShownUrl(), pairs.join(u':')),
                                QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No)
                != QMessageBox::Yes)
                throw;
            TrustCertificateFor(FrmOptions->SettingsKey, QUrl(client.ShownUrl()), untrusted.Fingerprint);
            client.SetTrustedCertificate(untrusted.Fingerprint);
        }
    }
}

// The days of shifts that were changed in another app and written back by a publish, and those
// another program's entry kept from being written, each as a sentence of its own; "" for none.
QString TFrmMain::PutBackLine(const PublishCounts &counts) const
{
    const QLocale locale = LanguageLocale(m_locale, FrmOptions->IsGerman());
    const auto dayText = [&locale](const QDate &day) { return ShortDate(day, locale); };
    QString lines;
    if (!counts.PutBack.isEmpty())
        lines += u"\n\n"_s + PutBackSentence(counts.PutBack, FileCommandText(u"msgPublishPutBack"_s),
                                            FileCommandText(u"msgPublishPutBack1"_s), dayText);
    if (!counts.Blocked.isEmpty())
        lines += u"\n\n"_s + PutBackSentence(counts.Blocked, FileCommandText(u"msgPublishBlocked"_s),
                                            FileCommandText(u"msgPublishBlocked1"_s), dayText);
    return lines;
}

// The next file dialog opens in folder; the settings keep it for the next start. A folder that
// cannot be stored is still used in this session.
void TFrmMain::RememberFolder(const QString &folder)
{
    LastFolder = folder;
    if (!FrmOptions)
        return;
    try {
        FrmOptions->SettingsKey.WriteString(u"LastFolder"_s, QDir::toNativeSeparators(folder));
    } catch (const TlError &) {
    }
}

// The format the last export wrote (settings value "ExportFormat", TFrmExport::Format); CSV when
// none was written or the value is unreadable.
TFrmExport::Format TFrmMain::LastExportFormat() const
{
    if (!FrmOptions)
        return TFrmExport::Csv;
    try {
        return TFrmExport::Format(qBound(0, FrmOptions->SettingsKey.ReadInteger(u"ExportFormat"_s), int(TFrmExport::LastFormat)));
    } catch (const TlError &) {
        return TFrmExport::Csv;
    }
}

void TFrmMain::RememberExportFormat(int format)
{
    if (!FrmOptions)
        return;
    try {
        FrmOptions->SettingsKey.WriteInteger(u"ExportFormat"_s, format);
    } catch (const TlError &) {
    }
}

// The logo path as the settings file holds it; empty when none can be read.
QString TFrmMain::StoredLogoFile() const
{
    try {
        return FrmOptions->SettingsKey.ReadString(u"LogoFile"_s);
    } catch (const TlError &) {
        return QString();
    }
}

// After the database was replaced: the pattern, the crews and the index of the shown year anew.
void TFrmMain::ReloadData()
{
    if (FrmOptions)
        FrmOptions->BindModels();
    LoadShiftPattern();
    if (!ShiftSheet)
        return;
    const SettingsData &settings = FrmOptions->Settings;
    for (int i = 0; i < 8; ++i) {
        ShiftSheet->ShiftColors[i] = settings.ShiftCol[i];
        ShiftSheet->ShiftStarts[i] = DateKeyToDate(settings.SS[i]);
    }
    ShiftSheet->ShiftCount = settings.ShiftCnt;
    ShiftSheet->Periods = &MdlData->Periods;
    if (ShiftSheet->Year >= 1)
        MdlData->BuildYearIndex(ShiftSheet->Year);
    RedrawSheet();
}

void TFrmMain::iExportClick()
{
    Guarded(this, [this] {
        if (!ShiftSheet || ShiftSheet->Year < 1)
            return;
        const SettingsData &settings = FrmOptions->Settings;
        const int year = ShiftSheet->Year;
        const int half = ShiftSheet->FirstMonth == 7 ? 2 : 1;
        TFrmExport dialog(this, settings.ShiftCnt, year, FrmOptions->LanguageFile,
                          LanguageLocale(m_locale, FrmOptions->IsGerman()));
        dialog.SetFormat(LastExportFormat());
        if (Prompt::exec(dialog) != QDialog::Accepted)
            return;
        const TFrmExport::Format format = dialog.ChosenFormat();
        RememberExportFormat(format);
        const QString suffix = TFrmExport::Suffix(format);
        const QString suggested = QDir(LastFolder.isEmpty() ? QDir::homePath() : LastFolder)
                                      .filePath(dialog.SuggestedName(year, half));
        QString fileName = Prompt::saveFile(this, FileCommandText(u"dlgExport"_s),
                                            u"%1 (*.%2)"_s.arg(dialog.cbFormat->currentText(), suffix), suggested);
        if (fileName.isEmpty())
            return;
        RememberFolder(QFileInfo(fileName).absolutePath());
        fileName = WithSuffix(fileName, suffix);
        const ShiftPattern pattern = ::LoadShiftPattern(*MdlData);
        // Every export leaves the index on the shown year, as the sheet needs it.
        const auto restoreIndex = [&] { MdlData->BuildYearIndex(year); };
        QStringList notices;
        try {
            switch (format) {
            case TFrmExport::Csv:
                ExportRangeCsv(*MdlData, settings, pattern, dialog.From(), dialog.To(), ShiftSheet->Locale, fileName);
                break;
            case TFrmExport::Xlsx: {
                const QString &language = FrmOptions->LanguageFile;
                ExportYearXlsx(*MdlData, settings, pattern, year, ShiftSheet->Locale,
                               {ReadLangText(language, u"FrmExport"_s, u"sheetDays"_s),
                                ReadLangText(language, u"FrmExport"_s, u"sheetStats"_s)},
                               fileName);
                break;
            }
            case TFrmExport::Png:
                ExportSheetPng(*MdlData, settings, pattern, year, half, SheetView->size(), ShiftSheet->Locale, fileName);
                break;
            case TFrmExport::Pdf:
                notices = ExportSheetPdf(*MdlData, settings, FrmOptions->LogoPicture, pattern, year, half,
                                         PdfPageChoice(), ShiftSheet->Locale, fileName);
                break;
            case TFrmExport::ICalendar: {
                IcsRequest request;
                request.Crew = dialog.ChosenCrew();
                request.From = dialog.From();
                request.To = dialog.To();
                request.WithEvents = dialog.WithEvents();
                request.AlarmMinutes = dialog.AlarmMinutes();
                request.Stamp = QDateTime::currentDateTimeUtc();
                ExportCrewIcs(*MdlData, settings, pattern, request, fileName);
                break;
            }
            }
        } catch (...) {
            restoreIndex();
            throw;
        }
        restoreIndex();
        RedrawSheet();
        ShowNotices(notices);
        Prompt::message(this, u"Turnolux"_s, FileCommandText(u"msgExportDone"_s).arg(QDir::toNativeSeparators(fileName)),
                        QMessageBox::Information);
    });
}

// The dialog, then the publish under a window-modal progress window: requests run in an event
// loop of their own, so the window keeps drawing, and Cancel stops at the running request.
void TFrmMain::iPublishClick()
{
    Guarded(this, [this] {
        if (!ShiftSheet || ShiftSheet->Year < 1)
            return;
        const SettingsData &settings = FrmOptions->Settings;
        PublishChoice choice = LoadPublishChoice(FrmOptions->SettingsKey, ShiftSheet->Year);
        const SecretLookup secret = choice.Url.isEmpty() || choice.User.isEmpty()
                                        ? LookUpCalendarPassword(QString(), QString())
                                        : LookUpCalendarPassword(choice.Url, choice.User);
        choice.Password = secret.Password;
        TFrmPublish dialog(this, settings.ShiftCnt, FrmOptions->LanguageFile, secret.Available,
                           LanguageLocale(m_locale, FrmOptions->IsGerman()));
        dialog.SetChoice(choice);
        if (Prompt::exec(dialog) != QDialog::Accepted)
            return;
        choice = WithoutCredentialsInUrl(dialog.Choice());
        SavePublishChoice(FrmOptions->SettingsKey, choice);
        if (secret.Available && !choice.User.isEmpty() && !choice.Password.isEmpty())
            StoreCalendarPassword(choice.Url, choice.User, choice.Password);

        IcsRequest request;
        request.Crew = choice.Crew;
        request.From = choice.From;
        request.To = choice.To;
        request.WithEvents = choice.WithEvents;
        request.Stamp = QDateTime::currentDateTimeUtc();
        CalDavAccount account;
        account.Collection = QUrl(choice.Url);
        account.User = choice.User;
        account.Password = choice.Password;
        account.TrustedCertificate = TrustedCertificateFor(FrmOptions->SettingsKey, account.Collection);
        if (!choice.Password.isEmpty() && PasswordInClear(account.Collection)
            && Prompt::message(this, u"Turnolux"_s,
                               FileCommandText(u"msgPublishClear"_s).arg(account.Collection.toDisplayString(QUrl::RemoveUserInfo)),
                               QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No)
                   != QMessageBox::Yes)
            return;
        CalDavClient client(account);
        QProgressDialog progress(FileCommandText(u"progPublish"_s).arg(client.ShownUrl()),
                                 ReadLangText(FrmOptions->LanguageFile, u"FrmPublish"_s, u"btnCancel"_s), 0, 0, this);
        progress.setObjectName(u"PublishProgress"_s);
        progress.setWindowTitle(u"Turnolux"_s);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        progress.show();
        PublishProgress steps;
        steps.Step = [&](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
        };
        steps.Cancelled = [&] { return progress.wasCanceled(); };
        const int year = ShiftSheet->Year;
        PublishCounts counts;
        try {
            counts = PublishAsking(client, [&] { return PublishCrew(*MdlData, settings, ::LoadShiftPattern(*MdlData), request, client, steps); },
                                   request.Crew);
        } catch (...) {
            MdlData->BuildYearIndex(year);
            throw;
        }
        MdlData->BuildYearIndex(year);
        progress.close();
        Prompt::message(this, u"Turnolux"_s,
                        FileCommandText(u"msgPublishDone"_s)
                            .arg(QString::number(request.Crew), client.ShownUrl(), QString::number(counts.Added),
                                 QString::number(counts.Changed), QString::number(counts.Removed),
                                 QString::number(counts.Unchanged))
                            + PutBackLine(counts),
                        QMessageBox::Information);
    });
}

void TFrmMain::iBackupClick()
{
    Guarded(this, [this] {
        QString fileName = Prompt::saveFile(this, FileCommandText(u"dlgBackup"_s), FileCommandText(u"filterBackup"_s), LastFolder);
        if (fileName.isEmpty())
            return;
        RememberFolder(QFileInfo(fileName).absolutePath());
        fileName = WithSuffix(fileName, u"db"_s);
        MdlData->BackupTo(fileName, &FrmOptions->Settings, StoredLogoFile());
        Prompt::message(this, u"Turnolux"_s, FileCommandText(u"msgBackupDone"_s).arg(QDir::toNativeSeparators(fileName)),
                        QMessageBox::Information);
    });
}

void TFrmMain::iRestoreClick()
{
    Guarded(this, [this] {
        const QString fileName = Prompt::openFile(this, FileCommandText(u"dlgRestore"_s), FileCommandText(u"filterBackup"_s), LastFolder);
        if (fileName.isEmpty())
            return;
        RememberFolder(QFileInfo(fileName).absolutePath());
        // Checked before the question, so a foreign file is refused without asking.
        TMdlData::CheckDatabaseFile(fileName);
        if (Prompt::message(this, u"Turnolux"_s, FileCommandText(u"msgRestoreAsk"_s).arg(QDir::toNativeSeparators(fileName)),
                            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
            return;
        // A backup that carries the settings the sheet is drawn from offers them too.
        FrmOptions->TakeOutsideChanges();
        SettingsData taken = FrmOptions->Settings;
        QString logoFile = StoredLogoFile();
        QStringList refused;
        const bool takeSettings = TMdlData::TakeBackupSettings(fileName, taken, logoFile, &refused)
            && Prompt::message(this, u"Turnolux"_s, FileCommandText(u"msgRestoreSettingsAsk"_s), QMessageBox::Question,
                               QMessageBox::Yes | QMessageBox::No)
                   == QMessageBox::Yes;
        if (takeSettings && !refused.isEmpty())
            Prompt::message(this, u"Turnolux"_s, RefusedValuesMessage(refused, FrmOptions->IsGerman()), QMessageBox::Warning,
                            QMessageBox::Ok);
        // Both or neither: the settings first (a failure there changes nothing), and a database
        // that cannot be replaced puts them back as they were.
        const QString settingsFile = FrmOptions->SettingsKey.FileName();
        std::optional<QByteArray> settingsBefore;
        if (takeSettings) {
            settingsBefore = ReadSettingsBytes(settingsFile);
            SaveSettings(FrmOptions->SettingsKey, taken, logoFile);
        }
        try {
            MdlData->RestoreFrom(fileName);
        } catch (...) {
            if (settingsBefore)
                PutSettingsBack(settingsFile, *settingsBefore);
            ReloadData();
            throw;
        }
        if (takeSettings) {
            FrmOptions->Settings = taken;
            FrmOptions->SettingsWritten();
            FrmOptions->LogoPicture = QImage();
            if (!logoFile.isEmpty())
                FrmOptions->LogoPicture.load(logoFile);
        }
        ReloadData();
        Prompt::message(this, u"Turnolux"_s, FileCommandText(u"msgRestoreDone"_s).arg(QDir::toNativeSeparators(fileName)),
                        QMessageBox::Information);
    });
}

// Everything is read before the question; the database is replaced as a restore does it, and
// the settings file is kept as .bak before the imported settings are written into it.
namespace {

// The settings file's bytes; empty when there is none yet.
QByteArray ReadSettingsBytes(const QString &file)
{
    QFile in(file);
    if (!in.exists())
        return {};
    if (!in.open(QIODevice::ReadOnly))
        throw TlError(u"The settings file \"%1\" cannot be read: %2"_s.arg(QDir::toNativeSeparators(file), in.errorString()));
    return in.readAll();
}

// Puts the settings file back as `bytes` (none: removed), after an import that failed half-way.
void PutSettingsBack(const QString &file, const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        QFile::remove(file);
        return;
    }
    // A failure here leaves the imported settings: nothing better is left to do.
    static_cast<void>(SaveWholeFile(file, bytes));
}

// The two long steps of the import, reading the tables and writing them into the new database,
// each fill one half of the progress bar (range 0..1000).
enum class ImportHalf { Reading = 0, Writing = 1 };

// The texts of the import's progress dialog, from the language file.
struct ImportProgressTexts
{
    QString Label;
    QString Cancel;
};

// Runs `work` on a thread of its own while a progress dialog, window-modal to `window`, shows how
// far it has come and blocks the window's commands. Cancel asks the work to stop at its next row.
// Returns once the thread has ended and the dialog is gone; what the work threw is thrown here,
// on the window's thread, and a Cancel pressed after the last row still counts (ImportCancelled).
// A dialog per step: one kept hidden across the questions between the steps would show itself
// again when its own timer ran out.
void RunOffThread(QWidget *window, const ImportProgressTexts &texts, ImportHalf half,
                  const std::function<void(const ImportProgress &)> &work)
{
    QProgressDialog progress(texts.Label, texts.Cancel, 0, 1000, window);
    progress.setObjectName(u"ImportProgress"_s);
    progress.setWindowTitle(u"Turnolux"_s);
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setValue(int(half) * 500);
    progress.show();
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{-1}; // -1 until the work knows its total
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false}; // set by the thread once the work has returned or thrown
    ImportProgress steps;
    steps.Step = [&](qint64 rows, qint64 of) {
        done = rows;
        total = of;
        return !stop.load();
    };
    std::exception_ptr failure;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(steps);
        } catch (...) {
            failure = std::current_exception();
        }
        ended = true;
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // Cancel (the button, Escape, closing the dialog) hides the dialog: the loop ends at once, so
    // no event reaches the window before the work has stopped (at its next row).
    const auto stopWork = [&] {
        stop = true;
        loop.quit();
    };
    const QMetaObject::Connection cancel = QObject::connect(&progress, &QProgressDialog::canceled, &loop, stopWork);
    const QMetaObject::Connection reject = QObject::connect(&progress, &QDialog::rejected, &loop, stopWork);
    const auto showDone = [&] {
        const qint64 of = total.load();
        if (of < 0)
            return;
        const qint64 share = of == 0 ? 500 : done.load() * 500 / of;
        progress.setValue(int(half) * 500 + int(share));
    };
    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, &progress, showDone);
    thread->start();
    tick.start();
    loop.exec();
    tick.stop();
    // The loop also ends when the program is asked to quit: the work stops at its next row then.
    if (!ended)
        stop = true;
    thread->wait();
    QObject::disconnect(cancel);
    QObject::disconnect(reject);
    if (failure)
        std::rethrow_exception(failure);
    if (stop)
        throw ImportCancelled();
}

} // namespace

void TFrmMain::iImportWindowsClick()
{
    Guarded(this, [this] {
        const QString folder = Prompt::openFolder(this, FileCommandText(u"dlgImportFolder"_s), LastFolder);
        if (folder.isEmpty())
            return;
        RememberFolder(folder);
        // The tables are read and written on a thread of their own; the questions, the settings
        // and the replacement of the database stay here, after the thread has ended.
        const ImportProgressTexts texts{FileCommandText(u"progImport"_s),
                                        ReadLangText(FrmOptions->LanguageFile, u"FrmPublish"_s, u"btnCancel"_s)};
        try {
            QList<ImportedTable> tables;
            RunOffThread(this, texts, ImportHalf::Reading,
                         [&](const ImportProgress &steps) { tables = ReadWindowsTables(folder, steps); });
            const QString regFile = Prompt::openFile(this, FileCommandText(u"dlgImportRegistry"_s),
                                                     FileCommandText(u"filterRegistry"_s), LastFolder);
            QStringList refused;
            const QList<ImportedSetting> settings = regFile.isEmpty() ? QList<ImportedSetting>()
                                                                      : ReadRegistryExport(regFile, &refused);
            if (!refused.isEmpty())
                Prompt::message(this, u"Turnolux"_s, RefusedValuesMessage(refused, FrmOptions->IsGerman()),
                                QMessageBox::Warning, QMessageBox::Ok);
            if (Prompt::message(this, u"Turnolux"_s, FileCommandText(u"msgImportAsk"_s).arg(QDir::toNativeSeparators(folder)),
                                QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
                != QMessageBox::Yes)
                return;
            QTemporaryDir scratch;
            if (!scratch.isValid())
                throw TlError(u"No temporary folder can be made: %1"_s.arg(scratch.errorString()));
            const QString imported = scratch.filePath(u"turnolux.db"_s);
            RunOffThread(this, texts, ImportHalf::Writing,
                         [&](const ImportProgress &steps) { WriteImportedDatabase(tables, imported, steps); });
            ReplaceByImport(imported, regFile, settings);
        } catch (const ImportCancelled &) {
            Prompt::message(this, u"Turnolux"_s, FileCommandText(u"msgImportCancelled"_s), QMessageBox::Information);
            return;
        }
        Prompt::message(this, u"Turnolux"_s, FileCommandText(u"msgImportDone"_s).arg(QDir::toNativeSeparators(folder)),
                        QMessageBox::Information);
    });
}

// The imported database replaces ours, and the registry export's settings (when one was named)
// the settings file, both or neither.
void TFrmMain::ReplaceByImport(const QString &imported, const QString &regFile, const QList<ImportedSetting> &settings)
{
    // All or nothing: the settings are written first (a failure there changes nothing); a
    // database that cannot be replaced then puts the settings file back as it was.
    const QString settingsFile = FrmOptions->SettingsKey.FileName();
    std::optional<QByteArray> settingsBefore;
    if (!regFile.isEmpty()) {
        settingsBefore = ReadSettingsBytes(settingsFile);
        WriteImportedSettings(settings, settingsFile);
    }
    try {
        MdlData->RestoreFrom(imported);
    } catch (...) {
        if (settingsBefore)
            PutSettingsBack(settingsFile, *settingsBefore);
        ReloadData();
        throw;
    }
    if (!regFile.isEmpty()) {
        QString logoFile;
        LoadSettings(FrmOptions->SettingsKey, FrmOptions->Settings, logoFile);
        if (FrmOptions->Settings.Language == 1 || FrmOptions->Settings.Language == 2)
            FrmOptions->SwitchLanguage(FrmOptions->Settings.Language == 1 ? u"german"_s : u"english"_s);
    }
    ReloadData();
}
