// The addition of a region's public holidays to a database: skipped by name ignoring case,
// counted, in the work-free group, all or none.
#include "TestMain.h"
#include "Data.h"
#include "Errors.h"
#include "HolidayEvents.h"

#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Its own namespace: the folder's test files are compiled together.
namespace tst_holidayevents {

using namespace Qt::Literals::StringLiterals;

namespace {

struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<TMdlData> data = std::make_unique<TMdlData>(dir.path(), QLocale(QLocale::German, QLocale::Germany));
};

} // namespace

class TestHolidayEvents : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addSkipsPresentNames();
    void addRefusals();
    void replaceKeepsOtherGroups();
};

// The shipped database holds the nine nationwide German days already.
void TestHolidayEvents::addSkipsPresentNames()
{
    Fixture f;
    EventRow own{0, u"heilige drei KÖNIGE"_s, 2, 1, 3, u"6"_s, u"1"_s};
    f.data->InsertEvent(own);
    f.data->ReadEvents(); // an events list is shown: its model follows the additions
    const int shown = f.data->tbEvents->rowCount();

    const HolidayAddition first = AddHolidays(*f.data, u"DE-BY"_s);
    QCOMPARE(first.Added, 3);
    QCOMPARE(f.data->tbEvents->rowCount(), shown + 3);
    QCOMPARE(first.Skipped.size(), 10);
    QVERIFY(first.Skipped.contains(u"Heilige Drei Könige"_s));

    const HolidayAddition again = AddHolidays(*f.data, u"DE-BY"_s);
    QCOMPARE(again.Added, 0);
    QCOMPARE(again.Skipped.size(), 13);

    // Fronleichnam 2027 (Easter 28 March) in the work-free group.
    f.data->BuildYearIndex(2027);
    QCOMPARE(f.data->GetDayEntry(u"20270527"_s), u"2027052710001Fronleichnam"_s);
    QCOMPARE(f.data->GetDayEntry(u"20271101"_s), u"2027110110001Allerheiligen"_s);
}

void TestHolidayEvents::addRefusals()
{
    Fixture f;
    f.data->ReadEvents();
    const int before = f.data->tbEvents->rowCount();
    QVERIFY_THROWS_EXCEPTION(TlError, AddHolidays(*f.data, u"DE-XX"_s));
    QSqlQuery query(f.data->Database());
    QVERIFY(query.exec(u"UPDATE EvGrp SET Eg_free = 0"_s));
    QVERIFY_THROWS_EXCEPTION(TlError, AddHolidays(*f.data, u"AT"_s));
    QCOMPARE(f.data->tbEvents->rowCount(), before);
}

// Austria replacing the shipped German days: no German-only day stays work-free; the user's
// own events, in the work-free group and in others, stay; all in one transaction.
void TestHolidayEvents::replaceKeepsOtherGroups()
{
    Fixture f;
    f.data->InsertEvent({0, u"Betriebsruhe"_s, 2, 1, 1, u"27"_s, u"12"_s}); // work-free, not a holiday
    f.data->InsertEvent({0, u"Stefanitag"_s, 2, 1, 3, u"26"_s, u"12"_s});   // a holiday's name, another group
    HolidayChoice replace;
    replace.Replace = true;
    const HolidayAddition added = AddHolidays(*f.data, u"AT"_s, replace);
    QCOMPARE(added.Removed, 9);
    QCOMPARE(added.Added, 12);
    QCOMPARE(added.Skipped, QStringList{u"Stefanitag"_s});
    f.data->BuildYearIndex(2026);
    QCOMPARE(f.data->GetDayEntry(u"20261003"_s), QString()); // Tag der Deutschen Einheit
    QCOMPARE(f.data->GetDayEntry(u"20260403"_s), QString()); // Karfreitag
    QCOMPARE(f.data->GetDayEntry(u"20261226"_s), u"2026122600003Stefanitag"_s);
    QCOMPARE(f.data->GetDayEntry(u"20261227"_s), u"2026122710001Betriebsruhe"_s);
    QCOMPARE(f.data->GetDayEntry(u"20261208"_s), u"2026120810001Mariä Empfängnis"_s);
}

TURNOLUX_TEST_GUILESS_MAIN(TestHolidayEvents)
} // namespace tst_holidayevents
#include "tst_holidayevents.moc"
