#pragma once

#include "document/DocumentState.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/CommonDialog.h"
#include "platform/KeystrokeSender.h"
#include "platform/Memory.h"
#include "platform/MessageBox.h"
#include "platform/MousePointer.h"
#include "platform/PrintSurface.h"
#include "platform/RecentFileMenu.h"
#include "platform/SettingsStore.h"
#include "platform/TextArea.h"
#include "platform/TextFiles.h"
#include "platform/WindowCaption.h"
#include "search/SearchState.h"

// What the editor's procedures work on: the platform services of the main
// window and the editor's state. The main window owns one; each test builds
// its own over fakes.
struct EditorContext
{
    TextArea &txtNote;
    WindowCaption &caption;
    MessageBox &messageBox;
    MousePointer &mousePointer;
    TextFiles &files;
    CommonDialog &CMDialog1;
    SettingsStore &settings;
    RecentFileMenu &recentMenu;
    Clipboard &clipboard;
    KeystrokeSender &keystrokes;
    Clock &clock;
    PrintSurface &printer;
    Memory &memory;

    DocumentState document;
    SearchState search;
};
