#pragma once
// Push buttons as wide as their texts: the dialogs place their buttons by hand at the widths the
// shorter texts of one language need, and a longer text (another language, an added '&') would
// be cut at both ends.

class QWidget;

// Widens each push button of the window that is narrower than its text needs. Buttons placed by
// hand in a row (the same top edge, no layout) keep their left edges where they can: a widened
// button pushes the ones to its right along, and a row that would leave its parent moves left,
// or the window grows. Buttons in a layout get their text's width as their least width.
void WidenButtonsToTexts(QWidget *window);
