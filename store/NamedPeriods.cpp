#include "NamedPeriods.h"

#include "Calendar.h"
#include "Data.h"
#include "Errors.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString PeriodNamesSql = uR"(SELECT Events.Ev_name, Events.Ev_from, Events.Ev_to
FROM Events INNER JOIN EvGrp ON Events.Eg_no = EvGrp.Eg_no
WHERE Events.Ea_no = 2 AND Events.Ev_from <= :toYear AND Events.Ev_to >= :fromYear
ORDER BY Events.Ev_from, Events.Ev_no)"_s;

} // namespace

QList<NamedPeriod> NamedPeriodsOfYear(const TMdlData &data, int year)
{
    QSqlQuery query(data.Database());
    query.setForwardOnly(true);
    if (!query.prepare(PeriodNamesSql))
        throw TlError(query.lastError().text());
    query.bindValue(u":fromYear"_s, MakeDateKey(1, 1, year).value_or(QString()));
    query.bindValue(u":toYear"_s, MakeDateKey(31, 12, year).value_or(QString()));
    if (!query.exec())
        throw TlError(query.lastError().text());
    QList<NamedPeriod> periods;
    while (query.next())
        periods.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    return periods;
}
