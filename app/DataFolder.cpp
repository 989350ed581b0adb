#include "DataFolder.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

bool HoldsLanguageFiles(const QString &folder)
{
    const QDir dir(folder);
    return QFileInfo::exists(dir.filePath(u"english.spr"_s)) || QFileInfo::exists(dir.filePath(u"german.spr"_s));
}

} // namespace

QString FindDataFolder(const QString &programDir)
{
    // TURNOLUX_DATADIR_FROM_BINDIR: the data folder relative to the installed executable's folder
    // ("../share/turnolux"); TURNOLUX_INSTALL_DATADIR: the same folder as an absolute path.
    const QStringList candidates{
        programDir,
        QDir::cleanPath(QDir(programDir).filePath(QStringLiteral(TURNOLUX_DATADIR_FROM_BINDIR))),
        QStringLiteral(TURNOLUX_INSTALL_DATADIR),
    };
    for (const QString &folder : candidates)
        if (HoldsLanguageFiles(folder))
            return folder;
    return programDir;
}
