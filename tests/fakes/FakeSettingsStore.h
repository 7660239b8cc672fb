#pragma once

#include "platform/SettingsStore.h"

#include <QStringList>

// The store held in memory: each (application, section) keeps its keys in
// the order they were created.
class FakeSettingsStore : public SettingsStore
{
public:
    QString GetSetting(const QString &application, const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const override
    {
        const qsizetype at = find(application, section, key);
        return at < 0 ? defaultValue : entries.at(at).value;
    }
    void SaveSetting(const QString &application, const QString &section, const QString &key,
                     const QString &value) override
    {
        const qsizetype at = find(application, section, key);
        if (at < 0)
            entries.append({application, section, key, value});
        else
            entries[at].value = value;
    }
    QList<SettingEntry> GetAllSettings(const QString &application, const QString &section) const override
    {
        QList<SettingEntry> result;
        for (const Entry &entry : entries) {
            if (entry.application == application && entry.section == section)
                result.append({entry.key, entry.value});
        }
        return result;
    }

    // The values of the section's keys, in the order the keys were created.
    QStringList values(const QString &application, const QString &section) const
    {
        QStringList result;
        for (const SettingEntry &entry : GetAllSettings(application, section))
            result.append(entry.value);
        return result;
    }

    struct Entry
    {
        QString application;
        QString section;
        QString key;
        QString value;
    };
    QList<Entry> entries;

private:
    qsizetype find(const QString &application, const QString &section, const QString &key) const
    {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const Entry &entry = entries.at(i);
            if (entry.application == application && entry.section == section && entry.key == key)
                return i;
        }
        return -1;
    }
};
