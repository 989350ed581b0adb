#include "ToolPictures.h"

using namespace Qt::Literals::StringLiterals;

// Each picture at 16 pixels and at 32 for screens at twice the density.
QIcon ToolPicture(int index)
{
    QIcon icon;
    const QString base = u":/icons/tool%1"_s.arg(index);
    for (const int size : {16, 32}) {
        const QString suffix = u"-%1.png"_s.arg(size);
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active})
            icon.addFile(base + suffix, QSize(size, size), mode);
        icon.addFile(base + u"_disabled"_s + suffix, QSize(size, size), QIcon::Disabled);
    }
    return icon;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64})
        icon.addFile(u":/icons/turnolux-%1.png"_s.arg(size), QSize(size, size));
    return icon;
}
