#include "SheetView.h"

#include "Data.h"
#include "Errors.h"
#include "Prompt.h"

#include <QHelpEvent>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QTextDocument>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <exception>

using namespace Qt::Literals::StringLiterals;

TSheetView::TSheetView(QWidget *parent)
    : QWidget(parent), m_sheet(nullptr, QLocale())
{
    setAttribute(Qt::WA_OpaquePaintEvent); // the sheet paints every pixel of its area
}

void TSheetView::Redraw()
{
    m_failure.clear();
    m_image = QImage();
    update();
}

TSheetView::DrawnState TSheetView::CurrentState() const
{
    DrawnState state;
    state.Size = size();
    state.PixelRatio = devicePixelRatioF();
    state.Year = m_sheet.Year;
    state.FirstMonth = m_sheet.FirstMonth;
    state.ShiftCount = m_sheet.ShiftCount;
    state.ShiftColors = m_sheet.ShiftColors;
    state.ShiftStarts = m_sheet.ShiftStarts;
    if (m_sheet.ShiftCodes)
        state.ShiftCodes = *m_sheet.ShiftCodes;
    if (m_sheet.ShiftFree)
        state.ShiftFree = *m_sheet.ShiftFree;
    state.PeriodQuery = m_sheet.PeriodQuery;
    state.Data = m_sheet.Data;
    state.IndexBuilds = m_sheet.Data ? m_sheet.Data->YearIndexBuilds : 0;
    state.LocaleName = m_sheet.Locale.name();
    return state;
}

// The image has the widget's own pixel format and pixel ratio, so copying it gives the very
// pixels a paint straight onto the widget would.
bool TSheetView::DrawImage()
{
    const qreal ratio = devicePixelRatioF();
    m_image = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
    m_image.setDevicePixelRatio(ratio);
    QPainter painter(&m_image);
    m_sheet.Width = width();
    m_sheet.Height = height();
    try {
        m_sheet.DoPaint(painter);
        return true;
    } catch (const TlError &e) {
        ReportFailure(e.message());
    } catch (const std::exception &e) {
        ReportFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        ReportFailure(u"Unknown error"_s);
    }
    return false;
}

void TSheetView::paintEvent(QPaintEvent *event)
{
    const DrawnState state = CurrentState();
    if (m_image.isNull() || !(state == m_drawn)) {
        m_drawn = state;
        // A failed drawing is shown as far as it got, and tried again on the next paint.
        if (!DrawImage()) {
            QPainter(this).drawImage(0, 0, m_image);
            m_image = QImage();
            return;
        }
    }
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawImage(area, m_image, QRectF(QPointF(area.topLeft()) * m_image.devicePixelRatio(),
                                            QSizeF(area.size()) * m_image.devicePixelRatio()));
}

// The message box is opened after the paint event has ended, never inside it; a failure that is
// already known is only drawn again, not reported again.
void TSheetView::ReportFailure(const QString &message)
{
    if (!m_failure.isEmpty())
        return;
    m_failure = message;
    QMetaObject::invokeMethod(
        this, [this, message] { Prompt::showError(this, message); }, Qt::QueuedConnection);
}

QString TSheetView::ToolTipAt(const QPoint &point) const
{
    const QDate date = m_sheet.DayAt(point.x(), point.y());
    return date.isValid() && DayToolTip ? DayToolTip(date) : QString();
}

// The tool tip is plain text: an event named "<b>" shows as written.
bool TSheetView::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QString text = ToolTipAt(help->pos());
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal), this);
    }
    return true;
}

void TSheetView::OpenDayChange(const QDate &day, int crew)
{
    if (day.isValid() && crew >= 1 && DayChangeRequested)
        DayChangeRequested(day, crew);
}

void TSheetView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const int crew = m_sheet.CrewAt(point.x(), point.y());
    if (crew > 0)
        OpenDayChange(m_sheet.DayAt(point.x(), point.y()), crew);
    else
        QWidget::mouseDoubleClickEvent(event);
}

// On a day: one entry per crew shown (the crew under the pointer first), each opening its change.
void TSheetView::contextMenuEvent(QContextMenuEvent *event)
{
    const QDate day = m_sheet.DayAt(event->pos().x(), event->pos().y());
    const int crews = std::clamp(m_sheet.ShiftCount, 0, 8);
    if (!day.isValid() || crews == 0 || !DayChangeRequested) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    menu.setObjectName(u"mnuDayChange"_s);
    const QString label = DayChangeMenuText.isEmpty() ? u"Tag ändern: Schicht %1"_s : DayChangeMenuText;
    for (int crew = 1; crew <= crews; ++crew) {
        QAction *action = menu.addAction(label.arg(crew));
        action->setObjectName(u"actDayChange%1"_s.arg(crew));
        connect(action, &QAction::triggered, this, [this, day, crew] { OpenDayChange(day, crew); });
    }
    const int under = m_sheet.CrewAt(event->pos().x(), event->pos().y());
    if (under > 0)
        menu.setActiveAction(menu.actions().value(under - 1));
    menu.exec(event->globalPos());
}
