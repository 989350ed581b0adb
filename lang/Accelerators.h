#pragma once
// Keyboard accelerators picked at run time: the texts of the language files carry no '&', so
// after a window's texts are set each menu title, menu item, button, check box, radio button,
// group box and label with a buddy gets a letter of its own among its siblings (the menu bar's
// titles among themselves, a menu's items among themselves, a dialog's controls within the
// dialog), marked with '&' so that Qt underlines it and Alt+letter (or the letter in an open
// menu) reaches it. A text that carries a '&' already keeps it.

#include <QString>
#include <QStringList>

class QMenu;
class QWidget;

// The index of the letter a text's single '&' marks, or -1 when it has none ("&&" is a literal
// ampersand).
int AcceleratorIndex(const QString &text);

// The text as shown: without its accelerator's '&', with "&&" as one '&'.
QString WithoutAccelerator(const QString &text);

// The texts with an accelerator each, in the order given: texts with a '&' keep theirs; the
// others take, in two rounds over the list, the first free first letter of one of their words,
// then any other free letter (digits are none: a date has no
// accelerator). taken: letters already used by the siblings (any case).
// A text with no free letter, or nothing but a '\t' and what follows it, stays as it was.
QStringList WithAccelerators(const QStringList &texts, const QString &taken = {});

// Gives the window's controls (and, for a main window, its menu bar and menus) their
// accelerators, and keeps them: again whenever the window is shown and a menu is opened, so that
// texts set later by code, or anew after a language switch, get theirs too. A letter this
// picked is picked anew when the texts change; a '&' set by the program stays.
void ManageAccelerators(QWidget *window);

// One menu's items, at once.
void AssignMenuAccelerators(QMenu *menu);
