/*
 * Builds an interval by accumulation: start from the null span, merge spans or values into it,
 * then read length or centre once something has been added, since both assert on a null span.
 */
#pragma once
// A one-dimensional interval with a null value, the start of a union.

#include "foundation/KesMath.h"

#include <algorithm>

struct KesSpan { KesDouble min, max; };

inline constexpr KesSpan KesSpanNull = {INFINITY, -INFINITY};

inline KesSpan KesSpanMake(KesDouble min, KesDouble max) { return {min, max}; }
inline bool KesSpanIsNull(KesSpan s) { return s.min >= INFINITY; }
inline KesSpan KesSpanUnion(KesSpan a, KesSpan b)
{
    if (KesSpanIsNull(a)) return b;
    if (KesSpanIsNull(b)) return a;
    return {std::min(a.min, b.min), std::max(a.max, b.max)};
}
inline KesSpan KesSpanUnionWithValue(KesSpan s, KesDouble v)
{
    // The first value becomes both ends. Positive infinity leaves the span null, because the null
    // test looks at min alone.
    if (KesSpanIsNull(s)) return {v, v};
    if (v >= INFINITY) return s;
    return {std::min(s.min, v), std::max(s.max, v)};
}
inline KesDouble KesSpanLength(KesSpan s)
{
    KES_ASSERT(!KesSpanIsNull(s));
    return s.max - s.min;
}
inline KesDouble KesSpanCenter(KesSpan s)
{
    KES_ASSERT(!KesSpanIsNull(s));
    return (s.min + s.max) / 2;
}
