#include "HolidayEvents.h"

#include "Data.h"
#include "DbErrors.h"
#include "Errors.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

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
    QList<int> doomed;
    while (query.next())
        if (names.contains(query.value(1).toString().toCaseFolded()))
            doomed << query.value(0).toInt();
    query.finish();
    for (const int evNo : std::as_const(doomed))
        data.DeleteEvent(evNo);
    return int(doomed.size());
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
    db.transaction();
    try {
        if (choice.Replace)
            result.Removed = DeleteHolidays(data, group);
        for (const HolidayRule &rule : rules) {
            if (data.EventNamedLike(rule.Name, 0) != 0) {
                result.Skipped << rule.Name;
                continue;
            }
            EventRow row;
            row.Ev_name = rule.Name;
            row.Et_no = rule.Et_no;
            row.Ea_no = 1; // a day event
            row.Eg_no = group;
            row.Ev_from = rule.Ev_from;
            row.Ev_to = rule.Ev_to;
            data.InsertEvent(row);
            ++result.Added;
        }
        if (!db.commit())
            throw TlError(DatabaseMessage(db.lastError()));
    } catch (...) {
        db.rollback();
        throw;
    }
    return result;
}
