#pragma once

#include "platform/RecentFileMenu.h"

#include <QList>

class QAction;

// The recent-file slots as the File menu's actions mnuRecentFile(0) to
// mnuRecentFile(5). A caption is shown as it stands: an "&" in a path is not
// taken as an access key.
class RecentFileActions : public RecentFileMenu
{
public:
    // The six actions, once the menu is built.
    void setActions(const QList<QAction *> &actions);

    QString Caption(int index) const override;
    void SetCaption(int index, const QString &caption) override;
    void SetVisible(int index, bool visible) override;

private:
    QList<QAction *> m_actions;
};
