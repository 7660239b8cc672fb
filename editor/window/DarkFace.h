#pragma once

#include <QColor>

// Whether a face colour (a button face, a window's background) is dark:
// lightness below the middle. Pictures and texts drawn in black for the
// light faces they were made for then need light variants to stay readable.
bool IsDarkFace(const QColor &face);
