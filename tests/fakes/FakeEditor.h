/*
 * Builds an EditorContext for tests, with fake services by default. Each constructor passes to the
 * next fuller one, down to the five-argument one, and fills in the fakes it owns for any service
 * not given. The text area's change handler sets DocumentModified on every edit, so tests see the
 * modified flag as the window keeps it. hold() sets up a document's text, title and modified flag
 * directly.
 */
#pragma once

#include "EditorContext.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeCommonDialog.h"
#include "fakes/FakeKeystrokeSender.h"
#include "fakes/FakeMemory.h"
#include "fakes/FakeMessageBox.h"
#include "fakes/FakeMousePointer.h"
#include "fakes/FakePrintSurface.h"
#include "fakes/FakeRecentFileMenu.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeTextArea.h"
#include "fakes/FakeTextFiles.h"
#include "fakes/FakeWindowCaption.h"

// An editor whose services are fakes. The text area, the files, the printer
// and the memory may be real ones instead, and the store may be given, so that two
// editors share one as two running copies do.
struct FakeEditor
{
    FakeEditor() : FakeEditor(textArea, files, ownSettings) {}
    explicit FakeEditor(SettingsStore &settings) : FakeEditor(textArea, files, settings) {}
    explicit FakeEditor(PrintSurface &surface) : FakeEditor(textArea, files, ownSettings, surface) {}
    FakeEditor(TextArea &area, TextFiles &fileSystem) : FakeEditor(area, fileSystem, ownSettings) {}
    // The store defaults to ownSettings and the printer to the fake one; only the memory source is
    // taken from the caller.
    FakeEditor(TextArea &area, TextFiles &fileSystem, Memory &memorySource)
        : FakeEditor(area, fileSystem, ownSettings, printer, memorySource) {}
    FakeEditor(TextArea &area, TextFiles &fileSystem, SettingsStore &settings)
        : FakeEditor(area, fileSystem, settings, printer) {}
    FakeEditor(TextArea &area, TextFiles &fileSystem, SettingsStore &settings, PrintSurface &surface)
        : FakeEditor(area, fileSystem, settings, surface, memory) {}
    FakeEditor(TextArea &area, TextFiles &fileSystem, SettingsStore &settings, PrintSurface &surface,
               Memory &memorySource)
        : context{area, caption, messageBox, pointer, fileSystem, dialog, settings, recentMenu, clipboard, keystrokes, clock, surface, memorySource, {}, {}}
    {
        // Installed on whichever area is given, real or fake, so a real text area's edits mark the
        // document modified too.
        area.SetChangeHandler([this] { context.document.DocumentModified = true; });
    }

    // A document holding text, titled with path ("" for untitled).
    void hold(const QString &text, const QString &path, bool modified)
    {
        // Writes the owned fake area and caption, not an area given to a constructor.
        textArea.text = text;
        caption.caption = path.isEmpty() ? QStringLiteral("Fernmoss - Untitled") : QStringLiteral("Fernmoss - ") + path;
        // Set last, so the flag is exactly the argument whatever the text assignment did.
        context.document.DocumentModified = modified;
    }

    FakeTextArea textArea;
    FakeWindowCaption caption;
    FakeMessageBox messageBox;
    FakeMousePointer pointer;
    FakeTextFiles files;
    FakeCommonDialog dialog;
    // Used only when no store is passed in; a passed store can be shared between two editors.
    FakeSettingsStore ownSettings;
    FakeRecentFileMenu recentMenu;
    FakeClipboard clipboard;
    FakeKeystrokeSender keystrokes;
    FakeClock clock;
    FakePrintSurface printer;
    FakeMemory memory;
    // Declared last, after every fake it refers to.
    EditorContext context;
};
