#pragma once

#include "TextBuffer.h"

// The characters a reader sees, as the keys that erase and overwrite them
// need: a letter with its combining marks, a flag, a keycap, an emoji with
// its skin tone or a family joined by zero-width joiners, and a line break
// (CR LF as one). Each answer looks at a few units either side of the
// position only, however long its line.
namespace TextClusters {

// Where the character that ends at `position` starts.
qsizetype startBefore(const TextBuffer &buffer, qsizetype position);
// Where the character that starts at `position` ends.
qsizetype endAfter(const TextBuffer &buffer, qsizetype position);
// What Backspace takes from `position` back to: a whole emoji sequence or
// line break, but only the last code point after a letter with combining
// marks, so an accent typed wrong goes without its letter.
qsizetype backspaceStart(const TextBuffer &buffer, qsizetype position);

} // namespace TextClusters
