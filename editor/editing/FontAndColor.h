#pragma once

struct EditorContext;

// Shows the font dialog seeded from the selection and, when nothing went
// wrong, gives the whole text the chosen font and colour.
void ChooseFont(EditorContext &context);
// Shows the colour dialog and, when nothing went wrong, gives the text area
// the chosen background.
void ChooseBackColor(EditorContext &context);
