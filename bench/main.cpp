// turnolux_bench: how fast the year switch, the day tool tip, the sheet paint, the exports, the
// start of the window and the insertion of events run, each paired with a reference measured in
// the same run.
//
//   turnolux_bench [--fixtures DIR] [--filter REGEX] [--benchmark_...]
//                                                     runs every case (or those whose key matches,
//                                                     --filter being --benchmark_filter) through
//                                                     Google Benchmark and prints its table
//   turnolux_bench --child-gui DATADIR SETTINGS       (used by the start cases) starts the window
//                                                     and ends at the sheet's first paint
//   turnolux_bench --child-session DATADIR SETTINGS   the same, then a session of year switches
//                                                     and tool tips before it ends
//   turnolux_bench --child-minimal                    a bare window with a label, to its first paint
//   (each child also takes Qt's own options: the start cases on an X display add -platform xcb)
//
// Each case and its reference take turns, A B A B ..., one pair per benchmark iteration, so that a
// spell of load on the machine falls on both; every turn gives a ratio, and the counters show the
// median ratio with the least and the largest (the spread), the label the goal and whether it is
// met. A turn of an in-process case repeats it for at least a tenth of a
// second and takes the mean; the process cases count the child's CPU time (user + system): on a
// machine shared with other work the wall time of a short process mostly tells how long it
// waited for a core.

#include "Data.h"
#include "Events.h"
#include "Fixtures.h"
#include "Main.h"
#include "Options.h"
#include "RegStore.h"
#include "Settings.h"
#include "SheetView.h"
#include "ShiftCal.h"
#include "ShiftKinds.h"
#include "ShiftModel.h"
#include "Startup.h"
#include "Statistics.h"
#include "StoredChanges.h"
#include "StoredYear.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStaticText>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextStream>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <spawn.h>
#include <stdexcept>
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
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

QString ProgramPath(const QString &name)
{
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

// Ends the process as soon as the widget named `name` has finished its first paint: what the
// start case measures is the time to the first picture, not the tidying up afterwards.
// (The session case first runs `then`.)
class ExitAfterFirstPaint : public QObject
{
public:
    explicit ExitAfterFirstPaint(QString name, std::function<void()> then = {})
        : m_name(std::move(name)), m_then(std::move(then))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == m_name && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [this] {
                if (m_then)
                    m_then();
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    QString m_name;
    std::function<void()> m_then;
    bool m_seen = false;
};

AppEnv BenchEnv(const QString &dataDir, const QString &settingsFile)
{
    AppEnv env;
    env.DataDir = dataDir;
    env.SettingsFile = settingsFile;
    env.ProgramDir = QCoreApplication::applicationDirPath();
    env.Locale = QLocale::system();
    env.Today = QDate(Year, 3, 1);
    return env;
}

// This process's largest resident size since it was started as a program, in kB (VmHWM), or -1.
// Not the rusage a parent gets for it: posix_spawn shares the parent's memory until the exec, and
// the kernel counts the parent's size then into the child's ru_maxrss, so after the benchmark
// itself had grown to 300 MB a session of 70 MB was reported at 325.
long OwnPeakKb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// What a user does in a while with the window: goes through the years forth and back and rests
// the pointer on every day of each year shown.
void Session(TFrmMain &window)
{
    auto *yearBox = window.findChild<QLineEdit *>(u"ebYear"_s);
    for (const int year : {Year + 1, Year + 2, Year + 3, Year + 2, Year + 1, Year, Year - 1, Year}) {
        yearBox->setText(QString::number(year));
        for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1))
            window.SheetView->DayToolTip(day);
    }
}

int ChildGui(int argc, char *argv[], bool session)
{
    QApplication application(argc, argv);
    SetApplicationIdentity();
    TurnoluxApp app(BenchEnv(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])));
    TFrmMain &window = *app.FrmMain;
    ExitAfterFirstPaint exitAfter(u"ShiftSheet"_s, [&window, session] {
        if (session) {
            Session(window);
            std::printf("peak_kb %ld\n", OwnPeakKb());
        }
    });
    application.installEventFilter(&exitAfter);
    window.show();
    return QApplication::exec();
}

// The window shown and closed as a user closes it, after its first picture: the session a start
// follows (the window keeps the days it shows for the next start).
int ChildClose(int argc, char *argv[])
{
    QApplication application(argc, argv);
    SetApplicationIdentity();
    TurnoluxApp app(BenchEnv(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])));
    TFrmMain &window = *app.FrmMain;
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    window.show();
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

// --- The harness ----------------------------------------------------------------------------

// One run of a case: its time in seconds.
using Run = std::function<double()>;
struct Runs
{
    Run Case;
    Run Reference;
    std::function<void()> Release; // frees what both share, before the next pair is set up
};

double Timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

Run TimedRun(std::function<void()> work)
{
    return [work = std::move(work)] { return Timed(work); };
}

struct Pair
{
    std::string Key;            // what --filter matches
    std::string Label;
    std::string ReferenceLabel;
    std::function<Runs()> Make; // sets both up (they may share a database or a window)
    double RatioGoal = 0;       // the median ratio must stay at or under it; 0: none
    double MillisGoal = 0;      // the case's median time must stay at or under it; 0: none
    bool OnePerTurn = false;    // one run per turn (a child process, or a run with a costly
                                // preparation) instead of repeats for 0.1 s
    int Turns = 0;              // turns of case and reference; 0: 5 with one run per turn, else 9
};

struct Result
{
    double CaseMs = 0;
    double ReferenceMs = 0;
    double Ratio = 0;   // median of the turns' ratios
    double Least = 0;   // the spread of the ratios
    double Largest = 0;
    std::string Error;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// "goal 2.0: ok", "goal 100 ms: MISSED", or "no goal".
std::string Verdict(const Pair &pair, const Result &result)
{
    std::string goal;
    bool met = true;
    if (pair.RatioGoal > 0) {
        goal = std::to_string(pair.RatioGoal).substr(0, 4);
        met = result.Ratio <= pair.RatioGoal;
    }
    if (pair.MillisGoal > 0) {
        goal += (goal.empty() ? "" : ", ") + std::to_string(int(pair.MillisGoal)) + " ms";
        met = met && result.CaseMs <= pair.MillisGoal;
    }
    return goal.empty() ? std::string("no goal") : "goal " + goal + ": " + (met ? "ok" : "MISSED");
}

// A turn of an in-process case: repeated for a tenth of a second at least, the mean.
double Turn(const Run &run, bool once)
{
    double total = 0;
    int count = 0;
    do {
        total += run();
        ++count;
    } while (!once && total < 0.1 && count < 10000);
    return total / count;
}

// One pair as a Google Benchmark: each iteration is one turn of the case and then one of its
// reference (A B A B ...); the iteration's time is the case's, and the counters give the
// reference's median time and the median of the turns' ratios with their spread.
void RunPair(benchmark::State &state, const Pair &pair, Result &result)
{
    try {
        Runs runs = pair.Make();
        runs.Case(); // warm-up of both
        runs.Reference();
        std::vector<double> cases, references, ratios;
        for (auto _ : state) {
            const double a = Turn(runs.Case, pair.OnePerTurn);
            const double b = Turn(runs.Reference, pair.OnePerTurn);
            state.SetIterationTime(a);
            cases.push_back(a);
            references.push_back(b);
            ratios.push_back(a / b);
        }
        if (runs.Release)
            runs.Release();
        result.CaseMs = Median(cases) * 1000;
        result.ReferenceMs = Median(references) * 1000;
        result.Ratio = Median(ratios);
        result.Least = *std::min_element(ratios.begin(), ratios.end());
        result.Largest = *std::max_element(ratios.begin(), ratios.end());
    } catch (const std::exception &e) {
        result.Error = e.what();
        state.SkipWithError(e.what());
        return;
    }
    state.counters["case_ms"] = result.CaseMs;
    state.counters["ref_ms"] = result.ReferenceMs;
    state.counters["ratio"] = result.Ratio;
    state.counters["ratio_min"] = result.Least;
    state.counters["ratio_max"] = result.Largest;
    state.SetLabel(pair.Label + " | vs " + pair.ReferenceLabel + " | " + Verdict(pair, result));
}

struct ProcessFailed : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

Run ProcessRun(QStringList arguments, QString outputFile = {}, QString workingDir = {})
{
    return [=] {
        const ChildResult run = RunChild(arguments, outputFile, workingDir);
        if (run.Status != 0)
            throw ProcessFailed("failed: " + arguments.join(u' ').toStdString());
        return run.CpuSeconds;
    };
}

// --- Cases ---------------------------------------------------------------------------------

// The rows the year index reads, read the fastest way Qt SQL offers: straight through the table,
// every value taken as the index takes it.
Run ScanRead(TMdlData &data)
{
    return TimedRun([&data] {
        QSqlQuery query(data.Database());
        query.setForwardOnly(true);
        query.exec(TMdlData::DayEventsQuery());
        qsizetype characters = 0;
        while (query.next())
            for (int column = 0; column < 6; ++column)
                characters += query.value(column).toString().size();
        if (characters == 0)
            std::fprintf(stderr, "  note: the scan read nothing\n");
    });
}

// A switch to a year not kept: three years in turn, two kept at most.
Pair YearSwitch(const QString &size, double millisGoal)
{
    return {"year_switch/" + size.toStdString(), "year switch, " + size.toStdString() + " events",
            "scan read of the same rows",
            [size] {
                auto data = std::make_shared<TMdlData>(FixtureDir(size), SheetLocale);
                auto turn = std::make_shared<int>(0);
                return Runs{TimedRun([data, turn] { data->BuildYearIndex(Year + (*turn)++ % 3); }), ScanRead(*data),
                            [data]() mutable { data.reset(); }};
            },
            2.0, millisGoal};
}

// Back and forth between two years: each is kept.
Pair YearSwitchSeen()
{
    return {"year_switch_seen/100k", "year switch to a year seen, 100k", "scan read of the same rows",
            [] {
                auto data = std::make_shared<TMdlData>(FixtureDir(u"100k"_s), SheetLocale);
                auto turn = std::make_shared<int>(0);
                return Runs{TimedRun([data, turn] { data->BuildYearIndex(Year + (*turn)++ % 2); }), ScanRead(*data),
                            [data]() mutable { data.reset(); }};
            },
            0, 10};
}

// The window of the program on a fixture, shown (offscreen) with its first paint done.
struct ShownWindow
{
    explicit ShownWindow(const QString &fixture)
        : App(BenchEnv(FixtureDir(fixture), FixtureDir(fixture) + u"/settings.reg"_s))
    {
        App.FrmMain->resize(1280, 800);
        App.FrmMain->show();
        QCoreApplication::processEvents();
    }
    TFrmMain &Main() { return *App.FrmMain; }
    TurnoluxApp App;
};

// What showing a tip costs at least: its text laid out as the tool tip lays it out.
Run TipLayout(const QString &text)
{
    return TimedRun([text] {
        QTextDocument document;
        document.setHtml(Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));
        if (document.size().isEmpty())
            std::fprintf(stderr, "  note: an empty tip\n");
    });
}

// The day tool tip (and the day cursor's details, which are the same text), a day after the
// other through the year, against laying out one such tip's text.
Pair DayToolTip(const QString &fixture, const std::string &label)
{
    return {"day_tool_tip/" + fixture.toStdString(), "day tool tip, " + label, "laying out a tip's text",
            [fixture] {
                auto window = std::make_shared<ShownWindow>(fixture);
                auto day = std::make_shared<QDate>(Year, 1, 1);
                const auto next = [day] {
                    *day = day->addDays(1).year() == Year ? day->addDays(1) : QDate(Year, 1, 1);
                    return *day;
                };
                const QString text = window->Main().SheetView->DayToolTip(QDate(Year, 5, 1));
                return Runs{TimedRun([window, next] { window->Main().SheetView->DayToolTip(next()); }), TipLayout(text),
                            [window]() mutable { window.reset(); }};
            },
            0, 5};
}

// What follows the close of the events dialog when nothing was changed, as the window does it:
// the dialog goes, the data's version is found unchanged, so nothing is built or drawn anew, and
// the window shows its picture again where the dialog covered it. The reference is the sheet
// drawn anew, which the close did before it looked at the version.
Pair EventsDialogClose()
{
    return {"events_dialog_close/100k", "closing the events dialog unchanged, 100k", "the sheet drawn anew",
            [] {
                auto window = std::make_shared<ShownWindow>(u"100k"_s);
                TFrmMain &main = window->Main();
                main.MdlData->BuildYearIndex(main.ShiftSheet->Year); // the index a dialog's close put back before
                main.SheetView->repaint();
                return Runs{[&main] {
                                auto dialog = std::make_unique<TFrmEvents>(&main, *main.MdlData, main.FrmOptions->LanguageFile,
                                                                           true, SheetLocale, QDate(Year, 3, 1));
                                return Timed([&] {
                                    main.RunDataDialog([&] { dialog.reset(); });
                                    main.SheetView->repaint();
                                });
                            },
                            TimedRun([&main] {
                                main.SheetView->Redraw();
                                main.SheetView->repaint();
                            }),
                            [window]() mutable { window.reset(); }};
            },
            1.5, 0, true};
}

// The figures of the shown year as the statistics window gets them, after the sheet is shown
// (whose tool tips have the year computed already).
Pair StatisticsCase()
{
    return {"statistics/100k", "statistics of the shown year, 100k", "laying out a tip's text",
            [] {
                auto window = std::make_shared<ShownWindow>(u"100k"_s);
                TFrmMain &main = window->Main();
                const ShiftPattern pattern{main.ShiftCodes, main.ShiftFree};
                return Runs{TimedRun([&main, pattern] {
                                ComputeStatistics(ComputeYear(*main.MdlData, main.FrmOptions->Settings, pattern, Year),
                                                  main.MdlData->SchichtRows(), QTimeZone::systemTimeZone());
                            }),
                            TipLayout(main.SheetView->DayToolTip(QDate(Year, 5, 1))),
                            [window]() mutable { window.reset(); }};
            },
            0, 5};
}

QStringList Program(const QString &fixture, const QStringList &arguments)
{
    const QString dir = FixtureDir(fixture);
    return QStringList{ProgramPath(u"turnolux"_s), u"--data-dir"_s, dir, u"--settings"_s, dir + u"/settings.reg"_s} + arguments;
}

QString Gcal()
{
    return QStandardPaths::findExecutable(u"gcal"_s);
}

// The CSV export of `size` yearly events (100k, 1M) against the general-purpose calendar tool
// gcal listing the same events (a resource file of its own) for the whole year.
Pair CsvExport(const QString &size)
{
    const QString fixture = u"yearly"_s + size;
    return {"csv_export/" + size.toStdString(), "CSV export, " + size.toStdString() + " yearly events (CPU)",
            "gcal -cy, same events (CPU)",
            [fixture] {
                if (Gcal().isEmpty())
                    throw std::runtime_error("gcal is not installed");
                const QString dir = FixtureDir(fixture);
                // Named relative to its folder: gcal reads "_" in an argument as a space.
                return Runs{ProcessRun(Program(fixture, {u"--export"_s, dir + u"/year.csv"_s, u"--year"_s, QString::number(Year)})),
                            ProcessRun({Gcal(), u"--resource-file=./events.rc"_s, u"-u"_s, u"-cy"_s, QString::number(Year)},
                                       dir + u"/gcal.txt"_s, dir),
                            {}};
            },
            1.0, 0, true};
}

// A command at 100k events against the same at the shipped rows: what grows with the events.
Pair CommandGrowth(const std::string &key, const std::string &label, const QStringList &arguments)
{
    return {key, label + " at 100k (CPU)", "the same at the shipped rows (CPU)",
            [arguments] {
                const auto withFile = [](const QString &fixture, QStringList list) {
                    for (QString &argument : list)
                        argument.replace(u"{dir}"_s, FixtureDir(fixture));
                    return list;
                };
                return Runs{ProcessRun(Program(u"100k"_s, withFile(u"100k"_s, arguments))),
                            ProcessRun(Program(u"shipped"_s, withFile(u"shipped"_s, arguments))), {}};
            },
            0, 0, true};
}

// Where a start case shows its window: offscreen (Qt's platform without a display, which leaves
// out of both the case and its reference what a display costs them), or on the X display the
// benchmark runs under (DISPLAY), where a user sees it.
enum class Screen { Offscreen, XDisplay };

Pair WindowStart(const QString &fixture, double goal, Screen screen)
{
    const bool onDisplay = screen == Screen::XDisplay;
    const std::string where = onDisplay ? "window start on an X display, " : "window start to first paint, ";
    return {std::string(onDisplay ? "window_start_x11/" : "window_start/") + fixture.toStdString(),
            where + fixture.toStdString() + " (CPU)",
            onDisplay ? "bare Qt window with a label there (CPU)" : "bare Qt window with a label (CPU)",
            [fixture, onDisplay] {
                if (onDisplay && qEnvironmentVariableIsEmpty("DISPLAY"))
                    throw std::runtime_error("no X display (DISPLAY is not set; ./benchmark starts Xvfb when it is installed)");
                // Qt takes -platform from the child's command line over the environment's offscreen.
                const QStringList platform = onDisplay ? QStringList{u"-platform"_s, u"xcb"_s} : QStringList{};
                const QString dir = FixtureDir(fixture);
                // A start follows a session: one shown and closed first, as a user closes it.
                ProcessRun(QStringList{ProgramPath(u"turnolux_bench"_s), u"--child-close"_s, dir, dir + u"/settings.reg"_s} + platform)();
                return Runs{ProcessRun(QStringList{ProgramPath(u"turnolux_bench"_s), u"--child-gui"_s, dir, dir + u"/settings.reg"_s} + platform),
                            ProcessRun(QStringList{ProgramPath(u"turnolux_bench"_s), u"--child-minimal"_s} + platform), {}};
            },
            // A start takes a tenth of a second, and five turns' ratios on a busy machine spread
            // from 1.0 to 2.0 around a median of 1.4: fifteen give a median that holds.
            goal, 0, true, 15};
}

// 10k events added through the data module in one transaction, against the same rows into a
// table of the same fields without any index or trigger; each run on a fresh copy.
Pair Insert10k()
{
    return {"insert_10k", "insert 10k events, one transaction", "same rows, table without indexes",
            [] {
                const QList<EventRow> rows = FixtureEvents(10000, EventMix::Mixed);
                const Run module = [rows] {
                    const QString dir = FixtureDir(u"insert"_s);
                    QDir(dir).removeRecursively();
                    QDir().mkpath(dir);
                    QFile::copy(FixtureDir(u"shipped"_s) + u"/turnolux.db"_s, dir + u"/turnolux.db"_s);
                    TMdlData data(dir, SheetLocale);
                    return Timed([&] { data.InsertEvents(rows); });
                };
                const Run plain = [rows] {
                    const QString file = FixtureDir(u"plain.db"_s);
                    QFile::remove(file);
                    double seconds = 0;
                    {
                        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"plain"_s);
                        db.setDatabaseName(file);
                        db.open();
                        QSqlQuery(db).exec(u"CREATE TABLE Events (Ev_no INTEGER PRIMARY KEY AUTOINCREMENT, Ev_name VARCHAR(50), "
                                           u"Et_no INTEGER, Ea_no INTEGER, Eg_no INTEGER, Ev_from VARCHAR(8), Ev_to VARCHAR(8))"_s);
                        seconds = Timed([&] {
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
                        });
                        db.close();
                    }
                    QSqlDatabase::removeDatabase(u"plain"_s);
                    return seconds;
                };
                return Runs{module, plain, {}};
            },
            0, 1000, true};
}

// SaveSettings against one atomic replacement of the file it writes, synced once.
Pair SaveSettingsOnce()
{
    return {"save_settings", "SaveSettings, defaults", "one atomic write of the file",
            [] {
                const QString file = FixtureDir(u"save.reg"_s);
                QFile::remove(file);
                const SettingsData settings = DefaultSettings();
                const Run save = TimedRun([file, settings] {
                    RegStore key(file);
                    key.OpenKey(QString::fromUtf16(SettingsKeyPath), true);
                    SaveSettings(key, settings);
                });
                save();
                QFile saved(file);
                saved.open(QIODevice::ReadOnly);
                const QByteArray content = saved.readAll();
                const Run write = TimedRun([content] {
                    QSaveFile out(FixtureDir(u"copy.reg"_s));
                    out.open(QIODevice::WriteOnly);
                    out.write(content);
                    out.commit();
                });
                return Runs{save, write, {}};
            },
            1.5, 0};
}

// --- The sheet paint and its floors -----------------------------------------------------------

// What a paint asks for, taken down instead of drawn: the filled rectangles with their colour and
// the texts with their font and place. The floors replay parts of it, doing less than any paint
// of the same picture can.
struct TakenDown
{
    struct Fill
    {
        QRectF Rect;
        QBrush Brush;
    };
    struct Text
    {
        QPointF Place; // the baseline's start, in device pixels
        QFont Font;
        QString Text;
        QPen Pen;
    };
    std::vector<Fill> Fills;
    std::vector<Text> Texts;
};

class TakeDownEngine : public QPaintEngine
{
public:
    explicit TakeDownEngine(TakenDown &out) : QPaintEngine(QPaintEngine::AllFeatures), m_out(out) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyFont)
            m_font = state.font();
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }
    void drawRects(const QRectF *rects, int count) override
    {
        if (m_brush.style() == Qt::NoBrush)
            return;
        for (int i = 0; i < count; ++i)
            m_out.Fills.push_back({m_transform.mapRect(rects[i]), m_brush});
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF rect(rects[i]);
            drawRects(&rect, 1);
        }
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        if (m_brush.style() != Qt::NoBrush && count > 2 && mode != PolylineMode)
            m_out.Fills.push_back({m_transform.map(QPolygonF(QList<QPointF>(points, points + count))).boundingRect(), m_brush});
    }
    void drawTextItem(const QPointF &place, const QTextItem &item) override
    {
        m_out.Texts.push_back({m_transform.map(place), item.font(), item.text(), m_pen});
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &path) override
    {
        if (m_brush.style() != Qt::NoBrush)
            m_out.Fills.push_back({m_transform.map(path).boundingRect(), m_brush});
    }

private:
    TakenDown &m_out;
    QBrush m_brush;
    QPen m_pen;
    QFont m_font;
    QTransform m_transform;
};

// A device of the image's size and resolution, so the sheet lays itself out as on the image.
class TakeDownDevice : public QPaintDevice
{
public:
    TakeDownDevice(const QImage &like, TakenDown &out) : m_like(like), m_engine(out) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_like.width();
        case PdmHeight: return m_like.height();
        case PdmWidthMM: return m_like.widthMM();
        case PdmHeightMM: return m_like.heightMM();
        case PdmNumColors: return m_like.colorCount();
        case PdmDepth: return m_like.depth();
        case PdmDpiX: return m_like.logicalDpiX();
        case PdmDpiY: return m_like.logicalDpiY();
        case PdmPhysicalDpiX: return m_like.physicalDpiX();
        case PdmPhysicalDpiY: return m_like.physicalDpiY();
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    const QImage &m_like;
    mutable TakeDownEngine m_engine;
};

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
    sheet.Periods = &data.Periods;
    sheet.Width = 1920;
    sheet.Height = 1080;
}

struct SheetState
{
    explicit SheetState(const QString &fixture) : Data(FixtureDir(fixture), SheetLocale), Sheet(&Data, SheetLocale)
    {
        SetUpSheet(Sheet, Data, Setup);
        TakeDownDevice device(Image, Taken);
        QPainter painter(&device);
        Sheet.DoPaint(painter);
    }
    TMdlData Data;
    TShiftCal Sheet;
    SheetSetup Setup;
    QImage Image{1920, 1080, QImage::Format_RGB32};
    TakenDown Taken;
};

enum class Floor { Fills, Texts, Both };

// The sheet paint against a floor: its fills alone (the same rectangles with the same colours),
// its texts alone (in the same fonts and places, each laid out once beforehand: QStaticText), or
// both; lines and pictures are in none of them.
Pair SheetPaint(const QString &fixture, const std::string &label, Floor kind)
{
    static const char *const keys[] = {"/fills", "/texts", "/both"};
    static const char *const labels[] = {"its fills alone", "its texts alone, laid out beforehand",
                                         "its fills and pre-laid texts"};
    const int k = int(kind);
    return {"sheet_paint/" + fixture.toStdString() + keys[k], "sheet paint 1920x1080, " + label, labels[k],
            [fixture, kind] {
                auto state = std::make_shared<SheetState>(fixture);
                const Run paint = TimedRun([state] {
                    QPainter painter(&state->Image);
                    state->Sheet.DoPaint(painter);
                });
                auto shaped = std::make_shared<std::vector<QStaticText>>();
                for (const TakenDown::Text &text : state->Taken.Texts) {
                    shaped->emplace_back(text.Text);
                    shaped->back().setTextFormat(Qt::PlainText);
                    shaped->back().prepare(QTransform(), text.Font);
                }
                auto ascents = std::make_shared<std::vector<qreal>>();
                for (const TakenDown::Text &text : state->Taken.Texts)
                    ascents->push_back(QFontMetricsF(text.Font, &state->Image).ascent());
                const Run floor = TimedRun([state, shaped, ascents, kind] {
                    QPainter painter(&state->Image);
                    if (kind != Floor::Texts)
                        for (const TakenDown::Fill &fill : state->Taken.Fills)
                            painter.fillRect(fill.Rect, fill.Brush);
                    if (kind == Floor::Fills)
                        return;
                    const std::vector<TakenDown::Text> &list = state->Taken.Texts;
                    for (size_t i = 0; i < list.size(); ++i) {
                        painter.setFont(list[i].Font);
                        painter.setPen(list[i].Pen);
                        // QStaticText is placed by its top left, the text item by its baseline.
                        painter.drawStaticText(list[i].Place - QPointF(0, (*ascents)[i]), (*shaped)[i]);
                    }
                });
                return Runs{paint, floor, [state]() mutable { state.reset(); }};
            },
            kind == Floor::Both ? 1.5 : 0, 0};
}

// An expose of the sheet window while nothing has changed, against one copy of its pixels.
Pair SheetExpose()
{
    return {"sheet_expose/1k", "expose of an unchanged sheet, 1k", "one copy of a 1920x1080 image",
            [] {
                struct State
                {
                    TMdlData Data{FixtureDir(u"1k"_s), SheetLocale};
                    TSheetView View;
                    SheetSetup Setup;
                    QImage Target{1920, 1080, QImage::Format_RGB32};
                    QImage Source{1920, 1080, QImage::Format_RGB32};
                };
                auto state = std::make_shared<State>();
                state->View.Sheet()->Data = &state->Data;
                state->View.Sheet()->Locale = SheetLocale;
                SetUpSheet(*state->View.Sheet(), state->Data, state->Setup);
                state->View.resize(1920, 1080);
                state->View.render(&state->Target); // the first paint draws the sheet
                state->Source.fill(Qt::white);
                return Runs{TimedRun([state] { state->View.render(&state->Target); }),
                            TimedRun([state] {
                                QPainter painter(&state->Target);
                                painter.drawImage(0, 0, state->Source);
                            }),
                            [state]() mutable { state.reset(); }};
            },
            1.5, 0};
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
    const QString ready = FixtureDir(u"ready-3"_s);
    if (QFile::exists(ready))
        return;
    std::fprintf(stderr, "Building the fixture databases in %s ...\n", qPrintable(g_fixtures));
    MakeFixture(FixtureDir(u"shipped"_s), 0, EventMix::Mixed);
    MakeFixture(FixtureDir(u"1k"_s), 1000, EventMix::Mixed);
    MakeFixture(FixtureDir(u"10k"_s), 10000, EventMix::Mixed);
    MakeFixture(FixtureDir(u"100k"_s), 100000, EventMix::Mixed);
    MakeFixture(FixtureDir(u"yearly100k"_s), 100000, EventMix::Yearly);
    MakeFixture(FixtureDir(u"1M"_s), 1000000, EventMix::Mixed);
    MakeFixture(FixtureDir(u"yearly1M"_s), 1000000, EventMix::Yearly);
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
    WriteGcalResource(FixtureDir(u"yearly1M/events.rc"_s), FixtureEvents(1000000, EventMix::Yearly));
    // Settings files written once beforehand (eight crews, so the tool tips and exports have every
    // crew to show), so the measured runs only read them.
    for (const QString &fixture :
         {u"shipped"_s, u"1k"_s, u"10k"_s, u"100k"_s, u"yearly100k"_s, u"1M"_s, u"yearly1M"_s, u"changes"_s}) {
        SettingsData settings = DefaultSettings();
        settings.ShiftCnt = 8;
        RegStore key(FixtureDir(fixture) + u"/settings.reg"_s);
        key.OpenKey(QString::fromUtf16(SettingsKeyPath), true);
        SaveSettings(key, settings);
    }
    QFile(ready).open(QIODevice::WriteOnly);
}

// --- The table -----------------------------------------------------------------------------

std::vector<Pair> Pairs()
{
    const QString year = QString::number(Year);
    return {
        YearSwitch(u"1k"_s, 0),
        YearSwitch(u"10k"_s, 0),
        YearSwitch(u"100k"_s, 100),
        YearSwitch(u"1M"_s, 0),
        YearSwitchSeen(),
        DayToolTip(u"shipped"_s, "shipped rows"),
        DayToolTip(u"100k"_s, "100k"),
        DayToolTip(u"1M"_s, "1M"),
        DayToolTip(u"changes"_s, "1k, change every crew and day"),
        EventsDialogClose(),
        StatisticsCase(),
        SheetPaint(u"shipped"_s, "shipped rows", Floor::Fills),
        SheetPaint(u"shipped"_s, "shipped rows", Floor::Texts),
        SheetPaint(u"shipped"_s, "shipped rows", Floor::Both),
        SheetPaint(u"100k"_s, "100k", Floor::Both),
        SheetPaint(u"changes"_s, "1k, change every crew and day", Floor::Both),
        SheetExpose(),
        CsvExport(u"100k"_s),
        CsvExport(u"1M"_s),
        CommandGrowth("stats", "--stats", {u"--stats"_s, u"--year"_s, year}),
        CommandGrowth("ics", "iCalendar export, crew 1, no events", {u"--export"_s, u"{dir}/crew.ics"_s, u"--crew"_s, u"1"_s, u"--year"_s, year}),
        CommandGrowth("ics_events", "iCalendar export, crew 1, with events",
                      {u"--export"_s, u"{dir}/crew.ics"_s, u"--crew"_s, u"1"_s, u"--year"_s, year, u"--with-events"_s}),
        CommandGrowth("backup", "--backup", {u"--backup"_s, u"{dir}/copy.db"_s}),
        WindowStart(u"shipped"_s, 1.5, Screen::Offscreen),
        WindowStart(u"100k"_s, 2.0, Screen::Offscreen),
        WindowStart(u"1M"_s, 0, Screen::Offscreen),
        WindowStart(u"shipped"_s, 1.5, Screen::XDisplay),
        WindowStart(u"100k"_s, 2.0, Screen::XDisplay),
        WindowStart(u"1M"_s, 0, Screen::XDisplay),
        Insert10k(),
        SaveSettingsOnce(),
    };
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 4 && qstrcmp(argv[1], "--child-gui") == 0)
        return ChildGui(argc, argv, false);
    if (argc >= 4 && qstrcmp(argv[1], "--child-session") == 0)
        return ChildGui(argc, argv, true);
    if (argc >= 4 && qstrcmp(argv[1], "--child-close") == 0)
        return ChildClose(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "--child-minimal") == 0)
        return ChildMinimal(argc, argv);

    // Our own option first (Google Benchmark refuses what it does not know); --filter is the
    // short form of --benchmark_filter.
    QTemporaryDir temporary;
    g_fixtures = temporary.path();
    std::vector<char *> arguments;
    std::string filterOption;
    for (int i = 0; i < argc; ++i) {
        if (i + 1 < argc && qstrcmp(argv[i], "--fixtures") == 0) {
            g_fixtures = QString::fromLocal8Bit(argv[++i]);
        } else if (i + 1 < argc && qstrcmp(argv[i], "--filter") == 0) {
            filterOption = std::string("--benchmark_filter=") + argv[++i];
            arguments.push_back(filterOption.data());
        } else {
            arguments.push_back(argv[i]);
        }
    }
    int count = int(arguments.size());
    QApplication application(count, arguments.data());
    SetApplicationIdentity();
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 2;
    QDir().mkpath(g_fixtures);
    MakeFixtures();

    const std::vector<Pair> pairs = Pairs();
    std::map<std::string, Result> results;
    for (const Pair &pair : pairs) {
        Result &result = results[pair.Key];
        benchmark::RegisterBenchmark(pair.Key.c_str(), [&pair, &result](benchmark::State &state) { RunPair(state, pair, result); })
            ->UseManualTime()
            ->Iterations(pair.Turns > 0 ? pair.Turns : pair.OnePerTurn ? 5 : 9)
            ->Unit(benchmark::kMillisecond);
    }
    // The largest resident size of three sessions of year switches and tool tips, in MB.
    for (const auto &[size, goalMb] : {std::pair{u"100k"_s, 80.0}, std::pair{u"1M"_s, 0.0}}) {
        const std::string key = "session_memory/" + size.toStdString();
        benchmark::RegisterBenchmark(key.c_str(), [size, goalMb](benchmark::State &state) {
            double peakMb = 0;
            const QString report = FixtureDir(u"session-peak.txt"_s);
            for (auto _ : state) {
                const ChildResult run = RunChild({ProgramPath(u"turnolux_bench"_s), u"--child-session"_s, FixtureDir(size),
                                                  FixtureDir(size + u"/settings.reg"_s)},
                                                 report);
                state.SetIterationTime(run.WallSeconds);
                QFile reported(report);
                const QList<QByteArray> words = reported.open(QIODevice::ReadOnly) ? reported.readAll().trimmed().split(' ')
                                                                                   : QList<QByteArray>{};
                const long peakKb = words.size() == 2 && words.at(0) == "peak_kb" ? words.at(1).toLong() : -1;
                if (run.Status != 0 || peakKb <= 0) {
                    state.SkipWithError("the session child reported no peak size");
                    return;
                }
                peakMb = std::max(peakMb, peakKb / 1024.0);
            }
            state.counters["peak_mb"] = peakMb;
            std::string label = "eight year switches, tips on every day";
            if (goalMb > 0)
                label += " | goal " + std::to_string(int(goalMb)) + " MB: " + (peakMb <= goalMb ? "ok" : "MISSED");
            state.SetLabel(label);
        })->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // n log n from 1k to 100k is 100 * log(1e5) / log(1e3) = 166.7 times the time.
    const auto one = results.find("year_switch/1k");
    const auto hundred = results.find("year_switch/100k");
    if (one != results.end() && hundred != results.end() && one->second.CaseMs > 0 && hundred->second.CaseMs > 0) {
        const double growth = hundred->second.CaseMs / one->second.CaseMs;
        const double nLogN = 100.0 * std::log(1e5) / std::log(1e3);
        std::printf("year switch growth 1k -> 100k: %.1fx, n log n gives %.1fx, ratio %.2f (goal 1.00: %s)\n", growth,
                    nLogN, growth / nLogN, growth <= nLogN ? "ok" : "MISSED");
    }
    return 0;
}
