// The screen sheet's frame around today's day cell, and the day under a point of the sheet.
#include "ShiftCal.h"

#include <QPainter>
#include <QPen>

// Two pixels wide inside the cell, so neither the grid lines nor the texts' colours change.
void TShiftCal::DrawTodayFrame()
{
    if (!Today.isValid() || Today.year() != Year || Today.month() < FirstMonth || Today.month() > FirstMonth + 5)
        return;
    const int column = Today.month() - FirstMonth; // 0..5
    const int x = GridLeft + column * MonthWidth;
    const int y = GridTop + (Today.day() + 1) * RowHeight;
    if (RowHeight < 5 || MonthWidth < 5)
        return;
    DrawCanvas->save();
    DrawCanvas->setBrush(Qt::NoBrush);
    QPen pen(QColor(0xE0, 0x00, 0x00), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    DrawCanvas->setPen(pen);
    DrawCanvas->drawRect(QRectF(x + 2, y + 2, MonthWidth - 4, RowHeight - 4));
    DrawCanvas->restore();
}

QDate TShiftCal::DayAt(int x, int y) const
{
    if (RowHeight <= 0 || MonthWidth <= 0 || x < GridLeft || x >= GridRight || y < GridTop || y >= GridBottom)
        return {};
    const int row = (y - GridTop) / RowHeight; // 2..32 are days 1..31
    const int month = FirstMonth + (x - GridLeft) / MonthWidth;
    const int day = row - 1;
    if (row < 2 || Year < 1 || Year > 9999 || month > 12 || day > QDate(Year, month, 1).daysInMonth())
        return {};
    return QDate(Year, month, day);
}

int TShiftCal::CrewAt(int x, int y) const
{
    if (!DayAt(x, y).isValid() || ShiftWidth <= 0)
        return 0;
    const int columnRight = GridLeft + ((x - GridLeft) / MonthWidth + 1) * MonthWidth;
    const int first = columnRight - ShiftWidth * CrewsShown();
    if (x < first)
        return 0;
    return qMin(CrewsShown(), (x - first) / ShiftWidth + 1);
}
