#pragma once
// The sheet gives every font height as the height of the character cell, ascent plus descent, in
// pixels of the device drawn on (13 for the day texts of a 15-pixel row). Qt sizes a font by its
// em, which for Arial is about a ninth smaller than the cell, so the em size is looked for.

class QFont;
class QFontMetrics;
class QPainter;
class QPaintDevice;
class QString;

// The largest pixel size at which the font's cell (ascent + descent, measured on device) is at
// most cellHeight pixels high: as high as asked where the font has such a size (11 for 12 in
// Arial), one or two pixels lower where its sizes jump past it (11 for 13: 12 gives 14). 1 when
// even that is higher; 0 for a cellHeight below 1. device null: the screen.
// The sizes are measured on the font loaded once at its own size: best a size that is drawn with.
int PixelSizeForCellHeight(const QFont &font, int cellHeight, QPaintDevice *device);

// Sizes font so that its cell is cellHeight pixels high on device (see above); a cellHeight below
// one pixel leaves the font as it is.
void SetFontHeight(QFont &font, int cellHeight, QPaintDevice *device);

// The same for the painter's font on the painter's device.
void SetFontHeight(QPainter &painter, int cellHeight);

// No control character and no line or paragraph separator: Qt elides such a text by rules of its
// own (line breaks, U+009C between the variants of a text), which its width alone does not tell.
bool IsPlainLine(const QString &text);

// text cut at its end with an ellipsis where it is wider than width pixels, as
// metrics.elidedText(text, Qt::ElideRight, width) gives it; textWidth is
// metrics.horizontalAdvance(text), already measured. A text of one line that plainly fits is
// given back without being laid out again.
QString ElidedRight(const QFontMetrics &metrics, const QString &text, int textWidth, int width);
