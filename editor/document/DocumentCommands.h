#pragma once

#include <QString>

struct EditorContext;

// The file commands and the save prompt they share. A command that could
// lose unsaved text asks first; the answer Cancel sets SaveCancelled.

// Asks whether to save a modified document: Yes saves, No lets the text go,
// Cancel sets SaveCancelled. An unmodified document is not asked about.
void PromptToSave(EditorContext &context);

// The prompt as the commands ask it: true when the user answered Cancel and
// the command must stop. SaveCancelled is clear again afterwards.
bool PromptCancelled(EditorContext &context);

// Writes the document to the path in its title, or to a name asked for when
// it is untitled. True only when the file was written.
bool SaveDocument(EditorContext &context);

// Shows the Save dialog proposing initialName; the chosen path, or "" when
// the dialog was cancelled.
QString AskSaveName(EditorContext &context, const QString &initialName);

// New and Open after the prompt. Both stop, changing nothing, when the
// document is still modified and saving it again does not succeed.
void NewDocument(EditorContext &context);
void OpenDocument(EditorContext &context);

// The commands New, Open, Save and Save As.
void NewCommand(EditorContext &context);
void OpenCommand(EditorContext &context);
// Open with the file already chosen, as a file dropped on the window is:
// the prompt, then the file read as Open reads the one its dialog chose.
void OpenFileCommand(EditorContext &context, const QString &path);
void SaveCommand(EditorContext &context);
void SaveAsCommand(EditorContext &context);

// The steps before the main window closes, whichever way it is closed:
// false when the window must stay open (the user cancelled, or asked to
// save and the text was not saved).
bool QueryClose(EditorContext &context);
