/*
 * Builds a grid's pop-up menu and wires its three actions, the right click and Ctrl+Delete. The
 * caller connects the returned actions itself; only the row selection and the delete question come
 * in as callbacks.
 */
#include "EditMenu.h"

#include "Guard.h"

#include <QAction>
#include <QMenu>
#include <QShortcut>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

EditMenu BuildEditMenu(QWidget *owner, QTableView *grid, const QString &menuName, const QString &changeName,
                       const std::function<void(const QModelIndex &)> &selectRow,
                       const std::function<void()> &deleteWithQuestion)
{
    EditMenu menu;
    menu.Menu = new QMenu(owner);
    menu.Menu->setObjectName(menuName);
    const auto item = [&](const QString &name, const QString &caption, Qt::Key key) {
        auto *action = new QAction(caption, owner);
        action->setObjectName(name);
        action->setShortcut(QKeySequence(Qt::CTRL | key));
        // A widget shortcut fires only for a focused widget that holds the action, which is why
        // the action is added to the grid as well as to the menu.
        action->setShortcutContext(Qt::WidgetShortcut); // while the grid has the focus
        menu.Menu->addAction(action);
        grid->addAction(action);
        return action;
    };
    menu.New = item(u"iNew"_s, u"Neu"_s, Qt::Key_N);
    menu.Change = item(changeName, u"Ändern"_s, Qt::Key_E);
    menu.Delete = item(u"iDelete"_s, u"Löschen"_s, Qt::Key_D);
    menu.Menu->setDefaultAction(menu.Change);
    QFont bold = menu.Change->font();
    bold.setBold(true);
    menu.Change->setFont(bold);

    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu *popup = menu.Menu;
    QObject::connect(grid, &QTableView::customContextMenuRequested, owner, [grid, popup, selectRow](const QPoint &at) {
        const QModelIndex index = grid->indexAt(at);
        // A right click below the last row leaves the selection alone, yet the menu still opens,
        // so New can be reached in an empty grid.
        if (index.isValid())
            selectRow(index);
        popup->popup(grid->viewport()->mapToGlobal(at));
    });
    // The grid's own delete asks first.
    auto *gridDelete = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), grid, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(gridDelete, &QShortcut::activated, owner,
                     [owner, deleteWithQuestion] { Guarded(owner, deleteWithQuestion); });
    return menu;
}
