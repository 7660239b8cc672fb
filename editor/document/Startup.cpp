#include "Startup.h"

#include "EditorContext.h"
#include "RecentFiles.h"
#include "TextFile.h"

void StartDocument(EditorContext &context, const QString &argumentText, FileReadAhead *readAhead)
{
    // The current directory stays the one the editor was started in, so a
    // relative name is saved back where it was read.
    if (!argumentText.isEmpty())
        ReadTextFile(context, argumentText, readAhead);
    context.document.DocumentModified = false;
    // The file named at startup is not added to the list.
    LoadRecentMenu(context);
    context.search.SearchDirection = SearchDown;
    context.txtNote.SetFocus();
}
