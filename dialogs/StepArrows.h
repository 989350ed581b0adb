#pragma once
// TStepArrows, an up-down control of the dialogs: two small arrow buttons (and the Up and Down
// keys while it has the focus) that move a position within [Min, Max] by one step. With Wrap on,
// a step past either end continues at the other (the month up-downs: 11 -> 0 and 0 -> 11).
// Each step reports the position before it (Changing) and the new one (Clicked), so a month
// up-down can tell that it ran past December or January.

#include <QWidget>

class QToolButton;

class TStepArrows : public QWidget
{
    Q_OBJECT
public:
    TStepArrows(int min, int max, bool wrap, QWidget *parent = nullptr);

    int Position() const { return m_position; }
    void SetPosition(int position); // clamped to [Min, Max]; reports nothing
    void Step(int delta);           // +1 = up, -1 = down; reports Changing, then Clicked

    // Names a screen reader gives the two arrows and the control, in the active language.
    void SetAccessibleNames(const QString &control, const QString &up, const QString &down);

    QToolButton *UpButton() const { return m_up; }
    QToolButton *DownButton() const { return m_down; }

Q_SIGNALS:
    void Changing(int positionBefore);
    void Clicked(int position);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QToolButton *m_up;
    QToolButton *m_down;
    int m_min;
    int m_max;
    bool m_wrap;
    int m_position;
};
