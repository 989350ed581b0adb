#include "Startup.h"

#include "About.h"
#include "Data.h"
#include "Main.h"
#include "Options.h"

#include <QDir>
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

TurnoluxApp::TurnoluxApp(const AppEnv &env)
{
    FrmMain = std::make_unique<TFrmMain>(env.Today, env.Locale);
    MdlData = std::make_unique<TMdlData>(env.DataDir, env.Locale);
    FrmMain->MdlData = MdlData.get();
    FrmOptions = new TFrmOptions(FrmMain.get(), env.SettingsFile, env.ProgramDir, env.Locale,
                                 MdlData.get());
    FrmOptions->Today = env.Today;
    FrmMain->FrmOptions = FrmOptions;
    AboutBox = new TAboutBox(FrmOptions->LanguageFile, FrmMain.get());
    FrmOptions->AboutBox = AboutBox;
    FrmMain->AboutBox = AboutBox;
}

// The main window goes first: its windows still refer to the data module's queries.
TurnoluxApp::~TurnoluxApp()
{
    FrmMain.reset();
    MdlData.reset();
}
