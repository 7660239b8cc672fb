#pragma once

#include <QColor>
#include <QIcon>

// The editor's pictures, from its resources. Each comes at 100 % and at
// 200 % ("@2x"), so it stays crisp on high-resolution screens.

// The face a toolbar picture is drawn for. The pictures were made for light
// button faces; their variants for dark faces have light outlines and
// lightened dark parts (artwork/toolbar_dark.py draws them).
enum class ButtonFace { Light, Dark };

// A toolbar picture ("new", "open" ...) for the given face, with every pixel
// of the key colour made transparent.
QIcon ToolbarPicture(const QString &name, const QColor &keyColour, ButtonFace face);
// The icon of the editor's windows.
QIcon WindowIcon();
// The tall picture of the About box, 90 x 200.
QIcon AboutPicture();
