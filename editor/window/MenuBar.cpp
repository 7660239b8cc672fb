/*
 * Builds the menu bar from the menu table in a single pass. Each Menu row opens a top-level menu,
 * and the rows after it fill that menu, so the table must begin with a Menu row. Every menu and
 * entry is recorded by name in MenuBarParts for the window to look up later. Triggered commands
 * are not called directly: each goes through the window's RunCommand.
 */
#include "MenuBar.h"

#include "frmSDI.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Six slots: the separator at index 0, then five file entries.
constexpr int kRecentFileSlots = 6;

// Naming the separator lets it be looked up by name like any command.
QAction *AddSeparator(QMenu &menu, const QString &name)
{
    QAction *separator = menu.addSeparator();
    separator->setObjectName(name);
    return separator;
}

} // namespace

MenuBarParts BuildMenuBar(QMenuBar &bar, frmSDI &window, const QList<MenuEntry> &table)
{
    MenuBarParts parts;
    QMenu *menu = nullptr;
    for (const MenuEntry &row : table) {
        const QString name = QLatin1String(row.name);
        switch (row.kind) {
        case MenuEntry::Menu:
            menu = bar.addMenu(QString::fromUtf8(row.caption));
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            parts.menus.insert(name, menu);
            break;
        case MenuEntry::Separator:
            // A name already in the hash is replaced there, but its earlier action stays in the
            // menu.
            parts.entries.insert(name, AddSeparator(*menu, name));
            break;
        case MenuEntry::Command: {
            QAction *action = menu->addAction(QString::fromUtf8(row.caption));
            action->setObjectName(name);
            // "Ctrl+X; Shift+Del" gives two shortcuts that trigger the same action.
            action->setShortcuts(QKeySequence::listFromString(QLatin1String(row.shortcut), QKeySequence::PortableText));
            // Checkable rows start enabled and unchecked; only Disabled rows start greyed.
            action->setEnabled(row.state != MenuEntry::Disabled);
            action->setCheckable(row.state == MenuEntry::Checkable);
            // Rows without a handler get no connection, so triggering them does nothing.
            if (row.handler)
                QObject::connect(action, &QAction::triggered, &window, [&window, handler = row.handler] {
                    // The window is the connection's context, so the connection goes when the
                    // window does.
                    window.RunCommand([&window, handler] { (window.*handler)(); });
                });
            parts.entries.insert(name, action);
            break;
        }
        case MenuEntry::RecentFileSlots:
            for (int index = 0; index < kRecentFileSlots; ++index) {
                // Slots 1 to 5 carry placeholder captions until recent files are put on them.
                QAction *slot = index == 0
                    ? AddSeparator(*menu, name)
                    : menu->addAction(QStringLiteral("RecentFile%1").arg(index));
                // All six share one object name, like a control array. Their place in recentFiles
                // tells them apart, and none of them goes into entries.
                slot->setObjectName(name);
                slot->setVisible(false);
                // Only the file slots are connected, each passing its own index from 1 to 5 to the
                // handler.
                if (index > 0)
                    QObject::connect(slot, &QAction::triggered, &window,
                                     [&window, handler = row.indexedHandler, index] {
                                         window.RunCommand([&window, handler, index] { (window.*handler)(index); });
                                     });
                parts.recentFiles.append(slot);
            }
            break;
        }
    }
    return parts;
}
