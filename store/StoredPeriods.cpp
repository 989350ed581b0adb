/*
 * Reads the periods of all years in one query and then picks a year's periods in memory, with the
 * comparisons SQLite would make. PeriodsReadOnce tells whether the byte comparison is valid for
 * the database, and has to be asked before the other two are relied on. ReadAllPeriods keeps each
 * date's raw bytes beside the row, and PeriodsOfYear filters that list through AtMost and AtLeast
 * without touching the database.
 */
#include "StoredPeriods.h"

#include "DbErrors.h"
#include "Errors.h"
#include "SqliteRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

// PeriodsSql without the year's condition, with each date's kind and first nine bytes beside it.
const QString AllPeriodsSql = uR"(SELECT substr(Events.Ev_from, 1, 9), substr(Events.Ev_to, 1, 9), EvGrp.Eg_color,
  typeof(Events.Ev_from), hex(substr(CAST(Events.Ev_from AS BLOB), 1, 9)),
  typeof(Events.Ev_to), hex(substr(CAST(Events.Ev_to AS BLOB), 1, 9))
FROM Events INNER JOIN EvGrp ON Events.Eg_no = EvGrp.Eg_no
WHERE Events.Ea_no = 2
ORDER BY Events.Ev_from, Events.Ev_no)"_s;

// The column's affinity is text (its declared type names CHAR, CLOB or TEXT and not INT) and its
// comparisons binary.
bool IsBinaryText(const std::optional<ColumnDeclaration> &column)
{
    if (!column)
        return false;
    // INT is ruled out first because SQLite gives it precedence over the text names: VARCHAR(8)
    // passes, while a type holding both CHAR and INT has integer affinity.
    const QString type = column->Type.toUpper();
    const bool text = !type.contains(u"INT"_s)
                      && (type.contains(u"CHAR"_s) || type.contains(u"CLOB"_s) || type.contains(u"TEXT"_s));
    return text && column->Collation.compare(u"BINARY"_s, Qt::CaseInsensitive) == 0;
}

// Turns typeof() and hex() of a stored date into a StoredDate. NULL gives a default one; a number
// gives nothing, which makes ReadAllPeriods give up its whole list.
std::optional<StoredDate> DateOf(const QString &kind, const QString &hex)
{
    StoredDate date;
    if (kind == u"null"_s)
        return date;
    if (kind == u"text"_s)
        date.Type = StoredDate::Kind::Text;
    else if (kind == u"blob"_s)
        date.Type = StoredDate::Kind::Blob;
    else
        return std::nullopt; // a number
    // The bytes travel as hex so that they arrive unchanged, even where they are no valid text.
    date.Bytes = QByteArray::fromHex(hex.toLatin1());
    return date;
}

// The sign of the comparison of a stored date with a key, as the database makes it; nothing for
// NULL, which no comparison is true of. A text compares by its bytes, then by its length.
std::optional<int> Compare(const StoredDate &date, const QByteArray &key)
{
    switch (date.Type) {
    case StoredDate::Kind::Null:
        return std::nullopt;
    case StoredDate::Kind::Blob:
        // SQLite sorts a blob after every text, whatever its bytes.
        return 1;
    case StoredDate::Kind::Text:
        break;
    }
    // With equal common bytes the shorter one is less: "2024" comes before the key "20240101", and
    // "20240101x" after it. A ninth byte is therefore enough to show that a date is longer than
    // the key.
    const qsizetype common = std::min(date.Bytes.size(), key.size());
    if (const int order = std::memcmp(date.Bytes.constData(), key.constData(), size_t(common)))
        return order;
    return date.Bytes.size() < key.size() ? -1 : date.Bytes.size() > key.size() ? 1 : 0;
}

// False for NULL, as is AtLeast, so neither may be replaced by the negation of the other.
bool AtMost(const StoredDate &date, const QByteArray &key)
{
    const std::optional<int> order = Compare(date, key);
    return order && *order <= 0;
}

bool AtLeast(const StoredDate &date, const QByteArray &key)
{
    const std::optional<int> order = Compare(date, key);
    return order && *order >= 0;
}

} // namespace

bool PeriodsReadOnce(const QSqlDatabase &db)
{
    QSqlQuery encoding(db);
    if (!encoding.exec(u"PRAGMA encoding"_s) || !encoding.next() || encoding.value(0).toString() != u"UTF-8"_s)
        return false;
    return IsBinaryText(DeclarationOf(db, "Events", "Ev_from")) && IsBinaryText(DeclarationOf(db, "Events", "Ev_to"));
}

std::optional<QList<StoredPeriod>> ReadAllPeriods(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(AllPeriodsSql))
        throw TlError(DatabaseMessage(query.lastError()));
    QList<StoredPeriod> periods;
    while (query.next()) {
        const std::optional<StoredDate> from = DateOf(query.value(3).toString(), query.value(4).toString());
        const std::optional<StoredDate> to = DateOf(query.value(5).toString(), query.value(6).toString());
        if (!from || !to)
            return std::nullopt;
        periods.append({{query.value(0), query.value(1), query.value(2).toInt()}, *from, *to});
    }
    // next() returns false at the end and on an error alike; without this check a broken read
    // would pass for a shorter list.
    if (query.lastError().isValid())
        throw TlError(DatabaseMessage(query.lastError()));
    return periods;
}

QList<PeriodRow> PeriodsOfYear(const QList<StoredPeriod> &all, int year)
{
    // Padded to four digits so that keys compare in date order: year 5 gives "00050101".
    const QByteArray first = QString::number(year).rightJustified(4, u'0').toLatin1() + "0101";
    const QByteArray last = QString::number(year).rightJustified(4, u'0').toLatin1() + "1231";
    QList<PeriodRow> periods;
    for (const StoredPeriod &period : all) {
        const StoredDate &from = period.From;
        const StoredDate &to = period.To;
        // In turn: spans the year, starts in it, ends in it. For 2023, 20221220 to 20240110 meets
        // the first and 20221220 to 20230105 the third. With a NULL end date, the second alone can
        // hold.
        if ((AtMost(from, first) && AtLeast(to, last)) || (AtLeast(from, first) && AtMost(from, last))
            || (AtLeast(to, first) && AtMost(to, last)))
            periods.append(period.Row);
    }
    return periods;
}
