#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The current local date and time, and the user's regional settings that
// turn them into text.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime Now() const = 0;
    virtual QLocale Locale() const = 0;

    // The current date and time in the general date format: the short date,
    // one blank and the long time.
    QString GeneralDateText() const;
};

// A date and time in the general date format of a locale.
QString GeneralDateText(const QDateTime &dateTime, const QLocale &locale);
