// A registry export of any bytes, as File > Import and --import-windows --registry read it: the
// reader refuses it with a message, or the settings it gives are written into a settings file
// that the next start reads without finding it unreadable.

#include "FuzzRules.h"
#include "Errors.h"
#include "Settings.h"
#include "WindowsImport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 100000)
        return 0;
    static QTemporaryDir folder(ScratchTemplate(u"registry"_s)); // removed when the run ends
    const QString export_ = folder.filePath(u"export.reg"_s);
    {
        QFile out(export_);
        REQUIRE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        REQUIRE(out.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    QList<ImportedSetting> settings;
    try {
        settings = ReadRegistryExport(export_);
    } catch (const TlError &e) {
        REQUIRE(!e.message().isEmpty());
        return 0;
    }
    const QString target = folder.filePath(u"Turnolux.reg"_s);
    QFile::remove(target);
    QFile::remove(target + u".bak"_s);
    try {
        WriteImportedSettings(settings, target);
    } catch (const TlError &e) {
        REQUIRE(!e.message().isEmpty());
        return 0;
    }
    const SettingsStartup startup = RunSettingsStartup(target);
    REQUIRE(!startup.KeyOpenFailed);
    return 0;
}
