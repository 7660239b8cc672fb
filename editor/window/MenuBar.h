#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class frmSDI;

// One row of the menu bar's table: a top-level menu, or an entry of the menu
// above it. The builder creates one QAction per row, named by `name`.
struct MenuEntry
{
    enum Kind { Menu, Command, Separator, RecentFileSlots };
    enum State { Enabled, Disabled, Checkable };

    Kind kind;
    const char *name;
    const char *caption = "";
    // Portable text, "Ctrl+O"; more than one apart by "; ", the first being
    // the one the menu shows.
    const char *shortcut = "";
    void (frmSDI::*handler)() = nullptr;
    State state = Enabled;
    // For the recent-file slots: called with the slot's index.
    void (frmSDI::*indexedHandler)(int) = nullptr;
};

// What the window keeps of its menu bar.
struct MenuBarParts
{
    QHash<QString, QMenu *> menus;
    QHash<QString, QAction *> entries;
    // The control array of recent-file slots: index 0 the separator, 1 to 5
    // the entries. All hidden until there are recent files to show.
    QList<QAction *> recentFiles;
};

MenuBarParts BuildMenuBar(QMenuBar &bar, frmSDI &window, const QList<MenuEntry> &table);
