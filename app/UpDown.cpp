/*
 * Clicks on the two buttons and the Up and Down keys pressed in the edit all end in Step(), which
 * counts from the edit's text rather than from the last position.
 */
#include "UpDown.h"

#include "Errors.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TUpDown::TUpDown(QLineEdit *buddy, int min, int max, QWidget *parent)
    : QWidget(parent), m_buddy(buddy), m_up(new QToolButton(this)), m_down(new QToolButton(this)),
      m_min(min), m_max(max), m_position(min)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        // A click leaves the keyboard focus where it was, so typing in the edit can go on.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        layout->addWidget(button);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
    // The arrow keys in the edit step as the buttons do.
    m_buddy->installEventFilter(this);
}

void TUpDown::Step(int delta)
{
    int current = m_position;
    // Bounded before the step as well as after: in 1 to 10, a typed 50 stepped down gives 9, not
    // 10.
    if (TryStrToInt(m_buddy->text(), current))
        current = qBound(m_min, current, m_max);
    const int next = qBound(m_min, current + delta, m_max);
    m_position = next;
    const QString text = QString::number(next);
    // Setting even the same text would drop the edit's selection and undo history.
    if (m_buddy->text() != text)
        m_buddy->setText(text);
}

bool TUpDown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? +1 : -1);
            // The key stops here, even at a limit where the number stays.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
