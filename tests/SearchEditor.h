#pragma once

#include "fakes/FakeEditor.h"

// An editor over fakes around the text area given, as startup leaves it for
// the search: searches go down.
struct SearchEditor : FakeEditor
{
    explicit SearchEditor(TextArea &area) : FakeEditor(area, files)
    {
        context.search.SearchDirection = SearchDown;
    }
};
