/*
 * Checks the numeric helpers: comparing and rounding with a tolerance, clamping, wrapping, a cubic
 * solver, hashing and the three-valued state. Most tests are tables of inputs and expected
 * results, and new cases usually belong in a row. The tolerant comparisons set the pattern for the
 * rest, since rounding and interval checks also treat values about 0.0001 apart as equal. Many
 * rows fix the answer for NaN, infinity, zero or an empty range, because these differ from one
 * function to the next.
 */
#include "foundation/KesHash.h"
#include "foundation/KesMath.h"
#include "foundation/KesTime.h"
#include "foundation/KesTriState.h"

#include "KesTestSupport.h"

#include <limits>

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();

// NaN matches NaN, which plain comparison would deny, so tables can expect it. Two infinities do
// not match, because their difference is NaN; compare those with EXPECT_EQ.
bool sameDouble(double a, double b) { return (std::isnan(a) && std::isnan(b)) || std::fabs(a - b) < 1e-9; }
} // namespace

// The tolerance is 0.0001 and strict. In these rows, more-or-equal holds exactly when more or
// equal does, so 1.0 is more-or-equal to 1.00009 although it is smaller. NaN equals itself, and so
// does infinity, although its difference from itself is NaN.
TEST(KesMath, TolerantComparisonTable)
{
    struct Row { double a, b; bool equal, more, moreOrEqual; };
    const Row rows[] = {
        {1.0, 1.00009, true, false, true},
        {1.0, 1.0001, false, false, false}, // exactly the tolerance is not equal
        {1.00005, 1.0, true, false, true},
        {0.99995, 1.0, true, false, true},
        {NAN, NAN, true, false, true},
        {NAN, 0, false, false, false},
        {inf, inf, true, false, true},
        {2.0, 1.0, false, true, true},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(KesEqual(r.a, r.b), r.equal) << r.a << " " << r.b;
        EXPECT_EQ(KesMore(r.a, r.b), r.more) << r.a << " " << r.b;
        EXPECT_EQ(KesMoreOrEqual(r.a, r.b), r.moreOrEqual) << r.a << " " << r.b;
    }
    // The bounds are excluded together with their tolerance: 1.00005 counts as 1 and is therefore
    // not between 1 and 2.
    EXPECT_FALSE(KesIsBetween(1.00005, 1, 2));
    EXPECT_TRUE(KesIsBetween(1.5, 1, 2));
    EXPECT_EQ(KesSign(0.00005), 0);
    EXPECT_EQ(KesSign(-3), -1);
    // NaN is neither equal to 0 nor more than 0, and the answer is -1.
    EXPECT_EQ(KesSign(NAN), -1);
    // Being usable as a denominator is not judged by the tolerance: 1e-9 passes, although KesEqual
    // would treat it as 0.
    EXPECT_TRUE(KesIsDenominator(1e-9));
    EXPECT_FALSE(KesIsDenominator(0));
    EXPECT_FALSE(KesIsDenominator(inf));
    EXPECT_EQ(KesCompareDoubles(1, 1.00001), KesOrderedSame);
    EXPECT_EQ(KesCompareDoubles(1, 2), KesOrderedAscending);
    // NaN is ordered the same as any number tried here, although KesEqual tells NaN and 0 apart.
    EXPECT_EQ(KesCompareDoubles(NAN, 2), KesOrderedSame);
}

// Times use a finer tolerance of 0.00001. Unlike KesEqual, KesTimeEqual finds NaN and infinity
// unequal to themselves, so a bad time has to be detected with KesTimeIsBad.
TEST(KesMath, TimeComparisonTable)
{
    EXPECT_TRUE(KesTimeEqual(1.0, 1.000009));
    EXPECT_FALSE(KesTimeEqual(1.0, 1.00002));
    EXPECT_FALSE(KesTimeEqual(1.0, 1.00001)); // strict at exactly the tolerance
    EXPECT_FALSE(KesTimeEqual(NAN, NAN));
    EXPECT_FALSE(KesTimeEqual(inf, inf));
    EXPECT_TRUE(KesTimeIsBad(NAN));
    EXPECT_EQ(NSStringFromKesTime(1.5), QStringLiteral("1.500s"));
    EXPECT_EQ(NSStringFromKesTime(0.0004), QStringLiteral("0.000s"));
}

// Values just short of a step count as having reached it. The tolerance works upward and not away
// from zero: 2.49995 rounds to 3, but -2.49995 rounds to -2. The fraction is taken from the
// tolerant floor, so 2.99995 - 3 gives -0.00005, and callers must allow for a slightly negative
// result.
TEST(KesMath, RoundingTable)
{
    struct Row { double (*f)(double); double x, want; const char *name; };
    const Row rows[] = {
        {KesRound, 2.5, 3, "round"}, {KesRound, 2.49995, 3, "round"}, {KesRound, -2.5, -3, "round"},
        {KesRound, -2.49995, -2, "round"}, {KesRound, 2.4, 2, "round"},
        {KesFloor, 2.99995, 3, "floor"}, {KesFloor, 2.9, 2, "floor"}, {KesFloor, -1.5, -2, "floor"},
        {KesCeil, 2.00005, 2, "ceil"}, {KesCeil, 2.1, 3, "ceil"},
        {KesFrac, 2.99995, -0.00005, "frac"}, {KesFrac, 2.25, 0.25, "frac"},
        {KesFloor, NAN, NAN, "floor"},
    };
    for (const auto &r : rows) EXPECT_TRUE(sameDouble(r.f(r.x), r.want)) << r.name << "(" << r.x << ") = " << r.f(r.x);
    EXPECT_DOUBLE_EQ(KesRoundToMultiple(7.4, 5), 5);
    // The tolerance applies to the quotient: 9.99999 / 5 = 1.999998 is floored to 2, which gives
    // 10.
    EXPECT_DOUBLE_EQ(KesFloorToMultiple(9.99999, 5), 10);
    EXPECT_DOUBLE_EQ(KesCeilToMultiple(10.00001, 5), 10);
    EXPECT_DOUBLE_EQ(KesIntegralMultiplierRound(2.6), 3);
    // Below 1 the reciprocal is rounded: 1 / 0.3 is about 3.33, which becomes 3 and gives 1 / 3.
    // Zero has no reciprocal and is refused.
    EXPECT_DOUBLE_EQ(KesIntegralMultiplierRound(0.3), 1.0 / 3.0);
    EXPECT_KES_ASSERTION(KesIntegralMultiplierRound(0), "x > 0");
}

TEST(KesMath, ClampWrapAndMix)
{
    // NaN clamps to the lower bound. KesSmoothStep further down gives 0 for its 0 / 0 case in the
    // same way.
    EXPECT_EQ(KesClampTo(NAN, 0, 1), 0);
    EXPECT_EQ(KesClampTo(5, 0, 1), 1);
    EXPECT_KES_ASSERTION(KesClampTo(0.5, 1, 0), "Clamping to invalid range: 1 ... 0");
    EXPECT_KES_ASSERTION(KesClampTo(0.5, NAN, 0), "Clamping to invalid range");
    struct Row { double v, min, max, want; };
    // The upper bound wraps to the lower one, so 360 becomes 0. An empty range such as 2 to 2
    // gives NaN, whereas a reversed one raises an assertion.
    const Row wraps[] = {{370, 0, 360, 10}, {-30, 0, 360, 330}, {360, 0, 360, 0}, {-720, 0, 360, 0}, {5, 2, 2, NAN}};
    for (const auto &r : wraps) EXPECT_TRUE(sameDouble(KesWrapTo(r.v, r.min, r.max), r.want)) << r.v;
    EXPECT_KES_ASSERTION(KesWrapTo(1, 2, 1), "Wrapping to invalid range: 2 ... 1");
    // The parameter is not limited to 0 to 1: 2 + (4 - 2) * 1.5 = 5. KesSmoothStep does limit it.
    EXPECT_DOUBLE_EQ(KesInterpolate(2, 4, 1.5), 5);
    EXPECT_DOUBLE_EQ(KesInverseInterpolate(3, 2, 4), 0.5);
    EXPECT_DOUBLE_EQ(KesSmoothStep(0, 1, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(KesSmoothStep(0, 1, -1), 0);
    EXPECT_DOUBLE_EQ(KesSmoothStep(0, 1, 2), 1);
    EXPECT_DOUBLE_EQ(KesSmoothStep(1, 1, 1), 0); // NaN t becomes 0
    EXPECT_DOUBLE_EQ(KesRadiansToDegrees(KesDegreesToRadians(90)), 90);
    for (int i = 0; i < 100; ++i) {
        const double r = KesRandomInRange(-2, 3);
        EXPECT_TRUE(r >= -2 && r <= 3);
    }
}

TEST(KesMath, SharpenCoordinateForLineWidth)
{
    struct Row { double width, want; };
    const Row rows[] = {{1, 10.5}, {2, 10}, {0.5, 10.25}, {1.5, 10.3}, {0, 10}, {3, 10.5}, {NAN, 10.3}};
    for (const auto &r : rows) EXPECT_TRUE(sameDouble(KesSharpenCoordinateForLineWidth(10.3, r.width), r.want)) << r.width;
}

// The order of the roots is part of the contract: for roots 1, 2 and 3 it is 3, 1, 2, not sorted.
// A single real root comes first with NaN after it, and a triple root fills all three places.
TEST(KesMath, SolveCubicRootOrder)
{
    struct Row { double a, b, c, d, r0, r1, r2; };
    const Row rows[] = {
        {1, -6, 11, -6, 3, 1, 2},
        {1, 0, 0, -8, 2, NAN, NAN},
        {1, -3, 3, -1, 1, 1, 1},
        {2, -12, 22, -12, 3, 1, 2}, // scaled by a
    };
    for (const auto &r : rows) {
        double roots[3];
        KesSolveCubic(r.a, r.b, r.c, r.d, roots);
        const double want[3] = {r.r0, r.r1, r.r2};
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(std::isnan(want[i]) ? std::isnan(roots[i]) : std::fabs(roots[i] - want[i]) < 1e-9)
                << "root " << i << " = " << roots[i];
    }
    double roots[3];
    KesSolveCubic(0, 1, 1, 1, roots); // a zero a answers NaN, never traps
    EXPECT_TRUE(std::isnan(roots[0]) || std::isinf(roots[0]));
}

// A zero operand hands back the other one with its sign, so 0 and -5 give -5. In the rows with two
// nonzero operands the result is positive, even for -8 and -12.
TEST(KesMath, GreatestCommonDivisorSigns)
{
    struct Row { long a, b, want; };
    const Row rows[] = {{12, -18, 6}, {0, -5, -5}, {-7, 0, -7}, {48, 36, 12}, {17, 5, 1}, {-8, -12, 4}};
    for (const auto &r : rows) EXPECT_EQ(KesGreatestCommonDivisor(r.a, r.b), r.want) << r.a << "," << r.b;
}

TEST(KesHash, CombinerAndDoubles)
{
    EXPECT_EQ(KesHashCombine({}), 0u);
    KesHashValue zero = 0;
    EXPECT_EQ(_KesHashCombine(&zero, 0), 0u);
    const KesHashValue parts[] = {1, 2, 3};
    KesHashValue h = 0;
    // Repeats the mixing step by hand, starting from 0. Each step depends on the hash so far, so
    // the order of the parts matters, and changing the formula changes the stored expectation
    // here.
    for (KesHashValue v : parts) h ^= (h << 6) + (h >> 2) + v + 2654435761ULL;
    EXPECT_EQ(_KesHashCombine(parts, 3), h);
    EXPECT_EQ(KesHashCombine({1, 2, 3}), h);
    KesHashValue seed = 5;
    KesHashAggregate(&seed, 7);
    // The same step for a seed that is not 0: the old value is shifted both ways, added to the new
    // one and the constant, and then combined with itself by exclusive or.
    EXPECT_EQ(seed, 5u ^ (7u + (5u << 6) + (5u >> 2) + 2654435761ULL));
    EXPECT_KES_ASSERTION(KesHashAggregate(nullptr, 1), "seedRef != NULL");

    EXPECT_EQ(KesHashForInteger(2), 2u * 2654435761ULL);
    // The integral part times the golden ratio, plus the fraction (rounded
    // half away from zero first) spread over the whole word; x and −x alike.
    constexpr KesHashValue golden = 2654435761ULL, half = 1ULL << 63, quarter = 1ULL << 62;
    struct Case { double x; KesHashValue hash; };
    // 0.5 rounds to 1 with a half left over, so it gives golden + half. -0.75 is taken as 0.75,
    // which rounds to 1 with a quarter left over.
    for (const Case &c : {Case{0, 0}, Case{3.0, 3 * golden}, Case{-2.0, 2 * golden}, Case{2.25, 2 * golden + quarter},
                          Case{0.5, golden + half}, Case{-0.75, golden + quarter}, Case{1e6 + 0.5, 1000001 * golden + half}})
        EXPECT_EQ(KesHashForDouble(c.x), c.hash) << c.x;
    // Inputs without an exact conversion get fixed answers: NaN and the infinities their own words,
    // magnitudes beyond 2^64 the same hash for either sign.
    EXPECT_EQ(KesHashForDouble(NAN), 0x7ff8000000000000ULL);
    EXPECT_EQ(KesHashForDouble(inf), 0x7ff0000000000000ULL);
    EXPECT_EQ(KesHashForDouble(-inf), 0x7ff0000000000000ULL);
    // The second value is 2^64, the first magnitude that no longer fits a 64-bit word.
    for (double x : {1e300, 1.8446744073709552e19}) EXPECT_EQ(KesHashForDouble(x), KesHashForDouble(-x)) << x;
    EXPECT_NE(KesHashForDouble(1e300), KesHashForDouble(NAN));
}

// Merging starts from None and adds one flag at a time: equal flags keep the state, and differing
// ones make it Mixed. A flag of -1 counts as set. A Mixed state may be either value, and it maps
// to the control state -1, while None shows as 0.
TEST(KesTriState, MergeAndControlState)
{
    EXPECT_EQ(KesTriStateMerge(KesTriStateMerge(KesTriState_None, 1), 1), KesTriState_On);
    EXPECT_EQ(KesTriStateMerge(KesTriStateMerge(KesTriState_None, 1), 0), KesTriState_Mixed);
    EXPECT_EQ(KesTriStateMerge(KesTriState_On, -1), KesTriState_On);
    EXPECT_TRUE(KesTriStateMayBe(KesTriState_Mixed, 0));
    EXPECT_FALSE(KesTriStateMayBe(KesTriState_On, 0));
    EXPECT_EQ(KesControlStateFromTriState(KesTriState_None), 0);
    EXPECT_EQ(KesControlStateFromTriState(KesTriState_Mixed), -1);
    EXPECT_EQ(KesControlStateFromTriState(KesTriState_On), 1);
}
