#pragma once
// TColor, the colour value stored in the tables and settings: a plain int 0x00BBGGRR, red in the
// low byte, blue in the third. The top byte is not a colour channel and is ignored on reading.

#include <QColor>

inline constexpr int TColorWhite = 0xFFFFFF;

inline QColor TColorToQColor(int tcolor)
{
    return QColor(tcolor & 0xFF, (tcolor >> 8) & 0xFF, (tcolor >> 16) & 0xFF);
}

inline int QColorToTColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}
