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

bool IsPlainLine(const QString &text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar ch) {
        const QChar::Category category = ch.category();
        return category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph;
    });
}

int PixelSizeForCellHeight(const QFont &font, int cellHeight, QPaintDevice *device)
{
    if (cellHeight < 1)
        return 0;
    // Every QFont of another pixel size is a font of its own to Qt, which asks fontconfig for its
    // file and settings anew, and the search measures two or three sizes for each height. A raw
    // font resizes the file already loaded instead (the benchmark's window_start cases).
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

// Qt gives a text back whole when its unrounded width is at most the room. A rounded width below
// the room means an unrounded one below it too; at the room itself the rounding may hide half a
// pixel too many, so Qt decides.
QString ElidedRight(const QFontMetrics &metrics, const QString &text, int textWidth, int width)
{
    if (textWidth < width && IsPlainLine(text))
        return text;
    return metrics.elidedText(text, Qt::ElideRight, width);
}
