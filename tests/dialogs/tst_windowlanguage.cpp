// One language per window: the failures of the rules shown in the window's language, the
// statistics' numbers and month names in the interface language's locale, and a year of one crew
// in the statistics window without sideways scrolling.

#include "TestMain.h"
#include "DayChanges.h"
#include "Errors.h"
#include "Guard.h"
#include "IniFile.h"
#include "Lang.h"
#include "Prompt.h"
#include "ShiftTimes.h"
#include "Stats.h"
#include "YearIndex.h"

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

#include <functional>

// Its own namespace: the folder's test files are compiled together.
namespace tst_windowlanguage {

using namespace Qt::Literals::StringLiterals;

namespace {

QString ShippedFile(const QString &name)
{
    return QFINDTESTDATA(u"../../data/"_s + name);
}

// Every failure of the rules that carries a text id, as the command line and the windows meet it.
const QList<std::function<void()>> &Failures()
{
    static const QList<std::function<void()>> failures{
        [] { ParseDateRange(u"2027-02-30"_s); },
        [] { CheckDateRange({QDate(2027, 1, 1), QDate(10000, 1, 1)}); },
        [] { CheckDateRange({QDate(2027, 4, 10), QDate(2027, 2, 21)}); },
        [] { CheckDateRange({QDate(2027, 1, 1), QDate(2028, 1, 1)}); },
        [] { CheckCrew(5, 4); },
        [] { CheckNote(QString(NoteLength + 1, u'x')); },
        [] { KindByCode({{1, u"F"_s, u"Früh"_s, false, {}}}, u"X"_s); },
        [] { ReasonByName({{1, u"Urlaub"_s, u"Vacation"_s, u"U"_s, true}}, u"Kur"_s); },
        [] { ParseClock(u"25:00"_s); },
        [] { ParseShiftTimes(u"06:00-14:00,x"_s); },
        [] { ParseShiftTimes(u"0600"_s); },
        [] { ParseShiftTimes(u",30"_s); },
        [] { CheckShiftTimes({360, std::nullopt, 0}); },
        [] { CheckShiftTimes({360, 840, -5}); },
        [] { CheckShiftTimes({360, 420, 60}); },
        [] { CheckIndexYear(0); },
    };
    return failures;
}

TlError FailureOf(const std::function<void()> &fail)
{
    try {
        fail();
    } catch (const TlError &e) {
        return e;
    }
    return TlError(QString());
}

// Statistics of one crew by hand: the shipped kinds, the hours and three reasons, January with
// 157.5 paid hours and the year with 2040; wide numbers everywhere else.
YearStatistics OneCrewYear(bool german)
{
    YearStatistics s;
    s.Year = 2027;
    s.HasHours = true;
    s.Kinds = {{1, u"F"_s, u"Früh"_s}, {2, u"S"_s, u"Spät"_s}, {3, u"N"_s, u"Nacht"_s}, {4, u"-"_s, u"Frei"_s}};
    s.Reasons = {{1, german ? u"Urlaub"_s : u"Vacation"_s}, {2, german ? u"Krank"_s : u"Sick"_s},
                 {3, german ? u"Tausch"_s : u"Swap"_s}};
    std::array<CrewFigures, 13> periods;
    for (int period = 0; period <= 12; ++period) {
        CrewFigures &f = periods[period];
        f.WorkingDays = period == 0 ? 274 : 23;
        f.PerKind = {period == 0 ? 92 : 8, 91, 91, 91};
        f.PerReason = {period == 0 ? 30 : 14, 3, 2};
        f.Saturdays = 52;
        f.Sundays = 52;
        f.WorkFreeDays = 13;
        f.FreeWeekends = 26;
        f.Hours.Paid = period == 0 ? 2040 * 60 : period == 1 ? 157 * 60 + 30 : 170 * 60;
        f.Hours.Night = 680 * 60;
        f.Hours.Sunday = 416 * 60;
        f.Hours.WorkFree = 104 * 60;
    }
    s.Crews = {periods, periods};
    return s;
}

} // namespace

class TestWindowLanguage : public QObject
{
    Q_OBJECT

    QStringList m_errors;

private Q_SLOTS:
    void init()
    {
        m_errors.clear();
        Prompt::setResponder([this](const Prompt::Request &request) -> QVariant {
            m_errors << request.text;
            return int(QMessageBox::Ok);
        });
    }
    void cleanup() { Prompt::setResponder({}); }

    // The error box of a window shows the rules' failure in the window's language, found from
    // any control inside the window; a window without texts shows the English one.
    void failureShownInTheWindowsLanguage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("shown");
        QTest::newRow("German: range") << u"german.spr"_s << 2 << u"Der Zeitraum 2027-04-10..2027-02-21 endet, bevor er beginnt."_s;
        QTest::newRow("English: range") << u"english.spr"_s << 2 << u"The range 2027-04-10..2027-02-21 ends before it starts."_s;
        QTest::newRow("no texts: range") << QString() << 2 << u"The range 2027-04-10..2027-02-21 ends before it starts."_s;
        QTest::newRow("German: note") << u"german.spr"_s << 5 << u"Die Notiz hat 101 Zeichen: eine Notiz fasst höchstens 100."_s;
        QTest::newRow("German: time") << u"german.spr"_s << 8 << u"\u201E25:00\u201C ist keine Uhrzeit zwischen 00:00 und 23:59 (HH:MM)."_s;
    }
    void failureShownInTheWindowsLanguage()
    {
        QFETCH(QString, file);
        QFETCH(int, failure);
        QFETCH(QString, shown);
        QDialog window;
        auto *button = new QPushButton(&window);
        if (!file.isEmpty())
            LoadWindowTexts(&window, u"FrmDayChange"_s, ShippedFile(file));
        QVERIFY(!Guarded(button, Failures().at(failure)));
        QCOMPARE(m_errors, QStringList{shown});
    }

    // Every failure with an id has its text in both language files, with the same places for
    // its values as the English text it is thrown with.
    void everyFailureHasBothTexts_data()
    {
        QTest::addColumn<int>("failure");
        for (int i = 0; i < Failures().size(); ++i)
            QTest::addRow("%d", i) << i;
    }
    void everyFailureHasBothTexts()
    {
        QFETCH(int, failure);
        const TlError error = FailureOf(Failures().at(failure));
        QVERIFY2(!error.id().isEmpty(), qPrintable(error.message()));
        static const QRegularExpression place(u"%[1-9]"_s);
        for (const QString &file : {u"german.spr"_s, u"english.spr"_s}) {
            const IniFile language(ShippedFile(file));
            const QString text = language.ReadString(u"Messages"_s, error.id(), QString());
            QVERIFY2(!text.isEmpty(), qPrintable(file + u": "_s + error.id()));
            const QString local = LocalMessage(error, language);
            QVERIFY2(!local.contains(place), qPrintable(local)); // every value filled in
            for (const QString &arg : error.args())
                QVERIFY2(local.contains(arg), qPrintable(local + u" lacks "_s + arg));
            if (file == u"english.spr"_s)
                QCOMPARE(local, error.message()); // the command line's text
        }
    }

    // The statistics show numbers and month names in the locale they are given: "2040,00" and
    // "157,50" in German, "2040.00" and "157.50" in English, no group separators.
    void statisticsNumbersFollowTheLocale_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("january");
        QTest::addColumn<QString>("januaryHours");
        QTest::addColumn<QString>("yearHours");
        QTest::newRow("German") << true << u"Januar"_s << u"157,50"_s << u"2040,00"_s;
        QTest::newRow("English") << false << u"January"_s << u"157.50"_s << u"2040.00"_s;
    }
    void statisticsNumbersFollowTheLocale()
    {
        QFETCH(bool, german);
        QFETCH(QString, january);
        QFETCH(QString, januaryHours);
        QFETCH(QString, yearHours);
        const QLocale locale = LanguageLocale(QLocale(QLocale::German, QLocale::Germany), german);
        TFrmStats stats(nullptr, OneCrewYear(german), ShippedFile(german ? u"german.spr"_s : u"english.spr"_s), locale);
        QCOMPARE(stats.sgStats->rowCount(), 13); // the months, then the year
        QCOMPARE(stats.sgStats->verticalHeaderItem(0)->text(), january);
        const int paid = 1 + 4 + 4; // working days, the four kinds, the four day counts
        QVERIFY2(stats.sgStats->horizontalHeaderItem(paid)->text().contains(german ? u"Bezahlte"_s : u"Paid"_s),
                 qPrintable(stats.sgStats->horizontalHeaderItem(paid)->text()));
        QCOMPARE(stats.sgStats->item(0, paid)->text(), januaryHours);
        QCOMPARE(stats.sgStats->item(12, paid)->text(), yearHours);
        QCOMPARE(stats.sgStats->item(12, 0)->text(), u"274"_s);
        QCOMPARE(stats.cbCrew->count(), 2);
        stats.cbCrew->setCurrentIndex(1);
        QCOMPARE(stats.sgStats->item(12, paid)->text(), yearHours);
    }

    // A year of one crew with the hours and three reasons fits the window at the size it opens
    // at, in both languages: no scrolling sideways or down.
    void statisticsYearFitsWithoutScrolling_data()
    {
        QTest::addColumn<bool>("german");
        QTest::newRow("German") << true;
        QTest::newRow("English") << false;
    }
    void statisticsYearFitsWithoutScrolling()
    {
        QFETCH(bool, german);
        const QLocale locale = LanguageLocale(QLocale(QLocale::German, QLocale::Germany), german);
        TFrmStats stats(nullptr, OneCrewYear(german), ShippedFile(german ? u"german.spr"_s : u"english.spr"_s), locale);
        stats.resize(TFrmStats::UsualSize); // as on a screen of a usual size
        stats.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stats));
        QCOMPARE(stats.size(), TFrmStats::UsualSize);
        QVERIFY2(!stats.sgStats->horizontalScrollBar()->isVisible(),
                 qPrintable(u"table needs %1 px"_s.arg(stats.sgStats->horizontalHeader()->length())));
        QVERIFY(!stats.sgStats->verticalScrollBar()->isVisible());
    }
};

TURNOLUX_TEST_MAIN(TestWindowLanguage)
} // namespace tst_windowlanguage
#include "tst_windowlanguage.moc"
