#pragma once

#include <QtAlgorithms>
#include <QtGlobal>

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A few units looked for at once, or every unit.
struct UnitSet
{
    static constexpr int kMostUnits = 4;

    std::array<char16_t, kMostUnits> units{};
    int count = 0;
    // Set where more units are asked for than the set holds.
    bool any = false;

    void add(char16_t unit)
    {
        if (any || holds(unit))
            return;
        if (count == kMostUnits)
            any = true;
        else
            units[count++] = unit;
    }
    bool holds(char16_t unit) const
    {
        return any || std::find(units.cbegin(), units.cbegin() + count, unit) != units.cbegin() + count;
    }
};

// The first i from `from` in that direction (up to the end of the text, or
// down to its start) where `units[i]` is in `first`, `units[i + offset]` in
// `second`, and `accept(i)` is true; -1 when there is none. Both sets hold
// at least one unit, and a one-byte text's sets only units that fit in a
// byte.
//
// Most units of a text are in neither set, so sixteen bytes of units are
// compared with both sets at once into a mask of the positions where both
// hold, and only those are handed to `accept`: searching a large text
// costs little more than reading it. A unit and the one `offset` on are
// far less often both in their sets than either alone.
template<typename Unit, typename Accept>
qsizetype FindUnitPair(const Unit *units, qsizetype size, qsizetype from, bool down, const UnitSet &first,
                       const UnitSet &second, qsizetype offset, Accept &&accept)
{
    static_assert(sizeof(Unit) == 1 || sizeof(Unit) == 2);
    // The positions where a pair can begin and its second unit still lies
    // in the text, from `low` up to before `high`.
    const qsizetype low = down ? from : 0;
    const qsizetype high = down ? size - offset : qMin(from + 1, size - offset);
    const auto isPair = [&](qsizetype i) {
        return first.holds(units[i]) && second.holds(units[i + offset]) && accept(i);
    };
    qsizetype i = down ? low : high;
#if defined(__SSE2__)
    constexpr qsizetype kPerBlock = qsizetype(sizeof(__m128i) / sizeof(Unit));
    // A set as its units spread over a block each, the first repeated where
    // the set holds fewer, and a block of all ones for a set of any unit.
    struct Spread
    {
        __m128i units[UnitSet::kMostUnits];
        __m128i any;
    };
    const auto spread = [](const UnitSet &set) {
        Spread spread;
        for (int k = 0; k < UnitSet::kMostUnits; ++k) {
            const char16_t unit = set.units[k < set.count ? k : 0];
            spread.units[k] = sizeof(Unit) == 1 ? _mm_set1_epi8(char(unit)) : _mm_set1_epi16(short(unit));
        }
        spread.any = set.any ? _mm_set1_epi8(char(-1)) : _mm_setzero_si128();
        return spread;
    };
    const auto holding = [](const __m128i *at, const Spread &set) {
        const __m128i block = _mm_loadu_si128(at);
        __m128i held = set.any;
        for (const __m128i &unit : set.units) {
            held = _mm_or_si128(held, sizeof(Unit) == 1 ? _mm_cmpeq_epi8(block, unit) : _mm_cmpeq_epi16(block, unit));
        }
        return held;
    };
    const Spread firstUnits = spread(first);
    const Spread secondUnits = spread(second);
    // A unit of two bytes sets two bits of the byte mask: its low one stays.
    constexpr unsigned kUnitBits = sizeof(Unit) == 1 ? 0xffffu : 0x5555u;
    const auto pairsAt = [&](qsizetype start) {
        const __m128i both = _mm_and_si128(holding(reinterpret_cast<const __m128i *>(units + start), firstUnits),
                                           holding(reinterpret_cast<const __m128i *>(units + start + offset), secondUnits));
        return unsigned(_mm_movemask_epi8(both)) & kUnitBits;
    };
    if (down) {
        for (; i + kPerBlock <= high; i += kPerBlock) {
            for (unsigned mask = pairsAt(i); mask != 0; mask &= mask - 1) {
                const qsizetype at = i + qsizetype(qCountTrailingZeroBits(mask) / sizeof(Unit));
                if (accept(at))
                    return at;
            }
        }
    } else {
        for (; i - kPerBlock >= low; i -= kPerBlock) {
            for (unsigned mask = pairsAt(i - kPerBlock); mask != 0;) {
                const unsigned bit = 31 - qCountLeadingZeroBits(mask);
                const qsizetype at = i - kPerBlock + qsizetype(bit / sizeof(Unit));
                if (accept(at))
                    return at;
                mask &= ~(1u << bit);
            }
        }
    }
#endif
    if (down) {
        for (; i < high; ++i) {
            if (isPair(i))
                return i;
        }
    } else {
        for (; i > low; --i) {
            if (isPair(i - 1))
                return i - 1;
        }
    }
    return -1;
}
