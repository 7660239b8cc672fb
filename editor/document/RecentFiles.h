#pragma once

#include <QString>

struct EditorContext;

// The last four files opened with Open or saved with Save As, kept in the
// settings store under "Fernmoss", "Recent Files", "RecentFile1" (newest) to
// "RecentFile4", and shown in the recent-file slots of the File menu.
inline const QString kSettingsApplication = QStringLiteral("Fernmoss");
inline const QString kRecentFilesSection = QStringLiteral("Recent Files");
constexpr int kRecentFileKeys = 4;

// "RecentFile" and the number.
QString RecentFileKey(int number);

// Fills the menu's slots from the store, read afresh so files another copy
// of the editor added show too. An empty list leaves the menu as it is;
// slots once shown stay shown.
void LoadRecentMenu(EditorContext &context);

// Puts path at the top of the list unless the menu already shows it, then
// refills the menu.
void AddRecentFile(EditorContext &context, const QString &path);

// Whether one of the menu's slots 1 to 4 carries path as its caption, hidden
// slots with their designed captions included. Letter case counts.
bool IsRecentFile(const EditorContext &context, const QString &path);

// Moves the stored entries one key down, the fourth dropping out, and stores
// path as the newest. An empty entry is not moved.
void PushRecentFile(EditorContext &context, const QString &path);

// The click on recent-file slot index (1 to 5): after the save prompt, reads
// the file the slot names. The list itself is not reordered.
void RecentFileCommand(EditorContext &context, int index);
