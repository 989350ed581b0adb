// A Windows table file of any bytes: the check before pxlib either refuses it, or pxlib then
// reads every record the header counts without a fault (the sanitizers watch its reads and
// writes), and the import gives exactly that many rows or refuses the file with a message.

#include "FuzzRules.h"
#include "Errors.h"
#include "ParadoxCheck.h"
#include "WindowsImport.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (ParadoxFileFault(buffer))
        return 0;

    // pxlib reads files by name: one folder for the whole run, in memory where there is one.
    static QTemporaryDir folder(ScratchTemplate(u"paradox"_s));
    const QString file = folder.filePath(u"Events.DB"_s);
    {
        QFile out(file);
        REQUIRE(out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size());
    }
    const qint64 counted = quint8(bytes.at(6)) | quint8(bytes.at(7)) << 8 | quint8(bytes.at(8)) << 16
                           | qint64(quint8(bytes.at(9))) << 24;
    try {
        const ImportedTable table = ReadParadoxTable(
            file, u"Events"_s, {u"Ev_no"_s, u"Ev_name"_s, u"Et_no"_s, u"Ea_no"_s, u"Eg_no"_s, u"Ev_from"_s, u"Ev_to"_s});
        REQUIRE(table.Rows.size() == counted);
    } catch (const TlError &e) {
        REQUIRE(!e.message().isEmpty());
    }
    return 0;
}
