#include "SheetView.h"

#include "Errors.h"
#include "Prompt.h"

#include <QHelpEvent>
#include <QMetaObject>
#include <QPainter>
#include <QTextDocument>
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
    update();
}

void TSheetView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_sheet.Width = width();
    m_sheet.Height = height();
    try {
        m_sheet.DoPaint(painter);
    } catch (const TlError &e) {
        ReportFailure(e.message());
    } catch (const std::exception &e) {
        ReportFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        ReportFailure(u"Unknown error"_s);
    }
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
