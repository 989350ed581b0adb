#include "ButtonWidths.h"

#include <QLayout>
#include <QMap>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int ButtonGap = 6;   // least room between two buttons of a row, in pixels
constexpr int ParentMargin = 8; // least room between a row and its parent's edges

void WidenRow(QWidget *parent, QList<QPushButton *> row)
{
    std::sort(row.begin(), row.end(), [](const QPushButton *a, const QPushButton *b) { return a->x() < b->x(); });
    bool changed = false;
    int right = -ButtonGap; // the right edge of the previous button
    QList<QRect> places;
    for (QPushButton *button : row) {
        QRect place = button->geometry();
        const int needed = button->sizeHint().width();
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
            if (button->minimumWidth() < button->sizeHint().width() && button->maximumWidth() < button->sizeHint().width())
                button->setFixedWidth(button->sizeHint().width());
            continue;
        }
        rows[parent][button->y()] << button;
    }
    for (auto parent = rows.cbegin(); parent != rows.cend(); ++parent)
        for (const QList<QPushButton *> &row : parent.value())
            WidenRow(parent.key(), row);
}
