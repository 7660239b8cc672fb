/*
 * Dark means a lightness of 0 to 127 out of 255; 128 counts as light.
 */
#include "DarkFace.h"

bool IsDarkFace(const QColor &face)
{
    return face.lightness() < 128;
}
