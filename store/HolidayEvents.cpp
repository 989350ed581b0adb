/*
 * Adds one region's public holidays to the Events table and reports what was added, removed and
 * skipped. An unknown region, a read-only database and a missing work-free group are refused
 * before the write transaction opens; the deletions, the reading of the taken names and the
 * inserts then run inside it. The helpers throw TlError on a database error, so a single catch can
 * roll the transaction back and pass the error on. The grid's model is refreshed only after the
 * commit.
 */
#include "HolidayEvents.h"

#include "Data.h"
#include "DbErrors.h"
#include "Errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>

using namespace Qt::Literals::StringLiterals;

namespace {

// The result is the lowest Eg_no among the groups marked free, or 0 when the query returns no row;
// AddHolidays takes 0 to mean that there is none.
int WorkFreeGroup(const TMdlData &data)
{
    QSqlQuery query(data.Database());
    if (!query.prepare(u"SELECT Eg_no FROM EvGrp WHERE Eg_free = ? ORDER BY Eg_no"_s))
        throw TlError(DatabaseMessage(query.lastError()));
    query.addBindValue(true);
    if (!query.exec())
        throw TlError(DatabaseMessage(query.lastError()));
    return query.next() ? query.value(0).toInt() : 0;
}

// Deletes the day events of the group that are named like a public holiday of any region
// (ignoring case); the count deleted.
int DeleteHolidays(TMdlData &data, int group)
{
    const QSet<QString> names = PublicHolidayNames();
    QSqlQuery query(data.Database());
    if (!query.prepare(u"SELECT Ev_no, Ev_name FROM Events WHERE Eg_no = ? AND Ea_no = 1"_s))
        throw TlError(DatabaseMessage(query.lastError()));
    query.addBindValue(group);
    if (!query.exec())
        throw TlError(DatabaseMessage(query.lastError()));
    // The numbers are collected first and deleted once the select is finished, so no row is
    // removed from under a running query.
    QList<int> doomed;
    while (query.next())
        if (names.contains(query.value(1).toString().toCaseFolded()))
            doomed << query.value(0).toInt();
    query.finish();
    QSqlQuery remove(data.Database());
    if (!remove.prepare(u"DELETE FROM Events WHERE Ev_no = ?"_s))
        throw TlError(DatabaseMessage(remove.lastError()));
    for (const int evNo : std::as_const(doomed)) {
        remove.bindValue(0, evNo);
        if (!remove.exec())
            throw TlError(DatabaseMessage(remove.lastError()));
    }
    return int(doomed.size());
}

// Every event name, folded in full as TMdlData::EventNamedLike folds them: one pass for all the
// holidays rather than one per holiday.
QSet<QString> TakenNames(const TMdlData &data)
{
    QSqlQuery query(data.Database());
    query.setForwardOnly(true);
    if (!query.exec(u"SELECT Ev_name FROM Events"_s))
        throw TlError(DatabaseMessage(query.lastError()));
    QSet<QString> names;
    while (query.next())
        names.insert(query.value(0).toString().toCaseFolded());
    return names;
}

} // namespace

HolidayAddition AddHolidays(TMdlData &data, const QString &regionCode, const HolidayChoice &choice)
{
    const QList<HolidayRule> rules = HolidaysOf(regionCode, choice);
    if (rules.isEmpty())
        throw TlError(u"'%1' is not a region with public holidays here; --add-holidays list names them."_s
                          .arg(regionCode));
    if (data.ReadOnly)
        throw TlError(u"The database cannot be written: no holidays were added."_s);
    const int group = WorkFreeGroup(data);
    if (group == 0)
        throw TlError(u"There is no work-free event group to add the holidays to."_s);

    HolidayAddition result;
    QSqlDatabase db = data.Database();
    // Opened outside the try: if BeginWrite throws, there is no transaction of ours to roll back.
    BeginWrite(db);
    try {
        if (choice.Replace)
            result.Removed = DeleteHolidays(data, group);
        // Read after the deletions: a holiday just deleted must not count as taken, or it would be
        // skipped below and be lost.
        QSet<QString> taken = TakenNames(data);
        QSqlQuery insert(db);
        if (!insert.prepare(u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES (?, ?, ?, 1, ?, ?)"_s))
            throw TlError(DatabaseMessage(insert.lastError()));
        for (const HolidayRule &rule : rules) {
            const QString folded = rule.Name.toCaseFolded();
            if (taken.contains(folded)) {
                result.Skipped << rule.Name;
                continue;
            }
            // Ea_no 1: a day event.
            for (const QVariant &value : {QVariant(rule.Name), QVariant(rule.Et_no), QVariant(group),
                                          QVariant(rule.Ev_from), rule.Ev_to.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(rule.Ev_to)})
                insert.addBindValue(value);
            // exec also sets the bind position back to the start, so the next holiday's five
            // addBindValue calls begin at the first placeholder again.
            if (!insert.exec())
                throw TlError(DatabaseMessage(insert.lastError()));
            // Two rules whose names differ only in case thus give one event: the second is found
            // in the set and goes to Skipped.
            taken.insert(folded);
            ++result.Added;
        }
        insert.finish();
        if (!db.commit())
            throw TlError(DatabaseMessage(db.lastError()));
    } catch (...) {
        db.rollback();
        throw;
    }
    // The grid's model shows the stored rows: read once for all the rows added and removed.
    data.RefreshEvents();
    return result;
}
