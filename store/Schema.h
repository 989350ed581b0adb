#pragma once
// The layout of the database file turnolux.db: the six tables with their fields and indexes,
// the mark that tells our files from others, and the splitting of a script into statements.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace Schema {

// Written to the SQLite header (PRAGMA application_id) when we create a file: "TLUX".
inline constexpr qint32 ApplicationId = 0x544C5558;

// One table and its field names in stored order.
struct TableLayout
{
    QString Name;
    QStringList Fields;
};

// The six tables, in the order they are created.
QList<TableLayout> Tables();

// The tables added since: the changes to single days and their reasons, the demand per shift
// kind. A file made before them gets them when it is opened for writing (with the shipped
// reasons); while it has not got them it counts as having no changes and no demand.
QList<TableLayout> AddedTables();

// Fields added since to the tables, after their own fields: the shift kinds' times
// (Sa_start, Sa_end: minutes after midnight 0..1439; Sa_break: minutes; all NULL when not set);
// the reasons' hours credit (Cr_credit, see CreateAddedTableStatements).
// A file made before them gets them when it is opened for writing, by ALTER TABLE, so no row is
// rewritten; while it has not got them its kinds have no times.
QList<TableLayout> AddedFields();

// The fields of `table` a file of ours may hold: its own fields, or those and its added fields.
bool KnownFields(const TableLayout &table, const QStringList &fields);

// Every field of a table as a file made now has it: its own, then its added fields.
QStringList FieldsOf(const QString &table);

// The statements that create the added tables, in order, with their added fields.
QStringList CreateAddedTableStatements();

// The statements that create the tables, their indexes and their triggers in an empty database.
QStringList CreateStatements();

// An index or trigger every database of ours carries. An existing file gets back any of them
// that is missing or differs, so its rows stay as they are and the rules hold all the same.
struct SchemaObject
{
    QString Type; // "index" or "trigger", as sqlite_master names it
    QString Name;
    QString Sql;  // the CREATE statement, exactly as SQLite keeps it in sqlite_master
};

// The indexes "art" and "name" (unique ignoring case), then the length triggers.
QList<SchemaObject> CheckedObjects();

// A text field holds at most MaxLength characters.
struct TextField
{
    QString Table;
    QString Field;
    int MaxLength;
};
QList<TextField> TextFields();

// Ev_name folded to lower case for the unique index "name": every upper-case letter of
// Windows-1252 (A-Z, À-Þ except ×, Š, Œ, Ž, Ÿ) becomes its lower-case letter, using only
// built-in deterministic functions, so the standard sqlite3 tool can read and write the file.
// Folds the first 50 characters, which is the whole name: the length triggers refuse a longer
// one. A-Z are folded throughout.
QString FoldedNameExpression(const QString &column);

// Splits an SQL script into its statements at semicolons outside quotes and comments.
// "--" starts a comment to the end of the line; quotes are '...' and "..." with doubled quotes
// inside. Empty statements are dropped; each statement is trimmed and has no semicolon.
QStringList SplitStatements(const QString &script);

} // namespace Schema
