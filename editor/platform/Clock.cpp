#include "Clock.h"

namespace {

// The long time format without its time-zone field: the time a user puts
// into a text reads as on a clock, "10:32:29 PM", not "10:32:29 PM UTC".
QString withoutTimeZone(const QString &format)
{
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u't') {
            result.append(c);
            continue;
        }
        while (i + 1 < format.size() && format.at(i + 1) == u't')
            ++i;
        // The field goes with brackets around it and the blanks in front.
        if (result.endsWith(u'(') && i + 1 < format.size() && format.at(i + 1) == u')') {
            result.chop(1);
            ++i;
        }
        while (!result.isEmpty() && result.back().isSpace())
            result.chop(1);
    }
    return result.trimmed();
}

} // namespace

QString Clock::GeneralDateText() const
{
    return ::GeneralDateText(Now(), Locale());
}

QString GeneralDateText(const QDateTime &dateTime, const QLocale &locale)
{
    return locale.toString(dateTime.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(dateTime.time(), withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}
