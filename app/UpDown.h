#pragma once
// A small up-down control attached to an edit box: each step reads the edit's number, moves it
// by one within [Min, Max] without wrapping, and writes it back without thousands separators.

#include <QWidget>

class QLineEdit;
class QToolButton;

class TUpDown : public QWidget
{
    Q_OBJECT
public:
    TUpDown(QLineEdit *buddy, int min, int max, QWidget *parent = nullptr);

    int Position() const { return m_position; }
    void Step(int delta); // +1 = up, -1 = down

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_buddy;
    QToolButton *m_up;
    QToolButton *m_down;
    int m_min;
    int m_max;
    int m_position; // last position; used when the edit holds no number
};
