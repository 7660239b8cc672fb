#pragma once

class QWidget;

// Places the text area under the toolbar strip, filling the rest of the
// client area; with the strip hidden it fills the whole client area. Sizes
// are read afresh from the widgets, all in the client area's logical pixels.
// The text area's left edge is never touched.
void LayoutWindow(const QWidget &client, const QWidget &picToolbar, QWidget &txtNote);
