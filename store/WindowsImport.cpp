#include "WindowsImport.h"

#include "Data.h"
#include "DbErrors.h"
#include "LeftOvers.h"
#include "ParadoxCheck.h"
#include "RegStore.h"
#include "SaveWhole.h"
#include "Schema.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QThread>

// pxlib's header declares no C linkage of its own.
extern "C" {
#include <paradox.h>
}

#include <array>
#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The file names the Windows version gave its tables, by our table name.
const QList<std::pair<QString, QString>> TableFiles{
    {u"Events"_s, u"Events.DB"_s}, {u"EvTypes"_s, u"EvTypes.DB"_s}, {u"EvArt"_s, u"EvArt.Db"_s},
    {u"EvGrp"_s, u"EvGrp.db"_s},   {u"SArt"_s, u"SArt.db"_s},       {u"Schicht"_s, u"Schicht.db"_s},
};

// Unicode of the Windows-1252 bytes 0x80..0x9F; the five unassigned bytes keep their value.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString FromWindows1252(const char *bytes)
{
    QString text;
    for (const char *p = bytes; *p; ++p) {
        const auto b = quint8(*p);
        text += (b >= 0x80 && b <= 0x9F) ? QChar(Cp1252High[b - 0x80]) : QChar(char16_t(b));
    }
    return text;
}

QString Native(const QString &file)
{
    return QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}

// pxlib reports through a handler; the first message says what went wrong.
struct PxMessages
{
    QStringList Errors;
};

void CollectMessage(pxdoc_t *, int type, const char *msg, void *data)
{
    auto *messages = static_cast<PxMessages *>(data);
    if (type != PX_Warning)
        messages->Errors << QString::fromLocal8Bit(msg).trimmed();
}

struct PxClose
{
    void operator()(pxdoc_t *doc) const
    {
        PX_close(doc);
        PX_delete(doc);
    }
};
using PxDoc = std::unique_ptr<pxdoc_t, PxClose>;

[[noreturn]] void Damaged(const QString &file, const QString &why)
{
    throw TlError(u"The table \"%1\" cannot be read: %2. Nothing has been imported."_s.arg(Native(file), why));
}

QVariant FieldValue(pxdoc_t *doc, const QString &file, const pxfield_t &field, char *data)
{
    switch (field.px_ftype) {
    case pxfAlpha: {
        char *text = nullptr;
        const int rc = PX_get_data_alpha(doc, data, field.px_flen, &text);
        if (rc < 0)
            Damaged(file, u"a text of the field %1 cannot be read"_s.arg(QString::fromLatin1(field.px_fname)));
        if (rc == 0 || !text)
            return QVariant();
        const QString value = FromWindows1252(text);
        doc->free(doc, text);
        return value;
    }
    case pxfShort: {
        short value = 0;
        return PX_get_data_short(doc, data, field.px_flen, &value) > 0 ? QVariant(int(value)) : QVariant();
    }
    case pxfLong:
    case pxfAutoInc: {
        long value = 0;
        return PX_get_data_long(doc, data, field.px_flen, &value) > 0 ? QVariant(qint64(value)) : QVariant();
    }
    case pxfNumber: {
        double value = 0;
        if (PX_get_data_double(doc, data, field.px_flen, &value) <= 0)
            return QVariant();
        // A whole number goes in as an integer; only one within the integers' range can be cast
        // (a damaged field can hold any bits, -3.5e72 or NaN among them).
        constexpr double Limit = 9223372036854775808.0; // 2^63
        const bool whole = value >= -Limit && value < Limit && value == std::trunc(value);
        return whole ? QVariant(qint64(value)) : QVariant(value);
    }
    case pxfLogical: {
        char value = 0;
        return PX_get_data_byte(doc, data, field.px_flen, &value) > 0 ? QVariant(value != 0) : QVariant();
    }
    default:
        Damaged(file, u"the field %1 has a type (%2) that is not one of ours"_s.arg(QString::fromLatin1(field.px_fname))
                          .arg(int(quint8(field.px_ftype))));
    }
}

QString FindTableFile(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    const QStringList found = dir.entryList({name}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString &entry : found)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    throw TlError(u"The folder \"%1\" holds no table %2. Nothing has been imported."_s.arg(Native(folder), name));
}

void Exec(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw TlError(DatabaseMessage(query.lastError()));
}

QString SettingsMessage(const QString &regFile, const QString &why)
{
    return u"The registry export \"%1\" cannot be read: %2. Nothing has been imported."_s.arg(Native(regFile), why);
}

// The values the Windows version kept under its key, LogoFile aside.
QStringList KnownValueNames()
{
    QStringList names{u"Version"_s};
    for (int crew = 1; crew <= 8; ++crew)
        names << ShiftColName(crew);
    names << u"Language"_s << u"HeaderGroupNo"_s;
    for (int crew = 1; crew <= 8; ++crew)
        names << StartDateName(crew);
    names << u"ShiftCnt"_s << u"StretchLogo"_s;
    return names;
}

// Whether an imported text value is in its range: a start date a date key, the crew count 1..8,
// the version a short text.
bool AcceptedText(const QString &name, const QString &text)
{
    if (name.startsWith(u"SS"_s, Qt::CaseInsensitive)) {
        try {
            DateKeyToDate(text);
            return text.size() == 8;
        } catch (const TlError &) {
            return false;
        }
    }
    if (name.compare(u"ShiftCnt"_s, Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const int count = text.toInt(&ok);
        return ok && count >= 1 && count <= 8;
    }
    return text.size() <= 16; // Version ("1.7"); no other known value is text
}

} // namespace

void ImportProgress::Report(qint64 done, qint64 total) const
{
    if (Step && !Step(done, total))
        throw ImportCancelled();
}

ImportCancelled::ImportCancelled() : TlError(u"The import has been cancelled. Nothing has been imported."_s) {}

namespace {

// The records of a table file, once its header and block chain have been found consistent.
qint64 CheckedRecordCount(const QString &file)
{
    QFile raw(file);
    if (!raw.open(QIODevice::ReadOnly))
        Damaged(file, raw.errorString());
    if (const std::optional<QString> fault = ParadoxFileFault(raw))
        Damaged(file, *fault);
    return ParadoxRecordCount(raw);
}

// Reads a table file that has passed the check; `afterRecord` runs after every record read.
ImportedTable ReadCheckedTable(const QString &file, const QString &table, const QStringList &fields,
                               const std::function<void()> &afterRecord)
{
    ImportedTable result{table, file, {}};
    PxMessages messages;
    PxDoc doc(PX_new3(CollectMessage, nullptr, nullptr, nullptr, &messages));
    if (!doc)
        throw TlError(u"Out of memory."_s);
    if (PX_open_file(doc.get(), QFile::encodeName(file).constData()) < 0 || !messages.Errors.isEmpty())
        Damaged(file, messages.Errors.value(0, u"it is not a table file"_s));
    const pxhead_t &head = *doc->px_head;

    // Where each of our fields lies in a record.
    struct Place
    {
        int Field = -1;
        int Offset = 0;
    };
    QList<Place> places(fields.size());
    int offset = 0;
    for (int i = 0; i < head.px_numfields; ++i) {
        const pxfield_t &field = head.px_fields[i];
        for (qsizetype k = 0; k < fields.size(); ++k)
            if (fields.at(k).compare(QString::fromLatin1(field.px_fname), Qt::CaseInsensitive) == 0)
                places[k] = {i, offset};
        offset += field.px_flen;
    }
    if (offset != head.px_recordsize)
        Damaged(file, u"its fields do not fill its records"_s);
    for (qsizetype k = 0; k < fields.size(); ++k)
        if (places.at(k).Field < 0)
            Damaged(file, u"it has no field %1"_s.arg(fields.at(k)));

    QByteArray record(head.px_recordsize, '\0');
    for (int r = 0; r < head.px_numrecords; ++r) {
        if (!PX_get_record(doc.get(), r, record.data()) || !messages.Errors.isEmpty())
            Damaged(file, messages.Errors.value(0, u"record %1 of %2 cannot be read"_s.arg(r + 1).arg(head.px_numrecords)));
        QVariantList row;
        for (const Place &place : places)
            row << FieldValue(doc.get(), file, head.px_fields[place.Field], record.data() + place.Offset);
        result.Rows << row;
        afterRecord();
    }
    return result;
}

} // namespace

ImportedTable ReadParadoxTable(const QString &file, const QString &table, const QStringList &fields)
{
    CheckedRecordCount(file);
    return ReadCheckedTable(file, table, fields, [] {});
}

QList<ImportedTable> ReadWindowsTables(const QString &folder, const ImportProgress &progress)
{
    if (!QFileInfo(folder).isDir())
        throw TlError(u"The folder \"%1\" does not exist. Nothing has been imported."_s.arg(Native(folder)));
    // All six files are found and checked first: a missing or damaged one is named before the
    // long reading starts, and the records of all are the total the progress counts against.
    const QList<Schema::TableLayout> layouts = Schema::Tables();
    QStringList files;
    qint64 total = 0;
    for (const Schema::TableLayout &layout : layouts) {
        QString fileName;
        for (const auto &[table, name] : TableFiles)
            if (table == layout.Name)
                fileName = name;
        files << FindTableFile(folder, fileName);
        total += CheckedRecordCount(files.last());
    }
    qint64 done = 0;
    progress.Report(done, total);
    QList<ImportedTable> tables;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const Schema::TableLayout &layout = layouts.at(i);
        tables << ReadCheckedTable(files.at(i), layout.Name, layout.Fields, [&] { progress.Report(++done, total); });
    }
    return tables;
}

void WriteImportedDatabase(const QList<ImportedTable> &tables, const QString &target, const ImportProgress &progress)
{
    // A connection belongs to the thread that made it: a name per thread keeps an import on a
    // worker apart from every other connection of the program.
    const QString connection = u"TLdb-import-%1"_s.arg(quintptr(QThread::currentThreadId()));
    qint64 total = 0;
    for (const ImportedTable &table : tables)
        total += table.Rows.size();
    qint64 done = 0;
    bool cancelled = false;
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(target);
        if (!db.open()) {
            failure = DatabaseMessage(db.lastError());
        } else if (!db.transaction()) {
            failure = DatabaseMessage(db.lastError());
        } else {
            try {
                QSqlQuery query(db);
                for (const QString &sql : Schema::CreateStatements())
                    Exec(query, sql);
                Exec(query, u"PRAGMA application_id = %1"_s.arg(Schema::ApplicationId));
                progress.Report(done, total);
                for (const ImportedTable &table : tables) {
                    const Schema::TableLayout layout = [&] {
                        for (const Schema::TableLayout &l : Schema::Tables())
                            if (l.Name == table.Name)
                                return l;
                        throw TlError(u"There is no table %1."_s.arg(table.Name));
                    }();
                    // Table and field names are our own constants; every value is bound.
                    const QString sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
                        layout.Name, layout.Fields.join(u", "_s),
                        QStringList(layout.Fields.size(), u"?"_s).join(u", "_s));
                    QSqlQuery insert(db);
                    if (!insert.prepare(sql))
                        throw TlError(DatabaseMessage(insert.lastError()));
                    int number = 0;
                    for (const QVariantList &row : table.Rows) {
                        ++number;
                        for (int i = 0; i < row.size(); ++i)
                            insert.bindValue(i, row.at(i));
                        if (!insert.exec())
                            throw TlError(u"row %1 of \"%2\" is refused: %3"_s.arg(number).arg(
                                Native(table.File), DatabaseMessage(insert.lastError())));
                        progress.Report(++done, total);
                    }
                }
                if (!db.commit())
                    throw TlError(DatabaseMessage(db.lastError()));
            } catch (const ImportCancelled &) {
                db.rollback();
                cancelled = true;
            } catch (const TlError &e) {
                db.rollback();
                failure = e.message();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (cancelled || !failure.isEmpty()) {
        QFile::remove(target);
        QFile::remove(target + u"-journal"_s);
    }
    if (cancelled)
        throw ImportCancelled();
    if (!failure.isEmpty())
        throw TlError(u"The tables cannot be imported: %1. Nothing has been imported."_s.arg(failure));
}

QList<ImportedSetting> ReadRegistryExport(const QString &regFile, QStringList *refused)
{
    if (!QFileInfo(regFile).isFile())
        throw TlError(SettingsMessage(regFile, u"the file does not exist"_s));
    {
        QFile raw(regFile);
        if (raw.open(QIODevice::ReadOnly) && raw.size() % 2 != 0
            && (raw.peek(2) == QByteArray("\xFF\xFE") || raw.peek(2) == QByteArray("\xFE\xFF")))
            throw TlError(SettingsMessage(regFile, u"it is UTF-16 text cut off in the middle of a character"_s));
    }
    RegStore store(regFile);
    RegBatch once(store); // every value from one reading of the file; nothing is written
    if (!store.KeyExists(QString::fromUtf16(SettingsKeyPath)) || !store.OpenKey(QString::fromUtf16(SettingsKeyPath), false))
        throw TlError(SettingsMessage(regFile, u"it holds no key HKEY_CURRENT_USER%1"_s.arg(QString::fromUtf16(SettingsKeyPath))));
    QList<ImportedSetting> settings;
    for (const QString &name : KnownValueNames()) {
        if (!store.ValueExists(name))
            continue;
        try {
            const QString text = store.ReadString(name);
            // Only values that can be what they name come in; the others keep their defaults.
            if (AcceptedText(name, text))
                settings.append({name, text});
            else if (refused)
                refused->append(name);
        } catch (const TlError &) {
            try {
                settings.append({name, store.ReadInteger(name)});
            } catch (const TlError &) {
                // A value of another type (binary, ...) is none the program can use.
            }
        }
    }
    return settings;
}

void WriteImportedSettings(const QList<ImportedSetting> &settings, const QString &settingsFile)
{
    if (QFileInfo::exists(settingsFile)) {
        const QString kept = settingsFile + u".bak"_s;
        QFile::remove(kept);
        if (!QFile::copy(settingsFile, kept))
            throw TlError(u"The settings file \"%1\" cannot be kept as \"%2\". Its settings have not been imported."_s
                              .arg(Native(settingsFile), Native(kept)));
    }
    // The defaults (for a new key) and every imported value go into the file in one replacement.
    RegStore store(settingsFile);
    RegBatch batch(store);
    const bool newKey = !store.KeyExists(QString::fromUtf16(SettingsKeyPath));
    if (!store.OpenKey(QString::fromUtf16(SettingsKeyPath), true))
        throw TlError(KeyOpenFailedMessage(settingsFile));
    // Values the export lacks take their defaults rather than counting as damaged at start.
    if (newKey)
        WriteDefaultValues(store);
    for (const ImportedSetting &setting : settings) {
        if (setting.Value.typeId() == QMetaType::QString)
            store.WriteString(setting.Name, setting.Value.toString());
        else
            store.WriteInteger(setting.Name, setting.Value.toInt());
    }
    batch.Commit();
}

QString ImportWindowsData(const QString &folder, const QString &regFile, const QString &dataDir,
                          const QString &settingsFile)
{
    const QString database = TMdlData::FileName(dataDir);
    if (QFileInfo::exists(database))
        throw TlError(u"The data folder already holds the database \"%1\": import into an empty data folder, "
                      u"or use the command in the window, which keeps the database as a backup first. "
                      u"Nothing has been imported."_s.arg(Native(database)));
    const QList<ImportedTable> tables = ReadWindowsTables(folder);
    QStringList refused;
    const QList<ImportedSetting> settings = regFile.isEmpty() ? QList<ImportedSetting>() : ReadRegistryExport(regFile, &refused);

    if (!QDir().mkpath(dataDir))
        throw TlError(u"The data folder \"%1\" cannot be created."_s.arg(QDir::toNativeSeparators(dataDir)));
    // Made under another name and put in place whole, so no half-made database is ever opened.
    QString part;
    {
        QTemporaryFile file(TemporaryBeside(database, u".import"_s));
        file.setAutoRemove(false);
        if (!file.open())
            throw TlError(u"Cannot write in the folder \"%1\": %2"_s.arg(QDir::toNativeSeparators(dataDir), file.errorString()));
        part = file.fileName();
    }
    GiveNewFileMode(part);
    try {
        WriteImportedDatabase(tables, part);
        if (!MoveIntoFreeName(part, database))
            throw TlError(u"The database \"%1\" cannot be put in place."_s.arg(Native(database)));
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    // All or nothing: settings that cannot be written take the new database away again (the
    // folder had none), so the import can simply be run again.
    if (!regFile.isEmpty()) {
        try {
            WriteImportedSettings(settings, settingsFile);
        } catch (const TlError &e) {
            QFile::remove(database);
            throw TlError(u"%1 Nothing has been imported."_s.arg(e.message()));
        }
    }

    QStringList counts;
    for (const ImportedTable &table : tables)
        counts << u"%1 %2"_s.arg(table.Name).arg(table.Rows.size());
    return u"Imported into \"%1\": %2 rows (%3)%4."_s.arg(Native(database))
        .arg([&] {
            qsizetype sum = 0;
            for (const ImportedTable &table : tables)
                sum += table.Rows.size();
            return sum;
        }())
        .arg(counts.join(u", "_s), regFile.isEmpty() ? QString() : u", and %1 settings"_s.arg(settings.size()))
        + (refused.isEmpty() ? QString() : u"\n"_s + RefusedValuesMessage(refused, false));
}
