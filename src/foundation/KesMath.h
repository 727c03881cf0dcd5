#pragma once
// Tolerant comparison, rounding, clamping, wrapping and mixing of doubles.
// Every coordinate, size or ratio that counts as equal anywhere in the system
// is equal by these rules: doubles within 1e-4, strictly.

#include "platform/core/KesAssert.h"
#include "platform/geometry/CGSegments.h"

#include <cmath>
#include <cstdint>

using KesDouble = double;

inline constexpr KesDouble KesTolerance = cg::CoordinateTolerance;

// The platform's one definition of the tolerance (cg::CoordinatesEqual).
inline bool KesEqual(KesDouble a, KesDouble b) { return cg::CoordinatesEqual(a, b); }
inline bool KesMore(KesDouble a, KesDouble b) { return a > b && !KesEqual(a, b); }
inline bool KesLess(KesDouble a, KesDouble b) { return a < b && !KesEqual(a, b); }
inline bool KesMoreOrEqual(KesDouble a, KesDouble b) { return a > b || KesEqual(a, b); }
inline bool KesLessOrEqual(KesDouble a, KesDouble b) { return a < b || KesEqual(a, b); }
inline bool KesIsBetween(KesDouble x, KesDouble min, KesDouble max) { return KesMore(x, min) && KesLess(x, max); }

inline long KesSign(KesDouble x)
{
    if (x == 0 || std::fabs(x) < KesTolerance) return 0;
    return x > 0 ? 1 : -1;
}
inline bool KesIsReal(KesDouble x) { return std::isfinite(x); }
// A safe divisor: exactly non-zero and finite.
inline bool KesIsDenominator(KesDouble x) { return x != 0 && std::isfinite(x); }

// NSComparisonResult values.
enum KesComparisonResult : long { KesOrderedAscending = -1, KesOrderedSame = 0, KesOrderedDescending = 1 };

inline KesComparisonResult KesCompareDoubles(KesDouble a, KesDouble b)
{
    if (KesEqual(a, b)) return KesOrderedSame;
    if (a < b) return KesOrderedAscending;
    if (a > b) return KesOrderedDescending;
    return KesOrderedSame; // exactly one NaN
}
inline KesComparisonResult KesCompareIntegers(long a, long b)
{
    return a < b ? KesOrderedAscending : (a > b ? KesOrderedDescending : KesOrderedSame);
}

inline KesDouble KesRound(KesDouble x)
{
    const KesDouble f = std::fmod(x, 1.0);
    if (std::fabs(f - 0.5) < KesTolerance) return std::round(x + 0.0001);
    return std::round(x);
}
inline KesDouble KesRoundToMultiple(KesDouble x, KesDouble step) { return KesRound(x / step) * step; }

inline KesDouble KesFloor(KesDouble x)
{
    const KesDouble c = std::ceil(x);
    if (x == c) return c;
    if (std::fabs(x - c) < KesTolerance) return c;
    return std::floor(x);
}
inline KesDouble KesFloorToMultiple(KesDouble x, KesDouble step) { return KesFloor(x / step) * step; }

inline KesDouble KesCeil(KesDouble x)
{
    const KesDouble f = std::floor(x);
    if (x == f) return f;
    if (std::fabs(x - f) < KesTolerance) return f;
    return std::ceil(x);
}
inline KesDouble KesCeilToMultiple(KesDouble x, KesDouble step) { return KesCeil(x / step) * step; }
inline KesDouble KesFrac(KesDouble x) { return x - KesFloor(x); }

inline KesDouble KesIntegralMultiplierRound(KesDouble x)
{
    KES_ASSERT(x > 0);
    return x >= 1 ? std::round(x) : 1.0 / std::round(1.0 / x);
}

inline KesDouble KesClampTo(KesDouble value, KesDouble min, KesDouble max)
{
    KES_ASSERT(min <= max, "Clamping to invalid range: %g ... %g", min, max);
    if (std::isnan(value)) return min;
    return std::fmin(std::fmax(value, min), max);
}

inline KesDouble KesWrapTo(KesDouble value, KesDouble min, KesDouble max)
{
    KES_ASSERT(min <= max, "Wrapping to invalid range: %g ... %g", min, max);
    KesDouble d = value - min;
    const KesDouble p = max - min;
    if (p == 0) return NAN;
    if (d < 0) d += std::ceil(-d / p) * p;
    return std::fmod(d, p) + min;
}

inline KesDouble KesInterpolate(KesDouble a, KesDouble b, KesDouble t) { return a + (b - a) * t; }
inline KesDouble KesInverseInterpolate(KesDouble x, KesDouble a, KesDouble b) { return (x - a) / (b - a); }

inline KesDouble KesSmoothStep(KesDouble edge0, KesDouble edge1, KesDouble x)
{
    KesDouble t = (x - edge0) / (edge1 - edge0);
    if (std::isnan(t)) t = 0;
    t = std::fmin(std::fmax(t, 0.0), 1.0);
    return t * t * (3 - 2 * t);
}

inline KesDouble KesDegreesToRadians(KesDouble x) { return (x / 180.0) * M_PI; }
inline KesDouble KesRadiansToDegrees(KesDouble x) { return (x * 180.0) / M_PI; }

// min + r / 4294967295 · (max − min) for a uniformly random 32-bit r; both ends can occur.
KesDouble KesRandomInRange(KesDouble min, KesDouble max);

long KesGreatestCommonDivisor(long a, long b);

// Snaps a coordinate so that a line of the given width covers whole device pixels.
inline KesDouble KesSharpenCoordinateForLineWidth(KesDouble v, KesDouble width)
{
    if (width == 0.5 || std::fabs(width - 0.5) < KesTolerance) return std::floor(2 * v) * 0.5 + 0.25;
    const KesDouble m = std::fmod(width, 2.0);
    if (m == 0 || std::fabs(m) < KesTolerance) return std::floor(v + 0.5);
    if (m == 1 || std::fabs(m - 1) < KesTolerance) return std::floor(v) + 0.5;
    return v;
}

// The real roots of a·x³ + b·x² + c·x + d = 0 in roots[0..2], NaN where a
// root is missing. With three real roots: the largest, the smallest, then the
// middle one. a must be non-zero (a zero a yields NaN roots).
void KesSolveCubic(KesDouble a, KesDouble b, KesDouble c, KesDouble d, KesDouble roots[3]);
