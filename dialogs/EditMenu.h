#pragma once
// The pop-up menu of a grid whose rows a dialog edits (the events list, the groups grid): New
// (Ctrl+N), Change (Ctrl+E, the default item, in bold) and Delete (Ctrl+D), each also a shortcut
// while the grid has the focus; a right click selects the row under the pointer and opens the
// menu; Ctrl+Delete on the grid deletes after a question.

#include <QString>
#include <functional>

class QAction;
class QMenu;
class QModelIndex;
class QTableView;
class QWidget;

struct EditMenu
{
    QMenu *Menu = nullptr;
    QAction *New = nullptr;
    QAction *Change = nullptr;
    QAction *Delete = nullptr;
};

// The menu and its actions belong to `owner`; the actions are named "iNew", changeName and
// "iDelete" and carry the German captions until the language file is applied. selectRow makes the
// row under the pointer current; deleteWithQuestion runs inside the error guard.
EditMenu BuildEditMenu(QWidget *owner, QTableView *grid, const QString &menuName, const QString &changeName,
                       const std::function<void(const QModelIndex &)> &selectRow,
                       const std::function<void()> &deleteWithQuestion);
