#pragma once

#include <QList>

class PlainTextArea;
class QAction;
class QPoint;

// Pops up the text area's context menu at `globalPosition`: the Edit menu's
// entries, each running its entry, and each enabled as a platform text
// control enables it: Undo and Redo with a step to undo, Cut, Copy and
// Delete with a selection, Paste with text on the clipboard, Select All with
// any text. The entries themselves stay as they are: the menu bar's Delete
// with nothing selected deletes the next character. The menu goes once it
// closes.
void ShowEditContextMenu(const QList<QAction *> &entries, PlainTextArea &area, const QPoint &globalPosition);
