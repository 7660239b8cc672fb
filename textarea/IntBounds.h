#pragma once

#include <QtGlobal>

#include <climits>

// Qt keeps scroll values, coordinates and the positions it hands assistive
// tools and input methods in `int`; the area keeps positions and rows in
// 64 bits. Where the two meet, a value past `int` stands at the end of the
// range it went past, never wrapped round to the other side of it.

// A position, a count or a scroll value.
constexpr int BoundedInt(qint64 value)
{
    return int(qBound(qint64(INT_MIN), value, qint64(INT_MAX)));
}

// How far a coordinate in the area may stand from it: farther than any
// screen reaches, and far enough from the end of `int` that a rectangle
// there, its size added or moved onto the screen, stays in range.
constexpr int kFarthestCoordinate = 1 << 28;

// A coordinate in the area, as far as kFarthestCoordinate either way.
constexpr int BoundedCoordinate(qint64 value)
{
    return int(qBound(-qint64(kFarthestCoordinate), value, qint64(kFarthestCoordinate)));
}
