#pragma once
// Placing the settings dialogs: the options, pattern and date picker windows open in the middle
// of the screen they are shown on.

#include <QScreen>
#include <QWidget>

inline void CentreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}
