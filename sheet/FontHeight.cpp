#include "FontHeight.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <limits>

namespace {

int CellHeightAt(QFont font, int pixelSize, QPaintDevice *device)
{
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics = device ? QFontMetrics(font, device) : QFontMetrics(font);
    return metrics.ascent() + metrics.descent();
}

// cellAt gives the cell (ascent + descent, in pixels) of the font at a pixel size.
template <typename CellAt>
int SearchPixelSize(int cellHeight, CellAt cellAt)
{
    // The cell grows almost in step with the pixel size, so one measurement gives a size within a
    // pixel or two of the answer; the steps below settle it.
    const int reference = cellAt(cellHeight);
    int size = reference > 0 ? std::max(1, int(qint64(cellHeight) * cellHeight / reference)) : cellHeight;
    while (size > 1 && cellAt(size) > cellHeight)
        --size;
    while (cellAt(size + 1) <= cellHeight)
        ++size;
    return size;
}

// The cell as QFontMetrics gives it, which rounds ascent and descent each to whole pixels. A font
// that cannot be resized measures as higher than any cell.
int RawCellHeightAt(QRawFont &font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    if (!font.isValid())
        return std::numeric_limits<int>::max();
    return qRound(font.ascent()) + qRound(font.descent());
}

} // namespace

int PixelSizeForCellHeight(const QFont &font, int cellHeight, QPaintDevice *device)
{
    if (cellHeight < 1)
        return 0;
    // Every QFont of another pixel size is a font of its own to Qt, which asks fontconfig for its
    // file and settings anew (about a quarter of a millisecond each), and the search measures two
    // or three sizes for each height. A raw font resizes the file already loaded instead.
    QRawFont raw = QRawFont::fromFont(device ? QFont(font, device) : font);
    if (raw.isValid()) {
        const int size = SearchPixelSize(cellHeight, [&raw](int s) { return RawCellHeightAt(raw, s); });
        // The size found is the one drawn with, so measuring it as a QFont costs nothing extra.
        // Where fontconfig gives that size other metrics (another file, bitmap strikes), every
        // size is measured as a QFont.
        if (RawCellHeightAt(raw, size) == CellHeightAt(font, size, device))
            return size;
    }
    return SearchPixelSize(cellHeight, [&](int s) { return CellHeightAt(font, s, device); });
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
