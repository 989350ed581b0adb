#include "CommandLine.h"

#include "CalDav.h"
#include "CsvExport.h"
#include "Data.h"
#include "DataFolder.h"
#include "Errors.h"
#include "Guard.h"
#include "HolidayEvents.h"
#include "IcsExport.h"
#include "Lang.h"
#include "Main.h"
#include "PdfExport.h"
#include "PngExport.h"
#include "RegStore.h"
#include "SaveWhole.h"
#include "Settings.h"
#include "ScriptCommands.h"
#include "ShiftKinds.h"
#include "ShiftModel.h"
#include "SingleWindow.h"
#include "Startup.h"
#include "WindowsImport.h"
#include "XlsxExport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTextStream>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

struct ExportRequest
{
    QString File;
    int Year = 0;
    QDate From, To;       // a CSV export's days instead of the year (--from, --to); null: the year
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

QDate ParseIsoDate(const QString &option, const QString &text);

ExportRequest ParseExport(const QCommandLineParser &parser)
{
    ExportRequest request;
    request.File = parser.value(u"export"_s);
    const QString suffix = QFileInfo(request.File).suffix().toLower();
    if (suffix == u"xlsx"_s && (parser.isSet(u"from"_s) || parser.isSet(u"to"_s)))
        throw TlError(u"An .xlsx export holds a whole year with its statistics: give --year, not --from and --to."_s);
    if (suffix == u"csv"_s && (parser.isSet(u"from"_s) || parser.isSet(u"to"_s))) {
        if (!parser.isSet(u"from"_s) || !parser.isSet(u"to"_s) || parser.isSet(u"year"_s))
            throw TlError(u"A .csv export needs either --year or both --from and --to."_s);
        request.From = ParseIsoDate(u"from"_s, parser.value(u"from"_s));
        request.To = ParseIsoDate(u"to"_s, parser.value(u"to"_s));
        return request;
    }
    if (!parser.isSet(u"year"_s))
        throw TlError(u"--export needs --year."_s);
    request.Year = StrToInt(parser.value(u"year"_s));
    if (parser.isSet(u"half"_s))
        request.Half = StrToInt(parser.value(u"half"_s));
    if (parser.isSet(u"size"_s))
        request.Size = ParseSize(parser.value(u"size"_s));
    if (parser.isSet(u"page"_s))
        request.Page.Size = ParsePdfPageSize(parser.value(u"page"_s));
    if (parser.isSet(u"landscape"_s) && parser.isSet(u"portrait"_s))
        throw TlError(u"Give either --landscape or --portrait."_s);
    request.Page.Landscape = !parser.isSet(u"portrait"_s);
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

// The sheets' names in the interface language, from its language file as the window reads them.
XlsxSheetNames XlsxSheetNamesOf(const AppEnv &env, bool german)
{
    const QString languageFile = QDir(FindDataFolder(env.ProgramDir)).filePath(german ? u"german.spr"_s : u"english.spr"_s);
    return {ReadLangText(languageFile, u"FrmExport"_s, u"sheetDays"_s),
            ReadLangText(languageFile, u"FrmExport"_s, u"sheetStats"_s)};
}

// What the window would tell at start goes to standard error; settings that cannot be read at
// all fail the export, which would otherwise draw from the defaults as if nothing were wrong.
void RunExport(const ExportRequest &request, const AppEnv &env)
{
    const QString suffix = QFileInfo(request.File).suffix().toLower();
    if (suffix != u"csv"_s && suffix != u"xlsx"_s && suffix != u"png"_s && suffix != u"pdf"_s)
        throw TlError(u"Cannot tell what to export to '%1': name a .csv, an .xlsx, a .png, a .pdf or an .ics file."_s.arg(request.File));
    const SettingsStartup settings = RunSettingsStartup(env.SettingsFile);
    if (settings.KeyOpenFailed)
        throw TlError(KeyOpenFailedMessage(env.SettingsFile));
    if (settings.Damaged())
        Warn(DamagedSettingsMessage(settings, false)); // the command line speaks English
    TMdlData data(env.DataDir, env.Locale);
    for (const QString &notice : std::as_const(data.StartNotices))
        Warn(notice);
    const ShiftPattern pattern = LoadShiftPattern(data);
    if (suffix == u"csv"_s && request.From.isValid())
        ExportRangeCsv(data, settings.Settings, pattern, request.From, request.To, env.Locale, request.File, env.Zone);
    else if (suffix == u"csv"_s)
        ExportYearCsv(data, settings.Settings, pattern, request.Year, env.Locale, request.File, env.Zone);
    else if (suffix == u"xlsx"_s)
        ExportYearXlsx(data, settings.Settings, pattern, request.Year, env.Locale,
                       XlsxSheetNamesOf(env, settings.Settings.Language == 1), request.File, env.Zone);
    else if (suffix == u"pdf"_s)
        for (const QString &notice : ExportSheetPdf(data, settings.Settings, LoadLogo(settings.LogoFile), pattern,
                                                    request.Year, request.Half, request.Page, env.Locale, request.File))
            Warn(notice);
    else
        ExportSheetPng(data, settings.Settings, pattern, request.Year, request.Half, request.Size,
                       env.Locale, request.File);
}

// --- iCalendar export, backup, restore and import of the Windows version's data ---

bool IsIcsExport(const QCommandLineParser &parser)
{
    return parser.isSet(u"export"_s) && QFileInfo(parser.value(u"export"_s)).suffix().toLower() == u"ics"_s;
}

QDate ParseIsoDate(const QString &option, const QString &text)
{
    static const QRegularExpression form(u"^\\d{4}-\\d{2}-\\d{2}$"_s);
    const QDate date = QDate::fromString(text, u"yyyy-MM-dd"_s);
    if (!form.match(text).hasMatch() || !date.isValid())
        throw TlError(u"--%1 '%2' is not a date: write it as yyyy-mm-dd, for example 2027-03-01."_s.arg(option, text));
    return date;
}

// --crew N and either --year Y or --from/--to (both days included). what: "An .ics export" or
// "--publish", for the messages.
IcsRequest ParseIcsExport(const QCommandLineParser &parser, const QString &what = u"An .ics export"_s)
{
    IcsRequest request;
    if (!parser.isSet(u"crew"_s))
        throw TlError(u"%1 needs --crew."_s.arg(what));
    request.Crew = StrToInt(parser.value(u"crew"_s));
    const bool range = parser.isSet(u"from"_s) || parser.isSet(u"to"_s);
    if (range == parser.isSet(u"year"_s))
        throw TlError(u"%1 needs either --year or both --from and --to."_s.arg(what));
    if (range) {
        if (!parser.isSet(u"from"_s) || !parser.isSet(u"to"_s))
            throw TlError(u"%1 needs both --from and --to."_s.arg(what));
        request.From = ParseIsoDate(u"from"_s, parser.value(u"from"_s));
        request.To = ParseIsoDate(u"to"_s, parser.value(u"to"_s));
    } else {
        const int year = StrToInt(parser.value(u"year"_s));
        if (year < 1 || year > 9999)
            throw TlError(u"The year %1 cannot be exported: choose a year from 1 to 9999."_s.arg(year));
        request.From = QDate(year, 1, 1);
        request.To = QDate(year, 12, 31);
    }
    request.WithEvents = parser.isSet(u"with-events"_s);
    request.Stamp = QDateTime::currentDateTimeUtc();
    if (parser.isSet(u"alarm"_s))
        request.AlarmMinutes = ParseAlarmMinutes(parser.value(u"alarm"_s));
    return request;
}

SettingsData LoadSettingsOrFail(const AppEnv &env)
{
    const SettingsStartup settings = RunSettingsStartup(env.SettingsFile);
    if (settings.KeyOpenFailed)
        throw TlError(KeyOpenFailedMessage(env.SettingsFile));
    if (settings.Damaged())
        Warn(DamagedSettingsMessage(settings, false)); // the command line speaks English
    return settings.Settings;
}

void RunIcsExport(const IcsRequest &request, const QString &fileName, const AppEnv &env)
{
    const SettingsStartup settings = RunSettingsStartup(env.SettingsFile);
    if (settings.KeyOpenFailed)
        throw TlError(KeyOpenFailedMessage(env.SettingsFile));
    if (settings.Damaged())
        Warn(DamagedSettingsMessage(settings, false)); // the command line speaks English
    TMdlData data(env.DataDir, env.Locale);
    for (const QString &notice : std::as_const(data.StartNotices))
        Warn(notice);
    IcsRequest zoned = request;
    zoned.Zone = env.Zone;
    ExportCrewIcs(data, settings.Settings, LoadShiftPattern(data), zoned, fileName);
}

// --- Publishing to a calendar server ---

// The password of --user: the first line of --password-file, which only its owner may read, or
// TURNOLUX_CALDAV_PASSWORD. Never an option of its own, which any user could read in the list
// of processes.
QString ReadPassword(const QCommandLineParser &parser)
{
    if (!parser.isSet(u"password-file"_s))
        return qEnvironmentVariable("TURNOLUX_CALDAV_PASSWORD");
    const QString fileName = parser.value(u"password-file"_s);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TlError(u"The password file \"%1\" cannot be read: %2"_s.arg(QDir::toNativeSeparators(fileName), file.errorString()));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                            | QFileDevice::WriteOther;
    if (file.permissions() & others)
        throw TlError(u"The password file \"%1\" can be read or changed by others: make it its owner's alone (chmod 600)."_s
                          .arg(QDir::toNativeSeparators(fileName)));
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

CalDavAccount ParseAccount(const QCommandLineParser &parser, const QString &url)
{
    CalDavAccount account;
    account.Collection = QUrl(url, QUrl::StrictMode);
    account.User = parser.value(u"user"_s);
    if (account.User.isEmpty() && !account.Collection.userName().isEmpty())
        account.User = account.Collection.userName();
    if (!account.Collection.password().isEmpty())
        throw TlError(u"Do not put the password into the address: give it with --password-file or TURNOLUX_CALDAV_PASSWORD."_s);
    if (!account.User.isEmpty()) {
        account.Password = ReadPassword(parser);
        if (account.Password.isEmpty())
            throw TlError(u"--user needs a password: give it with --password-file or TURNOLUX_CALDAV_PASSWORD."_s);
    }
    return account;
}

// The account of --publish or --publish-check with what the settings add: the certificate the
// user trusts for that server (--trust-certificate stores it), and --create. A password that
// would travel unencrypted is warned of.
CalDavAccount PublishAccount(const QCommandLineParser &parser, const AppEnv &env, const QString &url)
{
    CalDavAccount account = ParseAccount(parser, url);
    if (parser.isSet(u"trust-certificate"_s)) {
        account.TrustedCertificate = NormalizedFingerprint(parser.value(u"trust-certificate"_s));
        if (account.TrustedCertificate.isEmpty())
            throw TlError(u"--trust-certificate '%1' is not a certificate's SHA-256 fingerprint: give its 64 hex digits."_s
                              .arg(parser.value(u"trust-certificate"_s)));
    } else {
        RegStore key(env.SettingsFile);
        if (key.OpenKey(QString::fromUtf16(SettingsKeyPath), false))
            account.TrustedCertificate = TrustedCertificateFor(key, account.Collection);
    }
    if (parser.isSet(u"create"_s))
        account.CreateAs = parser.isSet(u"crew"_s) ? u"Turnolux \u2013 crew %1"_s.arg(parser.value(u"crew"_s)) : u"Turnolux"_s;
    if (!account.Password.isEmpty() && PasswordInClear(account.Collection))
        Warn(u"The password for %1 travels unencrypted: the address begins with http://."_s
                 .arg(account.Collection.toDisplayString(QUrl::RemoveUserInfo)));
    return account;
}

// The certificate of --trust-certificate is kept for the server once it has served a request.
void KeepTrust(const QCommandLineParser &parser, const AppEnv &env, const CalDavAccount &account)
{
    if (!parser.isSet(u"trust-certificate"_s) || account.Collection.scheme() != u"https"_s)
        return;
    RegStore key(env.SettingsFile);
    if (key.OpenKey(QString::fromUtf16(SettingsKeyPath), true))
        TrustCertificateFor(key, account.Collection, account.TrustedCertificate);
}

// A missing calendar is named with the way to make it.
template<typename Step>
auto WithCreateHint(Step step)
{
    try {
        return step();
    } catch (const CalDavMissing &missing) {
        throw TlError(missing.message() + u" Give --create to make it."_s);
    }
}

void RunPublish(const QCommandLineParser &parser, const AppEnv &env)
{
    if (parser.isSet(u"publish-check"_s)) {
        const CalDavAccount account = PublishAccount(parser, env, parser.value(u"publish-check"_s));
        CalDavClient client(account);
        const CalDavClient::Check check = WithCreateHint([&] { return client.CheckCollection(); });
        KeepTrust(parser, env, account);
        std::printf("%s\n", u"%1 is a calendar%2%3."_s.arg(client.ShownUrl(),
                       check.DisplayName.isEmpty() ? QString() : u" (\"%1\")"_s.arg(check.DisplayName),
                       check.Writable ? u" this user can write to"_s : u" this user cannot write to"_s)
                                 .toUtf8().constData());
        if (!check.Writable)
            throw TlError(u"The calendar at %1 cannot be written by this user."_s.arg(client.ShownUrl()));
        return;
    }
    IcsRequest request = ParseIcsExport(parser, u"--publish"_s);
    request.Zone = env.Zone;
    const CalDavAccount account = PublishAccount(parser, env, parser.value(u"publish"_s));
    CalDavClient client(account);
    const SettingsData settings = LoadSettingsOrFail(env);
    TMdlData data(env.DataDir, env.Locale);
    for (const QString &notice : std::as_const(data.StartNotices))
        Warn(notice);
    const PublishCounts counts = WithCreateHint([&] { return PublishCrew(data, settings, LoadShiftPattern(data), request, client); });
    KeepTrust(parser, env, account);
    std::printf("%s\n", PublishSummary(request.Crew, client.ShownUrl(), counts).toUtf8().constData());
}

// A backup or restore needs an existing database: opening would make a new one.
void RequireDatabase(const AppEnv &env)
{
    const QString file = TMdlData::FileName(env.DataDir);
    if (!QFileInfo::exists(file))
        throw TlError(u"There is no database \"%1\"."_s.arg(QDir::toNativeSeparators(file)));
}

// The backup carries the settings the sheet is drawn from, as the settings file holds them.
void RunBackup(const QString &fileName, const AppEnv &env)
{
    RequireDatabase(env);
    const SettingsStartup settings = RunSettingsStartup(env.SettingsFile);
    if (settings.KeyOpenFailed)
        throw TlError(KeyOpenFailedMessage(env.SettingsFile));
    if (settings.Damaged())
        Warn(DamagedSettingsMessage(settings, false)); // the command line speaks English
    TMdlData data(env.DataDir, env.Locale);
    data.BackupTo(fileName, &settings.Settings, settings.LogoFile);
}

// The database is replaced on file level, without opening it first: a damaged one can so be
// replaced too. It is kept as turnolux.db.bak. The settings the backup carries replace those of
// the settings file.
void RunRestore(const QString &fileName, const AppEnv &env)
{
    // A file that is no backup is refused before the settings are touched.
    TMdlData::CheckDatabaseFile(fileName);
    RegStore key(env.SettingsFile);
    SettingsStartup settings = RunSettingsStartup(key);
    if (settings.KeyOpenFailed)
        throw TlError(KeyOpenFailedMessage(env.SettingsFile));
    if (settings.Damaged())
        Warn(DamagedSettingsMessage(settings, false)); // the command line speaks English
    QStringList refused;
    const bool takeSettings = TMdlData::TakeBackupSettings(fileName, settings.Settings, settings.LogoFile, &refused);
    if (!refused.isEmpty())
        Warn(RefusedValuesMessage(refused, false));
    // Both or neither: the settings first (a failure there changes nothing), and a database that
    // cannot be replaced puts them back as they were.
    QByteArray settingsBefore;
    if (takeSettings) {
        QFile before(env.SettingsFile);
        if (before.open(QIODevice::ReadOnly))
            settingsBefore = before.readAll();
        try {
            SaveSettings(key, settings.Settings, settings.LogoFile);
        } catch (const TlError &e) {
            throw TlError(u"%1. Nothing has been restored."_s.arg(e.message()));
        }
    }
    try {
        TMdlData::ReplaceDatabaseFile(fileName, TMdlData::FileName(env.DataDir));
    } catch (...) {
        if (takeSettings && !settingsBefore.isEmpty())
            static_cast<void>(SaveWholeFile(env.SettingsFile, settingsBefore));
        throw;
    }
    if (!takeSettings)
        return;
    std::printf("%s\n", u"The crews' colours, start dates and count, the header group and the logo of the backup have been taken over."_s
                             .toUtf8()
                             .constData());
}

bool WantsFileCommand(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        for (const char *option : {"--backup", "--restore", "--import-windows"})
            if (qstrcmp(argv[i], option) == 0 || (qstrncmp(argv[i], option, qstrlen(option)) == 0 && argv[i][qstrlen(option)] == '='))
                return true;
    return false;
}

// Runs --backup, --restore or --import-windows; false when none was asked for.
bool RunFileCommand(const QCommandLineParser &parser, const AppEnv &env)
{
    const int given = int(parser.isSet(u"backup"_s)) + int(parser.isSet(u"restore"_s))
                      + int(parser.isSet(u"import-windows"_s)) + int(parser.isSet(u"export"_s));
    if (given == 0)
        return false;
    if (given > 1)
        throw TlError(u"Give one of --export, --backup, --restore and --import-windows at a time."_s);
    // A window with the folder open would go on with the database it opened and lose what is
    // typed into it: the database is not replaced under it.
    if ((parser.isSet(u"restore"_s) || parser.isSet(u"import-windows"_s)) && TSingleWindow::IsClaimed(env.DataDir))
        throw TlError(u"A Turnolux window has the data folder \"%1\" open: close it first, or use the command in "
                      u"its File menu. Nothing has been changed."_s.arg(QDir::toNativeSeparators(env.DataDir)));
    if (parser.isSet(u"backup"_s))
        RunBackup(parser.value(u"backup"_s), env);
    else if (parser.isSet(u"restore"_s))
        RunRestore(parser.value(u"restore"_s), env);
    else if (parser.isSet(u"import-windows"_s))
        std::printf("%s\n", ImportWindowsData(parser.value(u"import-windows"_s), parser.value(u"registry"_s),
                                              env.DataDir, env.SettingsFile)
                                .toUtf8()
                                .constData());
    else
        return false;
    return true;
}

void AddFileCommandOptions(QCommandLineParser &parser)
{
    parser.addOption({u"crew"_s, u"The crew of an .ics export or of a day change (1 to the number of crews)."_s, u"N"_s});
    parser.addOption({u"from"_s, u"The first day of an .ics or .csv export, instead of --year."_s, u"yyyy-mm-dd"_s});
    parser.addOption({u"to"_s, u"The last day of an .ics or .csv export, instead of --year."_s, u"yyyy-mm-dd"_s});
    parser.addOption({u"with-events"_s, u"Put the day events and periods into an .ics export too."_s});
    parser.addOption({u"publish"_s, u"Publish a crew's shifts (--crew, --year or --from/--to, --with-events) to the CalDAV calendar at URL and remove the ones no longer there, then exit."_s, u"URL"_s});
    parser.addOption({u"create"_s, u"With --publish or --publish-check: make the calendar when there is none at URL."_s});
    parser.addOption({u"trust-certificate"_s, u"With --publish or --publish-check: trust the server's certificate with this SHA-256 fingerprint (for a self-signed one), and keep that trust in the settings."_s, u"SHA256"_s});
    parser.addOption({u"publish-check"_s, u"Check that URL is a CalDAV calendar this user can write to, then exit."_s, u"URL"_s});
    parser.addOption({u"user"_s, u"The user name at the calendar server."_s, u"NAME"_s});
    parser.addOption({u"password-file"_s, u"A file, readable by its owner only, whose first line is the password of --user (or set TURNOLUX_CALDAV_PASSWORD)."_s, u"FILE"_s});
    parser.addOption({u"backup"_s, u"Write a consistent copy of the database to FILE, then exit."_s, u"FILE"_s});
    parser.addOption({u"restore"_s, u"Replace the database with the backup FILE (the current one is kept as turnolux.db.bak), then exit."_s, u"FILE"_s});
    parser.addOption({u"import-windows"_s, u"Import the tables of the Windows version from FOLDER into an empty data folder, then exit."_s, u"FOLDER"_s});
    parser.addOption({u"registry"_s, u"With --import-windows: a registry export (.reg) of the Windows version's settings."_s, u"FILE.reg"_s});
}

void AddOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(u"Turnolux, the half-year shift calendar."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({u"data-dir"_s, u"Folder of the database turnolux.db."_s, u"DIR"_s});
    parser.addOption({u"settings"_s, u"The settings file."_s, u"FILE"_s});
    parser.addOption({u"export"_s, u"Write a year as CSV or as a spreadsheet (.xlsx: the days and the statistics), a half-year sheet as PNG, its printed page as PDF or a crew's shifts as iCalendar (.ics) to FILE, then exit."_s, u"FILE"_s});
    parser.addOption({u"year"_s, u"The year (1 to 9999) an export, --stats, --check or --changes covers."_s, u"Y"_s});
    parser.addOption({u"half"_s, u"The half-year of a PNG or PDF export: 1 (January to June) or 2."_s, u"1|2"_s});
    parser.addOption({u"size"_s, u"The size of a PNG export in pixels (default 737x505)."_s, u"WxH"_s});
    parser.addOption({u"page"_s, u"The paper of a PDF export: A4 (default) or Letter."_s, u"A4|Letter"_s});
    parser.addOption({u"landscape"_s, u"Lay a PDF export's page on its side (the default)."_s});
    parser.addOption({u"portrait"_s, u"Stand a PDF export's page upright."_s});
    AddFileCommandOptions(parser);
    parser.addOption({u"stats"_s, u"Print the year statistics of every crew for --year, then exit."_s});
    parser.addOption({u"format"_s, u"The form of --stats and --check: text (default) or csv."_s, u"csv|text"_s});
    parser.addOption({u"check"_s, u"Check every crew's --year against the working-time rules and the demand; print the findings and exit with 0 when there are none, 3 when there are."_s});
    parser.addOption({u"rules"_s, u"With --check: the preset of rules, eu (default), de or ergonomic."_s, u"eu|de|ergonomic"_s});
    parser.addOption({u"demand"_s, u"Store how many crews work the shift kind CODE on each weekday, Monday to Sunday, and optionally on public holidays (whole numbers 0 to 8); CODE= clears it. Then exit."_s, u"CODE=MO,TU,WE,TH,FR,SA,SU[,HOLIDAY]"_s});
    parser.addOption({u"change"_s, u"Change the days of RANGE (yyyy-mm-dd or yyyy-mm-dd..yyyy-mm-dd) for --crew: --kind CODE or --absent REASON, with --note TEXT; then exit."_s, u"RANGE"_s});
    parser.addOption({u"kind"_s, u"With --change: the code of the shift kind worked instead."_s, u"CODE"_s});
    parser.addOption({u"absent"_s, u"With --change: the crew does not work; the reason (Vacation, Sick, Day off, Time off in lieu, Training, Business trip, Child sick, your own, or their German names)."_s, u"REASON"_s});
    parser.addOption({u"reason"_s, u"With --change --kind: the reason of a shift worked (Extra shift, Other, your own); by default an extra shift on a free day, otherwise Other."_s, u"REASON"_s});
    parser.addOption({u"swap-with"_s, u"With --change DAY --crew N: crews N and M swap their planned shifts that day."_s, u"M"_s});
    parser.addOption({u"note"_s, u"With --change: a note of at most 100 characters."_s, u"TEXT"_s});
    parser.addOption({u"clear-change"_s, u"Return the days of RANGE for --crew to the rotation, then exit."_s, u"RANGE"_s});
    parser.addOption({u"changes"_s, u"List the day changes of --year as CSV, then exit."_s});
    parser.addOption({u"add-holidays"_s, u"Add the public holidays of REGION (DE-BY, AT, CH, ...; 'list' lists them), then exit."_s, u"REGION"_s});
    parser.addOption({u"kind-times"_s, u"Set the start, end and unpaid break (minutes) of the shift kind CODE; CODE= clears them. Then exit."_s, u"CODE=HH:MM-HH:MM[,BREAK]"_s});
    parser.addOption({u"apply-template"_s, u"Fill the shift pattern from the rotation template NAME ('list' lists them), with --start and --crews; then exit."_s, u"NAME"_s});
    parser.addOption({u"start"_s, u"With --apply-template: the first crew's start date."_s, u"yyyy-mm-dd"_s});
    parser.addOption({u"crews"_s, u"With --apply-template: the number of crews (1 to 8; default the template's)."_s, u"N"_s});
    parser.addOption({u"tz"_s, u"The time zone of the shift times for the exports, --stats and --check (default: the system's), for example Europe/Berlin."_s, u"ZONE"_s});
    parser.addOption({u"alarm"_s, u"With an .ics export or --publish: a reminder MINUTES before each timed shift."_s, u"MINUTES"_s});
    parser.addOption({u"replace"_s, u"With --add-holidays: first remove the public holidays already in the work-free group. With --change: replace the changes stored on those days (a swap's other side goes too)."_s});
    parser.addOption({u"no-assumption-day"_s, u"With --add-holidays DE-BY: leave out Assumption Day (15 August)."_s});
}

AppEnv MakeEnv(const QCommandLineParser &parser)
{
    AppEnv env;
    env.DataDir = parser.isSet(u"data-dir"_s) ? parser.value(u"data-dir"_s) : DefaultDataDir();
    env.SettingsFile = parser.isSet(u"settings"_s) ? parser.value(u"settings"_s) : DefaultSettingsFile();
    env.ProgramDir = QCoreApplication::applicationDirPath();
    env.Locale = QLocale::system();
    env.Today = QDate::currentDate();
    env.Zone = QTimeZone::systemTimeZone();
    if (parser.isSet(u"tz"_s)) {
        env.Zone = QTimeZone(parser.value(u"tz"_s).toUtf8());
        env.ZoneGiven = true;
    }
    env.DesktopLanguage = QLocale::system().language();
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

bool WantsPublish(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        for (const char *option : {"--publish", "--publish-check"})
            if (qstrcmp(argv[i], option) == 0 || (qstrncmp(argv[i], option, qstrlen(option)) == 0 && argv[i][qstrlen(option)] == '='))
                return true;
    return false;
}

// --stats, --check, --add-holidays, the demand and the day changes work without a window too.
bool WantsScriptCommand(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        for (const char *option : {"--stats", "--add-holidays", "--change", "--clear-change", "--changes", "--kind-times",
                                   "--apply-template", "--check", "--demand"})
            if (qstrcmp(argv[i], option) == 0 || (qstrncmp(argv[i], option, qstrlen(option)) == 0 && argv[i][qstrlen(option)] == '='))
                return true;
    return false;
}

// The exit code: 0, or 3 when --check found a rule broken.
int RunScriptCommand(const QCommandLineParser &parser, const AppEnv &env)
{
    QTextStream out(stdout);
    if (parser.isSet(u"add-holidays"_s)) {
        HolidayChoice choice;
        choice.Replace = parser.isSet(u"replace"_s);
        choice.AssumptionDay = !parser.isSet(u"no-assumption-day"_s);
        RunAddHolidays(env, parser.value(u"add-holidays"_s), out, choice);
        return 0;
    }
    const int given = int(parser.isSet(u"change"_s)) + int(parser.isSet(u"clear-change"_s))
                      + int(parser.isSet(u"changes"_s)) + int(parser.isSet(u"stats"_s))
                      + int(parser.isSet(u"kind-times"_s)) + int(parser.isSet(u"apply-template"_s))
                      + int(parser.isSet(u"check"_s)) + int(parser.isSet(u"demand"_s));
    if (given > 1)
        throw TlError(u"Give one of --change, --clear-change, --changes, --stats, --check, --demand, --kind-times and --apply-template at a time."_s);
    if (parser.isSet(u"kind-times"_s)) {
        RunKindTimes(env, parser.value(u"kind-times"_s), out);
        return 0;
    }
    if (parser.isSet(u"demand"_s)) {
        RunDemand(env, parser.value(u"demand"_s), out);
        return 0;
    }
    if (parser.isSet(u"check"_s)) {
        if (!parser.isSet(u"year"_s))
            throw TlError(u"--check needs --year."_s);
        return RunCheck(env, StrToInt(parser.value(u"year"_s)), parser.value(u"rules"_s), parser.value(u"format"_s), out) ? 3 : 0;
    }
    if (parser.isSet(u"apply-template"_s)) {
        RunApplyTemplate(env, {parser.value(u"apply-template"_s), parser.value(u"start"_s), parser.value(u"crews"_s)}, out);
        return 0;
    }
    if (parser.isSet(u"change"_s)) {
        DayChangeRequest request;
        request.Range = parser.value(u"change"_s);
        request.Crew = parser.value(u"crew"_s);
        request.KindGiven = parser.isSet(u"kind"_s);
        request.Kind = parser.value(u"kind"_s);
        request.AbsentGiven = parser.isSet(u"absent"_s);
        request.Absent = parser.value(u"absent"_s);
        request.Reason = parser.value(u"reason"_s);
        request.Note = parser.value(u"note"_s);
        request.SwapWith = parser.value(u"swap-with"_s);
        request.Replace = parser.isSet(u"replace"_s);
        RunDayChange(env, request, out);
        return 0;
    }
    if (parser.isSet(u"clear-change"_s)) {
        RunClearChange(env, parser.value(u"clear-change"_s), parser.value(u"crew"_s), out);
        return 0;
    }
    if (parser.isSet(u"changes"_s)) {
        if (!parser.isSet(u"year"_s))
            throw TlError(u"--changes needs --year."_s);
        RunListChanges(env, StrToInt(parser.value(u"year"_s)), out);
        return 0;
    }
    if (!parser.isSet(u"year"_s))
        throw TlError(u"--stats needs --year."_s);
    RunStatistics(env, StrToInt(parser.value(u"year"_s)), parser.value(u"format"_s), out);
    return 0;
}

// Help, the version and a CSV or spreadsheet export draw nothing, so they run without the window system: no
// display is needed and no fonts are loaded.
bool NeedsNoGui(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        for (const char *option : {"--help", "-h", "-?", "--help-all", "--version", "-v"})
            if (qstrcmp(argv[i], option) == 0)
                return true;
    if (WantsPublish(argc, argv))
        return true;
    const QString suffix = QFileInfo(ExportFile(argc, argv)).suffix().toLower();
    return WantsExport(argc, argv) && (suffix == u"csv"_s || suffix == u"xlsx"_s);
}

int RunWindow(const AppEnv &env)
{
    // A window already open on the data folder comes to the front instead of a second one.
    const std::unique_ptr<TSingleWindow> claim = TSingleWindow::Claim(env.DataDir);
    if (!claim) {
        Warn(u"a window is already open on the data folder \"%1\"; it has been brought to the front."_s
                 .arg(QDir::toNativeSeparators(env.DataDir)));
        return 0;
    }
    std::unique_ptr<TurnoluxApp> app;
    // An error during start-up is shown and ends the program.
    if (!Guarded(nullptr, [&] { app = std::make_unique<TurnoluxApp>(env); }))
        return 1;
    app->FrmMain->ShowInPlace();
    QObject::connect(claim.get(), &TSingleWindow::Raise, app->FrmMain.get(), &TFrmMain::BringToFront);
    return QApplication::exec();
}

// Options, then the window or the export, under the application object made for them.
// exporting: an export, a file command or a script command runs instead of the window.
int RunWithApplication(QCoreApplication &application, bool exporting, bool scripting)
{
    SetApplicationIdentity();

    QCommandLineParser parser;
    AddOptions(parser);
    parser.process(application);
    const AppEnv env = MakeEnv(parser);

    if (!exporting)
        return RunWindow(env);
    try {
        if (env.ZoneGiven && !env.Zone.isValid())
            throw TlError(u"--tz '%1' is not a time zone: name one as the system does, for example Europe/Berlin or UTC."_s
                              .arg(parser.value(u"tz"_s)));
        if (parser.isSet(u"publish"_s) || parser.isSet(u"publish-check"_s)) {
            RunPublish(parser, env);
            return 0;
        }
        if (RunFileCommand(parser, env))
            return 0;
        if (scripting)
            return RunScriptCommand(parser, env);
        if (IsIcsExport(parser))
            RunIcsExport(ParseIcsExport(parser), parser.value(u"export"_s), env);
        else
            RunExport(ParseExport(parser), env);
        return 0;
    } catch (const TlError &e) {
        std::fprintf(stderr, "turnolux: %s\n", e.what());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "turnolux: %s\n", e.what());
    }
    return 1;
}

// The options are read before any application object exists: a mistyped option is said in the
// program's own words and needs no display (a window application would first look for one).
bool OptionsAreValid(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    AddOptions(parser);
    if (parser.parse(arguments))
        return true;
    std::fprintf(stderr, "turnolux: %s\nturnolux: see turnolux --help.\n", parser.errorText().toUtf8().constData());
    return false;
}

// Qt's own notes (a runtime folder it had to choose, a font it substitutes) are no news to a
// script: a command's standard error carries the program's messages only.
void QuietQt(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toUtf8().constData());
}

// A command runs once and ends: the memory it frees is kept for its own next allocations instead
// of being handed back to the system, which would hand out fresh pages again, each one filled
// by the kernel on first touch (the page faults show in the csv_export cases of the benchmark).
void KeepFreedMemoryForTheRun()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 64 << 20); // blocks up to 64 MB from the heap, reusable once freed
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

} // namespace

int RunTurnolux(int argc, char *argv[])
{
    if (!OptionsAreValid(argc, argv))
        return 1;
    // The usage line names the program, not the path it was started by (the executable's own
    // folder is found by the system, not by argv[0]).
    std::vector<char *> arguments(argv, argv + argc);
    char programName[] = "turnolux";
    if (!arguments.empty())
        arguments[0] = programName;
    argv = arguments.data();

    const bool scripting = WantsScriptCommand(argc, argv);
    const bool exporting = WantsExport(argc, argv) || WantsFileCommand(argc, argv) || WantsPublish(argc, argv) || scripting;
    if (exporting || NeedsNoGui(argc, argv))
        qInstallMessageHandler(QuietQt);
    if (exporting)
        KeepFreedMemoryForTheRun();
    if (NeedsNoGui(argc, argv)) {
        QCoreApplication application(argc, argv);
        return RunWithApplication(application, exporting, scripting);
    }
    // The other exports and commands draw or may draw without a window, so they need no display
    // either.
    if (exporting && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RunWithApplication(application, exporting, scripting);
}
