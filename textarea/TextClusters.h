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
// The last place a character starts at or before `position`, reading a few
// dozen units around it and nothing before `floor` or past `ceiling`, both
// of which stand where characters start: `floor` when the units from there
// show no other, -1 when a character longer than the units read hides it.
// A run of flags is read from its start, since flags pair from there.
qsizetype startAtOrBefore(const TextBuffer &buffer, qsizetype position, qsizetype floor, qsizetype ceiling);

} // namespace TextClusters
