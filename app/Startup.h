#pragma once
// Start-up: the long-lived objects of the program, created in this order and kept until the
// program ends: the main window, the data module, the options dialog; the about box follows
// when it is first asked for (TFrmMain::AboutBox).

#include <QDate>
#include <QLocale>
#include <QTimeZone>
#include <QString>
#include <memory>

class TAboutBox;
class TFrmMain;
class TFrmOptions;
class TMdlData;

// What differs from run to run comes in from outside.
struct AppEnv
{
    QString DataDir;      // folder of turnolux.db
    QString SettingsFile; // the settings store file
    QString ProgramDir;   // folder of the executable; language files and help beside it or in
                          // the installed data folder (FindDataFolder)
    QLocale Locale;       // month and weekday names, short date format
    QDate Today;
    QTimeZone Zone;       // where the shifts are worked: the system's zone, or --tz
    bool ZoneGiven = false; // --tz was given (checked where a command uses the zone)
    // The desktop's language: on a first start (no settings file yet) German for German, else
    // English, becomes the interface language.
    QLocale::Language DesktopLanguage = QLocale::English;
};

// The user's own folders: the database under the application data folder, the settings under
// the config folder as Quenvik/Turnolux.reg.
QString DefaultDataDir();
QString DefaultSettingsFile();

// Names the application (name, maker, version) for the settings folders and --version, and
// its desktop entry. It sets no display name: the window system would append one to every
// title, and the titles are exactly the language files' texts.
void SetApplicationIdentity();

class TurnoluxApp
{
public:
    // Throws TlError when a step fails; nothing is shown yet then.
    explicit TurnoluxApp(const AppEnv &env);
    ~TurnoluxApp();

    std::unique_ptr<TFrmMain> FrmMain;
    std::unique_ptr<TMdlData> MdlData;
    TFrmOptions *FrmOptions = nullptr; // owned by the main window
    TAboutBox *AboutBox();             // owned by the main window; made on the first call
};
