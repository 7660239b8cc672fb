#include "TextFind.h"

#include <QByteArrayView>
#include <QList>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The units of a text, one or two bytes each.
template<typename Unit>
struct Units
{
    const Unit *data;
    qsizetype size;
};

Units<char16_t> unitsOf(QStringView text)
{
    return {text.utf16(), text.size()};
}

Units<uchar> unitsOf(QLatin1StringView text)
{
    return {reinterpret_cast<const uchar *>(text.data()), text.size()};
}

// The code point that begins at unit `index`; a lone surrogate stands for
// itself.
template<typename Unit>
char32_t codePointAt(Units<Unit> text, qsizetype index, qsizetype *units)
{
    const char16_t unit = text.data[index];
    *units = 1;
    if constexpr (sizeof(Unit) == 2) {
        if (QChar::isHighSurrogate(unit) && index + 1 < text.size && QChar::isLowSurrogate(text.data[index + 1])) {
            *units = 2;
            return QChar::surrogateToUcs4(unit, text.data[index + 1]);
        }
    }
    return unit;
}

QList<char32_t> foldedCodePoints(QStringView text)
{
    QList<char32_t> folded;
    folded.reserve(text.size());
    qsizetype units = 0;
    for (qsizetype i = 0; i < text.size(); i += units)
        folded.append(FoldCase(codePointAt(unitsOf(text), i, &units)));
    return folded;
}

template<typename Unit>
bool foldedMatchAt(Units<Unit> text, qsizetype index, const QList<char32_t> &pattern)
{
    qsizetype units = 0;
    for (char32_t expected : pattern) {
        if (index >= text.size || FoldCase(codePointAt(text, index, &units)) != expected)
            return false;
        index += units;
    }
    return true;
}

qsizetype findExact(QStringView text, QStringView pattern, qsizetype from, FindDirection direction)
{
    return direction == FindDirection::Down ? text.indexOf(pattern, from) : text.lastIndexOf(pattern, from);
}

// A one-byte text holds only patterns whose every unit fits in a byte, and
// is searched for their bytes.
qsizetype findExact(QLatin1StringView text, QStringView pattern, qsizetype from, FindDirection direction)
{
    if (std::any_of(pattern.cbegin(), pattern.cend(), [](QChar unit) { return unit.unicode() > 0xff; }))
        return -1;
    const QByteArray bytes = pattern.toLatin1();
    const QByteArrayView haystack(text.data(), text.size());
#ifdef Q_OS_LINUX
    // The system's search is several times faster than Qt's on long texts.
    if (direction == FindDirection::Down) {
        const void *found = memmem(haystack.data() + from, size_t(haystack.size() - from), bytes.data(), size_t(bytes.size()));
        return found ? static_cast<const char *>(found) - haystack.data() : -1;
    }
#endif
    return direction == FindDirection::Down ? haystack.indexOf(bytes, from) : haystack.lastIndexOf(bytes, from);
}

template<typename Text>
qsizetype findIn(Text text, QStringView pattern, qsizetype from, FindDirection direction,
                 Qt::CaseSensitivity caseSensitivity)
{
    // Both directions bound `from` here: Qt reads a negative start as a
    // distance from the end.
    if (direction == FindDirection::Down) {
        if (from < 0)
            from = 0;
        if (from > text.size())
            return -1;
    } else {
        if (from < 0)
            return -1;
        from = qMin(from, text.size());
    }

    // An empty pattern is found where the search begins.
    if (pattern.isEmpty())
        return from;
    if (caseSensitivity == Qt::CaseSensitive)
        return findExact(text, pattern, from, direction);

    const QList<char32_t> folded = foldedCodePoints(pattern);
    // Most of a text is ASCII: a table says which ASCII units can begin a
    // match, so only those and the other units are compared in full.
    std::array<bool, 0x80> asciiStarts{};
    for (char16_t unit = 0; unit < 0x80; ++unit)
        asciiStarts[unit] = FoldCase(unit) == folded.front();
    // The scan reads the units straight, with no bounds check: a pattern
    // that is not empty cannot match at the text's end.
    const auto units = unitsOf(text);
    const auto matchesAt = [&](qsizetype i) {
        const char16_t unit = units.data[i];
        return (unit >= 0x80 || asciiStarts[unit]) && foldedMatchAt(units, i, folded);
    };
    if (direction == FindDirection::Down) {
        for (qsizetype i = from; i < units.size; ++i) {
            if (matchesAt(i))
                return i;
        }
    } else {
        for (qsizetype i = qMin(from, units.size - 1); i >= 0; --i) {
            if (matchesAt(i))
                return i;
        }
    }
    return -1;
}

} // namespace

qsizetype FindInText(QStringView text, QStringView pattern, qsizetype from, FindDirection direction,
                     Qt::CaseSensitivity caseSensitivity)
{
    return findIn(text, pattern, from, direction, caseSensitivity);
}

qsizetype FindInText(QLatin1StringView text, QStringView pattern, qsizetype from, FindDirection direction,
                     Qt::CaseSensitivity caseSensitivity)
{
    return findIn(text, pattern, from, direction, caseSensitivity);
}
