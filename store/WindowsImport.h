#pragma once
// Bringing over the data of the Windows version: its six desktop-database (Paradox) tables,
// read with pxlib, and a registry export of its settings key.
//
// The tables lie in one folder as Events.DB, EvTypes.DB, EvArt.Db, EvGrp.db, SArt.db and
// Schicht.db (names matched without regard to letter case). Each must have the fields of our
// table of the same name (matched ignoring case, in any order); alpha fields are Windows-1252,
// numbers may be short, long, auto-increment or number fields, flags logical fields. Rows keep
// their numbers, and the pattern (Schicht) its record order. Every table is read in full before
// anything is written, so a damaged or truncated table imports nothing and the message names
// the file.
//
// The registry export is a .reg text file, UTF-16 as Windows writes it (UTF-8 is read too),
// holding the key HKEY_CURRENT_USER\SOFTWARE\Quenvik\Turnolux.

#include "Errors.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// One table read from its Paradox file, its fields in our stored order.
struct ImportedTable
{
    QString Name;             // our table name ("Events", ...)
    QString File;             // the Paradox file it came from
    QList<QVariantList> Rows; // in record order; a null QVariant for an empty field
};

// How far a long step of the import has come, and the user's wish to stop it. Step is called on
// the thread that does the work, before the first row and after every row, with the rows done so
// far and the rows of the whole step (both from 0; total is known before the first call). It
// returns false to stop: the step then throws ImportCancelled, having written nothing. Without a
// Step the work runs to its end.
struct ImportProgress
{
    std::function<bool(qint64 done, qint64 total)> Step;

    // Calls Step; throws ImportCancelled when it says stop.
    void Report(qint64 done, qint64 total) const;
};

// A step of the import stopped by its progress; nothing has been imported.
class ImportCancelled : public TlError
{
public:
    ImportCancelled();
};

// Reads one Paradox table and returns its rows in the order of `fields`. Throws TlError naming
// the file when it is missing, damaged, truncated or lacks one of the fields.
ImportedTable ReadParadoxTable(const QString &file, const QString &table, const QStringList &fields);

// The six tables of `folder`; throws before anything is written elsewhere. Every file is checked
// before the first row is read, so progress counts the records of all six.
QList<ImportedTable> ReadWindowsTables(const QString &folder, const ImportProgress &progress = {});

// Writes the tables into a new database file `target`, which must not exist yet: our tables,
// indexes and mark, and the imported rows, all in one transaction. The file is removed again if
// any row is refused (a name clash, a text too long), and TlError says which, or when progress
// stops it. Its database connection is opened and removed on the calling thread, under a name of
// its own, so the write may run on a worker thread.
void WriteImportedDatabase(const QList<ImportedTable> &tables, const QString &target,
                           const ImportProgress &progress = {});

// The settings of a registry export: each known value with its type, read in full.
struct ImportedSetting
{
    QString Name;
    QVariant Value; // QString for a string value, int for a dword
};
// Throws TlError when the file cannot be read or holds no Turnolux key. LogoFile is left out:
// a Windows path names no file here. A text value out of its range (a start date that is no date
// key, a crew count outside 1..8, a longer text where a short one belongs) is left out too, and
// its name goes to refused.
QList<ImportedSetting> ReadRegistryExport(const QString &regFile, QStringList *refused = nullptr);

// Writes the values into the settings file; an existing settings file is kept as <file>.bak
// first. Without the settings key the file gets every default first, so values the export
// lacks read as defaults, not as damage.
void WriteImportedSettings(const QList<ImportedSetting> &settings, const QString &settingsFile);

// The whole import for a data folder with no database yet: throws, naming the file, when
// turnolux.db is already there, and writes nothing unless every table (and the registry export,
// when one is named) has been read. The summary tells how many rows came over per table.
QString ImportWindowsData(const QString &folder, const QString &regFile, const QString &dataDir,
                          const QString &settingsFile);
