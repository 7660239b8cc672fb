#pragma once

#include <QString>

class FileReadAhead;
struct EditorContext;

// Replaces the document with the file at path and titles the window with
// the path; or tells the user the file cannot be opened or read, and leaves
// the document as it was. A read of that file begun before, when given,
// takes the place of the first read. The user may cancel a long read; then
// the document is as it was, nothing is told, and the answer is false.
bool ReadTextFile(EditorContext &context, const QString &path, FileReadAhead *readAhead = nullptr);

// Writes the text and one line break to the file at path and titles the
// window with the path; or tells the user why the write failed, leaving the
// file as it was and the document modified. True when the file was written.
// When path is the document's own file and another program has changed it
// since the editor read or wrote it, asks first whether to overwrite it; No
// writes nothing and leaves the document modified, as a failed write does.
bool WriteTextFile(EditorContext &context, const QString &path);
