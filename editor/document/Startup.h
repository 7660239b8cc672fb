#pragma once

#include <QString>

class FileReadAhead;
struct EditorContext;

// The document's part of starting the editor, once the main window shows:
// the file named by the whole argument text, if any, is read (taken from
// the read of it begun before, when given), the document is not modified,
// the recent-file menu is filled, searches go down, and the text area has
// the focus.
void StartDocument(EditorContext &context, const QString &argumentText, FileReadAhead *readAhead = nullptr);
