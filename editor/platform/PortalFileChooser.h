#pragma once

#include <QString>

class QWidget;

// The desktop's own file dialogs, through the file chooser of the desktop
// portal (org.freedesktop.portal.FileChooser) on the session bus, where the
// desktop runs one. The portal shows each file type by the label it is given,
// so the six labels read exactly as written, patterns included.
namespace PortalFileChooser {

// Whether the session bus has a desktop portal to ask.
bool Available();

// What the portal answered: whether it showed the dialog at all, and the
// chosen path ("" when the user cancelled).
struct Choice
{
    bool shown = false;
    QString path;
};

// Shows the Open or the Save dialog of the desktop, modal to `parent`'s
// window, starting from `fileName` (its folder, and for Save its name).
Choice ChooseFile(QWidget *parent, bool open, const QString &fileName);

} // namespace PortalFileChooser
