#pragma once
// The one error guard of the user interface: every slot a user action runs, and start-up, passes
// its body through Guarded. A failure is shown in the standard error box, in the language of the
// parent's window, and the program goes on in the state where the failing step left it. No exception ever crosses Qt's event loop.

#include "Errors.h"
#include "Lang.h"
#include "Prompt.h"

#include <exception>
#include <utility>

class QWidget;

template <typename Body>
bool Guarded(QWidget *parent, Body &&body) noexcept
{
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const TlError &e) {
        Prompt::showError(parent, WindowMessage(parent, e)); // in the window's language
    } catch (const std::exception &e) {
        Prompt::showError(parent, QString::fromUtf8(e.what()));
    } catch (...) {
        Prompt::showError(parent, QStringLiteral("Unknown error"));
    }
    return false;
}
