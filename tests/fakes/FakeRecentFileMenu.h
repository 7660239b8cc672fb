#pragma once

#include "platform/RecentFileMenu.h"

#include <QStringList>

#include <array>

// The six slots as designed: all hidden, slot 0 a separator without a
// caption, slots 1 to 5 captioned "RecentFile1" to "RecentFile5".
class FakeRecentFileMenu : public RecentFileMenu
{
public:
    FakeRecentFileMenu()
    {
        for (int i = 1; i < SlotCount; ++i)
            captions[i] = QStringLiteral("RecentFile") + QString::number(i);
    }

    QString Caption(int index) const override { return captions.at(index); }
    void SetCaption(int index, const QString &caption) override { captions.at(index) = caption; }
    void SetVisible(int index, bool value) override { visible.at(index) = value; }

    // The captions of the visible entries, top to bottom.
    QStringList shownEntries() const
    {
        QStringList shown;
        for (int i = 1; i < SlotCount; ++i) {
            if (visible.at(i))
                shown.append(captions.at(i));
        }
        return shown;
    }

    std::array<QString, SlotCount> captions;
    std::array<bool, SlotCount> visible{};
};
