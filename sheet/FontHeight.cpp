#include "FontHeight.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

int CellHeightAt(QFont font, int pixelSize, QPaintDevice *device)
{
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics = device ? QFontMetrics(font, device) : QFontMetrics(font);
    return metrics.ascent() + metrics.descent();
}

} // namespace

int PixelSizeForCellHeight(const QFont &font, int cellHeight, QPaintDevice *device)
{
    if (cellHeight < 1)
        return 0;
    // The cell grows almost in step with the pixel size, so one measurement gives a size within a
    // pixel or two of the answer; the steps below settle it.
    const int reference = CellHeightAt(font, cellHeight, device);
    int size = reference > 0 ? std::max(1, int(qint64(cellHeight) * cellHeight / reference)) : cellHeight;
    while (size > 1 && CellHeightAt(font, size, device) > cellHeight)
        --size;
    while (CellHeightAt(font, size + 1, device) <= cellHeight)
        ++size;
    return size;
}

void SetFontHeight(QFont &font, int cellHeight, QPaintDevice *device)
{
    if (cellHeight >= 1)
        font.setPixelSize(PixelSizeForCellHeight(font, cellHeight, device));
}

void SetFontHeight(QPainter &painter, int cellHeight)
{
    QFont font = painter.font();
    SetFontHeight(font, cellHeight, painter.device());
    painter.setFont(font);
}
