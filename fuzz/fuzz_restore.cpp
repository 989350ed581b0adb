// A file offered for a restore, of any bytes: the check refuses it with a message, or the
// database opens from it as the program's own without a fault.

#include "FuzzRules.h"
#include "Data.h"
#include "Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

struct World
{
    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir dir{ScratchTemplate(u"restore"_s)};
};

World *world = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    world = new World;
    world->app = std::make_unique<QCoreApplication>(*argc, *argv);
    // Registered after the application, so it runs before Qt's own clean-up: the temporary folder
    // goes with it.
    std::atexit([] { delete world; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 300000)
        return 0;
    const QString offered = world->dir.filePath(u"offered.db"_s);
    {
        QFile out(offered);
        REQUIRE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        REQUIRE(out.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    try {
        TMdlData::CheckDatabaseFile(offered);
    } catch (const TlError &e) {
        REQUIRE(!e.message().isEmpty());
        return 0;
    }
    // Passed: it opens as the data folder's database.
    const QString folder = world->dir.filePath(u"data"_s);
    QDir(folder).removeRecursively();
    REQUIRE(QDir().mkpath(folder));
    REQUIRE(QFile::copy(offered, TMdlData::FileName(folder)));
    try {
        TMdlData opened(folder, QLocale::c());
        REQUIRE(opened.Database().isOpen());
    } catch (const TlError &e) {
        std::fprintf(stderr, "a checked file did not open: %s\n", qPrintable(e.message()));
        std::abort();
    }
    return 0;
}
