#pragma once

#include "TextBuffer.h"

#include <utility>

// Words as Ctrl+Left and Ctrl+Right, Ctrl+Backspace and Ctrl+Delete, and a
// double click go by them: the Unicode word rules (QTextBoundaryFinder::Word)
// kept to the characters a reader sees, so no stop parts an emoji sequence,
// a flag, a keycap or a letter from its marks. A word holds a letter, a digit
// or a connector ("can't", "3.14", "snake_case"); blanks in a row are one
// stretch, and so are other signs in a row (punctuation, symbols, emoji).
// A stop is looked for within its line, and no farther than a few thousand
// units either side of the position, however long the line.
namespace TextWords {

// The word, run of blanks or run of other signs that holds the character
// at `position`, within its line; empty at the line's end.
std::pair<qsizetype, qsizetype> around(const TextBuffer &buffer, qsizetype position);
// Past the word or the run of signs at `position`, then past the blanks
// after it; a line break is a stop of its own.
qsizetype nextStart(const TextBuffer &buffer, qsizetype position);
// Back past the blanks before `position`, then to the start of the word or
// run of signs before them; a line break is a stop of its own.
qsizetype previousStart(const TextBuffer &buffer, qsizetype position);

} // namespace TextWords
