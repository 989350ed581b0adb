#pragma once
// The program started as a user starts it, for the tests of the main window and its commands: a
// fresh data folder and settings file in a temporary folder, German regional settings and a fixed
// "today", the main window shown.

#include "Main.h"
#include "Startup.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

struct MainWindowFixture
{
    explicit MainWindowFixture(const QDate &today) : Today(today) {}

    QTemporaryDir Dir;
    QDate Today;
    std::unique_ptr<TurnoluxApp> App;

    AppEnv Env() const
    {
        AppEnv env;
        env.DataDir = Dir.path() + QStringLiteral("/data");
        env.SettingsFile = Dir.path() + QStringLiteral("/config/Turnolux.reg");
        env.ProgramDir = QCoreApplication::applicationDirPath();
        env.Locale = QLocale(QLocale::German, QLocale::Germany);
        env.Today = Today;
        return env;
    }

    // Starts the program on Env() and shows its main window; false when the window was never
    // exposed.
    bool Start()
    {
        App = std::make_unique<TurnoluxApp>(Env());
        App->FrmMain->show();
        return QTest::qWaitForWindowExposed(App->FrmMain.get());
    }

    TFrmMain &Main() const { return *App->FrmMain; }
};
