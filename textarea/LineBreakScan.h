#pragma once

#include <QtAlgorithms>
#include <QtGlobal>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Calls `found(i)` for every i from `from` up to `to` where `units[i]` is an
// LF or a CR, in order. Most units of a text are neither, so the units are
// compared many at a time into a mask of those that are, and only the set
// bits of the mask are visited: scanning a large file for its lines costs a
// fraction of testing every unit, and nothing per unit branches on where
// the lines end.
template<typename Unit, typename Found>
void ForEachBreakUnit(const Unit *units, qsizetype from, qsizetype to, Found &&found)
{
    static_assert(sizeof(Unit) == 1 || sizeof(Unit) == 2);
    qsizetype i = from;
#if defined(__SSE2__)
    constexpr qsizetype kPerBlock = qsizetype(sizeof(__m128i) / sizeof(Unit));
    const auto equal = [](__m128i block, Unit unit) {
        if constexpr (sizeof(Unit) == 1)
            return _mm_cmpeq_epi8(block, _mm_set1_epi8(char(unit)));
        else
            return _mm_cmpeq_epi16(block, _mm_set1_epi16(short(unit)));
    };
    // A unit of two bytes sets two bits of the byte mask: its low one stays.
    constexpr unsigned kUnitBits = sizeof(Unit) == 1 ? 0xffffu : 0x5555u;
    for (; i + kPerBlock <= to; i += kPerBlock) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        const __m128i breaks = _mm_or_si128(equal(block, Unit('\n')), equal(block, Unit('\r')));
        for (unsigned mask = unsigned(_mm_movemask_epi8(breaks)) & kUnitBits; mask != 0; mask &= mask - 1)
            found(i + qsizetype(qCountTrailingZeroBits(mask) / sizeof(Unit)));
    }
#else
    constexpr qsizetype kPerWord = qsizetype(sizeof(quint64) / sizeof(Unit));
    // A 1 in the lowest bit of every unit of a word, and in the highest.
    constexpr quint64 kLows = sizeof(Unit) == 1 ? 0x0101010101010101ULL : 0x0001000100010001ULL;
    constexpr quint64 kHighs = kLows << (8 * sizeof(Unit) - 1);
    // True when some unit of the word is zero (exact, whatever the others).
    const auto holdsZero = [](quint64 word) { return ((word - kLows) & ~word & kHighs) != 0; };
    for (; i + kPerWord <= to; i += kPerWord) {
        quint64 word;
        std::memcpy(&word, units + i, sizeof word);
        if (!holdsZero(word ^ (kLows * '\n')) && !holdsZero(word ^ (kLows * '\r')))
            continue;
        for (qsizetype j = i; j < i + kPerWord; ++j) {
            if (units[j] == Unit('\n') || units[j] == Unit('\r'))
                found(j);
        }
    }
#endif
    for (; i < to; ++i) {
        if (units[i] == Unit('\n') || units[i] == Unit('\r'))
            found(i);
    }
}
