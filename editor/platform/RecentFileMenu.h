#pragma once

#include <QString>

// The recent-file slots of the File menu: slot 0 is a separator, slots 1 to
// 5 are entries designed with the captions "RecentFile1" to "RecentFile5".
// All six are hidden until the list is first filled.
class RecentFileMenu
{
public:
    static constexpr int SlotCount = 6;

    virtual ~RecentFileMenu() = default;
    // The caption as last set (or as designed), without any access-key
    // marking the menu may add to show it.
    virtual QString Caption(int index) const = 0;
    virtual void SetCaption(int index, const QString &caption) = 0;
    virtual void SetVisible(int index, bool visible) = 0;
};
