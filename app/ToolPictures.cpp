#include "ToolPictures.h"

using namespace Qt::Literals::StringLiterals;

QIcon ToolPicture(int index)
{
    QIcon icon;
    const QString base = u":/icons/tool%1"_s.arg(index);
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active})
        icon.addFile(base + u".svg"_s, QSize(16, 16), mode);
    icon.addFile(base + u"_disabled.svg"_s, QSize(16, 16), QIcon::Disabled);
    return icon;
}
