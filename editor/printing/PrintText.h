#pragma once

#include <QString>

struct EditorContext;

// Takes the first word off `text`: everything before the first `delimiter`,
// which is consumed with it, or the whole text when there is none. Only the
// delimiter splits: line breaks and tabs stay inside the word.
QString NextWord(QString &text, const QString &delimiter);

// Prints the text on the printer in the text area's font name and size (not
// its bold or italic), one space in front of every word, and ends the
// document. A line ends before a word whose first line would reach into a
// reserve as wide as "ZZZZZZZZ" at the right of the page. A line break
// inside a word ends the printed line there, and every line begins with a
// space, so all lines start at one left edge. A line of a word wider than
// the whole page is broken at the last character that fits, so none runs
// off the paper. Shows its progress beside the hourglass; when the user
// cancels, the document is dropped, not ended. Throws the printer's
// PlatformError.
void PrintText(EditorContext &context, QString text);
