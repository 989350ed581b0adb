#pragma once
// TFrmOptions, the options dialog: holds the settings in memory, the current language file and
// the open settings key. It is created once at start-up, after the main window, and its creation
// runs the settings start-up (defaults or upgrade, load, language selection, texts). It is only
// shown and hidden afterwards; every close stores all settings.

#include "RegStore.h"
#include "Settings.h"

#include <QDialog>
#include <QImage>
#include <QLocale>
#include <QString>

class TFrmOptions : public QDialog
{
    Q_OBJECT
public:
    // mainWindow: the parent, whose texts follow the language; settingsFile: the settings store;
    // programDir: the folder holding german.spr and english.spr; locale: the short date format.
    TFrmOptions(QWidget *mainWindow, const QString &settingsFile, const QString &programDir,
                const QLocale &locale);

    SettingsData Settings;
    QString LanguageFile;        // full path of the current .spr file; empty until one is chosen
    RegStore SettingsKey;        // open on the settings key from start-up on
    QImage LogoPicture;          // from the stored LogoFile; null when none or unreadable
    QWidget *AboutBox = nullptr; // set once the about box exists; its texts follow the language

    // name: "german" or "english". Stores all settings at once, then re-texts this dialog, the
    // main window and the about box.
    void SwitchLanguage(const QString &name);
    void SaveSettings();
    void LoadTexts();
    bool IsGerman() const; // German is active exactly when it is the chosen language

    const QLocale &Locale() const { return m_locale; }

    // Every close, by any means, stores all settings: there is no cancel.
    void done(int result) override;

private:
    void RunStartup();
    void SelectStoredLanguage();
    void LoadLogo(const QString &logoFile);
    void ReportReplaced(const QStringList &names);

    QWidget *m_mainWindow;
    QString m_programDir;
    QLocale m_locale;
};
