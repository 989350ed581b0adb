#include "ShownYear.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr quint32 Magic = 0x544c5359; // "TLSY"
constexpr quint16 FormatVersion = 2; // 2: the checksum is BLAKE2b-256 (1: SHA-256)
constexpr int MaxDays = 366;
constexpr quint32 MaxPeriods = 100000;
constexpr qsizetype MaxFileSize = 16 * 1024 * 1024; // far beyond the days and periods of a year
constexpr qsizetype MaxEntry = 8 + 5 + 50; // date key, flag and group, a name of 50 characters

bool IsDateKeyOf(const QString &key, int year)
{
    if (key.size() != 8 || !std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    return QStringView(key).left(4).toInt() == year;
}

} // namespace

qsizetype ShownYearFileLimit()
{
    return MaxFileSize;
}

QString ShownYearFile(const QString &dataDir)
{
    return QDir(dataDir).filePath(u"turnolux.shown"_s);
}

QByteArray DatabaseStamp(const QString &databaseFile, const QByteArray &header)
{
    struct stat info{};
    const QByteArray path = QFile::encodeName(databaseFile);
    if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    // Bytes 18 and 19: 1 for a rollback journal, 2 for a write-ahead log; 24..27: the change
    // counter, moved by every commit in the first mode; 92..95: the counter the rest of the
    // header was last made valid for.
    if (header.size() != 100 || !header.startsWith("SQLite format 3") || header[18] != 1 || header[19] != 1)
        return {};
    QByteArray stamp;
    QDataStream out(&stamp, QIODevice::WriteOnly);
    out << quint64(info.st_dev) << quint64(info.st_ino) << qint64(info.st_size) << qint64(info.st_mtim.tv_sec)
        << qint64(info.st_mtim.tv_nsec) << header.mid(24, 4) << header.mid(92, 4);
    return stamp;
}

QString CollationTag(const QCollator &collator)
{
    static const char16_t *const pairs[][2] = {{u"a", u"B"},   {u"ä", u"az"}, {u"ß", u"st"}, {u"æ", u"af"},
                                               {u"ı", u"i"},   {u"ø", u"p"},  {u"ch", u"d"}, {u"å", u"z"},
                                               {u"é", u"f"},   {u"ö", u"p"},  {u"-a", u"b"}, {u"a b", u"ab"}};
    QString tag = collator.locale().name() + (collator.caseSensitivity() == Qt::CaseSensitive ? u"|cs|"_s : u"|ci|"_s);
    for (const auto &pair : pairs) {
        const int order = collator.compare(QStringView(pair[0]), QStringView(pair[1]));
        tag += order < 0 ? u'<' : order > 0 ? u'>' : u'=';
    }
    return tag;
}

// BLAKE2b rather than SHA-256, at a fraction of its time: the start reads and checks the whole
// file before its first picture (the benchmark's window_start cases at 100k and 1M events).
QByteArray ShownYearChecksum(const QByteArray &payload)
{
    return QCryptographicHash::hash(payload, QCryptographicHash::Blake2b_256);
}

QByteArray EncodeShownYear(const ShownYear &shown, const QByteArray &stamp, const QString &collation)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << Magic << FormatVersion << stamp << collation << qint32(shown.Year) << quint32(shown.Entries.size());
    for (auto day = shown.Entries.cbegin(); day != shown.Entries.cend(); ++day)
        out << day.key() << day.value();
    // A period's dates keep only what the sheet asks of them: null or not, and their text.
    out << quint32(shown.Periods.size());
    for (const PeriodRow &period : shown.Periods)
        out << period.From.isNull() << period.From.toString() << period.To.isNull() << period.To.toString()
            << qint32(period.Color);
    // A damaged file must not show other names than the index would, even for a moment.
    return bytes + ShownYearChecksum(bytes);
}

std::optional<ShownYear> DecodeShownYear(const QByteArray &bytes, const QByteArray &stamp, int year,
                                         const QString &collation)
{
    constexpr qsizetype HashSize = 32;
    if (stamp.isEmpty() || bytes.size() > MaxFileSize || bytes.size() < HashSize)
        return std::nullopt;
    const QByteArray payload = bytes.first(bytes.size() - HashSize);
    if (ShownYearChecksum(payload) != bytes.last(HashSize))
        return std::nullopt;
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    QByteArray keptStamp;
    QString keptCollation;
    qint32 keptYear = 0;
    quint32 count = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != Magic || version != FormatVersion)
        return std::nullopt;
    in >> keptStamp >> keptCollation >> keptYear >> count;
    if (in.status() != QDataStream::Ok || keptStamp != stamp || keptCollation != collation || keptYear != year
        || count > MaxDays)
        return std::nullopt;
    ShownYear shown;
    shown.Year = year;
    for (quint32 i = 0; i < count; ++i) {
        QString key, entry;
        in >> key >> entry;
        if (in.status() != QDataStream::Ok || !IsDateKeyOf(key, year) || !entry.startsWith(key) || entry.size() < 13
            || entry.size() > MaxEntry || shown.Entries.contains(key))
            return std::nullopt;
        shown.Entries.insert(key, entry);
    }
    quint32 periods = 0;
    in >> periods;
    if (in.status() != QDataStream::Ok || periods > MaxPeriods)
        return std::nullopt;
    const auto date = [](bool null, const QString &text) {
        return null ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
    };
    shown.Periods.reserve(periods);
    for (quint32 i = 0; i < periods; ++i) {
        bool fromNull = false, toNull = false;
        QString from, to;
        qint32 color = 0;
        in >> fromNull >> from >> toNull >> to >> color;
        if (in.status() != QDataStream::Ok || from.size() > 9 || to.size() > 9)
            return std::nullopt;
        shown.Periods.append({date(fromNull, from), date(toNull, to), color});
    }
    if (!in.atEnd())
        return std::nullopt;
    return shown;
}
