// The store's side of the year index: the day events read straight from the table, handed to
// the rules that build the index (plan/YearIndex).

#include "Data.h"

#include "DbErrors.h"
#include "EventDates.h"
#include "YearIndex.h"

#include <QSqlError>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// The day events (Ea_no below 2) in stored order: the entries are sorted afterwards, so the rows
// are read straight through the table rather than through an index, one table lookup each. The
// texts are read capped: the name to its 50 characters, the dates to one more than their 8, so
// that a date too long is still seen as such.
const QString DayEventsSql = uR"(SELECT Ea_no, Et_no, Eg_no, substr(Ev_from, 1, 9), substr(Ev_to, 1, 9), substr(Ev_name, 1, 50)
FROM Events
WHERE Ea_no < 2)"_s;

std::optional<int> IntOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        const qlonglong number = value.toLongLong();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(number);
    }
    int number = 0;
    if (!TryStrToInt(value.toString(), number))
        return std::nullopt;
    return number;
}

} // namespace

QList<EventRow> TMdlData::DayEventRows() const
{
    QSqlQuery events(Database());
    events.setForwardOnly(true);
    if (!events.exec(DayEventsSql))
        throw TlError(DatabaseMessage(events.lastError()));
    QList<EventRow> rows;
    while (events.next()) {
        const std::optional<int> eaNo = IntOf(events.value(0));
        const std::optional<int> etNo = IntOf(events.value(1));
        const std::optional<int> egNo = IntOf(events.value(2));
        if (!eaNo || !etNo || !egNo)
            continue; // a number that cannot be read gives the row no place in any year
        EventRow row;
        row.Ea_no = *eaNo;
        row.Et_no = *etNo;
        row.Eg_no = *egNo;
        row.Ev_from = events.value(3).toString();
        row.Ev_to = events.value(4).toString();
        row.Ev_name = events.value(5).toString();
        rows.append(std::move(row));
    }
    return rows;
}

void TMdlData::BuildYearIndex(int year)
{
    // Refused before anything changes, so the index of the year shown before stays intact.
    CheckIndexYear(year);

    OpenPeriods(year);
    Easter = CalcEaster(year);
    DayEntries.clear();
    DayKeys.clear();
    ++YearIndexBuilds;

    YearIndex index = MakeYearIndex(year, DayEventRows(), GroupLooks(), m_collator);
    DayKeys = std::move(index.DayKeys);
    DayEntries = std::move(index.DayEntries);
}

QString TMdlData::GetDayEntry(const QString &dateKey) const
{
    return FindDayEntry(DayKeys, DayEntries, dateKey, m_collator);
}
