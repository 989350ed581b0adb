#include "Startup.h"

#include "About.h"
#include "Data.h"
#include "Main.h"
#include "Options.h"
#include "Prompt.h"

#include <QCoreApplication>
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

void SetApplicationIdentity()
{
    QCoreApplication::setApplicationName(u"Turnolux"_s);
    QCoreApplication::setOrganizationName(u"Quenvik"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(TURNOLUX_VERSION));
}

TurnoluxApp::TurnoluxApp(const AppEnv &env)
{
    FrmMain = std::make_unique<TFrmMain>(env.Today, env.Locale);
    FrmMain->HelpFolder = env.ProgramDir + u"/help"_s;
    MdlData = std::make_unique<TMdlData>(env.DataDir, env.Locale);
    FrmMain->MdlData = MdlData.get();
    FrmOptions = new TFrmOptions(FrmMain.get(), env.SettingsFile, env.ProgramDir, env.Locale,
                                 MdlData.get());
    FrmOptions->Today = env.Today;
    FrmMain->FrmOptions = FrmOptions;
    AboutBox = new TAboutBox(FrmOptions->LanguageFile, FrmMain.get());
    FrmOptions->AboutBox = AboutBox;
    FrmMain->AboutBox = AboutBox;
    // Said before the window shows, so a read-only database is known before the first change.
    for (const QString &notice : std::as_const(MdlData->StartNotices))
        Prompt::message(FrmMain.get(), u"Turnolux"_s, notice, QMessageBox::Warning, QMessageBox::Ok);
}

// The main window goes first: its windows still refer to the data module's queries.
TurnoluxApp::~TurnoluxApp()
{
    FrmMain.reset();
    MdlData.reset();
}
