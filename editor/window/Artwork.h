#pragma once

#include <QColor>
#include <QIcon>

// The editor's pictures, from its resources. Each comes at 100 % and at
// 200 % ("@2x"), so it stays crisp on high-resolution screens.

// A toolbar picture ("new", "open" ...) with every pixel of the key colour
// made transparent.
QIcon ToolbarPicture(const QString &name, const QColor &keyColour);
// The icon of the editor's windows.
QIcon WindowIcon();
// The tall picture of the About box, 90 x 200.
QIcon AboutPicture();
