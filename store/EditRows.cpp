// The rows the events and groups dialogs add, change and delete. Every statement binds its
// values; after a change the table model the dialogs show is read again.

#include "Data.h"

#include "DbErrors.h"
#include "Errors.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>

using namespace Qt::Literals::StringLiterals;

namespace {

// A key number of a row; 0 when the field is empty or holds no whole number.
int KeyOf(const QVariant &value)
{
    int number = 0;
    return !value.isNull() && TryStrToInt(value.toString(), number) ? number : 0;
}

// 0 stands for "no value" in the key fields of a row.
QVariant KeyOrNull(int key)
{
    return key == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(key);
}

QVariant TextOrNull(const QString &text)
{
    return text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// The colour text as a whole number; an empty text stores an empty field.
QVariant ColorValue(const QString &text)
{
    return text.trimmed().isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(StrToInt(text));
}

} // namespace

std::optional<EventRow> TMdlData::EventByNo(int evNo) const
{
    QSqlQuery query = RunBound(Database(),
                          u"SELECT Ev_no, Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to FROM Events WHERE Ev_no = ?"_s,
                          {evNo});
    if (!query.next())
        return std::nullopt;
    EventRow row;
    row.Ev_no = query.value(0).toInt();
    row.Ev_name = query.value(1).toString();
    row.Et_no = KeyOf(query.value(2));
    row.Ea_no = KeyOf(query.value(3));
    row.Eg_no = KeyOf(query.value(4));
    row.Ev_from = query.value(5).isNull() ? QString() : query.value(5).toString();
    row.Ev_to = query.value(6).isNull() ? QString() : query.value(6).toString();
    return row;
}

int TMdlData::InsertEvent(const EventRow &row)
{
    const QSqlQuery query = RunBound(Database(),
        u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES (?, ?, ?, ?, ?, ?)"_s,
        {row.Ev_name, KeyOrNull(row.Et_no), KeyOrNull(row.Ea_no), KeyOrNull(row.Eg_no),
         TextOrNull(row.Ev_from), TextOrNull(row.Ev_to)});
    const int evNo = query.lastInsertId().toInt();
    RefreshEvents();
    return evNo;
}

// One statement prepared once for all rows, one transaction, one refresh of the grid's model:
// the rows go in together or, when one is refused, none of them does.
void TMdlData::InsertEvents(const QList<EventRow> &rows)
{
    QSqlDatabase db = Database();
    BeginWrite(db);
    try {
        QSqlQuery query(db);
        if (!query.prepare(u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES (?, ?, ?, ?, ?, ?)"_s))
            throw TlError(DatabaseMessage(query.lastError()));
        for (const EventRow &row : rows) {
            query.bindValue(0, row.Ev_name);
            query.bindValue(1, KeyOrNull(row.Et_no));
            query.bindValue(2, KeyOrNull(row.Ea_no));
            query.bindValue(3, KeyOrNull(row.Eg_no));
            query.bindValue(4, TextOrNull(row.Ev_from));
            query.bindValue(5, TextOrNull(row.Ev_to));
            if (!query.exec())
                throw TlError(DatabaseMessage(query.lastError()));
        }
        query.finish();
        if (!db.commit())
            throw TlError(DatabaseMessage(db.lastError()));
    } catch (...) {
        db.rollback();
        throw;
    }
    RefreshEvents();
}

void TMdlData::UpdateEvent(const EventRow &row)
{
    RunBound(Database(),
        u"UPDATE Events SET Ev_name = ?, Et_no = ?, Ea_no = ?, Eg_no = ?, Ev_from = ?, Ev_to = ? WHERE Ev_no = ?"_s,
        {row.Ev_name, KeyOrNull(row.Et_no), KeyOrNull(row.Ea_no), KeyOrNull(row.Eg_no),
         TextOrNull(row.Ev_from), TextOrNull(row.Ev_to), row.Ev_no});
    RefreshEvents();
}

void TMdlData::DeleteEvent(int evNo)
{
    RunBound(Database(), u"DELETE FROM Events WHERE Ev_no = ?"_s, {evNo});
    RefreshEvents();
}

// Folded in full (toCaseFolded covers every letter with a case), so "Äpfel" meets "äPFEL" also
// where the database's own index would not look, such as past the fiftieth character.
int TMdlData::EventNamedLike(const QString &name, int exceptNo) const
{
    const QString folded = name.toCaseFolded();
    QSqlQuery query = RunBound(Database(), u"SELECT Ev_no, Ev_name FROM Events WHERE Ev_no <> ?"_s, {exceptNo});
    while (query.next()) {
        if (query.value(1).toString().toCaseFolded() == folded)
            return query.value(0).toInt();
    }
    return 0;
}

std::optional<GroupRow> TMdlData::GroupByNo(int egNo) const
{
    QSqlQuery query = RunBound(Database(),
                          u"SELECT Eg_no, Eg_name, Eg_color, Eg_free, Eg_name_e FROM EvGrp WHERE Eg_no = ?"_s,
                          {egNo});
    if (!query.next())
        return std::nullopt;
    GroupRow row;
    row.Eg_no = query.value(0).toInt();
    row.Eg_name = query.value(1).toString();
    row.Eg_color = query.value(2).isNull() ? QString() : query.value(2).toString();
    row.Eg_free = query.value(3).toBool();
    row.Eg_name_e = query.value(4).toString();
    return row;
}

int TMdlData::InsertGroup(const GroupRow &row)
{
    const QSqlQuery query = RunBound(Database(),
        u"INSERT INTO EvGrp (Eg_name, Eg_color, Eg_free, Eg_name_e) VALUES (?, ?, ?, ?)"_s,
        {row.Eg_name, ColorValue(row.Eg_color), row.Eg_free, TextOrNull(row.Eg_name_e)});
    const int egNo = query.lastInsertId().toInt();
    tbEvGrp.ReadAgain();
    return egNo;
}

void TMdlData::UpdateGroup(const GroupRow &row)
{
    RunBound(Database(), u"UPDATE EvGrp SET Eg_name = ?, Eg_color = ?, Eg_free = ? WHERE Eg_no = ?"_s,
        {row.Eg_name, ColorValue(row.Eg_color), row.Eg_free, row.Eg_no});
    tbEvGrp.ReadAgain();
}

void TMdlData::RenameGroup(int egNo, const QString &name)
{
    RunBound(Database(), u"UPDATE EvGrp SET Eg_name = ? WHERE Eg_no = ?"_s, {name, egNo});
    tbEvGrp.ReadAgain();
}

void TMdlData::DeleteGroup(int egNo)
{
    RunBound(Database(), u"DELETE FROM EvGrp WHERE Eg_no = ?"_s, {egNo});
    tbEvGrp.ReadAgain();
}

// Never INSERT OR REPLACE: it would drop another row that took the name meanwhile. A clash is
// refused by the database instead, and nothing changes.
void TMdlData::PutEvent(const EventRow &row)
{
    const QVariantList values{row.Ev_name, KeyOrNull(row.Et_no), KeyOrNull(row.Ea_no), KeyOrNull(row.Eg_no),
                              TextOrNull(row.Ev_from), TextOrNull(row.Ev_to), row.Ev_no};
    if (EventByNo(row.Ev_no))
        RunBound(Database(), u"UPDATE Events SET Ev_name = ?, Et_no = ?, Ea_no = ?, Eg_no = ?, Ev_from = ?, Ev_to = ? WHERE Ev_no = ?"_s,
            values);
    else
        RunBound(Database(), u"INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to, Ev_no) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
            values);
    RefreshEvents();
}

void TMdlData::PutGroup(const GroupRow &row)
{
    const QVariantList values{row.Eg_name, ColorValue(row.Eg_color), row.Eg_free, TextOrNull(row.Eg_name_e), row.Eg_no};
    if (GroupByNo(row.Eg_no))
        RunBound(Database(), u"UPDATE EvGrp SET Eg_name = ?, Eg_color = ?, Eg_free = ?, Eg_name_e = ? WHERE Eg_no = ?"_s, values);
    else
        RunBound(Database(), u"INSERT INTO EvGrp (Eg_name, Eg_color, Eg_free, Eg_name_e, Eg_no) VALUES (?, ?, ?, ?, ?)"_s, values);
    tbEvGrp.ReadAgain();
}

TMdlData::KindsAndPattern TMdlData::TakeKindsAndPattern() const
{
    KindsAndPattern state;
    const bool withTimes = Database().record(u"SArt"_s).contains(u"Sa_start"_s);
    QSqlQuery kinds = RunBound(Database(), u"SELECT Sa_no, Sa_name, Sa_kz, Sa_frei%1 FROM SArt ORDER BY Sa_no"_s
                                          .arg(withTimes ? u", Sa_start, Sa_end, Sa_break"_s : QString()), {});
    while (kinds.next()) {
        QVariantList kind{kinds.value(0), kinds.value(1), kinds.value(2), kinds.value(3)};
        if (withTimes)
            kind << kinds.value(4) << kinds.value(5) << kinds.value(6);
        state.Kinds.append(kind);
    }
    QSqlQuery pattern = RunBound(Database(), u"SELECT Sa_no FROM Schicht ORDER BY rowid"_s, {});
    while (pattern.next())
        state.Pattern.append(pattern.value(0).toInt());
    return state;
}

// The pattern's order is the rowid order, so the entries go back in order into an emptied table.
void TMdlData::PutKindsAndPattern(const KindsAndPattern &state)
{
    QSqlDatabase db = Database();
    BeginWrite(db);
    try {
        RunBound(db, u"DELETE FROM Schicht"_s, {});
        RunBound(db, u"DELETE FROM SArt"_s, {});
        for (const QVariantList &kind : state.Kinds)
            RunBound(db, kind.size() > 4 ? u"INSERT INTO SArt (Sa_no, Sa_name, Sa_kz, Sa_frei, Sa_start, Sa_end, Sa_break) VALUES (?, ?, ?, ?, ?, ?, ?)"_s
                                    : u"INSERT INTO SArt (Sa_no, Sa_name, Sa_kz, Sa_frei) VALUES (?, ?, ?, ?)"_s,
                kind);
        for (const int saNo : state.Pattern)
            RunBound(db, u"INSERT INTO Schicht (Sa_no) VALUES (?)"_s, {saNo});
        if (!db.commit())
            throw TlError(DatabaseMessage(db.lastError()));
    } catch (...) {
        db.rollback();
        throw;
    }
    tbSArt.ReadAgain();
    tbSchicht.ReadAgain();
}
