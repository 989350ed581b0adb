#pragma once
// What the dialogs with an edit in progress share so that no typed input is lost to one key:
// Escape cancels the edit first and closes only when none is open, and a close (the close box)
// with an unsaved edit asks whether to save it.

#include <QString>

#include <functional>

class QWidget;

enum class CloseAnswer { Save, Discard, Stay };

// Asks "Save the changes?" with Yes / No / Cancel (Cancel, or the box closed: stay open).
// The question is the language file's "msgSaveEdit" of the main window's section.
CloseAnswer AskSaveEdit(QWidget *parent, const QString &title, const QString &languageFile);

// The close box with an edit in progress: asks, then saves (Yes) or drops (No) the edit through
// the dialog's own steps. True when the dialog may close: the edit is gone (saved or dropped);
// false when it stays (Cancel, or a save that was refused and keeps the input).
bool SettleEditOnClose(QWidget *dialog, const QString &languageFile, const std::function<void()> &save,
                       const std::function<void()> &discard, const std::function<bool()> &stillEditing);
