// The planner's check from the command line: --check over the shipped rotation without and with
// times under each preset (exit 0 without findings, 3 with, 1 on an error), --demand stored,
// cleared and refused with nothing stored, the demand added to a file made before it and carried
// by backup and restore.
#include "TestMain.h"
#include "Data.h"
#include "StoredDemand.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_checkcommand {

using namespace Qt::Literals::StringLiterals;

struct Outcome
{
    int Code = -1;
    QString Out;
    QString Err;
};

class TestCheckCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    Outcome Run(const QStringList &arguments, const QString &dir = QString())
    {
        const QString folder = dir.isEmpty() ? m_dir->path() : dir;
        QProcess command;
        command.start(QCoreApplication::applicationDirPath() + u"/turnolux"_s,
                      QStringList{u"--data-dir"_s, folder, u"--settings"_s, folder + u"/s.reg"_s, u"--tz"_s, u"Europe/Berlin"_s}
                          + arguments);
        if (!command.waitForFinished(60000))
            return {};
        return {command.exitCode(), QString::fromUtf8(command.readAllStandardOutput()),
                QString::fromUtf8(command.readAllStandardError())};
    }

    // The shipped rotation (early, late, night, a day off; four crews a day apart) with times.
    void WithTimes()
    {
        for (const QString &times : {u"F=06:00-14:00,30"_s, u"S=14:00-22:00,30"_s, u"N=22:00-06:00,30"_s})
            QCOMPARE(Run({u"--kind-times"_s, times}).Code, 0);
    }

    QList<KindDemand> Stored()
    {
        TMdlData data(m_dir->path(), QLocale(QLocale::English, QLocale::UnitedStates));
        return DemandRows(data);
    }

private Q_SLOTS:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void shippedRotation()
    {
        // Without times only what needs none is checked.
        Outcome none = Run({u"--check"_s, u"--year"_s, u"2027"_s});
        QCOMPARE(none.Code, 0);
        QCOMPARE(none.Out, u"No shift of the year has times: the time rules were left out.\n"
                           "2027: no rule of the preset eu is broken.\n"_s);
        WithTimes();
        for (const QString &preset : {u"eu"_s, u"de"_s}) {
            const Outcome kept = Run({u"--check"_s, u"--year"_s, u"2027"_s, u"--rules"_s, preset, u"--format"_s, u"csv"_s});
            QCOMPARE(kept.Code, preset == u"eu"_s ? 0 : 3);
            QCOMPARE(kept.Err, QString());
        }
        // Under de every crew has no free Sunday: each day off follows a night into it.
        const QStringList de = Run({u"--check"_s, u"--year"_s, u"2027"_s, u"--rules"_s, u"de"_s, u"--format"_s, u"csv"_s})
                                   .Out.split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(de, (QStringList{u"rule,crew,kind,from,to,value,limit"_s, u"free-sundays,1,,2027-01-01,2027-12-31,0,15"_s,
                                  u"free-sundays,2,,2027-01-01,2027-12-31,0,15"_s, u"free-sundays,3,,2027-01-01,2027-12-31,0,15"_s,
                                  u"free-sundays,4,,2027-01-01,2027-12-31,0,15"_s}));
        // Under ergonomic also 24 hours after every night before the next early, the last of
        // them reaching into 2028; the text says so in sentences.
        const Outcome ergonomic = Run({u"--check"_s, u"--year"_s, u"2027"_s, u"--rules"_s, u"ergonomic"_s});
        QCOMPARE(ergonomic.Code, 3);
        const QStringList lines = ergonomic.Out.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(lines.contains(u"rest-after-nights: Crew 4, 31 Dec 2027 – 2 Jan 2028: 24.0 hours of rest after the last night shift before Früh (at least 48)"_s));
        QCOMPARE(lines.last(), u"2027: %1 findings under the preset ergonomic."_s.arg(lines.size() - 1));
        QCOMPARE(lines.size() - 1, 4 + 365); // one night a crew every four days, as many as days
    }

    void demandStoredAndCleared()
    {
        WithTimes();
        // Every day one crew on each kind: met.
        Outcome set = Run({u"--demand"_s, u"F=1,1,1,1,1,1,1"_s});
        QCOMPARE(set.Code, 0);
        QCOMPARE(set.Out, u"Shift kind F: demand 1,1,1,1,1,1,1 (Monday to Sunday).\n"_s);
        QCOMPARE(Run({u"--check"_s, u"--year"_s, u"2027"_s}).Code, 0);
        // Two on Thursdays: one short on each of the 52.
        set = Run({u"--demand"_s, u"F=1,1,1,2,1,1,1"_s});
        QCOMPARE(set.Out, u"Shift kind F: demand 1,1,1,2,1,1,1 (Monday to Sunday).\n"_s);
        Outcome short1 = Run({u"--check"_s, u"--year"_s, u"2027"_s, u"--format"_s, u"csv"_s});
        QCOMPARE(short1.Code, 3);
        QStringList rows = short1.Out.split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 1 + 52);
        QCOMPARE(rows.at(1), u"coverage,,F,2027-01-07,2027-01-07,1,2"_s);
        QCOMPARE(rows.last(), u"coverage,,F,2027-12-30,2027-12-30,1,2"_s);
        QVERIFY(rows.contains(u"coverage,,F,2027-05-06,2027-05-06,1,2"_s));
        // One on public holidays: Ascension, Thursday 6 May, a shipped holiday, is met.
        set = Run({u"--demand"_s, u"F=1,1,1,2,1,1,1,1"_s});
        QCOMPARE(set.Out, u"Shift kind F: demand 1,1,1,2,1,1,1,1 (Monday to Sunday, public holidays).\n"_s);
        short1 = Run({u"--check"_s, u"--year"_s, u"2027"_s, u"--format"_s, u"csv"_s});
        QCOMPARE(short1.Code, 3);
        rows = short1.Out.split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 1 + 51);
        QVERIFY(!rows.contains(u"coverage,,F,2027-05-06,2027-05-06,1,2"_s));
        QCOMPARE(Stored().size(), 1);
        // Cleared: no demand.
        const Outcome cleared = Run({u"--demand"_s, u"F="_s});
        QCOMPARE(cleared.Code, 0);
        QCOMPARE(cleared.Out, u"Shift kind F: demand cleared.\n"_s);
        QVERIFY(Stored().isEmpty());
        QCOMPARE(Run({u"--check"_s, u"--year"_s, u"2027"_s}).Code, 0);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString form = u"turnolux: '%1' is not a demand: write CODE=MO,TU,WE,TH,FR,SA,SU[,HOLIDAY] with whole numbers of crews from 0 to 8, or CODE= to clear it.\n"_s;
        QTest::newRow("six numbers") << QStringList{u"--demand"_s, u"F=1,1,1,1,1,1"_s} << form.arg(u"F=1,1,1,1,1,1"_s);
        QTest::newRow("nine numbers") << QStringList{u"--demand"_s, u"F=1,1,1,1,1,1,1,1,1"_s} << form.arg(u"F=1,1,1,1,1,1,1,1,1"_s);
        QTest::newRow("nine crews") << QStringList{u"--demand"_s, u"F=9,1,1,1,1,1,1"_s} << form.arg(u"F=9,1,1,1,1,1,1"_s);
        QTest::newRow("not a number") << QStringList{u"--demand"_s, u"F=1,1,x,1,1,1,1"_s} << form.arg(u"F=1,1,x,1,1,1,1"_s);
        QTest::newRow("unknown code") << QStringList{u"--demand"_s, u"Q=1,1,1,1,1,1,1"_s}
                                      << u"turnolux: 'Q' is not the code of a shift kind (known: F, S, N, -).\n"_s;
        QTest::newRow("unknown preset") << QStringList{u"--check"_s, u"--year"_s, u"2027"_s, u"--rules"_s, u"us"_s}
                                        << u"turnolux: 'us' is not a set of rules: write eu, de or ergonomic.\n"_s;
        QTest::newRow("no year") << QStringList{u"--check"_s} << u"turnolux: --check needs --year.\n"_s;
        QTest::newRow("a format unknown") << QStringList{u"--check"_s, u"--year"_s, u"2027"_s, u"--format"_s, u"xml"_s}
                                          << u"turnolux: 'xml' is not a format of the check: write csv or text.\n"_s;
    }

    // Bad input: the message, exit code 1, nothing on standard output, the stored demand as it was.
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QCOMPARE(Run({u"--demand"_s, u"S=0,0,0,0,0,1,1,0"_s}).Code, 0);
        const Outcome refused = Run(arguments);
        QCOMPARE(refused.Code, 1);
        QTEST(refused.Err, "message");
        QCOMPARE(refused.Out, QString());
        const QList<KindDemand> stored = Stored();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.at(0), (KindDemand{u"S"_s, {0, 0, 0, 0, 0, 1, 1}, 0}));
    }

    // A file made before the demand gets its table when opened; backup and restore carry it.
    void olderFileAndBackup()
    {
        QCOMPARE(Run({u"--changes"_s, u"--year"_s, u"2027"_s}).Code, 0); // makes the database
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"older"_s);
            db.setDatabaseName(m_dir->filePath(u"turnolux.db"_s));
            QVERIFY(db.open());
            QSqlQuery drop(db);
            QVERIFY(drop.exec(u"DROP TABLE Demand"_s));
            db.close();
        }
        QSqlDatabase::removeDatabase(u"older"_s);
        WithTimes();
        QCOMPARE(Run({u"--demand"_s, u"N=1,1,1,0,1,1,1"_s}).Code, 0);
        const QString backup = m_dir->filePath(u"copy.tlbak"_s);
        QCOMPARE(Run({u"--backup"_s, backup}).Code, 0);
        QTemporaryDir other;
        QCOMPARE(Run({u"--restore"_s, backup}, other.path()).Code, 0);
        const Outcome restored = Run({u"--check"_s, u"--year"_s, u"2027"_s, u"--format"_s, u"csv"_s}, other.path());
        QCOMPARE(restored.Code, 3);
        QVERIFY(restored.Out.contains(u"\r\ncoverage,,N,2027-01-07,2027-01-07,1,0\r\n"_s));
        QCOMPARE(restored.Out.count(u"\r\ncoverage,"_s), 52); // no holiday count: Ascension is one of them
    }
};

TURNOLUX_TEST_GUILESS_MAIN(TestCheckCommand)
} // namespace tst_checkcommand
#include "tst_checkcommand.moc"
