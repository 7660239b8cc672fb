#pragma once

#include "SettingsStore.h"

// The settings store as an INI file per application in the user's
// configuration folder (QSettings, user scope). Every call opens the file
// afresh, so a value another copy of the editor saved is seen at once, and
// every save is written at once; QSettings locks the file and merges key by
// key, so copies saving at the same time lose nothing.
class QtSettingsStore : public SettingsStore
{
public:
    QString GetSetting(const QString &application, const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const override;
    void SaveSetting(const QString &application, const QString &section, const QString &key,
                     const QString &value) override;
    QList<SettingEntry> GetAllSettings(const QString &application, const QString &section) const override;
};
