// The addition of a region's public holidays to a database: skipped by name ignoring case,
// counted, in the work-free group, all or none.
#include "Data.h"
#include "Errors.h"
#include "HolidayEvents.h"

#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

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
};

// The shipped database holds the nine nationwide German days already.
void TestHolidayEvents::addSkipsPresentNames()
{
    Fixture f;
    EventRow own{0, u"heilige drei KÖNIGE"_s, 2, 1, 3, u"6"_s, u"1"_s};
    f.data->InsertEvent(own);

    const HolidayAddition first = AddHolidays(*f.data, u"DE-BY"_s);
    QCOMPARE(first.Added, 2);
    QCOMPARE(first.Skipped.size(), 10);
    QVERIFY(first.Skipped.contains(u"Heilige Drei Könige"_s));

    const HolidayAddition again = AddHolidays(*f.data, u"DE-BY"_s);
    QCOMPARE(again.Added, 0);
    QCOMPARE(again.Skipped.size(), 12);

    // Fronleichnam 2027 (Easter 28 March) in the work-free group.
    f.data->BuildYearIndex(2027);
    QCOMPARE(f.data->GetDayEntry(u"20270527"_s), u"2027052710001Fronleichnam"_s);
    QCOMPARE(f.data->GetDayEntry(u"20271101"_s), u"2027110110001Allerheiligen"_s);
}

void TestHolidayEvents::addRefusals()
{
    Fixture f;
    const int before = f.data->tbEvents->rowCount();
    QVERIFY_THROWS_EXCEPTION(TlError, AddHolidays(*f.data, u"DE-XX"_s));
    QSqlQuery query(f.data->Database());
    QVERIFY(query.exec(u"UPDATE EvGrp SET Eg_free = 0"_s));
    QVERIFY_THROWS_EXCEPTION(TlError, AddHolidays(*f.data, u"AT"_s));
    QCOMPARE(f.data->tbEvents->rowCount(), before);
}

QTEST_GUILESS_MAIN(TestHolidayEvents)
#include "tst_holidayevents.moc"
