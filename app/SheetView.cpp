/*
 * Shows the year sheet as a widget, with a day cursor for the keyboard and for screen readers.
 * m_sheet draws into an image, and a paint copies from that image as long as nothing that shapes
 * the drawing has changed; the cursor's frame goes on top. Keys and clicks move m_cursor, whose
 * signals come back to repaint, show the day's details or open its menu. Texts and the request to
 * change a day go through callbacks that may be unset, so they are tested before use. Redraw
 * discards the image when the sheet has to be drawn afresh.
 */
#include "SheetView.h"

#include "Accelerators.h"
#include "Data.h"
#include "Errors.h"
#include "Prompt.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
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

namespace {

// The cursor's day to a screen reader: a list item whose name is the day in detail.
class CursorDayAccessible final : public QAccessibleInterface
{
public:
    explicit CursorDayAccessible(TSheetView *view) : m_view(view) {}

    // The pointer to the view clears itself when the view is destroyed. From then on this
    // interface reports itself invalid, and the other methods test for the lost view before using
    // it.
    bool isValid() const override { return !m_view.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return m_view && (t == QAccessible::Name || t == QAccessible::Description) ? m_view->CursorText()
                                                                                    : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!m_view)
            return {};
        const QRect cell = m_view->CursorCell();
        // Screen readers expect screen coordinates, while the cell is measured within the widget.
        return QRect(m_view->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.selectable = true;
        state.selected = true;
        state.focused = m_view && m_view->hasFocus();
        // An empty cell means the cursor's day has no place on the sheet as drawn.
        state.invisible = !m_view || m_view->CursorCell().isEmpty();
        return state;
    }

private:
    QPointer<TSheetView> m_view;
};

// The sheet to a screen reader: a list named after what it shows, whose one item is the cursor's
// day, holding the focus while the sheet does.
class SheetAccessible final : public QAccessibleWidget
{
public:
    // The day's interface is only borrowed: the factory registers it and arranges for its removal.
    SheetAccessible(TSheetView *view, QAccessibleInterface *cursorDay)
        : QAccessibleWidget(view, QAccessible::List), m_cursorDay(cursorDay)
    {
    }

    TSheetView *View() const { return static_cast<TSheetView *>(widget()); }
    // The day counts as a child only while the cursor has a valid day. The methods below all ask
    // childCount, so that count, child, index and focus agree with each other.
    int childCount() const override { return View()->Cursor()->Day().isValid() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && childCount() == 1 ? m_cursorDay : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child == m_cursorDay && childCount() == 1 ? 0 : -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        return View()->hasFocus() && childCount() == 1 ? m_cursorDay : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && View()->SheetTitle)
            return View()->SheetTitle();
        return QAccessibleWidget::text(t);
    }

private:
    QAccessibleInterface *m_cursorDay;
};

// Qt calls this when it needs an interface for an object. Returning nullptr for anything but a
// TSheetView leaves that object to other factories.
QAccessibleInterface *SheetAccessibleFactory(const QString &className, QObject *object)
{
    if (className != u"TSheetView"_s || !object || !object->isWidgetType())
        return nullptr;
    auto *view = static_cast<TSheetView *>(object);
    auto *cursorDay = new CursorDayAccessible(view);
    // The day is no QObject, so Qt cannot create its interface on demand; it has to be registered
    // by hand to get an id and a place in the cache.
    QAccessible::registerAccessibleInterface(cursorDay);
    // The day's interface goes with the view's: both are dropped from the cache when it dies.
    QObject::connect(view, &QObject::destroyed, [id = QAccessible::uniqueId(cursorDay)] {
        QAccessible::deleteAccessibleInterface(id);
    });
    return new SheetAccessible(view, cursorDay);
}

} // namespace

TSheetView::TSheetView(QWidget *parent)
    : QWidget(parent), m_sheet(nullptr, QLocale())
{
    // A static initialiser runs once per process, so the factory is installed a single time
    // however many sheets are created.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(SheetAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_OpaquePaintEvent); // the sheet paints every pixel of its area
    setFocusPolicy(Qt::StrongFocus);
    connect(&m_cursor, &TDayCursor::Moved, this, [this] { CursorMoved(); });
    connect(&m_cursor, &TDayCursor::Chosen, this, [this] { ShowCursorDetails(); });
    connect(&m_cursor, &TDayCursor::MenuAsked, this, [this] { ShowCursorMenu(); });
}

TSheetView::~TSheetView() = default;

// Dropping the image forces a new drawing even if the compared state looks the same. Clearing
// m_failure lets a failure that persists be reported once more. The cursor is given the year and
// first month now shown, and a screen reader is told that the sheet's name may have changed.
void TSheetView::Redraw()
{
    m_failure.clear();
    m_image = QImage();
    m_cursor.SetHalf(m_sheet.Year, m_sheet.FirstMonth);
    if (QAccessible::isActive()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    update();
}

QRect TSheetView::CursorCell() const
{
    return m_sheet.DayCell(m_cursor.Day());
}

// Empty when the cursor has no day or no callback is set; callers take that as nothing to show.
QString TSheetView::CursorText() const
{
    const QDate day = m_cursor.Day();
    return day.isValid() && DayToolTip ? DayToolTip(day) : QString();
}

void TSheetView::ShowCursorDetails()
{
    const QString text = CursorText();
    if (text.isEmpty())
        return;
    const QRect cell = CursorCell();
    // A day without a cell gets its details at the widget's top left corner.
    QToolTip::showText(mapToGlobal(cell.isEmpty() ? QPoint() : cell.bottomLeft()),
                       Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal), this);
}

void TSheetView::CursorMoved()
{
    update();
    // Without the focus, the event would tell a screen reader that the focus had jumped to this
    // sheet.
    if (hasFocus())
        TellCursorFocus();
}

// A screen reader hears the focus move to the cursor's day, and reads its details.
void TSheetView::TellCursorFocus()
{
    if (!QAccessible::isActive() || !m_cursor.Day().isValid())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    // Child 0 is the cursor's day, the one index for which SheetAccessible::child returns
    // something.
    focus.setChild(0);
    QAccessible::updateAccessibility(&focus);
}

void TSheetView::keyPressEvent(QKeyEvent *event)
{
    // Keys the cursor does not use go on to the base class and so can still reach the parent
    // widget.
    if (!m_cursor.HandleKey(*event))
        QWidget::keyPressEvent(event);
}

void TSheetView::mousePressEvent(QMouseEvent *event)
{
    m_cursor.SetDay(m_sheet.DayAt(event->position().toPoint().x(), event->position().toPoint().y()));
    QWidget::mousePressEvent(event);
}

void TSheetView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The cursor's frame is drawn only with the focus, so gaining it needs a repaint, and so does
    // losing it.
    update();
    TellCursorFocus();
}

void TSheetView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

// A snapshot of what the drawing depends on, compared by paintEvent with the one last drawn. A new
// property of m_sheet that alters the picture has to be added here too, or the old image stays on
// screen.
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
    // The contents are copied, not the pointer: the list behind the same pointer can change, and
    // comparing pointers would miss that. ShiftFree is treated alike.
    if (m_sheet.ShiftCodes)
        state.ShiftCodes = *m_sheet.ShiftCodes;
    if (m_sheet.ShiftFree)
        state.ShiftFree = *m_sheet.ShiftFree;
    state.Periods = m_sheet.Periods;
    state.Data = m_sheet.Data;
    // The data pointer stays the same when the data behind it changes, so the count of index
    // builds is compared as well.
    state.IndexBuilds = m_sheet.Data ? m_sheet.Data->YearIndexBuilds : 0;
    state.LocaleName = m_sheet.Locale.name();
    return state;
}

// The image has the widget's own pixel format and pixel ratio, so copying it gives the very
// pixels a paint straight onto the widget would.
bool TSheetView::DrawImage()
{
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: a widget of 800 x 600 at a ratio of 1.5 gets an image of 1200 x 900.
    // With the ratio set on the image, the painter still works in widget coordinates.
    m_image = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
    m_image.setDevicePixelRatio(ratio);
    QPainter painter(&m_image);
    m_sheet.Width = width();
    m_sheet.Height = height();
    // Every exception is caught here because Qt does not support exceptions passing through its
    // event handling.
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
    // Most repaints, such as those for a moved cursor, find an unchanged state and skip the costly
    // drawing.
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
    // The target is in widget coordinates and the source in image pixels, so the source is scaled.
    // At a ratio of 2, the area at (10, 20) sized 100 x 50 is read from (20, 40) sized 200 x 100.
    painter.drawImage(area, m_image, QRectF(QPointF(area.topLeft()) * m_image.devicePixelRatio(),
                                            QSizeF(area.size()) * m_image.devicePixelRatio()));
    // The cursor, framed like today but in blue, while the sheet has the keyboard.
    const QRect cell = CursorCell();
    // The frame is inset by 2 on each side, so a cell 5 wide leaves 1; anything smaller would
    // leave nothing to frame.
    if (hasFocus() && cell.width() >= 5 && cell.height() >= 5) {
        QPen pen(QColor(0x00, 0x00, 0xE0), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(cell.x() + 2, cell.y() + 2, cell.width() - 4, cell.height() - 4));
    }
}

// The message box is opened after the paint event has ended, never inside it; a failure that is
// already known is only drawn again, not reported again.
void TSheetView::ReportFailure(const QString &message)
{
    if (!m_failure.isEmpty())
        return;
    m_failure = message;
    // Because this widget is the context object, the queued call is dropped if the widget is
    // destroyed before it runs.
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
        // An ignored tool tip event goes on to the parent widget, which may have a tip of its own.
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal), this);
    }
    return true;
}

// Double click and menu both come through here, so the tests for a valid day, a crew and a set
// callback stand in one place.
void TSheetView::OpenDayChange(const QDate &day, int crew)
{
    if (day.isValid() && crew >= 1 && DayChangeRequested)
        DayChangeRequested(day, crew);
}

void TSheetView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const int crew = m_sheet.CrewAt(point.x(), point.y());
    // CrewAt gives no positive number away from a crew's place; such a double click is left to the
    // base class.
    if (crew > 0)
        OpenDayChange(m_sheet.DayAt(point.x(), point.y()), crew);
    else
        QWidget::mouseDoubleClickEvent(event);
}

// On a day: one entry per crew shown (the crew under the pointer first), each opening its change.
void TSheetView::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu key reaches the cursor as a key as well (where the platform sends both, the key
    // comes after this event): the cursor opens the menu at its day, not at the mouse pointer.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        event->accept();
        return;
    }
    const QDate day = m_sheet.DayAt(event->pos().x(), event->pos().y());
    // Without a day, a crew or a callback there is nothing to offer, and the event goes to the
    // base class.
    if (!day.isValid() || std::clamp(m_sheet.ShiftCount, 0, 8) == 0 || !DayChangeRequested) {
        QWidget::contextMenuEvent(event);
        return;
    }
    // The cursor moves to the clicked day first, so the frame shows which day the menu is about.
    m_cursor.SetDay(day);
    ShowDayMenu(day, event->globalPos(), m_sheet.CrewAt(event->pos().x(), event->pos().y()));
}

void TSheetView::ShowCursorMenu()
{
    const QDate day = m_cursor.Day();
    if (!day.isValid() || std::clamp(m_sheet.ShiftCount, 0, 8) == 0 || !DayChangeRequested)
        return;
    const QRect cell = CursorCell();
    // Crew 0 means that no crew was pointed at, so the menu starts on the entry for the day's
    // details.
    ShowDayMenu(day, mapToGlobal(cell.isEmpty() ? QPoint() : cell.bottomLeft()), 0);
}

// Serves mouse and keyboard alike; active is the crew whose entry is highlighted at the start, or
// 0 for the details entry. A text from DayChangeMenuText has to contain %1, which each entry
// replaces with its crew number.
void TSheetView::ShowDayMenu(const QDate &day, const QPoint &global, int active)
{
    const int crews = std::clamp(m_sheet.ShiftCount, 0, 8);
    QMenu menu(this);
    menu.setObjectName(u"mnuDayChange"_s);
    const QString details = DayDetailsMenuText ? DayDetailsMenuText() : QString();
    QAction *showDetails = menu.addAction(details.isEmpty() ? u"Einzelheiten des Tages"_s : details);
    showDetails->setObjectName(u"actDayDetails"_s);
    connect(showDetails, &QAction::triggered, this, [this, day] {
        m_cursor.SetDay(day);
        ShowCursorDetails();
    });
    menu.addSeparator();
    const QString text = DayChangeMenuText ? DayChangeMenuText() : QString();
    const QString label = text.isEmpty() ? u"Tag ändern: Schicht %1"_s : text;
    for (int crew = 1; crew <= crews; ++crew) {
        QAction *action = menu.addAction(label.arg(crew));
        action->setObjectName(u"actDayChange%1"_s.arg(crew));
        connect(action, &QAction::triggered, this, [this, day, crew] { OpenDayChange(day, crew); });
    }
    // Runs after all entries have been added, so that accelerators are assigned across the whole
    // menu.
    AssignMenuAccelerators(&menu);
    // The crew's entry is found again by the object name given in the loop, so both places must
    // build the name the same way.
    menu.setActiveAction(active > 0 ? menu.findChild<QAction *>(u"actDayChange%1"_s.arg(active)) : showDetails);
    menu.exec(global);
}
