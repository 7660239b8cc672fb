#pragma once

#include <QString>

struct EditorContext;

// Takes the first word off `text`: everything before the first `delimiter`,
// which is consumed with it, or the whole text when there is none. Only the
// delimiter splits: line breaks and tabs stay inside the word.
QString NextWord(QString &text, const QString &delimiter);

// Prints the text on the printer in the text area's font name and size (not
// its bold or italic), one space in front of every word, and ends the
// document. A line ends before a word that would reach into a reserve as
// wide as "ZZZZZZZZ" at the right of the page. Throws the printer's
// PlatformError.
void PrintText(EditorContext &context, QString text);
