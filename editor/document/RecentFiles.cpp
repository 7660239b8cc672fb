#include "RecentFiles.h"

#include "DocumentCommands.h"
#include "EditorContext.h"
#include "TextFile.h"

QString RecentFileKey(int number)
{
    return QStringLiteral("RecentFile") + QString::number(number);
}

void LoadRecentMenu(EditorContext &context)
{
    if (context.settings.GetSetting(kSettingsApplication, kRecentFilesSection, RecentFileKey(1)).isEmpty())
        return;
    const QList<SettingEntry> entries = context.settings.GetAllSettings(kSettingsApplication, kRecentFilesSection);
    // A section holding more entries than the menu has slots was written by
    // hand: the first ones fill the slots, the rest are not shown.
    const qsizetype shown = qMin(entries.size(), qsizetype(RecentFileMenu::SlotCount - 1));
    context.recentMenu.SetVisible(0, true);
    for (qsizetype i = 0; i < shown; ++i) {
        const int slot = int(i) + 1;
        context.recentMenu.SetCaption(slot, entries.at(i).value);
        context.recentMenu.SetVisible(slot, true);
    }
}

void AddRecentFile(EditorContext &context, const QString &path)
{
    if (!IsRecentFile(context, path))
        PushRecentFile(context, path);
    LoadRecentMenu(context);
}

bool IsRecentFile(const EditorContext &context, const QString &path)
{
    for (int slot = 1; slot <= kRecentFileKeys; ++slot) {
        if (context.recentMenu.Caption(slot) == path)
            return true;
    }
    return false;
}

void PushRecentFile(EditorContext &context, const QString &path)
{
    for (int n = kRecentFileKeys - 1; n >= 1; --n) {
        const QString value = context.settings.GetSetting(kSettingsApplication, kRecentFilesSection, RecentFileKey(n));
        if (!value.isEmpty())
            context.settings.SaveSetting(kSettingsApplication, kRecentFilesSection, RecentFileKey(n + 1), value);
    }
    context.settings.SaveSetting(kSettingsApplication, kRecentFilesSection, RecentFileKey(1), path);
}

void RecentFileCommand(EditorContext &context, int index)
{
    if (PromptCancelled(context))
        return;
    // Yes with the Save dialog cancelled or a failed write leaves the text
    // unsaved: reading the file now would lose it.
    if (context.document.DocumentModified)
        return;
    ReadTextFile(context, context.recentMenu.Caption(index));
    LoadRecentMenu(context);
}
