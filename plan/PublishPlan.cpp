/*
 * Compares the wanted resources with the server's listing and sorts the differences into writes,
 * removals and a count left alone. PlanPublish passes over the server's list first, keeping just
 * the UIDs that OwnsUid accepts, then looks up each wanted UID among them; what is held but not
 * wanted is removed. It sends nothing itself.
 */
#include "PublishPlan.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

bool HashOfContent(const QByteArray &hash)
{
    // Only the length is looked at: 64 for the form that can be computed again, while the older
    // 40-digit form gives false.
    return hash.size() == 64;
}

namespace {

// An older 40-digit hash cannot be compared with ContentHash, so it is no sign of a foreign
// change.
bool ChangedElsewhere(const ServerResource &resource)
{
    return resource.Hash.isEmpty() || (HashOfContent(resource.Hash) && resource.Hash != resource.ContentHash);
}

} // namespace

bool OwnsUid(const PublishScope &scope, const QString &uid)
{
    static const QRegularExpression shift(u"^(\\d{8})-crew(\\d+)@turnolux$"_s);
    static const QRegularExpression event(u"^(\\d{8})-(event|period)-[0-9a-f]{16}@turnolux$"_s);
    QRegularExpressionMatch match = shift.match(uid);
    if (match.hasMatch()) {
        // Another crew's shift ends here and is not tried as an event.
        if (match.captured(2).toInt() != scope.Crew)
            return false;
    } else {
        match = event.match(uid);
        if (!match.hasMatch() || !scope.WithEvents)
            return false;
    }
    // The pattern takes any eight digits, so 20250230 passes it and is refused here as no real
    // date. Both ends of the range belong to it.
    const QDate day = QDate::fromString(match.captured(1), u"yyyyMMdd"_s);
    return day.isValid() && day >= scope.From && day <= scope.To;
}

PublishPlan PlanPublish(const PublishScope &scope, const QList<WantedResource> &wanted,
                        const QList<ServerResource> &server)
{
    QHash<QString, const ServerResource *> held; // the first copy of each UID
    PublishPlan plan;
    for (const ServerResource &resource : server) {
        if (resource.Uid.isEmpty() || !OwnsUid(scope, resource.Uid))
            continue;
        // The first copy in the server's order is kept; later ones are removed even when the UID
        // is wanted.
        if (held.contains(resource.Uid))
            plan.Removed.append({resource.Href, resource.Etag}); // a doubled copy
        else
            held.insert(resource.Uid, &resource);
    }
    QSet<QString> wantedUids;
    for (const WantedResource &resource : wanted) {
        wantedUids.insert(resource.Uid);
        const ServerResource *there = held.value(resource.Uid);
        // A wanted resource with an empty hash is written each time, since nothing shows that it
        // is unchanged.
        if (!there)
            plan.Added.append({resource.Uid, QString(), QByteArray(), resource.Ics, resource.Hash});
        else if (resource.Hash.isEmpty() || there->ContentHash != resource.Hash) {
            plan.Changed.append({resource.Uid, there->Href, there->Etag, resource.Ics, resource.Hash});
            if (ChangedElsewhere(*there))
                plan.PutBack.append(resource.Uid);
        } else {
            ++plan.Unchanged;
        }
    }
    // QHash has no fixed order, hence the sort by Href below.
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        if (!wantedUids.contains(it.key()))
            plan.Removed.append({it.value()->Href, it.value()->Etag});
    // The same order every time, so a run is repeatable and its log readable.
    std::sort(plan.Removed.begin(), plan.Removed.end(),
              [](const PublishDelete &a, const PublishDelete &b) { return a.Href < b.Href; });
    return plan;
}

QString ResourceName(const QString &uid)
{
    // A slash in a UID becomes %2F and so cannot add a path segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(uid, "@.")) + u".ics"_s;
}
