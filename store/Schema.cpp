#include "Schema.h"

using namespace Qt::Literals::StringLiterals;

namespace Schema {

QStringList CreateTableStatements();

QList<TableLayout> Tables()
{
    return {
        {u"Events"_s, {u"Ev_no"_s, u"Ev_name"_s, u"Et_no"_s, u"Ea_no"_s, u"Eg_no"_s, u"Ev_from"_s, u"Ev_to"_s}},
        {u"EvTypes"_s, {u"Et_no"_s, u"Et_name"_s, u"Et_name_e"_s}},
        {u"EvArt"_s, {u"Ea_no"_s, u"Ea_name"_s, u"Ea_name_e"_s}},
        {u"EvGrp"_s, {u"Eg_no"_s, u"Eg_name"_s, u"Eg_color"_s, u"Eg_free"_s, u"Eg_name_e"_s}},
        {u"SArt"_s, {u"Sa_no"_s, u"Sa_name"_s, u"Sa_kz"_s, u"Sa_frei"_s}},
        {u"Schicht"_s, {u"Sa_no"_s}},
    };
}

QList<TableLayout> AddedTables()
{
    return {
        {u"ChReasons"_s, {u"Cr_no"_s, u"Cr_name"_s, u"Cr_name_e"_s, u"Cr_mark"_s, u"Cr_absent"_s}},
        {u"DayChanges"_s, {u"Dc_date"_s, u"Dc_crew"_s, u"Sa_no"_s, u"Cr_no"_s, u"Dc_note"_s}},
        {u"Demand"_s, {u"Sa_no"_s, u"Dm_mo"_s, u"Dm_tu"_s, u"Dm_we"_s, u"Dm_th"_s, u"Dm_fr"_s, u"Dm_sa"_s, u"Dm_su"_s, u"Dm_hol"_s}},
    };
}

QList<TableLayout> AddedFields()
{
    return {{u"SArt"_s, {u"Sa_start"_s, u"Sa_end"_s, u"Sa_break"_s}}, {u"ChReasons"_s, {u"Cr_credit"_s}}};
}

bool KnownFields(const TableLayout &table, const QStringList &fields)
{
    if (fields == table.Fields)
        return true;
    for (const TableLayout &added : AddedFields())
        if (added.Name == table.Name && fields == table.Fields + added.Fields)
            return true;
    return false;
}

QStringList FieldsOf(const QString &table)
{
    for (const QList<TableLayout> &layouts : {Tables(), AddedTables()})
        for (const TableLayout &layout : layouts)
            if (layout.Name == table) {
                QStringList fields = layout.Fields;
                for (const TableLayout &added : AddedFields())
                    if (added.Name == table)
                        fields += added.Fields;
                return fields;
            }
    return {};
}

// A chain of nested replace() calls, one per letter, would be the plain way, but SQLite's parser
// refuses calls nested 31 deep, fewer than the 34 letters, and a schema it cannot parse makes the
// whole file unreadable. So each of the first NameLength characters is folded on its own and
// the pieces are joined with ||, which nests no deeper however long the chain. Characters beyond
// NameLength (names are at most that long) are kept as they are, apart from A-Z.
//
// A character is folded by looking it up among the upper-case letters À-Þ except ×, Š, Œ, Ž and
// Ÿ (A-Z are left to the lower() around the whole key), with itself appended to both lists so
// that any other character stands for itself. Past the end of a name a piece is an empty
// substr(), which the lookup turns into 'à'; the joined pieces are cut to the name's length.
// Every connection parses this expression when it reads the schema, so it is kept to few terms
// (a lookup, not a CASE per character; the benchmark's window_start cases).
//
// That folding costs fifty lookups for every row written, so it is taken only for the names that
// need it: a name without any upper-case letter beyond A-Z is simply lower()ed, and one whose only
// such letters are Ä, Ö and Ü (most German names) has just those three replaced. Each way gives
// the same text for the same name, so the index compares them all alike.
QString FoldedNameExpression(const QString &column)
{
    constexpr int NameLength = 50;
    const QString upper = u"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŠŒŽŸ"_s;
    const QString lower = u"àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþšœžÿ"_s;
    QStringList pieces;
    for (int i = 1; i <= NameLength; ++i) {
        const QString ch = u"substr(%1, %2, 1)"_s.arg(column).arg(i);
        pieces << u"substr('%1' || %2, instr('%3' || %2, %2), 1)"_s.arg(lower, ch, upper);
    }
    const QString everyLetter = u"lower(substr(%1, 1, length(%2)) || substr(%2, %3))"_s
                                    .arg(pieces.join(u" || "_s), column)
                                    .arg(NameLength + 1);
    const QString umlauts = u"lower(replace(replace(replace(%1, 'Ä', 'ä'), 'Ö', 'ö'), 'Ü', 'ü'))"_s.arg(column);
    // GLOB sets compare code points: À-Ã Å-Õ Ø-Û Ý Þ Š Œ Ž Ÿ are the upper-case letters other
    // than Ä (C4), Ö (D6) and Ü (DC); × (D7) is no letter and stays as it is on every way.
    return u"CASE WHEN %1 GLOB '*[À-ÃÅ-ÕØ-ÛÝÞŠŒŽŸ]*' THEN %2 WHEN %1 GLOB '*[ÄÖÜ]*' THEN %3 ELSE lower(%1) END"_s
        .arg(column, everyLetter, umlauts);
}

QList<TextField> TextFields()
{
    return {
        {u"Events"_s, u"Ev_name"_s, 50},
        {u"Events"_s, u"Ev_from"_s, 8},
        {u"Events"_s, u"Ev_to"_s, 8},
        {u"EvTypes"_s, u"Et_name"_s, 50},
        {u"EvTypes"_s, u"Et_name_e"_s, 50},
        {u"EvArt"_s, u"Ea_name"_s, 30},
        {u"EvArt"_s, u"Ea_name_e"_s, 30},
        {u"EvGrp"_s, u"Eg_name"_s, 50},
        {u"EvGrp"_s, u"Eg_name_e"_s, 50},
        {u"SArt"_s, u"Sa_name"_s, 30},
        {u"SArt"_s, u"Sa_kz"_s, 1},
        {u"ChReasons"_s, u"Cr_name"_s, 30},
        {u"ChReasons"_s, u"Cr_name_e"_s, 30},
        {u"ChReasons"_s, u"Cr_mark"_s, 1},
        {u"DayChanges"_s, u"Dc_date"_s, 8},
        {u"DayChanges"_s, u"Dc_note"_s, 100},
    };
}

namespace {

// One trigger per table and operation refuses a text longer than its field, naming the field.
// Triggers rather than CHECK constraints, so that a file made before they existed gets them
// without its tables being rebuilt. An update refuses only a value that changes: a row stored
// before keeps working in its other fields.
QList<SchemaObject> LengthTriggers()
{
    QList<SchemaObject> triggers;
    QStringList tables;
    for (const TextField &field : TextFields())
        if (!tables.contains(field.Table))
            tables << field.Table;
    for (const QString &table : tables) {
        for (const bool update : {false, true}) {
            QString body;
            for (const TextField &field : TextFields()) {
                if (field.Table != table)
                    continue;
                body += u" SELECT RAISE(ABORT, '%1 holds at most %2 characters') WHERE length(NEW.%1) > %2%3;"_s
                            .arg(field.Field)
                            .arg(field.MaxLength)
                            .arg(update ? u" AND NEW.%1 IS NOT OLD.%1"_s.arg(field.Field) : QString());
            }
            const QString name = u"%1_length_%2"_s.arg(table, update ? u"update"_s : u"insert"_s);
            triggers.append({u"trigger"_s, name,
                             u"CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN%4 END"_s.arg(
                                 name, update ? u"UPDATE"_s : u"INSERT"_s, table, body)});
        }
    }
    return triggers;
}

} // namespace

// Made once: opening a file compares them twice, and the name index's statement is 12 KB.
QList<SchemaObject> CheckedObjects()
{
    static const QList<SchemaObject> objects = [] {
        QList<SchemaObject> made{
            {u"index"_s, u"art"_s, u"CREATE INDEX art ON Events (Ea_no, Ev_from COLLATE NOCASE)"_s},
            {u"index"_s, u"name"_s, u"CREATE UNIQUE INDEX name ON Events ("_s + FoldedNameExpression(u"Ev_name"_s) + u')'},
        };
        made += LengthTriggers();
        return made;
    }();
    return objects;
}

QStringList CreateStatements()
{
    QStringList statements = CreateTableStatements() + CreateAddedTableStatements();
    for (const SchemaObject &object : CheckedObjects())
        statements << object.Sql;
    return statements;
}

// The six tables; their indexes and triggers are CheckedObjects().
QStringList CreateTableStatements()
{
    // Required texts refuse '' as well as NULL: an empty text counts as no value.
    // Ev_name sorts without regard to case, so the events list reads alphabetically.
    return {
        uR"(CREATE TABLE Events (
    Ev_no INTEGER PRIMARY KEY AUTOINCREMENT,
    Ev_name VARCHAR(50) NOT NULL COLLATE NOCASE CHECK (Ev_name <> ''),
    Et_no INTEGER,
    Ea_no INTEGER,
    Eg_no INTEGER,
    Ev_from VARCHAR(8) NOT NULL CHECK (Ev_from <> ''),
    Ev_to VARCHAR(8)
))"_s,
        uR"(CREATE TABLE EvTypes (
    Et_no INTEGER,
    Et_name VARCHAR(50) NOT NULL CHECK (Et_name <> ''),
    Et_name_e VARCHAR(50)
))"_s,
        uR"(CREATE TABLE EvArt (
    Ea_no INTEGER,
    Ea_name VARCHAR(30),
    Ea_name_e VARCHAR(30)
))"_s,
        uR"(CREATE TABLE EvGrp (
    Eg_no INTEGER PRIMARY KEY AUTOINCREMENT,
    Eg_name VARCHAR(50),
    Eg_color INTEGER,
    Eg_free BOOLEAN,
    Eg_name_e VARCHAR(50)
))"_s,
        uR"(CREATE TABLE SArt (
    Sa_no INTEGER PRIMARY KEY AUTOINCREMENT,
    Sa_name VARCHAR(30),
    Sa_kz VARCHAR(1),
    Sa_frei BOOLEAN,
    Sa_start INTEGER,
    Sa_end INTEGER,
    Sa_break INTEGER
))"_s,
        // No key: the rows' rowid order is the rotation order.
        u"CREATE TABLE Schicht (Sa_no INTEGER NOT NULL)"_s,
    };
}

// Cr_no: the shipped reasons 1..999 (plan/DayChanges.h), the user's own from 1000; Cr_credit: what
// an absence does to the hours, 0 none, 1 the planned hours credited, 2 counted as worked (NULL
// in a file made before it: read as 0 until the shipped reasons are given theirs on opening).
// Dc_date is a DateKey of the years 1..9999; Dc_crew 1..8; Sa_no the kind worked instead, NULL
// for no shift (a kind deleted since keeps its number, and the day shows no code); one row per
// crew and day. Triggers refuse over-long texts as in the other tables.
// Demand: how many crews work the kind Sa_no on Monday .. Sunday (Dm_mo .. Dm_su, 0..8) and on a
// public holiday (Dm_hol, 0..8; NULL: the weekday's count); a kind without a row has no demand.
QStringList CreateAddedTableStatements()
{
    return {
        uR"(CREATE TABLE ChReasons (
    Cr_no INTEGER PRIMARY KEY,
    Cr_name VARCHAR(30) NOT NULL CHECK (Cr_name <> ''),
    Cr_name_e VARCHAR(30),
    Cr_mark VARCHAR(1),
    Cr_absent BOOLEAN,
    Cr_credit INTEGER
))"_s,
        uR"(CREATE TABLE DayChanges (
    Dc_date VARCHAR(8) NOT NULL CHECK (length(Dc_date) = 8 AND Dc_date GLOB '[0-9][0-9][0-9][0-9][01][0-9][0-3][0-9]' AND Dc_date >= '00010101'),
    Dc_crew INTEGER NOT NULL CHECK (Dc_crew BETWEEN 1 AND 8),
    Sa_no INTEGER,
    Cr_no INTEGER NOT NULL,
    Dc_note VARCHAR(100),
    PRIMARY KEY (Dc_date, Dc_crew)
))"_s,
        uR"(CREATE TABLE Demand (
    Sa_no INTEGER PRIMARY KEY,
    Dm_mo INTEGER NOT NULL CHECK (Dm_mo BETWEEN 0 AND 8),
    Dm_tu INTEGER NOT NULL CHECK (Dm_tu BETWEEN 0 AND 8),
    Dm_we INTEGER NOT NULL CHECK (Dm_we BETWEEN 0 AND 8),
    Dm_th INTEGER NOT NULL CHECK (Dm_th BETWEEN 0 AND 8),
    Dm_fr INTEGER NOT NULL CHECK (Dm_fr BETWEEN 0 AND 8),
    Dm_sa INTEGER NOT NULL CHECK (Dm_sa BETWEEN 0 AND 8),
    Dm_su INTEGER NOT NULL CHECK (Dm_su BETWEEN 0 AND 8),
    Dm_hol INTEGER CHECK (Dm_hol BETWEEN 0 AND 8)
))"_s,
    };
}

QStringList SplitStatements(const QString &script)
{
    QStringList statements;
    QString current;
    QChar quote; // the open quote character, or null outside quotes
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar(); // a doubled quote reopens at once on the next character
            continue;
        }
        if (c == u'-' && i + 1 < script.size() && script.at(i + 1) == u'-') {
            while (i < script.size() && script.at(i) != u'\n')
                ++i;
            current += u'\n';
            continue;
        }
        if (c == u';') {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        current += c;
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

} // namespace Schema
