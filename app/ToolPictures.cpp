#include "ToolPictures.h"

#include <QImage>
#include <QPixmap>
#include <QResource>

using namespace Qt::Literals::StringLiterals;

namespace {

// A picture drawn at build time: size x size premultiplied ARGB32 values, stored uncompressed in
// the program, so that it is used where it lies. A picture missing or of another length (a build
// that went wrong) gives a null pixmap, which QIcon passes over.
QPixmap BuiltPicture(const QString &name, int size)
{
    const QResource resource(u":/icons/%1-%2.argb"_s.arg(name).arg(size));
    const qsizetype bytes = qsizetype(size) * size * 4;
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression
        || resource.size() != bytes)
        return {};
    return QPixmap::fromImage(QImage(resource.data(), size, size, size * 4, QImage::Format_ARGB32_Premultiplied));
}

} // namespace

// Each picture at 16 pixels and at 32 for screens at twice the density.
QIcon ToolPicture(int index)
{
    QIcon icon;
    const QString name = u"tool%1"_s.arg(index);
    const QString disabled = name + u"_disabled"_s;
    for (const int size : {16, 32}) {
        const QPixmap picture = BuiltPicture(name, size);
        icon.addPixmap(picture, QIcon::Normal);
        icon.addPixmap(picture, QIcon::Active);
        icon.addPixmap(BuiltPicture(disabled, size), QIcon::Disabled);
    }
    return icon;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64})
        icon.addPixmap(BuiltPicture(u"turnolux"_s, size));
    return icon;
}
