#pragma once
// Paradox tables made with pxlib itself, as the Windows version kept its data: the six tables
// with the field types of ours and texts in Windows-1252 bytes.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>
#include <QVariant>

extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <cstring>
#include <functional>

using namespace Qt::Literals::StringLiterals;

struct FieldDef
{
    const char *Name;
    char Type; // pxfAlpha, pxfShort, pxfLong, pxfAutoInc, pxfLogical, pxfNumber (a double)
    int Length;
};

// A cell of a fixture row: raw Windows-1252 bytes for an alpha field, a number otherwise; a
// null QVariant leaves the field empty.
using FixtureRow = QVariantList;

struct Fixture
{
    QString File;
    QList<FieldDef> Fields;
    QList<FixtureRow> Rows;
};

inline void WriteParadox(const QString &file, const QList<FieldDef> &fields, const QList<FixtureRow> &rows)
{
    pxdoc_t *doc = PX_new();
    QVERIFY(doc);
    // pxlib owns the field list from here and frees it with the document.
    auto *defs = static_cast<pxfield_t *>(std::malloc(sizeof(pxfield_t) * size_t(fields.size())));
    for (qsizetype i = 0; i < fields.size(); ++i)
        defs[i] = {strdup(fields.at(i).Name), fields.at(i).Type, fields.at(i).Length, 0};
    QVERIFY(PX_create_file(doc, defs, int(fields.size()), QFile::encodeName(file).constData(), pxfFileTypNonIndexDB) == 0);
    for (const FixtureRow &row : rows) {
        QList<pxval_t> values(fields.size());
        QList<pxval_t *> pointers;
        QList<QByteArray> texts(fields.size());
        for (qsizetype i = 0; i < fields.size(); ++i) {
            pxval_t &value = values[i];
            std::memset(&value, 0, sizeof value);
            value.type = fields.at(i).Type;
            const QVariant cell = row.value(i);
            value.isnull = cell.isNull() ? 1 : 0;
            if (fields.at(i).Type == pxfAlpha && !cell.isNull()) {
                texts[i] = cell.toByteArray();
                value.value.str.val = texts[i].data();
                value.value.str.len = int(texts[i].size());
            } else if (fields.at(i).Type == pxfNumber) {
                value.value.dval = cell.toDouble();
            } else {
                value.value.lval = cell.toLongLong();
            }
            pointers << &value;
        }
        QVERIFY(PX_insert_record(doc, pointers.data()) >= 0);
    }
    PX_close(doc);
    PX_delete(doc);
}

// The six tables as the Windows version kept them; texts in Windows-1252 bytes.
inline QList<Fixture> WindowsTables()
{
    const QVariant none;
    return {
        {u"Events.DB"_s,
         {{"Ev_no", pxfAutoInc, 4}, {"Ev_name", pxfAlpha, 50}, {"Et_no", pxfShort, 2}, {"Ea_no", pxfShort, 2},
          {"Eg_no", pxfLong, 4}, {"Ev_from", pxfAlpha, 8}, {"Ev_to", pxfAlpha, 8}},
         {{7, QByteArray("Neujahr"), 2, 1, 3, QByteArray("1"), QByteArray("1")},
          {12, QByteArray("Mari\xe4 Himmelfahrt"), 2, 1, 3, QByteArray("15"), QByteArray("8")},
          {13, QByteArray("Ostermontag"), 3, 1, 3, QByteArray("1"), none},
          {40, QByteArray("Urlaub \x96 Sommer \x80"), 1, 2, 5, QByteArray("20270705"), QByteArray("20270723")},
          {41, QByteArray("Muttertag"), 5, 1, 2, QByteArray("000205"), none}}},
        {u"EvTypes.DB"_s,
         {{"Et_no", pxfShort, 2}, {"Et_name", pxfAlpha, 50}, {"Et_name_e", pxfAlpha, 50}},
         {{1, QByteArray("Einmalig"), QByteArray("Once")}, {2, QByteArray("J\xe4hrlich"), QByteArray("Yearly")},
          {3, QByteArray("Ostern"), QByteArray("Easter")}, {4, QByteArray("Advent"), none},
          {5, QByteArray("Wochentag"), QByteArray("Weekday")}}},
        {u"EvArt.Db"_s,
         {{"Ea_no", pxfShort, 2}, {"Ea_name", pxfAlpha, 30}, {"Ea_name_e", pxfAlpha, 30}},
         {{1, QByteArray("Tag"), QByteArray("Day")}, {2, QByteArray("Zeitraum"), QByteArray("Period")}}},
        {u"EvGrp.db"_s,
         {{"Eg_no", pxfAutoInc, 4}, {"Eg_name", pxfAlpha, 50}, {"Eg_color", pxfLong, 4}, {"Eg_free", pxfLogical, 1},
          {"Eg_name_e", pxfAlpha, 50}},
         {{2, QByteArray("Pers\xf6nlich"), 16711680, 0, QByteArray("Personal")},
          {3, QByteArray("Feiertage"), 255, 1, QByteArray("Holidays")},
          {5, QByteArray("Urlaub"), 32768, none, none}}},
        {u"SArt.db"_s,
         {{"Sa_no", pxfAutoInc, 4}, {"Sa_name", pxfAlpha, 30}, {"Sa_kz", pxfAlpha, 1}, {"Sa_frei", pxfLogical, 1}},
         {{1, QByteArray("Fr\xfch"), QByteArray("F"), 0}, {2, QByteArray("Sp\xe4t"), QByteArray("S"), 0},
          {3, QByteArray("Nacht"), QByteArray("N"), 0}, {6, QByteArray("Frei"), QByteArray("-"), 1}}},
        {u"Schicht.db"_s,
         {{"Sa_no", pxfShort, 2}},
         {{3}, {3}, {1}, {6}, {2}, {2}, {6}, {1}}},
    };
}

inline void MakeFolder(const QString &folder, const QList<Fixture> &tables)
{
    QVERIFY(QDir().mkpath(folder));
    for (const Fixture &table : tables)
        WriteParadox(QDir(folder).filePath(table.File), table.Fields, table.Rows);
}

// A table of `count` rows, made in a fraction of the time pxlib's inserts take (each walks the
// blocks written so far): pxlib writes the header and encodes every field, the full blocks are
// laid out here. row(i) gives the cells of row i as WriteParadox takes them.
inline void WriteManyRows(const QString &file, const QList<FieldDef> &fields, int count,
                          const std::function<FixtureRow(int)> &row)
{
    WriteParadox(file, fields, {});
    QFile out(file);
    QVERIFY(out.open(QIODevice::ReadWrite));
    QByteArray header = out.readAll();
    QVERIFY(header.size() >= 0x58);
    const auto get16 = [](const QByteArray &bytes, int at) { return quint8(bytes.at(at)) | quint8(bytes.at(at + 1)) << 8; };
    const auto put16 = [](QByteArray &bytes, qsizetype at, int value) {
        bytes[at] = char(value & 0xff);
        bytes[at + 1] = char(value >> 8 & 0xff);
    };
    const int recordSize = get16(header, 0x00);
    header.truncate(get16(header, 0x02));
    const int blockSize = quint8(header.at(0x05)) * 1024;
    const int perBlock = (blockSize - 6) / recordSize;
    const int blocks = (count + perBlock - 1) / perBlock;
    QVERIFY(blocks <= 0xffff);
    put16(header, 0x06, count & 0xffff); // record count, 32 bits
    put16(header, 0x08, count >> 16);
    put16(header, 0x0A, blocks);         // blocks in use
    put16(header, 0x0C, blocks);         // blocks in the file
    put16(header, 0x0E, blocks ? 1 : 0); // first block
    put16(header, 0x10, blocks);         // last block

    pxdoc_t *doc = PX_new();
    QVERIFY(doc);
    QByteArray body(qsizetype(blocks) * blockSize, '\0');
    for (int b = 0; b < blocks; ++b) {
        char *block = body.data() + qsizetype(b) * blockSize;
        const int inBlock = qMin(perBlock, count - b * perBlock);
        QByteArray links(6, '\0');
        put16(links, 0, b + 1 < blocks ? b + 2 : 0); // next block, 1-based
        put16(links, 2, b);                          // previous block
        put16(links, 4, (inBlock - 1) * recordSize); // offset of the last record
        std::memcpy(block, links.constData(), 6);
        for (int k = 0; k < inBlock; ++k) {
            const FixtureRow cells = row(b * perBlock + k);
            char *at = block + 6 + qsizetype(k) * recordSize;
            for (qsizetype i = 0; i < fields.size(); ++i) {
                const FieldDef &field = fields.at(i);
                const QVariant cell = cells.value(i);
                if (!cell.isNull()) {
                    if (field.Type == pxfAlpha) {
                        QByteArray text = cell.toByteArray();
                        PX_put_data_alpha(doc, at, field.Length, text.data());
                    } else if (field.Type == pxfShort) {
                        PX_put_data_short(doc, at, field.Length, short(cell.toInt()));
                    } else if (field.Type == pxfLogical) {
                        PX_put_data_byte(doc, at, field.Length, char(cell.toInt()));
                    } else {
                        PX_put_data_long(doc, at, field.Length, cell.toInt());
                    }
                }
                at += field.Length;
            }
        }
    }
    PX_delete(doc);
    QVERIFY(out.resize(0));
    QVERIFY(out.seek(0));
    QVERIFY(out.write(header + body) == header.size() + body.size());
}
