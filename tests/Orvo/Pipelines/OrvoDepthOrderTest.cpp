/*
 * Checks how OrvoRenderer sorts sibling surfaces by depth, from the corner votes of
 * compareRectangle up to the whole order that depthOrderedSurfaces returns. Small matrix helpers
 * place flat squares in space; the first test hands bounds and matrices straight to
 * compareRectangle, the others wrap them in surfaces and read the order back as names. Greater z
 * is nearer, so a back-to-front order starts at the lowest z. The last test builds a cycle of
 * votes to pin what the sort still guarantees when no order can satisfy them.
 */
#include "Orvo/Pipelines/OrvoRenderer.h"

#include "KesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

OrvoMatrix depthOrderMoved(float dx, float dy, float dz) { return OrvoMatrixTranslate(OrvoMatrixIdentity(), dx, dy, dz); }

// Rotations about the x and y axes through the origin.
OrvoMatrix depthOrderRotatedAboutX(float radians)
{
    // Each column is where an axis ends up, so positive radians lift +y towards +z: at 0.3 a
    // corner at y = 10 reaches z ≈ 2.96.
    OrvoMatrix m = OrvoMatrixIdentity();
    m.columns[1] = OrvoFloat4Make(0, std::cos(radians), std::sin(radians), 0);
    m.columns[2] = OrvoFloat4Make(0, -std::sin(radians), std::cos(radians), 0);
    return m;
}

OrvoMatrix depthOrderRotatedAboutY(float radians)
{
    // Here positive radians send +x towards −z: at 0.5 the point (5, 0, 0) goes to about (4.39, 0,
    // −2.40).
    OrvoMatrix m = OrvoMatrixIdentity();
    m.columns[0] = OrvoFloat4Make(std::cos(radians), 0, -std::sin(radians), 0);
    m.columns[2] = OrvoFloat4Make(std::sin(radians), 0, std::cos(radians), 0);
    return m;
}

// A sibling whose content is the square (0, 0)-(side, side), placed by the matrix.
OrvoSurfacePtr depthOrderSibling(const QString &name, const OrvoMatrix &placement, double side = 10)
{
    // The stroke array is passed empty, so the filled square alone makes up the content; the
    // circular test relies on that when it hands contentBounds() to compareRectangle.
    return OrvoSurface::surfaceWithParts({.name = name,
                                          .surfaceID = OrvoSurfaceID::empty()->addingRandom(),
                                          .transformToParentSurfaceFromSurface = placement,
                                          .fillPaths = OrvoPathArray{OrvoPath::pathFromRect(cg::Rect(0, 0, side, side))},
                                          .fill = std::make_shared<const OrvoPaint_Color>(OrvoFloat4Make(1, 0, 0, 1)),
                                          .strokePaths = OrvoPathArray{}});
}

QStringList depthOrderNames(const OrvoSurfaceArray &surfaces)
{
    QStringList names;
    for (const OrvoSurfacePtr &surface : surfaces) names << surface->name();
    return names;
}

} // namespace

// Corners vote only across more than 0.1 along z, and not where their ray
// runs parallel to the other plane; each call counts A's corners only.
TEST(OrvoDepthOrder, RectangleVotes)
{
    const OrvoBounds square{{0, 0}, {10, 10}};
    // less expects the corners of A in front of B's plane, more those behind it: with B one unit
    // nearer, all four land in more.
    struct Case {
        const char *name;
        OrvoMatrix a, b;
        std::int64_t less, more;
    };
    // A quarter turn about y stands B's plane along z, so a ray along z from a corner of A runs
    // parallel to it and neither counter moves. In the piercing case the corners sit 5 units from
    // the axis and shift by 5 × sin 0.5 ≈ 2.4 along z, well past the 0.1 limit, two each way.
    const Case cases[] = {
        {"one plane", OrvoMatrixIdentity(), OrvoMatrixIdentity(), 0, 0},
        {"0.09 apart", OrvoMatrixIdentity(), depthOrderMoved(0, 0, 0.09f), 0, 0},
        {"B one unit nearer", OrvoMatrixIdentity(), depthOrderMoved(0, 0, 1), 0, 4},
        {"B one unit farther", OrvoMatrixIdentity(), depthOrderMoved(0, 0, -1), 4, 0},
        {"B apart sideways still counts its plane", OrvoMatrixIdentity(), depthOrderMoved(50, 0, 2), 0, 4},
        {"B edge on", OrvoMatrixIdentity(), depthOrderRotatedAboutY(float(M_PI / 2)), 0, 0},
        // A tilted through B's plane at x = 5: corners at x 0 lie behind, at x 10 in front.
        {"A pierces B", OrvoMatrixMultiply(depthOrderMoved(5, 0, 0), OrvoMatrixMultiply(depthOrderRotatedAboutY(0.5f), depthOrderMoved(-5, 0, 0))),
         OrvoMatrixIdentity(), 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from unequal, non-zero values shows that the call adds to the counters rather
        // than setting them, which lets two calls share one tally.
        std::int64_t less = 100, more = 200;
        OrvoRenderer::compareRectangle(square, c.a, square, c.b, &less, &more);
        EXPECT_EQ(less - 100, c.less);
        EXPECT_EQ(more - 200, c.more);
    }
}

TEST(OrvoDepthOrder, SiblingsGoBackToFront)
{
    const OrvoSurfacePtr near = depthOrderSibling(QStringLiteral("near"), depthOrderMoved(0, 0, 5));
    const OrvoSurfacePtr far = depthOrderSibling(QStringLiteral("far"), depthOrderMoved(2, 2, -3));
    const OrvoSurfacePtr middle = depthOrderSibling(QStringLiteral("middle"), depthOrderMoved(4, 0, 1));
    const OrvoSurfacePtr close = depthOrderSibling(QStringLiteral("close"), depthOrderMoved(1, 1, 0.05f));
    const OrvoSurfacePtr flat = depthOrderSibling(QStringLiteral("flat"), OrvoMatrixIdentity());
    // Moving by −5, turning, then moving back by 5 makes x = 5 the hinge, so the square cuts the
    // plane z = 0 through its middle.
    const OrvoSurfacePtr tilted = depthOrderSibling(
        QStringLiteral("tilted"), OrvoMatrixMultiply(depthOrderMoved(5, 0, 0), OrvoMatrixMultiply(depthOrderRotatedAboutY(0.5f), depthOrderMoved(-5, 0, 0))));
    const OrvoSurfacePtr leaning = depthOrderSibling(QStringLiteral("leaning"), depthOrderRotatedAboutX(0.3f));
    struct Case {
        const char *name;
        OrvoSurfaceArray siblings;
        OrvoMatrix parent;
        QStringList order;
        bool needsDepthTesting;
    };
    // The mirrored case turns z of 5, −3 and 1 into −5, 3 and −1, which reverses the order. In the
    // 0.1 case "close" is slightly nearer yet listed first, so a plain sort by z would swap the
    // pair and fail.
    const Case cases[] = {
        {"parallel planes, by z, without depth testing", {near, far, middle}, OrvoMatrixIdentity(), {"far", "middle", "near"}, false},
        {"within 0.1 the given order stays", {close, flat}, OrvoMatrixIdentity(), {"close", "flat"}, false},
        {"a piercing pair keeps its order and needs depth testing", {tilted, flat}, OrvoMatrixIdentity(), {"tilted", "flat"}, true},
        {"the parent's transform places them: mirrored in z, the order turns", {near, far, middle}, OrvoMatrixScale(OrvoMatrixIdentity(), 1, 1, -1),
         {"near", "middle", "far"}, false},
        {"no siblings", {}, OrvoMatrixIdentity(), {}, false},
        {"one tilted sibling", {leaning}, OrvoMatrixIdentity(), {"leaning"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
        // fails, even for an empty array.
        bool needsDepthTesting = !c.needsDepthTesting;
        const OrvoSurfaceArray ordered = OrvoRenderer::depthOrderedSurfaces(c.siblings, c.parent, &needsDepthTesting);
        EXPECT_EQ(depthOrderNames(ordered), c.order);
        EXPECT_EQ(needsDepthTesting, c.needsDepthTesting);
    }
}

// Three unit squares at (0, 0), (20, 0) and (10, 20) on the planes z = 0,
// z = 1 − y / 10 and z = −1 + 0.15 x − 0.05 y: A lies behind B, B behind C
// and C behind A, every vote of each pair pointing one way. No order fits
// such answers; the sort still ends with each sibling once.
TEST(OrvoDepthOrder, CircularVotesStillGiveEverySiblingOnce)
{
    // The translation's z includes the slopes at (x, y), so the square lies on the plane z = z0 +
    // slopeX · x + slopeY · y in the parent's space, not on one measured from its own corner. C's
    // origin corner gets −1 + 0.15 × 10 − 0.05 × 20 = −0.5.
    const auto onPlane = [](float x, float y, float z0, float slopeX, float slopeY) {
        OrvoMatrix m = OrvoMatrixIdentity();
        m.columns[0] = OrvoFloat4Make(1, 0, slopeX, 0);
        m.columns[1] = OrvoFloat4Make(0, 1, slopeY, 0);
        m.columns[3] = OrvoFloat4Make(x, y, z0 + slopeX * x + slopeY * y, 1);
        return m;
    };
    const OrvoSurfacePtr a = depthOrderSibling(QStringLiteral("A"), onPlane(0, 0, 0, 0, 0), 1);
    const OrvoSurfacePtr b = depthOrderSibling(QStringLiteral("B"), onPlane(20, 0, 1, 0, -0.1f), 1);
    const OrvoSurfacePtr c = depthOrderSibling(QStringLiteral("C"), onPlane(10, 20, -1, 0.15f, -0.05f), 1);
    // The three pairs close the cycle. Each corner is at least 0.35 from the other plane along z,
    // so none falls within the 0.1 that casts no vote.
    const std::pair<OrvoSurfacePtr, OrvoSurfacePtr> behindInFront[] = {{a, b}, {b, c}, {c, a}};
    for (const auto &[behind, inFront] : behindInFront) {
        std::int64_t less = 0, more = 0;
        OrvoRenderer::compareRectangle(behind->contentBounds(), behind->transformToParentSurfaceFromSurface(), inFront->contentBounds(),
                                       inFront->transformToParentSurfaceFromSurface(), &less, &more);
        // With the squares swapped, the counters are swapped too: corners of the front square
        // count as less, which lands in more. Four votes from each call make the 8 expected below.
        OrvoRenderer::compareRectangle(inFront->contentBounds(), inFront->transformToParentSurfaceFromSurface(), behind->contentBounds(),
                                       behind->transformToParentSurfaceFromSurface(), &more, &less);
        EXPECT_EQ(less, 0) << behind->name().toStdString();
        EXPECT_EQ(more, 8) << behind->name().toStdString();
    }
    // Answers that form a cycle can make a sort's result depend on its input order, so several
    // starting orders are tried.
    for (const OrvoSurfaceArray &given : {OrvoSurfaceArray{a, b, c}, OrvoSurfaceArray{c, b, a}, OrvoSurfaceArray{b, a, c}}) {
        bool needsDepthTesting = false;
        QStringList names = depthOrderNames(OrvoRenderer::depthOrderedSurfaces(given, OrvoMatrixIdentity(), &needsDepthTesting));
        EXPECT_TRUE(needsDepthTesting);
        // Sorting the names drops the order, which is not pinned here, and still catches a sibling
        // lost or listed twice.
        names.sort();
        EXPECT_EQ(names, (QStringList{"A", "B", "C"}));
    }
}
