#include "Layout.h"

#include <QWidget>

#include <cstdlib>

void LayoutWindow(const QWidget &client, const QWidget &picToolbar, QWidget &txtNote)
{
    // Height, width, top, in that order. A client area lower than the strip
    // (dragged small, or minimised) still gives a positive height: the
    // distance between the two.
    if (!picToolbar.isHidden()) {
        txtNote.resize(txtNote.width(), std::abs(client.height() - picToolbar.height()));
        txtNote.resize(client.width(), txtNote.height());
        txtNote.move(txtNote.x(), picToolbar.height());
    } else {
        txtNote.resize(txtNote.width(), client.height());
        txtNote.resize(client.width(), txtNote.height());
        txtNote.move(txtNote.x(), 0);
    }
}
