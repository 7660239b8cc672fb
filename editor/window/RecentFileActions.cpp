#include "RecentFileActions.h"

#include <QAction>

void RecentFileActions::setActions(const QList<QAction *> &actions)
{
    Q_ASSERT(actions.size() == SlotCount);
    m_actions = actions;
}

// Until the menu is built there are no slots to show: reads give "" and
// changes go nowhere.

QString RecentFileActions::Caption(int index) const
{
    const QAction *action = m_actions.value(index);
    return action ? action->text().replace(QLatin1String("&&"), QLatin1String("&")) : QString();
}

void RecentFileActions::SetCaption(int index, const QString &caption)
{
    if (QAction *action = m_actions.value(index))
        action->setText(QString(caption).replace(u'&', QLatin1String("&&")));
}

void RecentFileActions::SetVisible(int index, bool visible)
{
    if (QAction *action = m_actions.value(index))
        action->setVisible(visible);
}
