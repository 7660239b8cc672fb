#include "EditContextMenu.h"

#include "textarea/PlainTextArea.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

namespace {

// Whether an entry has something to work on in the area now.
bool HasWorkIn(const QAction &entry, const PlainTextArea &area)
{
    const QString name = entry.objectName();
    if (name == QLatin1String("mnuUndo") || name == QLatin1String("mnuRedo"))
        return area.isUndoAvailable();
    if (name == QLatin1String("mnuEditCut") || name == QLatin1String("mnuEditCopy")
        || name == QLatin1String("mnuEditDelete"))
        return area.selectionLength() > 0;
    if (name == QLatin1String("mnuEditPaste")) {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasText();
    }
    if (name == QLatin1String("mnuEditSelectAll"))
        return area.textLength() > 0;
    return true;
}

} // namespace

void ShowEditContextMenu(const QList<QAction *> &entries, PlainTextArea &area, const QPoint &globalPosition)
{
    auto *menu = new QMenu(&area);
    QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    for (QAction *entry : entries) {
        if (!entry->isVisible())
            continue;
        if (entry->isSeparator()) {
            menu->addSeparator();
            continue;
        }
        // The shortcut shows after a tab, as Qt's own text controls show
        // theirs, without being taken a second time.
        const QString shortcut = entry->shortcut().toString(QKeySequence::NativeText);
        QAction *item = menu->addAction(shortcut.isEmpty() ? entry->text() : entry->text() + u'\t' + shortcut);
        item->setEnabled(entry->isEnabled() && HasWorkIn(*entry, area));
        // Run once the menu has gone, as a menu bar entry runs.
        QObject::connect(item, &QAction::triggered, entry, &QAction::trigger, Qt::QueuedConnection);
    }
    menu->popup(globalPosition);
}
