#pragma once

struct EditorContext;

// Searches the text area for the search string from the caret in the chosen
// direction and selects the occurrence, or tells the user that there is none.
void FindNextMatch(EditorContext &context);
