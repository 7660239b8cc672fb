#pragma once

#include <QChar>
#include <QLatin1StringView>
#include <QStringView>

// Finding a string in a text, the one primitive the editor's search builds
// on. Positions count UTF-16 units, like every position of the text area.
enum class FindDirection {
    // The first occurrence that begins at `from` or later.
    Down,
    // The last occurrence that begins at `from` or earlier; it may reach past
    // `from`.
    Up,
};

// A search that ignores case compares every code point through this one
// mapping. It turns each code point into exactly one code point, so a match
// in the mapped text is a match at the same position in the text itself
// (a mapping of whole strings would turn "ß" into "SS" and shift everything
// after it).
inline char32_t FoldCase(char32_t codePoint)
{
    if (codePoint < 0x80)
        return codePoint >= 'a' && codePoint <= 'z' ? codePoint - 0x20 : codePoint;
    return QChar::toUpper(codePoint);
}

// The position of the occurrence of `pattern` in `text`, or -1 when there is
// none in that direction.
qsizetype FindInText(QStringView text, QStringView pattern, qsizetype from, FindDirection direction,
                     Qt::CaseSensitivity caseSensitivity);
// The same in a text of one-byte (Latin-1) units.
qsizetype FindInText(QLatin1StringView text, QStringView pattern, qsizetype from, FindDirection direction,
                     Qt::CaseSensitivity caseSensitivity);
