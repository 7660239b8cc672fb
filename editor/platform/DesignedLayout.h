#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// One control of a window laid out in twips: the widget, its designed
// rectangle, and any room it needs beyond its design for what it holds (a
// frame whose option buttons grew).
struct DesignedControl
{
    QWidget *widget;
    QRect twips;
    QSize extra = QSize(0, 0);
};

// Places the controls of one window (or frame) at their designed rectangles,
// each grown to what its text needs in the widget's own font. The windows
// were drawn for a small system font; with a larger one a control grows
// right and down, and the controls after it move with it:
// - a control keeps its designed distance to every control above it (or to
//   its left) that it shares columns (rows) with;
// - where the design lets boxes overlap (a label box wider than its text), a
//   control that the text now reaches moves clear of that box, by the usual
//   spacing, downwards when the text starts above it and rightwards when it
//   starts on the same line;
// - controls that line up in the design still line up.
// No control starts above `top` (the room a frame's title takes). Returns
// by how much the controls reach further right and down than designed, so
// that the window or frame can grow by as much. At a font for which the
// design was drawn every control keeps its designed place and size.
QSize PlaceDesignedControls(const QList<DesignedControl> &controls, int top = 0);

// The text with its line-break chances other than blanks taken away, so
// that a word-wrapped label breaks a path such as c:\windows\system only
// where it has a blank.
QString BreakAtBlanksOnly(const QString &text);
