#pragma once

#include "EditorContext.h"
#include "fakes/FakeCommonDialog.h"
#include "fakes/FakeMessageBox.h"
#include "fakes/FakeMousePointer.h"
#include "fakes/FakeRecentFileMenu.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeTextFiles.h"
#include "fakes/FakeWindowCaption.h"

// An editor over fakes around the text area given, as startup leaves it for
// the search: searches go down.
struct SearchEditor
{
    explicit SearchEditor(TextArea &textArea)
        : context{textArea, caption, messageBox, pointer, files, dialog, settings, recentMenu, {}, {}}
    {
        context.search.SearchDirection = SearchDown;
    }

    FakeWindowCaption caption;
    FakeMessageBox messageBox;
    FakeMousePointer pointer;
    FakeTextFiles files;
    FakeCommonDialog dialog;
    FakeSettingsStore settings;
    FakeRecentFileMenu recentMenu;
    EditorContext context;
};
