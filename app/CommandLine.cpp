#include "CommandLine.h"

#include "CsvExport.h"
#include "Data.h"
#include "Errors.h"
#include "Guard.h"
#include "Main.h"
#include "PdfExport.h"
#include "PngExport.h"
#include "Settings.h"
#include "ShiftModel.h"
#include "Startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

struct ExportRequest
{
    QString File;
    int Year = 0;
    int Half = 1;
    QSize Size{737, 505}; // the sheet of a fresh main window
    PdfPageChoice Page;   // a PDF export's paper
};

QSize ParseSize(const QString &text)
{
    static const QRegularExpression form(u"^(\\d{1,5})x(\\d{1,5})$"_s);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        throw TlError(u"'%1' is not a size: write it as WIDTHxHEIGHT, for example 737x505."_s.arg(text));
    return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

ExportRequest ParseExport(const QCommandLineParser &parser)
{
    ExportRequest request;
    request.File = parser.value(u"export"_s);
    if (!parser.isSet(u"year"_s))
        throw TlError(u"--export needs --year."_s);
    request.Year = StrToInt(parser.value(u"year"_s));
    if (parser.isSet(u"half"_s))
        request.Half = StrToInt(parser.value(u"half"_s));
    if (parser.isSet(u"size"_s))
        request.Size = ParseSize(parser.value(u"size"_s));
    if (parser.isSet(u"page"_s))
        request.Page.Size = ParsePdfPageSize(parser.value(u"page"_s));
    request.Page.Landscape = parser.isSet(u"landscape"_s);
    return request;
}

void Warn(const QString &message)
{
    std::fprintf(stderr, "turnolux: %s\n", message.toUtf8().constData());
}

// The logo of the printed header; one that cannot be read is left out, with a word on stderr.
QImage LoadLogo(const QString &logoFile)
{
    QImage logo;
    if (!logoFile.isEmpty() && !logo.load(logoFile))
        Warn(u"the logo '%1' cannot be read; the page is exported without it."_s.arg(logoFile));
    return logo;
}

// What the window would tell at start goes to standard error; settings that cannot be read at
// all fail the export, which would otherwise draw from the defaults as if nothing were wrong.
void RunExport(const ExportRequest &request, const AppEnv &env)
{
    const QString suffix = QFileInfo(request.File).suffix().toLower();
    if (suffix != u"csv"_s && suffix != u"png"_s && suffix != u"pdf"_s)
        throw TlError(u"Cannot tell what to export to '%1': name a .csv, a .png or a .pdf file."_s.arg(request.File));
    const SettingsStartup settings = RunSettingsStartup(env.SettingsFile);
    if (settings.KeyOpenFailed)
        throw TlError(KeyOpenFailedMessage(env.SettingsFile));
    if (!settings.Replaced.isEmpty())
        Warn(ReplacedSettingsMessage(settings.Replaced, settings.Settings.Language == 1));
    TMdlData data(env.DataDir, env.Locale);
    for (const QString &notice : std::as_const(data.StartNotices))
        Warn(notice);
    const ShiftPattern pattern = LoadShiftPattern(data);
    if (suffix == u"csv"_s)
        ExportYearCsv(data, settings.Settings, pattern, request.Year, env.Locale, request.File);
    else if (suffix == u"pdf"_s)
        ExportSheetPdf(data, settings.Settings, LoadLogo(settings.LogoFile), pattern, request.Year,
                       request.Half, request.Page, env.Locale, request.File);
    else
        ExportSheetPng(data, settings.Settings, pattern, request.Year, request.Half, request.Size,
                       env.Locale, request.File);
}

void AddOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(u"Turnolux, the half-year shift calendar."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({u"data-dir"_s, u"Folder of the database turnolux.db."_s, u"DIR"_s});
    parser.addOption({u"settings"_s, u"The settings file."_s, u"FILE"_s});
    parser.addOption({u"export"_s, u"Write a year as CSV, a half-year sheet as PNG or its printed page as PDF to FILE, then exit."_s, u"FILE"_s});
    parser.addOption({u"year"_s, u"The year to export (1 to 9999)."_s, u"Y"_s});
    parser.addOption({u"half"_s, u"The half-year of a PNG or PDF export: 1 (January to June) or 2."_s, u"1|2"_s});
    parser.addOption({u"size"_s, u"The size of a PNG export in pixels (default 737x505)."_s, u"WxH"_s});
    parser.addOption({u"page"_s, u"The paper of a PDF export: A4 (default) or Letter."_s, u"A4|Letter"_s});
    parser.addOption({u"landscape"_s, u"Lay a PDF export's page on its side."_s});
}

AppEnv MakeEnv(const QCommandLineParser &parser)
{
    AppEnv env;
    env.DataDir = parser.isSet(u"data-dir"_s) ? parser.value(u"data-dir"_s) : DefaultDataDir();
    env.SettingsFile = parser.isSet(u"settings"_s) ? parser.value(u"settings"_s) : DefaultSettingsFile();
    env.ProgramDir = QCoreApplication::applicationDirPath();
    env.Locale = QLocale::system();
    env.Today = QDate::currentDate();
    return env;
}

// The file named by --export, or "" when there is none.
QString ExportFile(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--export") == 0)
            return i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
        if (qstrncmp(argv[i], "--export=", 9) == 0)
            return QString::fromLocal8Bit(argv[i] + 9);
    }
    return QString();
}

bool WantsExport(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--export") == 0 || qstrncmp(argv[i], "--export=", 9) == 0)
            return true;
    return false;
}

// Help, the version and a CSV export draw nothing, so they run without the window system: no
// display is needed and no fonts are loaded.
bool NeedsNoGui(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        for (const char *option : {"--help", "-h", "-?", "--help-all", "--version", "-v"})
            if (qstrcmp(argv[i], option) == 0)
                return true;
    return WantsExport(argc, argv) && QFileInfo(ExportFile(argc, argv)).suffix().toLower() == u"csv"_s;
}

int RunWindow(const AppEnv &env)
{
    std::unique_ptr<TurnoluxApp> app;
    // An error during start-up is shown and ends the program.
    if (!Guarded(nullptr, [&] { app = std::make_unique<TurnoluxApp>(env); }))
        return 1;
    app->FrmMain->show();
    return QApplication::exec();
}

// Options, then the window or the export, under the application object made for them.
int RunWithApplication(QCoreApplication &application, bool exporting)
{
    SetApplicationIdentity();

    QCommandLineParser parser;
    AddOptions(parser);
    parser.process(application);
    const AppEnv env = MakeEnv(parser);

    if (!exporting)
        return RunWindow(env);
    try {
        RunExport(ParseExport(parser), env);
        return 0;
    } catch (const TlError &e) {
        std::fprintf(stderr, "turnolux: %s\n", e.what());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "turnolux: %s\n", e.what());
    }
    return 1;
}

} // namespace

int RunTurnolux(int argc, char *argv[])
{
    const bool exporting = WantsExport(argc, argv);
    if (NeedsNoGui(argc, argv)) {
        QCoreApplication application(argc, argv);
        return RunWithApplication(application, exporting);
    }
    // A PNG or PDF export draws without a window, so it needs no display either.
    if (exporting && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RunWithApplication(application, exporting);
}
