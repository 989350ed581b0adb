#include "Startup.h"

#include "Data.h"
#include "DataFolder.h"
#include "DeferredIconStyle.h"
#include "Main.h"
#include "Options.h"
#include "Prompt.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

QString DefaultDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + u"/Quenvik/Turnolux"_s;
}

QString DefaultSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + u"/Quenvik/Turnolux.reg"_s;
}

void SetApplicationIdentity()
{
    QCoreApplication::setApplicationName(u"Turnolux"_s);
    QCoreApplication::setOrganizationName(u"Quenvik"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(TURNOLUX_VERSION));
    // Ties the windows to the installed desktop entry (its icon and name in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral(TURNOLUX_APP_ID));
}

TurnoluxApp::TurnoluxApp(const AppEnv &env)
{
    UseDeferredIconStyle();
    FrmMain = std::make_unique<TFrmMain>(env.Today, env.Locale);
    // The language files and help pages lie beside the executable or in the installed data folder.
    const QString dataFolder = FindDataFolder(env.ProgramDir);
    FrmMain->HelpFolder = dataFolder + u"/help"_s;
    MdlData = std::make_unique<TMdlData>(env.DataDir, env.Locale);
    FrmMain->MdlData = MdlData.get();
    if (!QFileInfo::exists(env.SettingsFile))
        WriteDefaults(env.SettingsFile, env.DesktopLanguage == QLocale::German ? 1 : 2);
    FrmOptions = new TFrmOptions(FrmMain.get(), env.SettingsFile, dataFolder, env.Locale,
                                 MdlData.get());
    FrmOptions->Today = env.Today;
    FrmMain->FrmOptions = FrmOptions;
    // Said before the window shows, so a read-only database is known before the first change.
    for (const QString &notice : std::as_const(MdlData->StartNotices))
        Prompt::message(FrmMain.get(), u"Turnolux"_s, notice, QMessageBox::Warning, QMessageBox::Ok);
}

TAboutBox *TurnoluxApp::AboutBox()
{
    return FrmMain->AboutBox();
}

// The main window goes first: its windows still refer to the data module's queries.
TurnoluxApp::~TurnoluxApp()
{
    FrmMain.reset();
    MdlData.reset();
}
