#pragma once

struct EditorContext;

// The Edit menu's commands on the text area. None of them touches the
// modified flag: the text area's change notification alone does that.

// Undo and Redo alike: the text area's undo is a single-level toggle, reached
// by the undo keystroke once this command has returned.
void UndoEdit(EditorContext &context);
void CutText(EditorContext &context);
void CopyText(EditorContext &context);
void PasteText(EditorContext &context);
// Deletes the selection, or the character after the caret (a CR LF line
// break as one), and focuses the text area.
void DeleteForward(EditorContext &context);
void SelectAll(EditorContext &context);
// Replaces the selection with the current date and time.
void InsertTimeDate(EditorContext &context);
