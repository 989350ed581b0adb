// turnolux_bench: how fast the year switch, the sheet paint, the CSV export, the start of the
// window and the insertion of events run, each next to a reference measured in the same run.
//
//   turnolux_bench [--fixtures DIR] [benchmark options]   runs every case and prints the table
//   turnolux_bench --child-gui DATADIR SETTINGS           (used by the start case) starts the window
//                                                         and ends at the sheet's first paint
//   turnolux_bench --child-minimal                        the same for a bare window with a label
//
// Times are wall-clock per run, the least of a few repetitions; the process cases (CSV export,
// start of the window) count the child's CPU time (user + system): on a machine shared with other
// work the wall time of a short process mostly tells how long it waited for a core.

#include "Data.h"
#include "Fixtures.h"
#include "Main.h"
#include "RegStore.h"
#include "Settings.h"
#include "SheetView.h"
#include "StoredChanges.h"
#include "ShiftCal.h"
#include "ShiftKinds.h"
#include "ShiftModel.h"
#include "Startup.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cmath>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

using namespace Qt::Literals::StringLiterals;

namespace {

const QLocale SheetLocale(QLocale::German, QLocale::Germany);
constexpr int Year = 2026;

QString g_fixtures; // folder of the fixture databases and files

QString FixtureDir(const QString &name)
{
    return g_fixtures + u'/' + name;
}

// --- Child processes -------------------------------------------------------------------------

struct ChildResult
{
    double WallSeconds = 0;
    double CpuSeconds = 0; // user + system of the child
    double PeakMb = 0;     // its largest resident size
    int Status = -1;
};

// Runs the program arguments[0] with standard output into outputFile (else discarded), in the
// folder workingDir (else this one).
ChildResult RunChild(const QStringList &arguments, const QString &outputFile = QString(),
                     const QString &workingDir = QString())
{
    std::vector<std::string> texts;
    for (const QString &argument : arguments)
        texts.push_back(argument.toStdString());
    std::vector<char *> argv;
    for (std::string &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = outputFile.isEmpty() ? std::string("/dev/null") : outputFile.toStdString();
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string folder = workingDir.toStdString();
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    ChildResult result;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return result;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.WallSeconds = timer.nsecsElapsed() / 1e9;
    posix_spawn_file_actions_destroy(&actions);
    const auto seconds = [](const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; };
    result.CpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    result.PeakMb = usage.ru_maxrss / 1024.0;
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

QString ProgramPath(const QString &name)
{
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

// Ends the process as soon as the widget named `name` has finished its first paint: what the
// start case measures is the time to the first picture, not the tidying up afterwards.
class ExitAfterFirstPaint : public QObject
{
public:
    explicit ExitAfterFirstPaint(QString name) : m_name(std::move(name)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == m_name)
            QTimer::singleShot(0, [] {
                std::fflush(stdout);
                std::_Exit(0);
            });
        return false;
    }

private:
    QString m_name;
};

int ChildGui(int argc, char *argv[])
{
    QApplication application(argc, argv);
    SetApplicationIdentity();
    ExitAfterFirstPaint exitAfter(u"ShiftSheet"_s);
    application.installEventFilter(&exitAfter);
    AppEnv env;
    env.DataDir = QString::fromLocal8Bit(argv[2]);
    env.SettingsFile = QString::fromLocal8Bit(argv[3]);
    env.ProgramDir = QCoreApplication::applicationDirPath();
    env.Locale = QLocale::system();
    env.Today = QDate(Year, 3, 1);
    TurnoluxApp app(env);
    app.FrmMain->show();
    return QApplication::exec();
}

int ChildMinimal(int argc, char *argv[])
{
    QApplication application(argc, argv);
    ExitAfterFirstPaint exitAfter(u"Minimal"_s);
    application.installEventFilter(&exitAfter);
    // A line of text, so that the fonts are found and loaded as for any window that shows text.
    QLabel window(u"Turnolux"_s);
    window.setObjectName(u"Minimal"_s);
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}

// --- Cases ---------------------------------------------------------------------------------

void YearSwitch(benchmark::State &state, QString fixture)
{
    TMdlData data(FixtureDir(fixture), SheetLocale);
    for (auto _ : state) {
        data.BuildYearIndex(Year);
        benchmark::DoNotOptimize(data.DayEntries.size());
    }
}

// The rows the year index reads, with the same plain query, every value taken as text.
void PlainRead(benchmark::State &state, QString fixture)
{
    TMdlData data(FixtureDir(fixture), SheetLocale);
    for (auto _ : state) {
        QSqlQuery query(data.Database());
        query.setForwardOnly(true);
        query.exec(u"SELECT Ea_no, Et_no, Eg_no, Ev_from, Ev_to, Ev_name FROM Events WHERE Ea_no < 2"_s);
        qsizetype characters = 0;
        while (query.next())
            for (int column = 0; column < 6; ++column)
                characters += query.value(column).toString().size();
        benchmark::DoNotOptimize(characters);
    }
}

struct SheetSetup
{
    SettingsData Settings = DefaultSettings();
    ShiftPattern Pattern;
};

void SetUpSheet(TShiftCal &sheet, TMdlData &data, SheetSetup &setup)
{
    setup.Pattern = LoadShiftPattern(data);
    data.BuildYearIndex(Year);
    sheet.Year = Year;
    sheet.FirstMonth = 1;
    sheet.ShiftCount = setup.Settings.ShiftCnt;
    for (int i = 0; i < 8; ++i) {
        sheet.ShiftColors[i] = setup.Settings.ShiftCol[i];
        sheet.ShiftStarts[i] = DateKeyToDate(setup.Settings.SS[i]);
    }
    sheet.ShiftCodes = &setup.Pattern.ShiftCodes;
    sheet.ShiftFree = &setup.Pattern.ShiftFree;
    sheet.PeriodQuery = &data.qPeriods;
    sheet.Width = 1920;
    sheet.Height = 1080;
}

void SheetPaint(benchmark::State &state, QString fixture)
{
    TMdlData data(FixtureDir(fixture), SheetLocale);
    TShiftCal sheet(&data, SheetLocale);
    SheetSetup setup;
    SetUpSheet(sheet, data, setup);
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        sheet.DoPaint(painter);
    }
}

// The floor of any paint of the picture: its drawing commands recorded once and replayed.
void SheetReplay(benchmark::State &state, QString fixture)
{
    TMdlData data(FixtureDir(fixture), SheetLocale);
    TShiftCal sheet(&data, SheetLocale);
    SheetSetup setup;
    SetUpSheet(sheet, data, setup);
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPicture picture;
    {
        // Recorded at the image's resolution, so the replay draws the same fonts.
        picture.setBoundingRect(QRect(0, 0, 1920, 1080));
        QPainter recorder(&picture);
        sheet.DoPaint(recorder);
    }
    // The replay is a fair floor only when it gives the very picture the paint gives.
    QImage painted(1920, 1080, QImage::Format_RGB32);
    {
        QPainter painter(&painted);
        sheet.DoPaint(painter);
    }
    {
        QPainter painter(&image);
        picture.play(&painter);
    }
    if (image != painted)
        std::fprintf(stderr, "  note: the replay of %s differs from the paint\n", qPrintable(fixture));
    for (auto _ : state) {
        QPainter painter(&image);
        picture.play(&painter);
    }
}

// An expose of the sheet window while nothing has changed.
void SheetExpose(benchmark::State &state, QString fixture)
{
    TMdlData data(FixtureDir(fixture), SheetLocale);
    TSheetView view;
    view.Sheet()->Data = &data;
    view.Sheet()->Locale = SheetLocale;
    SheetSetup setup;
    SetUpSheet(*view.Sheet(), data, setup);
    view.resize(1920, 1080);
    QImage target(1920, 1080, QImage::Format_RGB32);
    view.render(&target); // the first paint draws the sheet
    for (auto _ : state)
        view.render(&target);
}

// What an expose cannot do without: copying the window's pixels once.
void ImageCopy(benchmark::State &state)
{
    QImage source(1920, 1080, QImage::Format_RGB32);
    source.fill(Qt::white);
    QImage target(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawImage(0, 0, source);
    }
}

void CsvExportProcess(benchmark::State &state)
{
    const QString dir = FixtureDir(u"yearly100k"_s);
    for (auto _ : state) {
        const ChildResult run = RunChild({ProgramPath(u"turnolux"_s), u"--data-dir"_s, dir, u"--settings"_s,
                                          dir + u"/settings.reg"_s, u"--export"_s, dir + u"/year.csv"_s,
                                          u"--year"_s, QString::number(Year)});
        if (run.Status != 0)
            state.SkipWithError("the export failed");
        state.SetIterationTime(run.CpuSeconds);
    }
}

QString Gcal()
{
    return QStandardPaths::findExecutable(u"gcal"_s);
}

// The same yearly events as a resource file of the general-purpose calendar tool gcal, which
// lists them for the whole year.
void GcalProcess(benchmark::State &state)
{
    const QString dir = FixtureDir(u"yearly100k"_s);
    if (Gcal().isEmpty()) {
        state.SkipWithError("gcal is not installed");
        for (auto _ : state) {
        }
        return;
    }
    for (auto _ : state) {
        // Named relative to its folder: gcal reads "_" in an argument as a space.
        const ChildResult run = RunChild({Gcal(), u"--resource-file=./events.rc"_s, u"-u"_s, u"-cy"_s,
                                          QString::number(Year)},
                                         dir + u"/gcal.txt"_s, dir);
        if (run.Status != 0)
            state.SkipWithError("gcal failed");
        state.SetIterationTime(run.CpuSeconds);
    }
}

void GuiStart(benchmark::State &state)
{
    const QString dir = FixtureDir(u"shipped"_s);
    for (auto _ : state) {
        const ChildResult run = RunChild({ProgramPath(u"turnolux_bench"_s), u"--child-gui"_s, dir, dir + u"/settings.reg"_s});
        if (run.Status != 0)
            state.SkipWithError("the window did not start");
        state.SetIterationTime(run.CpuSeconds);
    }
}

void MinimalStart(benchmark::State &state)
{
    for (auto _ : state) {
        const ChildResult run = RunChild({ProgramPath(u"turnolux_bench"_s), u"--child-minimal"_s});
        if (run.Status != 0)
            state.SkipWithError("the window did not start");
        state.SetIterationTime(run.CpuSeconds);
    }
}

// 10k events added through the data module in one transaction, each time to a fresh copy of the
// shipped database.
void InsertThroughDataModule(benchmark::State &state)
{
    const QList<EventRow> rows = FixtureEvents(10000, EventMix::Mixed);
    const QString dir = FixtureDir(u"insert"_s);
    for (auto _ : state) {
        state.PauseTiming();
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        QFile::copy(FixtureDir(u"shipped"_s) + u"/turnolux.db"_s, dir + u"/turnolux.db"_s);
        {
            TMdlData data(dir, SheetLocale);
            state.ResumeTiming();
            data.InsertEvents(rows);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

// The same rows into a table of the same fields without any index or trigger.
void InsertPlain(benchmark::State &state)
{
    const QList<EventRow> rows = FixtureEvents(10000, EventMix::Mixed);
    const QString file = FixtureDir(u"plain.db"_s);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(file);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"plain"_s);
            db.setDatabaseName(file);
            db.open();
            QSqlQuery(db).exec(u"CREATE TABLE Events (Ev_no INTEGER PRIMARY KEY AUTOINCREMENT, Ev_name VARCHAR(50), "
                               u"Et_no INTEGER, Ea_no INTEGER, Eg_no INTEGER, Ev_from VARCHAR(8), Ev_to VARCHAR(8))"_s);
            state.ResumeTiming();
            db.transaction();
            QSqlQuery query(db);
            query.prepare(u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES (?, ?, ?, ?, ?, ?)"_s);
            for (const EventRow &row : rows) {
                query.bindValue(0, row.Ev_name);
                query.bindValue(1, row.Et_no);
                query.bindValue(2, row.Ea_no);
                query.bindValue(3, row.Eg_no);
                query.bindValue(4, row.Ev_from);
                query.bindValue(5, row.Ev_to);
                query.exec();
            }
            query.finish();
            db.commit();
            state.PauseTiming();
            db.close();
        }
        QSqlDatabase::removeDatabase(u"plain"_s);
        state.ResumeTiming();
    }
}

void SaveSettingsOnce(benchmark::State &state)
{
    const QString file = FixtureDir(u"save.reg"_s);
    QFile::remove(file);
    const SettingsData settings = DefaultSettings();
    for (auto _ : state) {
        RegStore key(file);
        key.OpenKey(QString::fromUtf16(SettingsKeyPath), true);
        SaveSettings(key, settings);
    }
}

// One atomic replacement of the same file, synced once.
void WriteFileOnce(benchmark::State &state)
{
    QFile saved(FixtureDir(u"save.reg"_s));
    saved.open(QIODevice::ReadOnly);
    const QByteArray content = saved.readAll();
    const QString file = FixtureDir(u"copy.reg"_s);
    for (auto _ : state) {
        QSaveFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(content);
        out.commit();
    }
}

// --- Fixtures ------------------------------------------------------------------------------

void WriteGcalResource(const QString &file, const QList<EventRow> &rows)
{
    QFile out(file);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream stream(&out);
    for (const EventRow &row : rows)
        stream << u"0000%1%2 %3\n"_s.arg(row.Ev_to.toInt(), 2, 10, QChar(u'0')).arg(row.Ev_from.toInt(), 2, 10, QChar(u'0')).arg(row.Ev_name);
}

void MakeFixtures()
{
    // A folder named with --fixtures keeps its databases for the next run.
    const QString ready = FixtureDir(u"ready"_s);
    if (QFile::exists(ready))
        return;
    std::fprintf(stderr, "Building the fixture databases in %s ...\n", qPrintable(g_fixtures));
    MakeFixture(FixtureDir(u"shipped"_s), 0, EventMix::Mixed);
    MakeFixture(FixtureDir(u"1k"_s), 1000, EventMix::Mixed);
    MakeFixture(FixtureDir(u"10k"_s), 10000, EventMix::Mixed);
    MakeFixture(FixtureDir(u"100k"_s), 100000, EventMix::Mixed);
    MakeFixture(FixtureDir(u"yearly100k"_s), 100000, EventMix::Yearly);
    // 1k events and a change for every crew on every day of the year: 8 x 365 rows.
    MakeFixture(FixtureDir(u"changes"_s), 1000, EventMix::Mixed);
    {
        TMdlData data(FixtureDir(u"changes"_s), SheetLocale);
        QList<DayChangeRow> rows;
        for (int crew = 1; crew <= 8; ++crew)
            rows += ChangeRows({QDate(Year, 1, 1), QDate(Year, 12, 31)}, crew,
                               crew % 3 == 0 ? std::nullopt : std::optional<int>(crew % 4 + 1), crew % 3 == 0 ? 1 : 3, u"bench"_s);
        SetChanges(data, rows);
    }
    WriteGcalResource(FixtureDir(u"yearly100k/events.rc"_s), FixtureEvents(100000, EventMix::Yearly));
    // Settings files written once beforehand, so the measured runs only read them.
    RunChild({ProgramPath(u"turnolux"_s), u"--data-dir"_s, FixtureDir(u"yearly100k"_s), u"--settings"_s,
              FixtureDir(u"yearly100k/settings.reg"_s), u"--export"_s, FixtureDir(u"yearly100k/year.csv"_s),
              u"--year"_s, QString::number(Year)});
    RunChild({ProgramPath(u"turnolux_bench"_s), u"--child-gui"_s, FixtureDir(u"shipped"_s),
              FixtureDir(u"shipped/settings.reg"_s)});
    RunChild({ProgramPath(u"turnolux_bench"_s), u"--child-gui"_s, FixtureDir(u"100k"_s),
              FixtureDir(u"100k/settings.reg"_s)});
    QFile(ready).open(QIODevice::WriteOnly);
}

// --- The table -----------------------------------------------------------------------------

// Keeps the least time per run of each benchmark over its repetitions, in milliseconds.
class Collector : public benchmark::BenchmarkReporter
{
public:
    bool ReportContext(const Context &) override { return true; }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.run_name.function_name;
            if (run.error_occurred) {
                Errors[name] = run.error_message;
                continue;
            }
            const double ms = run.real_accumulated_time / double(run.iterations) * 1000.0;
            auto found = Millis.find(name);
            if (found == Millis.end() || ms < found->second)
                Millis[name] = ms;
            std::fprintf(stderr, "  %-34s %10.3f ms\n", name.c_str(), ms);
        }
    }
    std::map<std::string, double> Millis;
    std::map<std::string, std::string> Errors;
};

struct Row
{
    const char *Label;
    const char *Case;
    const char *Reference;
    const char *ReferenceLabel;
    double Goal; // the ratio the case must stay at or under
};

const Row Rows[] = {
    {"year switch, 1k events", "year_switch/1k", "plain_read/1k", "plain SQL read of the rows", 2.0},
    {"year switch, 10k events", "year_switch/10k", "plain_read/10k", "plain SQL read of the rows", 2.0},
    {"year switch, 100k events", "year_switch/100k", "plain_read/100k", "plain SQL read of the rows", 2.0},
    {"sheet paint 1920x1080, shipped data", "sheet_paint/shipped", "sheet_replay/shipped", "replay of a recording (QPicture)", 1.3},
    {"sheet paint 1920x1080, 1k events", "sheet_paint/1k", "sheet_replay/1k", "replay of a recording (QPicture)", 1.3},
    {"sheet paint 1920x1080, 100k events", "sheet_paint/100k", "sheet_replay/100k", "replay of a recording (QPicture)", 1.3},
    {"sheet paint, 1k events, 2920 changes", "sheet_paint/changes", "sheet_replay/changes", "replay of a recording (QPicture)", 1.3},
    {"expose of an unchanged sheet, 1k", "sheet_expose/1k", "image_copy", "one copy of a 1920x1080 image", 1.5},
    {"CSV export, 100k yearly events (CPU)", "csv_export_process", "gcal_process", "gcal -cy, same events (CPU)", 1.0},
    {"GUI start to first paint, shipped (CPU)", "gui_start", "minimal_start", "bare Qt window with a label", 1.5},
    {"insert 10k events, one transaction", "insert_10k/data_module", "insert_10k/plain_table", "same rows, table without indexes", 0},
    {"SaveSettings, defaults", "save_settings", "write_file_once", "one atomic write of the file", 1.5},
};

void PrintTable(const Collector &collector, double peakMb)
{
    const auto value = [&](const char *name) {
        const auto found = collector.Millis.find(name);
        return found == collector.Millis.end() ? std::nan("") : found->second;
    };
    std::printf("\n%-38s %12s   %-34s %12s %7s %6s\n", "case", "time (ms)", "in-run reference", "ref (ms)", "ratio", "goal");
    for (const Row &row : Rows) {
        const double time = value(row.Case);
        const double reference = value(row.Reference);
        const double ratio = time / reference;
        bool failed = false;
        for (const char *name : {row.Case, row.Reference}) {
            const auto error = collector.Errors.find(name);
            if (error != collector.Errors.end()) {
                std::printf("%-38s %s failed: %s\n", row.Label, name, error->second.c_str());
                failed = true;
            }
        }
        if (failed)
            continue;
        if (row.Goal > 0)
            std::printf("%-38s %12.2f   %-34s %12.2f %7.2f %6.2f %s\n", row.Label, time, row.ReferenceLabel,
                        reference, ratio, row.Goal, ratio <= row.Goal ? "ok" : "MISSED");
        else
            std::printf("%-38s %12.2f   %-34s %12.2f %7.2f %6s %s\n", row.Label, time, row.ReferenceLabel,
                        reference, ratio, "1 s", time <= 1000 ? "ok" : "MISSED");
    }
    // n log n from 1k to 100k is 100 * log(1e5) / log(1e3) = 166.7 times the time.
    const double growth = value("year_switch/100k") / value("year_switch/1k");
    const double nLogN = 100.0 * std::log(1e5) / std::log(1e3);
    std::printf("%-38s %12.1f   %-34s %12.1f %7.2f %6.2f %s\n", "year switch growth 1k -> 100k (x)", growth,
                "n log n growth", nLogN, growth / nLogN, 1.0, growth <= nLogN ? "ok" : "MISSED");
    std::printf("%-38s %12.1f   %-34s %12s %7s %6s %s\n", "peak memory, GUI with 100k events (MB)", peakMb,
                "limit", "80", "", "", peakMb < 80 ? "ok" : "MISSED");
}

void Register()
{
    const auto reps = [](benchmark::internal::Benchmark *b) { b->Repetitions(5)->MinTime(0.2)->Unit(benchmark::kMillisecond); };
    for (const QString &size : {u"1k"_s, u"10k"_s, u"100k"_s}) {
        reps(benchmark::RegisterBenchmark(("year_switch/" + size.toStdString()).c_str(), YearSwitch, size));
        reps(benchmark::RegisterBenchmark(("plain_read/" + size.toStdString()).c_str(), PlainRead, size));
    }
    for (const QString &size : {u"shipped"_s, u"1k"_s, u"100k"_s, u"changes"_s}) {
        reps(benchmark::RegisterBenchmark(("sheet_paint/" + size.toStdString()).c_str(), SheetPaint, size));
        reps(benchmark::RegisterBenchmark(("sheet_replay/" + size.toStdString()).c_str(), SheetReplay, size));
    }
    reps(benchmark::RegisterBenchmark("sheet_expose/1k", SheetExpose, u"1k"_s));
    reps(benchmark::RegisterBenchmark("image_copy", ImageCopy));
    const auto process = [](benchmark::internal::Benchmark *b) {
        b->UseManualTime()->Iterations(3)->Repetitions(3)->Unit(benchmark::kMillisecond);
    };
    process(benchmark::RegisterBenchmark("csv_export_process", CsvExportProcess));
    process(benchmark::RegisterBenchmark("gcal_process", GcalProcess));
    process(benchmark::RegisterBenchmark("gui_start", GuiStart));
    process(benchmark::RegisterBenchmark("minimal_start", MinimalStart));
    benchmark::RegisterBenchmark("insert_10k/data_module", InsertThroughDataModule)->Iterations(2)->Repetitions(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("insert_10k/plain_table", InsertPlain)->Iterations(2)->Repetitions(3)->Unit(benchmark::kMillisecond);
    reps(benchmark::RegisterBenchmark("save_settings", SaveSettingsOnce));
    reps(benchmark::RegisterBenchmark("write_file_once", WriteFileOnce));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 4 && qstrcmp(argv[1], "--child-gui") == 0)
        return ChildGui(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "--child-minimal") == 0)
        return ChildMinimal(argc, argv);

    QApplication application(argc, argv);
    QTemporaryDir temporary;
    g_fixtures = temporary.path();
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--fixtures") == 0)
            g_fixtures = QString::fromLocal8Bit(argv[i + 1]);
    MakeFixtures();

    benchmark::Initialize(&argc, argv);
    Register();
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    double peakMb = 0;
    for (int i = 0; i < 3; ++i) {
        const ChildResult run = RunChild({ProgramPath(u"turnolux_bench"_s), u"--child-gui"_s, FixtureDir(u"100k"_s),
                                          FixtureDir(u"100k/settings.reg"_s)});
        peakMb = std::max(peakMb, run.PeakMb);
    }
    PrintTable(collector, peakMb);
    return 0;
}
