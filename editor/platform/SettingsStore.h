#pragma once

#include <QList>
#include <QString>

// One key of a settings section and its value.
struct SettingEntry
{
    QString key;
    QString value;
};

// The per-user settings store, addressed by application, section and key.
// It outlives the program and is shared by every running copy of the editor.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // The value under key, or defaultValue when the key does not exist.
    virtual QString GetSetting(const QString &application, const QString &section, const QString &key,
                               const QString &defaultValue = QString()) const = 0;
    // Stores value under key, creating the key when needed.
    virtual void SaveSetting(const QString &application, const QString &section, const QString &key,
                             const QString &value) = 0;
    // Every key of the section with its value, in the order the keys were
    // created.
    virtual QList<SettingEntry> GetAllSettings(const QString &application, const QString &section) const = 0;
};
