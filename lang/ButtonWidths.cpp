#include "ButtonWidths.h"

#include "Accelerators.h"

#include <QLayout>
#include <QMap>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int ButtonGap = 6;   // least room between two buttons of a row, in pixels
constexpr int ParentMargin = 8; // least room between a row and its parent's edges

// The width a button needs to show its text whole: its text's width and the style's margins, at
// most its size hint (the style's hint has a least width of its own that a short text such as
// "..." does not need, and widening to it would push the button over its neighbours).
int NeededWidth(const QPushButton *button)
{
    const int text = button->fontMetrics().horizontalAdvance(WithoutAccelerator(button->text()));
    const int margins = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) + 8;
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    return std::min(button->sizeHint().width(), text + margins + icon);
}

void WidenRow(QWidget *parent, QList<QPushButton *> row)
{
    std::sort(row.begin(), row.end(), [](const QPushButton *a, const QPushButton *b) { return a->x() < b->x(); });
    bool changed = false;
    int right = -ButtonGap; // the right edge of the previous button
    QList<QRect> places;
    for (QPushButton *button : row) {
        QRect place = button->geometry();
        const int needed = NeededWidth(button);
        if (place.width() < needed) {
            place.setWidth(needed);
            changed = true;
        }
        if (place.left() < right + ButtonGap) {
            place.moveLeft(right + ButtonGap);
            changed = true;
        }
        right = place.right() + 1;
        places << place;
    }
    if (!changed)
        return;
    const int overflow = right - (parent->width() - ParentMargin);
    if (overflow > 0) {
        const int room = places.first().left() - std::min(ParentMargin, row.first()->x());
        const int shift = std::min(overflow, std::max(0, room));
        for (QRect &place : places)
            place.translate(-shift, 0);
        if (overflow > shift && parent->isWindow()) {
            const int width = parent->width() + overflow - shift;
            if (parent->minimumWidth() == parent->maximumWidth())
                parent->setFixedWidth(width);
            else
                parent->resize(width, parent->height());
        }
    }
    for (qsizetype i = 0; i < row.size(); ++i)
        row.at(i)->setGeometry(places.at(i));
}

} // namespace

void WidenButtonsToTexts(QWidget *window)
{
    if (!window)
        return;
    QMap<QWidget *, QMap<int, QList<QPushButton *>>> rows; // parent -> top edge -> buttons
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->window() != window || button->text().isEmpty())
            continue;
        QWidget *parent = button->parentWidget();
        if (parent->layout()) { // a parent with a layout places all its children by it
            if (button->minimumWidth() < NeededWidth(button) && button->maximumWidth() < NeededWidth(button))
                button->setFixedWidth(NeededWidth(button));
            continue;
        }
        rows[parent][button->y()] << button;
    }
    for (auto parent = rows.cbegin(); parent != rows.cend(); ++parent)
        for (const QList<QPushButton *> &row : parent.value())
            WidenRow(parent.key(), row);
}
