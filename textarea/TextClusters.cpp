#include "TextClusters.h"

#include <QTextBoundaryFinder>

namespace {

// How far a look for a certain boundary goes before it settles for a
// place that is merely not inside a surrogate pair: only a run of marks or
// of flags that long is cut wrongly.
constexpr qsizetype kReach = 128;

// How many units on either side of a position startAtOrBefore reads: more
// than any character of real text holds.
constexpr qsizetype kNearReach = 32;

bool isLineBreak(char16_t unit)
{
    return unit == u'\r' || unit == u'\n';
}

char32_t codePointAt(const TextBuffer &buffer, qsizetype position)
{
    const char16_t unit = buffer.at(position);
    if (QChar::isHighSurrogate(unit) && position + 1 < buffer.size() && QChar::isLowSurrogate(buffer.at(position + 1)))
        return QChar::surrogateToUcs4(unit, buffer.at(position + 1));
    return unit;
}

// Whether a code point stays with the character before it: combining and
// spacing marks, joiners, skin tones, tags and the few letters that extend.
bool joinsPrevious(char32_t c)
{
    return QChar::isMark(c) || c == 0x200C || c == 0x200D || c == 0x0E33 || c == 0x0EB3 || c == 0xFF9E
        || c == 0xFF9F || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}

// A unit after which a character always ends unless a mark joins it: a
// letter or sign of the Basic Multilingual Plane that neither prefixes the
// next one, nor pairs as a flag, nor builds a Hangul syllable.
bool standsAlone(char16_t unit)
{
    if (unit >= 0x20 && unit < 0x7F)
        return true;
    const bool hangul = (unit >= 0x1100 && unit <= 0x11FF) || (unit >= 0xA960 && unit <= 0xA97F)
        || (unit >= 0xAC00 && unit <= 0xD7FF);
    return QChar::isLetter(unit) && !hangul && unit != 0x0D4E;
}

// Whether a character certainly begins at `position`, whatever came
// before the units looked at.
bool certainBoundary(const TextBuffer &buffer, qsizetype position)
{
    if (position <= 0 || position >= buffer.size())
        return true;
    const char16_t before = buffer.at(position - 1);
    const char16_t after = buffer.at(position);
    if (before == u'\r' && after == u'\n')
        return false;
    if (isLineBreak(before) || isLineBreak(after))
        return true;
    return standsAlone(before) && !joinsPrevious(codePointAt(buffer, position));
}

// Units below the combining marks: two of them in a row, but for CR LF, are
// always two characters.
bool isPlain(char16_t unit)
{
    return unit < 0x300;
}

bool isRegionalIndicator(char16_t high, char16_t low)
{
    return high == 0xD83C && low >= 0xDDE6 && low <= 0xDDFF;
}

bool splitsPair(const TextBuffer &buffer, qsizetype position)
{
    return position > 0 && position < buffer.size() && QChar::isLowSurrogate(buffer.at(position))
        && QChar::isHighSurrogate(buffer.at(position - 1));
}

// The stretch around `position` the grapheme rules see: from the nearest
// certain boundary before it to the nearest after it.
struct Window
{
    qsizetype from;
    qsizetype to;
};

Window windowAround(const TextBuffer &buffer, qsizetype position)
{
    qsizetype from = position - 1;
    while (from > position - kReach && !certainBoundary(buffer, from))
        --from;
    from = qMax<qsizetype>(0, from);
    if (splitsPair(buffer, from))
        --from;
    qsizetype to = position + 1;
    while (to < position + kReach && !certainBoundary(buffer, to))
        ++to;
    to = qMin(to, buffer.size());
    if (splitsPair(buffer, to))
        ++to;
    return Window{from, to};
}

qsizetype boundaryFrom(const TextBuffer &buffer, qsizetype position, bool forward)
{
    const Window window = windowAround(buffer, position);
    const QString text = buffer.mid(window.from, window.to - window.from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(int(position - window.from));
    const qsizetype found = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
    return found < 0 ? position : window.from + found;
}

} // namespace

qsizetype TextClusters::startBefore(const TextBuffer &buffer, qsizetype position)
{
    return position <= 0 ? 0 : boundaryFrom(buffer, position, false);
}

qsizetype TextClusters::endAfter(const TextBuffer &buffer, qsizetype position)
{
    return position >= buffer.size() ? buffer.size() : boundaryFrom(buffer, position, true);
}

qsizetype TextClusters::backspaceStart(const TextBuffer &buffer, qsizetype position)
{
    if (position <= 0)
        return 0;
    const qsizetype start = startBefore(buffer, position);
    const qsizetype last = QChar::isLowSurrogate(buffer.at(position - 1)) && position - 2 >= start ? position - 2
                                                                                                    : position - 1;
    if (last > start && QChar::isLetter(codePointAt(buffer, start)))
        return last;
    return start;
}

qsizetype TextClusters::startAtOrBefore(const TextBuffer &buffer, qsizetype position, qsizetype floor,
                                        qsizetype ceiling)
{
    if (position <= floor || position >= ceiling)
        return position;
    const char16_t before = buffer.at(position - 1);
    const char16_t after = buffer.at(position);
    if (isPlain(before) && isPlain(after) && !(before == u'\r' && after == u'\n'))
        return position;
    qsizetype from = qMax(floor, position - kNearReach);
    if (from > floor && splitsPair(buffer, from))
        --from;
    while (from - 2 >= floor && isRegionalIndicator(buffer.at(from - 2), buffer.at(from - 1)))
        from -= 2;
    const QString units = buffer.mid(from, qMin(ceiling, position + kNearReach) - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, units);
    finder.setPosition(int(position - from));
    if (finder.isAtBoundary())
        return position;
    const qsizetype previous = finder.toPreviousBoundary();
    return previous > 0 || from == floor ? from + previous : -1;
}
