#include "NamedPeriods.h"

#include "Calendar.h"
#include "Data.h"
#include "DbErrors.h"
#include "Errors.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The periods touching the year, by start date; the inner join leaves out a period whose group
// is gone, as the sheet's period query does. Texts are read capped to their fields' lengths
// (dates to one more, so a date too long is still seen as such), as the sheet reads them.
const QString PeriodNamesSql = uR"(SELECT substr(Events.Ev_name, 1, 50), substr(Events.Ev_from, 1, 9), substr(Events.Ev_to, 1, 9)
FROM Events INNER JOIN EvGrp ON Events.Eg_no = EvGrp.Eg_no
WHERE Events.Ea_no = 2 AND Events.Ev_from <= :toYear AND Events.Ev_to >= :fromYear
ORDER BY Events.Ev_from, Events.Ev_no)"_s;

// The sheet draws a period only when the first eight characters of both its dates are the
// digits of a real day "yyyymmdd"; the exports list the same periods, by the same days.
std::optional<QString> DrawnDateKey(const QVariant &value)
{
    const QString text = value.toString();
    if (value.isNull() || text.size() < 8)
        return std::nullopt;
    for (int i = 0; i < 8; ++i)
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    if (!QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt()).isValid())
        return std::nullopt;
    return text.left(8);
}

} // namespace

QList<NamedPeriod> NamedPeriodsOfYear(const TMdlData &data, int year)
{
    QSqlQuery query(data.Database());
    query.setForwardOnly(true);
    if (!query.prepare(PeriodNamesSql))
        throw TlError(DatabaseMessage(query.lastError()));
    query.bindValue(u":fromYear"_s, MakeDateKey(1, 1, year).value_or(QString()));
    query.bindValue(u":toYear"_s, MakeDateKey(31, 12, year).value_or(QString()));
    if (!query.exec())
        throw TlError(DatabaseMessage(query.lastError()));
    QList<NamedPeriod> periods;
    while (query.next()) {
        const auto from = DrawnDateKey(query.value(1));
        const auto to = DrawnDateKey(query.value(2));
        if (from && to)
            periods.append({query.value(0).toString(), *from, *to});
    }
    return periods;
}
