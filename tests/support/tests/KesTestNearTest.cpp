/*
 * Checks the two comparisons for geometry and interval values: kesNear, which takes a tolerance,
 * and kesAlmostEqual, which forgives rounding only. Each table row holds a comparison to run, the
 * expected verdict and a piece of the failure message, and one loop per table checks both. The two
 * functions part ways at infinity, which equals itself for kesAlmostEqual but is not near itself
 * for kesNear. The last test looks at how a failure prints the two values.
 */
#include "KesTestNear.h"
#include "animation/KesTimeInterval.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesGeometry3D.h"
#include "platform/geometry/CATransform3D.h"
#include "platform/geometry/CGAffineTransform.h"
#include "platform/geometry/CGGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// The comparison is kept as a function so that rows with different value types fit in one table;
// it runs when the loop reaches its row.
struct NearCase {
    const char *name;
    std::function<::testing::AssertionResult()> compare;
    bool holds;
    const char *message; // a part of the failure message, when it fails
};

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Sets m43 alone, so two results can differ in no other entry.
ca::Transform3D translated(double tz)
{
    ca::Transform3D t;
    t.m43 = tz;
    return t;
}

} // namespace

TEST(KesTestNear, EveryComponentWithinTheToleranceAndNaNNeverNear)
{
    // The tolerance is inclusive: 2.5 against 2 passes at 0.5 and fails at 0.4. The rows without a
    // tolerance bracket the default, since an offset of 1e-10 passes and 1e-8 fails. Infinity
    // minus infinity is NaN, and a comparison with NaN is false, so neither is near itself,
    // however large the tolerance. The size row is off by 0.2 in both components and must name
    // both.
    const NearCase cases[] = {
        {"equal points", [] { return kesNear(cg::Point(1, 2), cg::Point(1, 2)); }, true, ""},
        {"at the tolerance", [] { return kesNear(cg::Point(1, 2), cg::Point(1, 2.5), 0.5); }, true, ""},
        {"past the tolerance", [] { return kesNear(cg::Point(1, 2), cg::Point(1, 2.5), 0.4); }, false, "points differ in y (tolerance 0.4)"},
        {"default tolerance", [] { return kesNear(KesPoint2D{1, 2}, {1, 2 + 1e-8}); }, false, "differ in y"},
        {"vector", [] { return kesNear(KesVector2D{3, 4}, {3, 4.001}, 1e-2); }, true, ""},
        {"three components", [] { return kesNear(KesPoint3D{1, 2, 3}, {1, 2, 3.1}, 0.01); }, false, "points differ in z"},
        {"size", [] { return kesNear(cg::Size(5, 6), cg::Size(5.2, 6.2), 0.1); }, false, "sizes differ in width height"},
        {"rectangle", [] { return kesNear(cg::Rect(0, 0, 10, 20), cg::Rect(0, 0, 10, 21)); }, false, "rectangles differ in height"},
        {"affine", [] { return kesNear(cg::AffineTransform(1, 0, 0, 1, 5, 0), cg::AffineTransform(1, 0, 0, 1, 5, 1e-12)); }, true, ""},
        {"affine off", [] { return kesNear(cg::AffineTransform(), cg::AffineTransform(1, 0, 0, 1, 0, 1)); }, false, "affine transforms differ in ty"},
        {"3D transform", [] { return kesNear(translated(2), translated(2.5), 1e-12); }, false, "3D transforms differ in m43"},
        {"interval", [] { return kesNear(KesTimeInterval{0, 0.3}, {0, 0.3 + 1e-10}); }, true, ""},
        {"NaN against NaN", [] { return kesNear(cg::Point(notANumber, 0), cg::Point(notANumber, 0)); }, false, "differ in x"},
        {"NaN against a number", [] { return kesNear(cg::Point(0, 0), cg::Point(0, notANumber), 1e9); }, false, "differ in y"},
        {"infinity against itself", [] { return kesNear(cg::Point(infinity, 0), cg::Point(infinity, 0)); }, false, "differ in x"},
    };
    for (const NearCase &c : cases) {
        const ::testing::AssertionResult result = c.compare();
        EXPECT_EQ(bool(result), c.holds) << c.name << ": " << result.message();
        // Rows that hold give an empty text, which is found in every string, so this check has
        // effect only for the failing rows.
        EXPECT_NE(std::string(result.message()).find(c.message), std::string::npos) << c.name << ": " << result.message();
    }
}

TEST(KesTestNear, AlmostEqualAllowsRoundingOnly)
{
    // In doubles 0.1 + 0.2 is one representable step above 0.3, about 5.6e-17, and passes. An
    // offset of 1e-12 is many thousands of such steps and fails, although kesNear's default
    // tolerance accepts it.
    const NearCase cases[] = {
        {"rounding", [] { return kesAlmostEqual(KesTimeInterval{0.1 + 0.2, 1}, {0.3, 1}); }, true, ""},
        {"more than rounding", [] { return kesAlmostEqual(KesTimeInterval{0.3 + 1e-12, 1}, {0.3, 1}); }, false, "intervals differ in min (up to rounding)"},
        {"infinity equals itself", [] { return kesAlmostEqual(KesTimeInterval{-infinity, infinity}, {-infinity, infinity}); }, true, ""},
        {"NaN", [] { return kesAlmostEqual(KesTimeInterval{notANumber, 1}, {notANumber, 1}); }, false, "differ in min"},
    };
    for (const NearCase &c : cases) {
        const ::testing::AssertionResult result = c.compare();
        EXPECT_EQ(bool(result), c.holds) << c.name << ": " << result.message();
        EXPECT_NE(std::string(result.message()).find(c.message), std::string::npos) << c.name << ": " << result.message();
    }
}

TEST(KesTestNear, TheFailurePrintsBothValues)
{
    // message() points into the temporary result, so the text is copied into a string within the
    // same statement.
    const std::string message = kesNear(cg::Rect(1, 2, 3, 4), cg::Rect(1, 2, 3, 5)).message();
    EXPECT_NE(message.find("actual:   (x 1, y 2, width 3, height 4)"), std::string::npos) << message;
    EXPECT_NE(message.find("expected: (x 1, y 2, width 3, height 5)"), std::string::npos) << message;
}
