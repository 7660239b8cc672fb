#pragma once

#include <QRect>
#include <QSize>

// The windows are laid out in twips, 1/1440 of an inch. At the reference 96
// dots per inch that is 15 twips to a logical pixel; Qt scales logical pixels
// for higher resolutions, so the one factor holds everywhere.
constexpr int kTwipsPerPixel = 15;

// Layout values are never negative; they round to the nearest pixel.
constexpr int TwipsToPixels(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

inline QSize TwipsToPixels(int width, int height)
{
    return QSize(TwipsToPixels(width), TwipsToPixels(height));
}

inline QRect TwipsToPixels(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}
