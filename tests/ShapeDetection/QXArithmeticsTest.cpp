// The tolerant arithmetic of shape detection and its small matrices, as tables of call and result.

#include "ShapeDetection/Utilities/QXArithmetics.h"
#include "ShapeDetection/Utilities/QXMatrix.h"

#include "platform/core/KesAssert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using std::numbers::pi;

// The call is stored instead of its result, so it runs inside the loop, where a failure is
// reported under the case's name.
struct ValueCase {
    const char *name;
    std::function<double()> call;
    double expected; // NaN: the result must be NaN
};

// Angles between vectors run counterclockwise from the first to the second, within one turn, so
// swapping the vectors turns π/2 into 3π/2, not -π/2. Reducing brings a value into the same range,
// but one within the tolerance of a full turn becomes 0, as 2π - 0.01 does.
TEST(QXArithmeticsTest, CallsAnswerTheirValues)
{
    // Rounding takes the nearest multiple of the step: 0.1 / 0.015 is about 6.67, so seven steps
    // give 0.105, and the half in -2.5 goes away from zero. The quadratic x² - 3x + 2 gives its
    // larger root first. No real root, parallel lines or infinite input answer NaN instead of
    // failing.
    const ValueCase cases[] = {
        {"angle (1,0)→(0,1)", [] { return QXAngleBetweenVectors({1, 0}, {0, 1}); }, pi / 2},
        {"angle (0,1)→(1,0)", [] { return QXAngleBetweenVectors({0, 1}, {1, 0}); }, 3 * pi / 2},
        {"angle of (0,-1)", [] { return QXAngleOfVector({0, -1}); }, 3 * pi / 2},
        {"angle at a vertex", [] { return QXAngleAtPoint({2, 1}, {1, 1}, {1, 2}); }, pi / 2},
        {"reduce 2π - 0.01", [] { return QXReduceModulo(2 * pi - 0.01, 2 * pi); }, 0},
        {"reduce -π/2", [] { return QXReduceModulo(-pi / 2, 2 * pi); }, 3 * pi / 2},
        {"reduce 5π", [] { return QXReduceModulo(5 * pi, 2 * pi); }, pi},
        {"reduce infinity", [] { return QXReduceModulo(INFINITY, 2 * pi); }, NAN},
        {"quadratic (1,-3,2) first", [] { return QXSolveQuadratic(1, -3, 2).first; }, 2},
        {"quadratic (1,-3,2) second", [] { return QXSolveQuadratic(1, -3, 2).second; }, 1},
        {"quadratic (1,0,1) first", [] { return QXSolveQuadratic(1, 0, 1).first; }, NAN},
        {"quadratic (1,0,1) second", [] { return QXSolveQuadratic(1, 0, 1).second; }, NAN},
        {"parallel lines x", [] { return QXLineIntersection({{0, 0}, {1, 1}}, {{0, 1}, {1, 2}}).x; }, NAN},
        {"parallel lines y", [] { return QXLineIntersection({{0, 0}, {1, 1}}, {{0, 1}, {1, 2}}).y; }, NAN},
        {"crossing lines x", [] { return QXLineIntersection({{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}).x; }, 1},
        {"crossing lines y", [] { return QXLineIntersection({{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}).y; }, 1},
        {"round 0.1 to 0.015", [] { return QXRoundToStep(0.1, 0.015); }, 0.105},
        {"round -2.5 to 1", [] { return QXRoundToStep(-2.5, 1); }, -3},
        {"degrees of π", [] { return QXRadiansToDegrees(pi); }, 180},
        {"distance", [] { return QXPointDistance({0, 0}, {3, 4}); }, 5},
        {"unrotate x", [] { return QXUnrotatePoint({0, 1}, pi / 2).x; }, 1},
        {"unrotate y", [] { return QXUnrotatePoint({0, 1}, pi / 2).y; }, 0},
    };
    for (const ValueCase &c : cases) {
        const double result = c.call();
        // NaN compares unequal to everything, itself included, so a nearness check could not pass
        // for it.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(result)) << c.name << ": " << result;
        else
            EXPECT_NEAR(result, c.expected, 1e-9) << c.name;
    }
}

// Pairs of cases bracket the tolerance: a difference of 0.015 still counts as equal and 0.02 does
// not, and an angle may miss π by 0.01 but not by 0.02. Alignment also depends on order: the
// middle point must lie between the outer two, so (2, 0) fails between (0, 0) and (1, 0), while a
// repeated point passes.
TEST(QXArithmeticsTest, TestsHoldWithinTheTolerance)
{
    const struct {
        const char *name;
        bool result;
        bool expected;
    } cases[] = {
        {"right angle (1,0),(0,-1)", QXIsRightAngleBetweenVectors({1, 0}, {0, -1}), true},
        {"right angle (1,0),(0,1)", QXIsRightAngleBetweenVectors({1, 0}, {0, 1}), true},
        {"right angle (1,0),(1,1)", QXIsRightAngleBetweenVectors({1, 0}, {1, 1}), false},
        {"straight angle π + 0.01", QXIsStraightAngle(pi + 0.01), true},
        {"straight angle π + 0.02", QXIsStraightAngle(pi + 0.02), false},
        {"opposite vectors", QXAreVectorsOpposite({1, 0}, {-2, 0}), true},
        {"aligned between", QXArePointsAligned({0, 0}, {1, 0}, {2, 0}), true},
        {"aligned beyond", QXArePointsAligned({0, 0}, {2, 0}, {1, 0}), false},
        {"aligned repeated", QXArePointsAligned({0, 0}, {0, 0}, {5, 7}), true},
        {"straight cubic", QXIsStraightCubic({0, 0}, {1, 0}, {2, 0}, {3, 0}), true},
        {"bent cubic", QXIsStraightCubic({0, 0}, {1, 1}, {2, 0}, {3, 0}), false},
        {"equal values 0.015 apart", QXEqualValues(1, 1.015), true},
        {"equal values 0.02 apart", QXEqualValues(1, 1.02), false},
        {"equal rects", QXEqualRects({0, 0, 10, 10}, {0.01, 0, 10, 10.01}), true},
        {"unequal rects", QXEqualRects({0, 0, 10, 10}, {0, 0, 10, 10.02}), false},
    };
    for (const auto &c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

// Quarter turns are removed until the angle lies between -45° and 45°, and each one swaps width
// and height: 100° loses one and swaps, 170° loses two and keeps its size at -10°. At exactly 45°
// one turn is still taken, giving -45° and swapped sides.
TEST(QXArithmeticsTest, RotateTakesTurnsOffTheAngle)
{
    const struct {
        double degrees;
        cg::Size size;
        double resultDegrees;
    } cases[] = {
        {100, {20, 10}, 10},
        {170, {10, 20}, -10},
        {30, {10, 20}, 30},
        {-30, {10, 20}, -30},
        {45, {20, 10}, -45},
    };
    for (const auto &c : cases) {
        // Passed in radians and overwritten with the remainder, so each case needs its own
        // variable.
        double angle = c.degrees * pi / 180;
        const cg::Size size = QXRotate({10, 20}, &angle);
        // Exact comparison works because the sides are exchanged, not recalculated.
        EXPECT_EQ(size, c.size) << c.degrees;
        EXPECT_NEAR(angle, c.resultDegrees * pi / 180, 1e-12) << c.degrees;
    }
    try {
        QXRotate({10, 20}, nullptr);
        FAIL() << "no failure";
    } catch (const KesAssertionError &error) {
        // The condition is compared as text, so rewording the assertion in the function breaks
        // this test.
        EXPECT_EQ(error.failure.condition, QStringLiteral("outAngle != NULL"));
    }
}

TEST(QXArithmeticsTest, TextsAreOnTheToleranceGrid)
{
    // Numbers are rounded to multiples of 0.015 before printing: 0.3 is exactly 20 steps and
    // stays, while the 1 in the rectangle below lies nearest to 67 steps and prints as 1.005.
    EXPECT_EQ(QXStringFromValue(0.1), QStringLiteral("0.105"));
    EXPECT_EQ(QXStringFromPoint({0.3, -0.1}), QStringLiteral("{0.3, -0.105}"));
    EXPECT_EQ(QXStringFromSize({3, 0.6}), QStringLiteral("3×0.6"));
    EXPECT_EQ(QXStringFromRect({0.3, 1, 3, 0.15}), QStringLiteral("{0.3, 1.005} 3×0.15"));
    EXPECT_EQ(QXStringFromAngle(pi / 2), QStringLiteral("90°"));
    EXPECT_TRUE(QXValueWithCGPoint({1, 2})->isEqual(QXValueWithCGPoint({1, 2}).get()));
    // Boxed points compare exactly; the tolerance used elsewhere does not apply, so a difference
    // of 0.0000001 makes them unequal.
    EXPECT_FALSE(QXValueWithCGPoint({1, 2})->isEqual(QXValueWithCGPoint({1, 2.0000001}).get()));
}

// The outer list holds columns, matching elements[column][row], so {{1, 3}, {2, 4}} has the rows 1
// 2 and 3 4. The first column sets the row count, so the list must not be empty and no column may
// be longer than the first.
QXMatrix matrixOfColumns(std::initializer_list<std::initializer_list<double>> columns)
{
    QXMatrix m = QXMatrixCreate(columns.size(), columns.begin()->size());
    std::size_t c = 0;
    for (const auto &column : columns) {
        std::size_t r = 0;
        for (double v : column) m.elements[c][r++] = v;
        ++c;
    }
    return m;
}

// For the 2 × 2 case, 1 × 4 - 2 × 3 = -2. With a leading zero the 2 × 2 still gives 0 × 4 - 2 × 3
// = -6. A matrix that is not square has no determinant and answers NaN.
TEST(QXMatrixTest, DeterminantsByEliminationWithoutPivoting)
{
    const struct {
        const char *name;
        QXMatrix matrix;
        double expected;
    } cases[] = {
        {"1 × 1", matrixOfColumns({{7}}), 7},
        {"2 × 2", matrixOfColumns({{1, 3}, {2, 4}}), -2},
        {"2 × 2 zero leading", matrixOfColumns({{0, 3}, {2, 4}}), -6},
        {"3 × 3", matrixOfColumns({{2, 0, 1}, {1, 3, 2}, {1, 1, 2}}), 6},
        {"3 × 3 zero leading: no row exchange", matrixOfColumns({{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}), 0},
        {"2 × 3", QXMatrixCreate(2, 3), NAN},
    };
    for (const auto &c : cases) {
        const double d = QXMatrixDeterminant(c.matrix);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(d)) << c.name;
        else
            EXPECT_NEAR(d, c.expected, 1e-12) << c.name;
    }
}

TEST(QXMatrixTest, MadeFreedAndCopied)
{
    // No columns is enough to make a matrix empty, whatever its row count.
    QXMatrix empty = QXMatrixCreate(0, 5);
    EXPECT_TRUE(QXMatrixIsEmpty(empty));
    QXMatrix m = QXMatrixCreate(2, 2);
    EXPECT_FALSE(QXMatrixIsEmpty(m));
    EXPECT_EQ(m.elements[1][1], 0);
    m.elements[1][0] = 4;
    QXMatrix copy = QXMatrixCopy(m);
    // Changing the source after copying shows that the copy owns its elements; it also has to
    // outlive the freeing of m, since the misuse cases below still use it.
    m.elements[1][0] = 5;
    EXPECT_EQ(copy.elements[1][0], 4);
    QXMatrixFree(m);
    // Freeing leaves the caller's own variable empty, so a freed matrix can be recognised.
    EXPECT_TRUE(QXMatrixIsEmpty(m));

    // Each call breaks the one condition named beside it. Column 2 is one past the last of a 2 × 2
    // matrix, and the assertion relies on that entry reading as null.
    const struct {
        const char *condition;
        std::function<void()> call;
    } misuse[] = {
        {"!QXMatrixIsEmpty(src)", [&] { QXMatrixCollumnCopy(empty, 0, copy, 0); }},
        {"!QXMatrixIsEmpty(dst)", [&] { QXMatrixCollumnCopy(copy, 0, empty, 0); }},
        {"dst.rows == dst.cols", [&] { QXMatrix wide = QXMatrixCreate(3, 2); QXMatrixCollumnCopy(copy, 0, wide, 0); }},
        {"dst.elements[dstCol] != NULL", [&] { QXMatrix square = QXMatrixCreate(2, 2); QXMatrixCollumnCopy(copy, 0, square, 2); }},
        {"outKernel", [&] { QXMatrixCalculateKernel(QXMatrixCreate(6, 5), nullptr); }},
    };
    for (const auto &c : misuse) {
        try {
            c.call();
            ADD_FAILURE() << c.condition << ": no failure";
        } catch (const KesAssertionError &error) {
            EXPECT_EQ(error.failure.condition, QString::fromUtf8(c.condition));
            EXPECT_EQ(error.failure.message, QStringLiteral("Invalid parameter not satisfying: %1").arg(QString::fromUtf8(c.condition)));
        }
    }
    double kernel[6];
    // A matrix of the wrong shape is answered with false, whereas a null output pointer is an
    // assertion failure.
    EXPECT_FALSE(QXMatrixCalculateKernel(QXMatrixCreate(5, 5), kernel));
}

TEST(QXMatrixTest, KernelOfFivePointsSpansTheirConic)
{
    // (x - 3)² / 16 + (y + 1)² / 4 = 1, i.e. x² + 4y² - 6x + 8y - 3 = 0.
    const cg::Point points[5] = {{7, -1}, {-1, -1}, {3, 1}, {3, -3}, {3 + 4 * std::cos(0.5), -1 + 2 * std::sin(0.5)}};
    // Six columns for the unknown coefficients and five rows for the points leave one free
    // direction, which is the conic through all five.
    QXMatrix m = QXMatrixCreate(6, 5);
    for (std::size_t i = 0; i < 5; ++i) {
        const double x = points[i].x, y = points[i].y;
        // The order of terms fixes the order of the coefficients in the kernel. The point (7, -1)
        // gives 49, -7, 1, 7, -1, 1, and with the conic above 49 + 4 - 42 - 8 - 3 = 0.
        const double row[6] = {x * x, x * y, y * y, x, y, 1};
        for (std::size_t c = 0; c < 6; ++c) m.elements[c][i] = row[c];
    }
    double k[6];
    ASSERT_TRUE(QXMatrixCalculateKernel(m, k));
    const double conic[6] = {1, 0, 4, -6, 8, -3};
    // A kernel vector is determined only up to a factor, so it is scaled to make the x²
    // coefficient 1 before comparing; that needs k[0] to be non-zero.
    ASSERT_NE(k[0], 0);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(k[i] / k[0], conic[i], 1e-9) << i;
}

} // namespace
