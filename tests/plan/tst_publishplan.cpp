// The decision of a publish: new shifts are added, changed ones written over their server copy,
// unchanged ones left alone, and only this publish's own resources that are no longer wanted are
// removed; another client's, another crew's and days outside the range are never touched.
#include "TestMain.h"
#include "PublishPlan.h"

#include <QTest>

// Its own namespace: the folder's test files are compiled together.
namespace tst_publishplan {

using namespace Qt::Literals::StringLiterals;

namespace {

WantedResource Wanted(const QString &uid, const QByteArray &hash)
{
    return {uid, "BEGIN:VCALENDAR " + uid.toUtf8() + ' ' + hash, hash};
}

// A server copy as it was published: its content is what its stored hash says.
ServerResource Held(const QString &href, const QString &uid, const QByteArray &hash)
{
    return {href, '"' + href.toUtf8() + '"', uid, hash, hash};
}

// A hash of the form a publish writes now (SHA-256, 64 hex digits), and one of an older publish.
QByteArray Sha256Of(char c)
{
    return QByteArray(64, c);
}

QStringList Hrefs(const QList<PublishDelete> &removed)
{
    QStringList hrefs;
    for (const PublishDelete &d : removed)
        hrefs << d.Href;
    return hrefs;
}

const PublishScope Crew2Of2027{2, QDate(2027, 1, 1), QDate(2027, 12, 31), false};

} // namespace

class TestPublishPlan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ownedUids_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("withEvents");
        QTest::addColumn<bool>("owned");
        QTest::newRow("own shift") << u"20270105-crew2@turnolux"_s << false << true;
        QTest::newRow("first day") << u"20270101-crew2@turnolux"_s << false << true;
        QTest::newRow("last day") << u"20271231-crew2@turnolux"_s << false << true;
        QTest::newRow("day before") << u"20261231-crew2@turnolux"_s << false << false;
        QTest::newRow("day after") << u"20280101-crew2@turnolux"_s << false << false;
        QTest::newRow("crew 12") << u"20270105-crew12@turnolux"_s << false << false;
        QTest::newRow("crew 1") << u"20270105-crew1@turnolux"_s << false << false;
        QTest::newRow("no date") << u"20270230-crew2@turnolux"_s << false << false;
        QTest::newRow("other client") << u"20270105-crew2@example.org"_s << false << false;
        QTest::newRow("free text") << u"dentist-0815"_s << true << false;
        QTest::newRow("event, shifts only") << u"20270105-event-0123456789abcdef@turnolux"_s << false << false;
        QTest::newRow("event with events") << u"20270105-event-0123456789abcdef@turnolux"_s << true << true;
        QTest::newRow("period with events") << u"20270105-period-0123456789abcdef@turnolux"_s << true << true;
    }

    void ownedUids()
    {
        QFETCH(QString, uid);
        QFETCH(bool, withEvents);
        QFETCH(bool, owned);
        PublishScope scope = Crew2Of2027;
        scope.WithEvents = withEvents;
        QCOMPARE(OwnsUid(scope, uid), owned);
    }

    // One of each: new, changed, unchanged, stale, doubled, foreign, other crew, out of range.
    void planOfAMixedCollection()
    {
        const QList<WantedResource> wanted{Wanted(u"20270102-crew2@turnolux"_s, "a"),
                                           Wanted(u"20270103-crew2@turnolux"_s, "b"),
                                           Wanted(u"20270104-crew2@turnolux"_s, "c")};
        const QList<ServerResource> server{
            Held(u"/c/20270103.ics"_s, u"20270103-crew2@turnolux"_s, "old"),     // changed
            Held(u"/c/20270104.ics"_s, u"20270104-crew2@turnolux"_s, "c"),       // unchanged
            Held(u"/c/copy.ics"_s, u"20270104-crew2@turnolux"_s, "c"),           // doubled
            Held(u"/c/20270105.ics"_s, u"20270105-crew2@turnolux"_s, "d"),       // stale
            Held(u"/c/dentist.ics"_s, u"dentist@example.org"_s, ""),             // foreign
            Held(u"/c/crew3.ics"_s, u"20270105-crew3@turnolux"_s, "e"),          // other crew
            Held(u"/c/2028.ics"_s, u"20280105-crew2@turnolux"_s, "f"),           // out of range
            Held(u"/c/unread.ics"_s, QString(), "")};                             // unreadable
        const PublishPlan plan = PlanPublish(Crew2Of2027, wanted, server);
        QCOMPARE(plan.Added.size(), 1);
        QCOMPARE(plan.Added.first().Uid, u"20270102-crew2@turnolux"_s);
        QVERIFY(plan.Added.first().Href.isEmpty());
        QVERIFY(plan.Added.first().Etag.isEmpty());
        QCOMPARE(plan.Changed.size(), 1);
        QCOMPARE(plan.Changed.first().Href, u"/c/20270103.ics"_s);
        QCOMPARE(plan.Changed.first().Etag, QByteArray("\"/c/20270103.ics\""));
        QCOMPARE(plan.Changed.first().Ics, wanted.at(1).Ics);
        QCOMPARE(plan.Unchanged, 1);
        QCOMPARE(Hrefs(plan.Removed), (QStringList{u"/c/20270105.ics"_s, u"/c/copy.ics"_s}));
    }

    // Nothing changed: nothing to send.
    void secondPublishSendsNothing()
    {
        const QList<WantedResource> wanted{Wanted(u"20270102-crew2@turnolux"_s, "a")};
        const PublishPlan plan = PlanPublish(Crew2Of2027, wanted, {Held(u"/c/x.ics"_s, wanted.first().Uid, "a")});
        QVERIFY(plan.Added.isEmpty());
        QVERIFY(plan.Changed.isEmpty());
        QVERIFY(plan.Removed.isEmpty());
        QCOMPARE(plan.Unchanged, 1);
    }

    // A copy changed by another program is written over and named; one the rotation changed is
    // written over without a word; one whose content is what is wanted is left alone.
    void copiesChangedElsewhere_data()
    {
        QTest::addColumn<QByteArray>("stored");  // the copy's X-TURNOLUX-HASH
        QTest::addColumn<QByteArray>("content"); // the hash of what the copy says now
        QTest::addColumn<QByteArray>("wanted");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("named");
        const QByteArray a = Sha256Of('a'), b = Sha256Of('b'), c = Sha256Of('c');
        QTest::newRow("as published") << a << a << a << false << false;
        QTest::newRow("rotation changed") << a << a << b << true << false;
        QTest::newRow("edited, hash kept") << a << c << a << true << true;
        QTest::newRow("edited, hash kept, rotation changed") << a << c << b << true << true;
        QTest::newRow("edited, hash dropped") << QByteArray() << c << a << true << true;
        QTest::newRow("hash dropped, content as wanted") << QByteArray() << a << a << false << false;
        QTest::newRow("older publish, as wanted") << QByteArray(40, 'f') << a << a << false << false;
        QTest::newRow("older publish, rotation changed") << QByteArray(40, 'f') << a << b << true << false;
    }

    void copiesChangedElsewhere()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, wanted);
        QFETCH(bool, written);
        QFETCH(bool, named);
        const QString uid = u"20270105-crew2@turnolux"_s;
        ServerResource copy = Held(u"/c/x.ics"_s, uid, stored);
        copy.ContentHash = content;
        const PublishPlan plan = PlanPublish(Crew2Of2027, {Wanted(uid, wanted)}, {copy});
        QCOMPARE(plan.Changed.size(), int(written));
        QCOMPARE(plan.Unchanged, int(!written));
        QCOMPARE(plan.PutBack, named ? QStringList{uid} : QStringList());
        QVERIFY(plan.Added.isEmpty() && plan.Removed.isEmpty());
    }

    void resourceNames()
    {
        QCOMPARE(ResourceName(u"20270102-crew2@turnolux"_s), u"20270102-crew2@turnolux.ics"_s);
        QCOMPARE(ResourceName(u"a/b c"_s), u"a%2Fb%20c.ics"_s);
    }
};

TURNOLUX_TEST_GUILESS_MAIN(TestPublishPlan)
} // namespace tst_publishplan
#include "tst_publishplan.moc"
