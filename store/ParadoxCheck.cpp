#include "ParadoxCheck.h"

#include <QIODevice>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace {

// Offsets in the common header of a table file (all numbers little-endian).
constexpr qint64 RecordSizeAt = 0x00;   // 16 bits: bytes per record
constexpr qint64 HeaderSizeAt = 0x02;   // 16 bits: bytes before the first data block
constexpr qint64 FileTypeAt = 0x04;     // 8 bits: 0 keyed table, 2 table without key
constexpr qint64 BlockKbAt = 0x05;      // 8 bits: data block size in KiB (1, 2, 3, 4, 8, 16, 32)
constexpr qint64 RecordCountAt = 0x06;  // 32 bits
constexpr qint64 FileBlocksAt = 0x0C;   // 16 bits: data blocks in the file
constexpr qint64 FirstBlockAt = 0x0E;   // 16 bits: first block of the chain (1-based), 0 for none
constexpr qint64 FieldCountAt = 0x21;   // 16 bits
constexpr qint64 EncryptionAt = 0x25;   // 32 bits: 0, or 0xFF00FF00 with the key in the data header
constexpr qint64 DataEncryptionAt = 0x5C; // 32 bits: the key of a table of version 5 and later
constexpr qint64 VersionAt = 0x39;      // 8 bits: 3 .. 12 for the known versions
constexpr qint64 CommonHeaderSize = 0x58;
constexpr qint64 DataHeaderSize = 0x20; // after the common header in tables of version 5 and later
constexpr qint64 BlockHeaderSize = 6;   // next block, previous block, offset of the last record

constexpr int Alpha = 0x01, Date = 0x02, Short = 0x03, Long = 0x04, Currency = 0x05, Number = 0x06,
              Logical = 0x09, Time = 0x14, Timestamp = 0x15, AutoInc = 0x16, Bcd = 0x17, LastType = 0x18;

class Reader
{
public:
    explicit Reader(QIODevice &device) : m_device(device) {}

    // The bytes at offset, or an empty array when the file ends before them.
    QByteArray At(qint64 offset, qint64 count)
    {
        if (!m_device.seek(offset))
            return {};
        const QByteArray bytes = m_device.read(count);
        return bytes.size() == count ? bytes : QByteArray();
    }

private:
    QIODevice &m_device;
};

quint32 Le(const QByteArray &bytes, int at, int width)
{
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// The one length a field of a fixed-size type has; 0 for a type whose length varies.
int FixedLength(int type)
{
    switch (type) {
    case Date: case Long: case Time: case AutoInc: return 4;
    case Short: return 2;
    case Currency: case Number: case Timestamp: return 8;
    case Logical: return 1;
    case Bcd: return 17;
    default: return 0;
    }
}

std::optional<QString> FieldFault(int index, int type, int length)
{
    if (type < Alpha || type > LastType)
        return u"the field %1 has an unknown type (%2)"_s.arg(index + 1).arg(type);
    // A BCD field stores its decimal places in the length byte; its length is always 17.
    const int fixed = FixedLength(type);
    if (type != Bcd && fixed != 0 && length != fixed)
        return u"the field %1 is %2 bytes long, which does not fit its type (%3)"_s.arg(index + 1).arg(length).arg(type);
    if (length < 1)
        return u"the field %1 has no length"_s.arg(index + 1);
    return std::nullopt;
}

} // namespace

std::optional<QString> ParadoxFileFault(QIODevice &device)
{
    Reader file(device);
    const qint64 fileSize = device.size();
    const QByteArray head = file.At(0, CommonHeaderSize);
    if (head.isEmpty())
        return u"it is too short to be a table file"_s;

    const int recordSize = int(Le(head, RecordSizeAt, 2));
    const qint64 headerSize = Le(head, HeaderSizeAt, 2);
    const int fileType = quint8(head.at(FileTypeAt));
    const int blockKb = quint8(head.at(BlockKbAt));
    const qint64 records = Le(head, RecordCountAt, 4);
    const int fileBlocks = int(Le(head, FileBlocksAt, 2));
    const int firstBlock = int(Le(head, FirstBlockAt, 2));
    const int fields = int(Le(head, FieldCountAt, 2));
    const int version = quint8(head.at(VersionAt));

    if (fileType != 0 && fileType != 2)
        return u"it is not a data table (file type %1)"_s.arg(fileType);
    if (version < 3 || version > 12)
        return u"it has an unknown version (%1)"_s.arg(version);
    if (!QSet<int>{1, 2, 3, 4, 8, 16, 32}.contains(blockKb))
        return u"its block size (%1 KiB) is not one a table has"_s.arg(blockKb);
    const qint64 blockSize = qint64(blockKb) * 1024;
    if (recordSize < 1 || recordSize > blockSize - BlockHeaderSize)
        return u"its record size (%1 bytes) does not fit its blocks"_s.arg(recordSize);
    const qint64 fieldInfoAt = CommonHeaderSize + (version >= 5 ? DataHeaderSize : 0);
    // The program's tables were never encrypted; a key (a damaged one above all) would have pxlib
    // decrypt every block, and a damaged key can keep it reading without end.
    const quint32 encryption = Le(head, EncryptionAt, 4);
    if (encryption != 0 && encryption != 0xFF00FF00u)
        return u"it is encrypted"_s;
    if (encryption == 0xFF00FF00u && version >= 5) {
        const QByteArray key = file.At(DataEncryptionAt, 4);
        if (key.isEmpty() || Le(key, 0, 4) != 0)
            return u"it is encrypted"_s;
    }
    if (fields < 1 || fields > recordSize || fieldInfoAt + 2 * fields > headerSize)
        return u"its field count (%1) does not fit its header"_s.arg(fields);
    if (headerSize > fileSize)
        return u"the file is shorter than its header (%1 of %2 bytes); it may have been cut off"_s.arg(fileSize).arg(headerSize);

    const QByteArray fieldInfo = file.At(fieldInfoAt, 2 * fields);
    if (fieldInfo.isEmpty())
        return u"its field descriptions cannot be read"_s;
    int lengths = 0;
    for (int i = 0; i < fields; ++i) {
        const int type = quint8(fieldInfo.at(2 * i));
        const int length = type == Bcd ? 17 : quint8(fieldInfo.at(2 * i + 1));
        if (const auto fault = FieldFault(i, type, length))
            return fault;
        lengths += length;
    }
    if (lengths != recordSize)
        return u"its fields (%1 bytes) do not fill its records (%2 bytes)"_s.arg(lengths).arg(recordSize);

    if (headerSize + qint64(fileBlocks) * blockSize > fileSize)
        return u"the file is shorter than its header says (%1 of %2 bytes); it may have been cut off"_s.arg(fileSize).arg(
            headerSize + qint64(fileBlocks) * blockSize);

    // The chain of data blocks: each block once, every number within the file's blocks, and the
    // records in them as many as the header counts.
    qint64 found = 0;
    QSet<int> seen;
    for (int block = firstBlock; block != 0;) {
        if (block < 1 || block > fileBlocks)
            return u"its block chain leads to block %1 of %2"_s.arg(block).arg(fileBlocks);
        if (seen.contains(block))
            return u"its block chain runs in a circle (back to block %1)"_s.arg(block);
        seen.insert(block);
        const QByteArray blockHead = file.At(headerSize + qint64(block - 1) * blockSize, BlockHeaderSize);
        if (blockHead.isEmpty())
            return u"the block %1 cannot be read"_s.arg(block);
        const int lastRecord = qint16(Le(blockHead, 4, 2)); // offset of the block's last record; -recordSize when empty
        if (lastRecord < -recordSize || lastRecord % recordSize != 0 || lastRecord + recordSize > blockSize - BlockHeaderSize)
            return u"the block %1 says it holds records beyond its end"_s.arg(block);
        found += lastRecord / recordSize + 1;
        block = int(Le(blockHead, 0, 2));
    }
    if (found != records)
        return u"its blocks hold %1 records, but its header counts %2"_s.arg(found).arg(records);
    return std::nullopt;
}

qint64 ParadoxRecordCount(QIODevice &device)
{
    const QByteArray count = Reader(device).At(RecordCountAt, 4);
    return count.isEmpty() ? -1 : qint64(Le(count, 0, 4));
}
