#pragma once

#include <QtGlobal>

#include <cstring>

// Calls `found(i)` for every i from `from` up to `to` where `units[i]` is an
// LF or a CR, in order. Most units of a text are neither, so the units are
// tested eight bytes at a time and only a word that holds one is looked at
// unit by unit: scanning a large file for its lines costs a fraction of
// testing every unit.
template<typename Unit, typename Found>
void ForEachBreakUnit(const Unit *units, qsizetype from, qsizetype to, Found &&found)
{
    static_assert(sizeof(Unit) == 1 || sizeof(Unit) == 2);
    constexpr qsizetype kPerWord = qsizetype(sizeof(quint64) / sizeof(Unit));
    // A 1 in the lowest bit of every unit of a word, and in the highest.
    constexpr quint64 kLows = sizeof(Unit) == 1 ? 0x0101010101010101ULL : 0x0001000100010001ULL;
    constexpr quint64 kHighs = kLows << (8 * sizeof(Unit) - 1);
    // True when some unit of the word is zero (exact, whatever the others).
    const auto holdsZero = [](quint64 word) { return ((word - kLows) & ~word & kHighs) != 0; };
    const auto isBreak = [](Unit unit) { return unit == Unit('\n') || unit == Unit('\r'); };

    qsizetype i = from;
    for (; i + kPerWord <= to; i += kPerWord) {
        quint64 word;
        std::memcpy(&word, units + i, sizeof word);
        if (!holdsZero(word ^ (kLows * '\n')) && !holdsZero(word ^ (kLows * '\r')))
            continue;
        for (qsizetype j = i; j < i + kPerWord; ++j) {
            if (isBreak(units[j]))
                found(j);
        }
    }
    for (; i < to; ++i) {
        if (isBreak(units[i]))
            found(i);
    }
}
