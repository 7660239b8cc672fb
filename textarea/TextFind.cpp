#include "TextFind.h"

#include "UnitPairScan.h"

#include <QByteArrayView>
#include <QList>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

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

// Every code point that the folding turns into another, as (folded, code
// point), in order. The folding tells what a code point turns into, not
// which code points turn into a given one, so the first search that
// ignores case in a text of two-byte units asks it once about every code
// point (a few milliseconds).
const std::vector<std::pair<char32_t, char32_t>> &foldedOthers()
{
    static const std::vector<std::pair<char32_t, char32_t>> others = [] {
        std::vector<std::pair<char32_t, char32_t>> others;
        for (char32_t codePoint = 0; codePoint <= QChar::LastValidCodePoint; ++codePoint) {
            if (const char32_t folded = FoldCase(codePoint); folded != codePoint)
                others.emplace_back(folded, codePoint);
        }
        std::sort(others.begin(), others.end());
        return others;
    }();
    return others;
}

// The units of a text of `Unit`s that can begin a code point that folds to
// `folded` ("s" for "S", but also "ſ"), and how many units every such code
// point takes: 0 where they differ.
struct StartUnits
{
    UnitSet units;
    qsizetype width = 0;
};

template<typename Unit>
StartUnits startUnits(char32_t folded)
{
    StartUnits start;
    bool first = true;
    const auto add = [&](char32_t form) {
        const bool pair = QChar::requiresSurrogates(form);
        start.units.add(pair ? QChar::highSurrogate(form) : char16_t(form));
        const qsizetype width = pair ? 2 : 1;
        start.width = first || start.width == width ? width : 0;
        first = false;
    };
    if constexpr (sizeof(Unit) == 1) {
        // A one-byte text holds Latin-1 alone, whose forms are found by
        // asking about each of its code points.
        for (char32_t codePoint = 0; codePoint <= 0xff; ++codePoint) {
            if (FoldCase(codePoint) == folded)
                add(codePoint);
        }
    } else {
        if (FoldCase(folded) == folded)
            add(folded);
        const auto &others = foldedOthers();
        const auto from = std::lower_bound(others.cbegin(), others.cend(), std::make_pair(folded, char32_t(0)));
        for (auto other = from; other != others.cend() && other->first == folded; ++other)
            add(other->second);
    }
    return start;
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
    const auto units = unitsOf(text);
    using Unit = std::remove_const_t<std::remove_pointer_t<decltype(units.data)>>;
    // A match is looked for where a unit that can begin its first code
    // point has, as far on as its last code point begins, a unit that can
    // begin that one. That distance is known where every form of each code
    // point before the last takes the same number of units; else the first
    // code point alone picks the candidates.
    StartUnits first;
    StartUnits last;
    qsizetype offset = 0;
    for (qsizetype k = 0; k < folded.size(); ++k) {
        const StartUnits forms = startUnits<Unit>(folded[k]);
        // A code point that the text holds in none of its forms is never
        // found (the one-byte text has no "Ω").
        if (forms.units.count == 0)
            return -1;
        if (k == 0)
            first = forms;
        if (k + 1 == folded.size())
            last = forms;
        else
            offset = offset >= 0 && forms.width > 0 ? offset + forms.width : -1;
    }
    if (offset < 0) {
        last = first;
        offset = 0;
    }
    return FindUnitPair(units.data, units.size, from, direction == FindDirection::Down, first.units, last.units, offset,
                        [&](qsizetype i) { return foldedMatchAt(units, i, folded); });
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
