/*
 * Holds the longer numeric routines: a random draw, a greatest common divisor, a cubic solver and
 * the text form of a time. They keep no state between calls and do not call one another.
 */
#include "foundation/KesMath.h"

#include "foundation/KesTime.h"

#include <QtCore/QRandomGenerator>

KesDouble KesRandomInRange(KesDouble min, KesDouble max)
{
    const std::uint32_t r = QRandomGenerator::system()->generate();
    return min + (r / 4294967295.0) * (max - min);
}

long KesGreatestCommonDivisor(long a, long b)
{
    // Zeros must leave here, since the shifting loops below would never end on them.
    if (a == 0) return b;
    if (b == 0) return a;
    // Stein's algorithm on magnitudes (unsigned, so LONG_MIN has one).
    unsigned long u = a < 0 ? 0UL - static_cast<unsigned long>(a) : static_cast<unsigned long>(a);
    unsigned long v = b < 0 ? 0UL - static_cast<unsigned long>(b) : static_cast<unsigned long>(b);
    int shift = 0;
    // Takes out the shared factors of two, put back at the end: 12 and 18 become 6 and 9 with
    // shift 1, the loops reduce them to 3, and 3 << 1 is 6.
    while (((u | v) & 1UL) == 0) { u >>= 1; v >>= 1; ++shift; }
    while ((u & 1UL) == 0) u >>= 1;
    do {
        while ((v & 1UL) == 0) v >>= 1;
        if (u > v) std::swap(u, v);
        // Both are odd here, so the difference is even and the next pass can halve it.
        v -= u;
    } while (v != 0);
    return static_cast<long>(u << shift);
}

void KesSolveCubic(KesDouble a, KesDouble b, KesDouble c, KesDouble d, KesDouble roots[3])
{
    const KesDouble B = b / a, C = c / a, D = d / a;
    const KesDouble Q = (3 * C - B * B) / 9;
    const KesDouble R = (9 * B * C - 27 * D - 2 * B * B * B) / 54;
    const KesDouble disc = Q * Q * Q + R * R;
    if (disc >= 0) {
        const KesDouble s = std::sqrt(disc);
        // std::pow gives NaN for a negative base with a fractional exponent, so the sign is
        // handled apart.
        auto signedCbrt = [](KesDouble v) { return (v < 0 ? -1.0 : 1.0) * std::pow(std::fabs(v), 1.0 / 3.0); };
        const KesDouble S = signedCbrt(R + s);
        const KesDouble T = signedCbrt(R - s);
        roots[0] = -B / 3 + (S + T);
        roots[1] = roots[2] = -B / 3 - (S + T) / 2;
        if (std::fabs((S - T) * std::sqrt(3.0) / 2) != 0) roots[1] = roots[2] = NAN;
    } else {
        // A negative disc means Q is negative and |R| is below the square root, so acos stays in
        // range. For roots 1, 2 and 3, theta is π/2 and the order is 3, 1, 2.
        const KesDouble theta = std::acos(R / std::sqrt(-Q * Q * Q));
        const KesDouble m = 2 * std::sqrt(-Q);
        roots[0] = m * std::cos(theta / 3) - B / 3;
        roots[1] = m * std::cos((theta + 2 * M_PI) / 3) - B / 3;
        roots[2] = m * std::cos((theta + 4 * M_PI) / 3) - B / 3;
    }
}

QString NSStringFromKesTime(KesTime t) { return KesFormat("%.3fs", t); }
