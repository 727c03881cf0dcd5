#pragma once
// The shared hash vocabulary: every custom hash of a record, value or model
// object folds its parts with these functions (wrap-around 64-bit arithmetic).

#include "platform/core/KesAssert.h"
#include "platform/core/KesObject.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

inline constexpr KesHashValue KesHashGolden = 2654435761ULL;

inline KesHashValue KesHashForInteger(KesHashValue v) { return v * KesHashGolden; }

// x and −x hash alike; an integral x hashes as x · 2654435761, the fraction
// spreads over the word. Huge, infinite and NaN inputs give fixed results.
inline KesHashValue KesHashForDouble(double x)
{
    if (std::isnan(x)) return 0x7ff8000000000000ULL;
    const double a = std::fabs(x);
    if (std::isinf(a)) return 0x7ff0000000000000ULL;
    const double i = std::round(a);
    const double f = a - i;
    constexpr double two64 = 18446744073709551616.0;
    const double wrapped = std::fmod(i, two64);
    const KesHashValue h1 = static_cast<KesHashValue>(wrapped) * KesHashGolden;
    const KesHashValue h2 = static_cast<KesHashValue>(std::fabs(f) * two64);
    return h1 + h2;
}

inline void KesHashAggregate(KesHashValue *seedRef, KesHashValue value)
{
    KES_ASSERT(seedRef != NULL);
    *seedRef ^= value + (*seedRef << 6) + (*seedRef >> 2) + KesHashGolden;
}

inline KesHashValue _KesHashCombine(const KesHashValue *hashes, std::size_t count)
{
    KES_ASSERT(hashes != NULL);
    KesHashValue h = 0;
    for (std::size_t i = 0; i < count; ++i) h ^= (h << 6) + (h >> 2) + hashes[i] + KesHashGolden;
    return h;
}

inline KesHashValue KesHashCombine(std::initializer_list<KesHashValue> hashes)
{
    KesHashValue h = 0;
    for (KesHashValue v : hashes) h ^= (h << 6) + (h >> 2) + v + KesHashGolden;
    return h;
}

// The hash of a record of doubles: the combined hashes of its fields in order.
template <class... D>
inline KesHashValue KesHashDoubles(D... fields)
{
    return KesHashCombine({KesHashForDouble(static_cast<double>(fields))...});
}
