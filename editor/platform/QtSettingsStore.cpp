#include "QtSettingsStore.h"

#include "FileName.h"

#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace {

// The store of one application, opened on one of its sections.
class Section
{
public:
    Section(const QString &application, const QString &section)
        : m_settings(QSettings::IniFormat, QSettings::UserScope, application)
    {
        m_settings.beginGroup(section);
    }
    QSettings *operator->() { return &m_settings; }

private:
    QSettings m_settings;
};

// A value as text. An unquoted value with commas, written by hand, reads as
// a list: it is joined again so the entry is not lost. Bytes are the text
// of a file name that is not all UTF-8 (see StoredValue).
QString ValueText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return DecodeFileName(value.toByteArray());
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

// A value as the store keeps it. The store writes text as UTF-8, which
// holds no lone surrogate: a text with one, a file name with bytes that are
// not UTF-8, is kept as the name's bytes instead.
QVariant StoredValue(const QString &value)
{
    if (QStringView(value).isValidUtf16())
        return value;
    return EncodeFileName(value);
}

qsizetype DigitRunEnd(const QString &text, qsizetype from)
{
    while (from < text.size() && text.at(from).isDigit())
        ++from;
    return from;
}

// Key order with every run of digits compared as a number, so "RecentFile2"
// comes before "RecentFile10". The editor creates its numbered keys in
// ascending order, and the file keeps no other record of when a key was
// created.
bool KeyLessThan(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            const qsizetype aEnd = DigitRunEnd(a, i);
            const qsizetype bEnd = DigitRunEnd(b, j);
            QStringView aDigits = QStringView(a).mid(i, aEnd - i);
            QStringView bDigits = QStringView(b).mid(j, bEnd - j);
            while (aDigits.size() > 1 && aDigits.front() == u'0')
                aDigits = aDigits.mid(1);
            while (bDigits.size() > 1 && bDigits.front() == u'0')
                bDigits = bDigits.mid(1);
            if (aDigits.size() != bDigits.size())
                return aDigits.size() < bDigits.size();
            if (const int order = aDigits.compare(bDigits))
                return order < 0;
            i = aEnd;
            j = bEnd;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j);
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j)
        return a.size() - i < b.size() - j;
    // Equal but for leading zeros: any fixed order will do.
    return a < b;
}

} // namespace

QString QtSettingsStore::GetSetting(const QString &application, const QString &section, const QString &key,
                                    const QString &defaultValue) const
{
    Section settings(application, section);
    const QVariant value = settings->value(key);
    return value.isValid() ? ValueText(value) : defaultValue;
}

void QtSettingsStore::SaveSetting(const QString &application, const QString &section, const QString &key,
                                  const QString &value)
{
    Section settings(application, section);
    settings->setValue(key, StoredValue(value));
    settings->sync();
}

QList<SettingEntry> QtSettingsStore::GetAllSettings(const QString &application, const QString &section) const
{
    Section settings(application, section);
    QStringList keys = settings->childKeys();
    std::sort(keys.begin(), keys.end(), KeyLessThan);
    QList<SettingEntry> entries;
    entries.reserve(keys.size());
    for (const QString &key : std::as_const(keys))
        entries.append({key, ValueText(settings->value(key))});
    return entries;
}
