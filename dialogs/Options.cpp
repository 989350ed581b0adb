#include "Options.h"

#include "Guard.h"
#include "Lang.h"
#include "Prompt.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

TFrmOptions::TFrmOptions(QWidget *mainWindow, const QString &settingsFile,
                         const QString &programDir, const QLocale &locale)
    : QDialog(mainWindow),
      SettingsKey(settingsFile),
      m_mainWindow(mainWindow),
      m_programDir(programDir),
      m_locale(locale)
{
    setObjectName(u"FrmOptions"_s);
    RunStartup();
}

void TFrmOptions::RunStartup()
{
    LanguageFile.clear();
    const SettingsStartup startup = RunSettingsStartup(SettingsKey);
    if (startup.KeyOpenFailed)
        Prompt::message(this, QString(), KeyOpenFailedMessage(SettingsKey.FileName()),
                        QMessageBox::NoIcon, QMessageBox::Ok);
    Settings = startup.Settings;
    LoadLogo(startup.LogoFile);
    SelectStoredLanguage();
    LoadTexts();
    LoadMainTexts(m_mainWindow, LanguageFile);
    ReportReplaced(startup.Replaced);
}

void TFrmOptions::SelectStoredLanguage()
{
    if (Settings.Language != 1 && Settings.Language != 2)
        return; // no language: LanguageFile stays empty and every text reads the default
    if (SettingsKey.CurrentPath().isEmpty()) {
        // The store could not be opened, which the user has just been told: nothing can be
        // saved, so the language is chosen without the save that would only fail again.
        LanguageFile = QDir(m_programDir).filePath(Settings.Language == 1 ? u"german.spr"_s : u"english.spr"_s);
        return;
    }
    // A save that fails here (the store cannot be written) is shown, and start-up goes on with
    // the settings in memory; the texts are applied by the caller all the same.
    Guarded(this, [&] { SwitchLanguage(Settings.Language == 1 ? u"german"_s : u"english"_s); });
}

void TFrmOptions::LoadLogo(const QString &logoFile)
{
    // Any failure (no name, no such file, no readable picture) leaves the picture empty.
    if (!logoFile.isEmpty())
        LogoPicture.load(logoFile);
}

void TFrmOptions::ReportReplaced(const QStringList &names)
{
    if (names.isEmpty())
        return;
    Prompt::message(this, u"Turnolux"_s, ReplacedSettingsMessage(names, IsGerman()),
                    QMessageBox::Warning, QMessageBox::Ok);
}

void TFrmOptions::SwitchLanguage(const QString &name)
{
    Settings.Language = name == u"german"_s ? 1 : 2;
    LanguageFile = QDir(m_programDir).filePath(name + u".spr"_s);
    SaveSettings();
    LoadTexts();
    LoadMainTexts(m_mainWindow, LanguageFile);
    if (AboutBox) {
        try { // the about box's texts are a courtesy: a failure there changes nothing
            LoadWindowTexts(AboutBox, u"AboutBox"_s, LanguageFile);
        } catch (...) {
        }
    }
}

void TFrmOptions::SaveSettings()
{
    ::SaveSettings(SettingsKey, Settings);
}

void TFrmOptions::LoadTexts()
{
    LoadWindowTexts(this, u"FrmOptions"_s, LanguageFile);
}

bool TFrmOptions::IsGerman() const
{
    return Settings.Language == 1;
}

void TFrmOptions::done(int result)
{
    Guarded(this, [&] { SaveSettings(); });
    QDialog::done(result);
}
