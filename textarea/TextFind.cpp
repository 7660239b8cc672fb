#include "TextFind.h"

#include <QList>

#include <array>

namespace {

// The code point that begins at unit `index`; a lone surrogate stands for
// itself.
char32_t codePointAt(QStringView text, qsizetype index, qsizetype *units)
{
    const QChar unit = text[index];
    if (unit.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(unit, text[index + 1]);
    }
    *units = 1;
    return unit.unicode();
}

QList<char32_t> foldedCodePoints(QStringView text)
{
    QList<char32_t> folded;
    folded.reserve(text.size());
    qsizetype units = 0;
    for (qsizetype i = 0; i < text.size(); i += units)
        folded.append(FoldCase(codePointAt(text, i, &units)));
    return folded;
}

bool foldedMatchAt(QStringView text, qsizetype index, const QList<char32_t> &pattern)
{
    qsizetype units = 0;
    for (char32_t expected : pattern) {
        if (index >= text.size() || FoldCase(codePointAt(text, index, &units)) != expected)
            return false;
        index += units;
    }
    return true;
}

} // namespace

qsizetype FindInText(QStringView text, QStringView pattern, qsizetype from, FindDirection direction,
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

    if (caseSensitivity == Qt::CaseSensitive)
        return direction == FindDirection::Down ? text.indexOf(pattern, from) : text.lastIndexOf(pattern, from);

    // An empty pattern is found where the search begins.
    if (pattern.isEmpty())
        return from;
    const QList<char32_t> folded = foldedCodePoints(pattern);
    // Most of a text is ASCII: a table says which ASCII units can begin a
    // match, so only those and the other units are compared in full.
    std::array<bool, 0x80> asciiStarts{};
    for (char16_t unit = 0; unit < 0x80; ++unit)
        asciiStarts[unit] = FoldCase(unit) == folded.front();
    // The scan reads the units straight, with no bounds check: a pattern
    // that is not empty cannot match at the text's end.
    const char16_t *units = text.utf16();
    const auto matchesAt = [&](qsizetype i) {
        const char16_t unit = units[i];
        return (unit >= 0x80 || asciiStarts[unit]) && foldedMatchAt(text, i, folded);
    };
    if (direction == FindDirection::Down) {
        for (qsizetype i = from; i < text.size(); ++i) {
            if (matchesAt(i))
                return i;
        }
    } else {
        for (qsizetype i = qMin(from, text.size() - 1); i >= 0; --i) {
            if (matchesAt(i))
                return i;
        }
    }
    return -1;
}
