// The snapping times of a timeline drag: keys rounded to 1e-6, the nearest
// magnet within the tolerance, and the first met among equally near ones.
#include "timelines/core/layout/KesTimelineMagnets.h"

#include <gtest/gtest.h>

namespace {

// A fresh object per call, so comparing pointers tells which magnet was added first.
KesObjectPtr object() { return std::make_shared<KesObject>(); }

TEST(KesTimelineMagnetsTest, AnEmptySetAnswersTheQueriedTime)
{
    const KesTimelineMagnets magnets = KesTimelineMagnets::magnets();
    EXPECT_TRUE(magnets.isEmpty());
    EXPECT_DOUBLE_EQ(magnets.magnetTimeForTime(1.25, 0.1), 1.25);
    EXPECT_FALSE(magnets.bestTimeObjectForTime(1.25, 0.1).has_value());
    EXPECT_EQ(magnets.magnetsForTime(1.25), nullptr);
}

TEST(KesTimelineMagnetsTest, NearlyEqualTimesShareOneKeyInOrderOfAddition)
{
    KesTimelineMagnets magnets;
    const KesObjectPtr first = object(), second = object(), other = object();
    // 1.0000004 rounds to the key 1.000000 at six decimals, the very key that 1.0 gets, so first
    // and second end up in one list although another time was added in between.
    magnets.addMagnet(first, 1.0000004);
    magnets.addMagnet(other, 2.0);
    magnets.addMagnet(second, 1.0);
    const std::vector<KesObjectPtr> *atOne = magnets.magnetsForTime(1.0);
    ASSERT_NE(atOne, nullptr);
    ASSERT_EQ(atOne->size(), 2u);
    EXPECT_EQ((*atOne)[0], first);
    EXPECT_EQ((*atOne)[1], second);
    // The key is looked up without rounding: an unrounded time that never was a key finds nothing.
    EXPECT_EQ(magnets.magnetsForTime(1.0000004), nullptr);
    EXPECT_EQ(magnets.magnetsForTime(1.5), nullptr);
}

struct QueryCase {
    double time, tolerance, answer;
};

TEST(KesTimelineMagnetsTest, TheNearestMagnetWithinTheTolerance)
{
    KesTimelineMagnets magnets;
    magnets.addMagnet(object(), 1.0);
    magnets.addMagnet(object(), 2.0);
    // 0.899995 is 0.100005 away from 1.0 and still snaps, while 0.8999, 0.1001 away, does not: the
    // tolerance has a little slack. At 1.6 both magnets are in reach, 0.6 and 0.4 away, and 2.0
    // wins.
    for (const QueryCase &c : {QueryCase{1.05, 0.1, 1.0}, QueryCase{1.5, 0.1, 1.5}, QueryCase{1.96, 0.1, 2.0}, QueryCase{0.9, 0.1, 1.0},
                               QueryCase{0.899995, 0.1, 1.0}, QueryCase{0.8999, 0.1, 0.8999}, QueryCase{1.6, 1.0, 2.0},
                               QueryCase{-1.0, 0.1, -1.0}}) {
        SCOPED_TRACE(testing::Message() << "time " << c.time << " tolerance " << c.tolerance);
        EXPECT_DOUBLE_EQ(magnets.magnetTimeForTime(c.time, c.tolerance), c.answer);
        const double snapped = magnets.magnetTimeForTime(c.time, c.tolerance);
        // This holds because no queried time above lies exactly on a magnet; there the time would
        // come back unchanged and yet have magnets.
        EXPECT_EQ(magnets.magnetsForTime(snapped) != nullptr, snapped != c.time);
    }
}

TEST(KesTimelineMagnetsTest, AmongEquallyNearMagnetsTheFirstAddedWins)
{
    // In doubles 1.0 - 0.9 comes out slightly smaller than 1.1 - 1.0, so a plain comparison would
    // pick 0.9 in both orders. Expecting 1.1 when it comes first pins that such distances count as
    // equal.
    for (bool nineFirst : {true, false}) {
        KesTimelineMagnets magnets;
        magnets.addMagnet(object(), nineFirst ? 0.9 : 1.1);
        magnets.addMagnet(object(), nineFirst ? 1.1 : 0.9);
        EXPECT_DOUBLE_EQ(magnets.magnetTimeForTime(1.0, 0.2), nineFirst ? 0.9 : 1.1);
    }
    // A nearer one met later still wins.
    KesTimelineMagnets magnets;
    magnets.addMagnet(object(), 0.9);
    magnets.addMagnet(object(), 1.02);
    EXPECT_DOUBLE_EQ(magnets.magnetTimeForTime(1.0, 0.2), 1.02);
}

} // namespace
