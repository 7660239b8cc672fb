/*
 * Declares the whole menu bar as rows that BuildMenuBar turns into menus and actions, in order.
 * Each row belongs to the Menu row above it. An empty shortcut means none. Captions are UTF-8
 * text, with "&" marking the access key. Names are the keys other code finds entries by: the
 * toolbar buttons run "mnuFileNew", "mnuUndo" and the rest, and the context menu enables entries
 * by these names. A name must therefore stay unique and unchanged. The RecentFileSlots row gives
 * no plain handler, only the indexed one. The two Disabled rows have no handler and show greyed
 * out.
 */
#include "MenuBar.h"

#include "frmSDI.h"

// The menu bar, top to bottom and left to right. A shortcut belongs to the
// whole window: it runs its entry whichever control has the focus. New has
// none, so Ctrl+N is free for Change Font. Cut, Copy and Paste also take the
// platform's older clipboard keys, which their menu entries do not show.
const QList<MenuEntry> &frmSDI::MenuTable()
{
    using E = MenuEntry;
    using W = frmSDI;
    // Built on the first call and kept for the program's lifetime, so every call returns the same
    // rows. Adding a row here adds it to the menu bar at that place. A Command row must come after
    // some Menu row.
    static const QList<MenuEntry> table = {
        {E::Menu, "mnuFile", "&File"},
        {E::Command, "mnuFileNew", "&New", "", &W::mnuFileNew_Click},
        {E::Command, "mnuFileOpen", "&Open", "Ctrl+O", &W::mnuFileOpen_Click},
        {E::Command, "mnuFileSave", "&Save", "Ctrl+S", &W::mnuFileSave_Click},
        {E::Command, "mnuFileSaveAs", "Save &As", "", &W::mnuFileSaveAs_Click},
        {E::Separator, "anothersep"},
        {E::Command, "mnuPrint", "Print", "Ctrl+P", &W::mnuPrint_Click},
        {E::Command, "mnuPrintSetup", "Printer Setup", "", &W::mnuPrintSetup_Click},
        {E::Separator, "separator"},
        {E::Command, "mnuOptionsLaunch", "New &Window", "", &W::mnuOptionsLaunch_Click},
        {E::RecentFileSlots, "mnuRecentFile", "", "", nullptr, E::Enabled, &W::mnuRecentFile_Click},
        {E::Separator, "mnuFSep1"},
        {E::Command, "mnuFileExit", "E&xit", "", &W::mnuFileExit_Click},

        {E::Menu, "mnuEdit", "&Edit"},
        {E::Command, "mnuUndo", "Undo", "", &W::mnuUndo_Click},
        {E::Command, "mnuRedo", "Redo", "", &W::mnuRedo_Click},
        {E::Separator, "editsep"},
        {E::Command, "mnuEditCut", "Cu&t", "Ctrl+X; Shift+Del", &W::mnuEditCut_Click},
        {E::Command, "mnuEditCopy", "&Copy", "Ctrl+C; Ctrl+Ins", &W::mnuEditCopy_Click},
        {E::Command, "mnuEditPaste", "&Paste", "Ctrl+V; Shift+Ins", &W::mnuEditPaste_Click},
        {E::Command, "mnuEditDelete", "De&lete", "Del", &W::mnuEditDelete_Click},
        {E::Separator, "mnuEditSep1"},
        {E::Command, "mnuEditSelectAll", "Select &All", "Ctrl+A", &W::mnuEditSelectAll_Click},
        {E::Command, "mnuEditTime", "Time / &Date", "", &W::mnuEditTime_Click},

        {E::Menu, "mnuSearch", "&Search"},
        {E::Command, "mnuSearchFind", "&Find", "Ctrl+F", &W::mnuSearchFind_Click},
        {E::Command, "mnuSearchFindNext", "Find &Next", "F3", &W::mnuSearchFindNext_Click},

        {E::Menu, "mnuOptions", "&Options"},
        {E::Command, "mnuOptionsToolbar", "Show &Toolbar", "Ctrl+T", &W::mnuOptionsToolbar_Click, E::Checkable},
        {E::Separator, "sep"},
        {E::Command, "mnuFonts", "Change Fo&nt", "Ctrl+N", &W::mnuFonts_Click},
        {E::Command, "mnuBackColor", "Change &Background Color", "Ctrl+B", &W::mnuBackColor_Click},
        {E::Command, "mnuDefault", "Restore Default Settings", "", nullptr, E::Disabled},
        {E::Separator, "mnusep"},
        {E::Command, "mnuSettings", "Save Settings on Exit", "", nullptr, E::Disabled},

        {E::Menu, "help", "&Help"},
        {E::Command, "mnuWWW", "Quernfield Homepage", "", &W::mnuWWW_Click},
        {E::Command, "mnuMail", "E-Mail Support (Registered Users)", "", &W::mnuMail_Click},
        {E::Separator, "helpsep"},
        {E::Command, "mnuAbout", "About Fernmoss...", "", &W::mnuAbout_Click},
    };
    // A reference to the single static table; callers must not expect a copy.
    return table;
}
