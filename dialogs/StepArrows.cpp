/*
 * Keeps a position between two bounds and moves it by one step per arrow click or Up/Down key
 * press. Both ways end in Step, which works out the new position, wraps or stops at the ends and
 * emits the signals. SetPosition goes around Step and so stays silent.
 */
#include "StepArrows.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TStepArrows::TStepArrows(int min, int max, bool wrap, QWidget *parent)
    : QWidget(parent), m_min(min), m_max(max), m_wrap(wrap), m_position(min)
{
    // The arrows refuse the focus, so Tab stops once, here, and the keys reach keyPressEvent.
    setFocusPolicy(Qt::TabFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto arrow = [this, layout](const QString &name, Qt::ArrowType type, int delta) {
        auto *button = new QToolButton(this);
        button->setObjectName(name);
        button->setArrowType(type);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, delta] { Step(delta); });
        return button;
    };
    m_up = arrow(u"Up"_s, Qt::UpArrow, +1);
    m_down = arrow(u"Down"_s, Qt::DownArrow, -1);
}

void TStepArrows::SetPosition(int position)
{
    m_position = qBound(m_min, position, m_max);
}

void TStepArrows::Step(int delta)
{
    // With 0..11 and wrapping, +1 at 11 gives 12 and then 0: Changing reports 11, Clicked 0.
    int next = m_position + delta;
    if (next > m_max)
        next = m_wrap ? m_min : m_max;
    else if (next < m_min)
        next = m_wrap ? m_max : m_min;
    if (next == m_position)
        return; // at an end without wrapping: nothing moves, nothing is reported
    // Sent before the position moves, so a receiver still reads the old Position().
    Q_EMIT Changing(m_position);
    m_position = next;
    Q_EMIT Clicked(m_position);
}

void TStepArrows::SetAccessibleNames(const QString &control, const QString &up, const QString &down)
{
    setAccessibleName(control);
    m_up->setAccessibleName(up);
    m_up->setToolTip(up);
    m_down->setAccessibleName(down);
    m_down->setToolTip(down);
}

void TStepArrows::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up)
        Step(+1);
    else if (event->key() == Qt::Key_Down)
        Step(-1);
    else
        QWidget::keyPressEvent(event);
}
