/*
 * Scans short content streams and inspects the bezier layers that come out. Construction operators
 * gather a path in the scanner, and a painting operator turns that path into a layer carrying a
 * fill, a stroke or both. A stroke that repeats the outline of the fill just before it joins that
 * layer instead of adding one. The last test follows a layer further, into the optimizer, which
 * removes one that has no path.
 */
#include "PDF/Operators/VVPDFOperator.h"

#include "KesLogCapture.h"
#include "PDF/VVPDFOptimizer.h"
#include "VVPDFOperatorFixtures.h"

#include <gtest/gtest.h>

namespace {

// Points of a path's elements, each as the platform lists them.
std::vector<cg::Point> poElementPoints(const ns::BezierPath &path, std::size_t index)
{
    // Three slots are needed because a curve, the largest element, lists two control points and
    // its end; the other kinds are read as one point.
    cg::Point points[3];
    const ns::BezierPathElement kind = path.elementAtIndex(index, points);
    return std::vector<cg::Point>(points, points + (kind == ns::BezierPathElement::CurveTo ? 3 : 1));
}

} // namespace

TEST(VVPDFPathOperatorsTest, PaintingMakesBezierLayers)
{
    struct Case {
        const char *name;
        QByteArray stream;
        // Number of layers the whole stream leaves. A fill followed by a stroke of the same
        // rectangle counts as one, but a different rectangle, or an outline that already has its
        // stroke, gives two.
        std::size_t layers;
        // This and the fields below describe the last layer only. Where a second stroke makes its
        // own layer, filled is therefore false although the first layer has a fill.
        bool filled, stroked;
        ns::WindingRule rule;
        // Width stored on the path, with the matrix already applied: 3 w under a scale of 2 gives
        // 6. A path that is only filled has 0, while 0 w followed by a stroke gives 1.
        double lineWidth;
        // Shows whether the operator closed the path: b, b* and s add the closing element
        // themselves, while S ends on the line it was given.
        ns::BezierPathElement lastElement;
    } cases[] = {
        {"triangle filled", "0 0 m 10 0 l 10 10 l h f", 1, true, false, ns::WindingRule::NonZero, 0, ns::BezierPathElement::ClosePath},
        {"triangle filled even-odd", "0 0 m 10 0 l 10 10 l h f*", 1, true, false, ns::WindingRule::EvenOdd, 0, ns::BezierPathElement::ClosePath},
        {"legacy fill", "0 0 m 10 0 l 10 10 l h F", 1, true, false, ns::WindingRule::NonZero, 0, ns::BezierPathElement::ClosePath},
        {"B on a rectangle, width 0 strokes 1 wide", "0 w 0 0 10 10 re B", 1, true, true, ns::WindingRule::NonZero, 1,
         ns::BezierPathElement::ClosePath},
        {"B* at twice the scale", "2 0 0 2 0 0 cm 3 w 0 0 10 10 re B*", 1, true, true, ns::WindingRule::EvenOdd, 6,
         ns::BezierPathElement::ClosePath},
        {"b closes first", "0 0 m 10 0 l 10 10 l b", 1, true, true, ns::WindingRule::NonZero, 1, ns::BezierPathElement::ClosePath},
        {"b* closes first", "0 0 m 10 0 l 10 10 l b*", 1, true, true, ns::WindingRule::EvenOdd, 1, ns::BezierPathElement::ClosePath},
        {"s closes first", "2 w 0 0 m 10 0 l 10 10 l s", 1, false, true, ns::WindingRule::NonZero, 2, ns::BezierPathElement::ClosePath},
        {"S leaves it open", "2 w 0 0 m 10 0 l 10 10 l S", 1, false, true, ns::WindingRule::NonZero, 2, ns::BezierPathElement::LineTo},
        {"fill then stroke of an equal rectangle", "0 0 10 10 re f 0 0 10 10 re S", 1, true, true, ns::WindingRule::NonZero, 1,
         ns::BezierPathElement::ClosePath},
        {"fill then stroke of another rectangle", "0 0 10 10 re f 0 0 20 10 re S", 2, false, true, ns::WindingRule::NonZero, 1,
         ns::BezierPathElement::ClosePath},
        {"a second stroke of the outline", "0 0 10 10 re B 0 0 10 10 re S", 2, false, true, ns::WindingRule::NonZero, 1,
         ns::BezierPathElement::ClosePath},
        {"a stroke 0 wide paints no stroke", "0 0 10 10 re f 0 0 10 10 re S", 1, true, true, ns::WindingRule::NonZero, 1,
         ns::BezierPathElement::ClosePath},
        {"n makes nothing", "0 0 10 10 re n", 0, false, false, ns::WindingRule::NonZero, 0, ns::BezierPathElement::MoveTo},
        {"a fill under a blend mode still merges", "/GS1 gs 0 0 10 10 re f 0 0 10 10 re S", 1, true, true, ns::WindingRule::NonZero, 1,
         ns::BezierPathElement::ClosePath},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All the streams get the same resources, but only the blend mode case names GS1.
        const VVPDFScan scan = vvScan(c.stream, "<< /ExtGState << /GS1 << /BM /Multiply >> >> >>");
        ASSERT_NE(scan.content, nullptr);
        const auto layers = vvLeavesOf<VVPDFBezierLayer>(scan.root());
        ASSERT_EQ(layers.size(), c.layers);
        // The n case ends here, since taking the last layer of an empty list is undefined; its
        // remaining expected fields are never read.
        if (layers.empty()) continue;
        const VVPDFBezierLayerPtr &last = layers.back();
        ASSERT_NE(last->path(), nullptr);
        EXPECT_EQ(last->fill() != nullptr, c.filled);
        EXPECT_EQ(last->stroke() != nullptr, c.stroked);
        EXPECT_EQ(last->path()->windingRule(), c.rule);
        EXPECT_DOUBLE_EQ(last->path()->lineWidth(), c.lineWidth);
        EXPECT_EQ(last->path()->elementAtIndex(last->path()->elementCount() - 1), c.lastElement);
    }
}

TEST(VVPDFPathOperatorsTest, ConstructionOperatorsAndTheirControlPoints)
{
    KesLogCapture log;
    // Three subpaths, each a move and one curve, give six elements, with the curves at 1, 3 and 5.
    const VVPDFScan scan = vvScan("5 5 m 10 0 20 20 v 20 20 m 10 0 20 20 y 40 40 m 1 2 3 4 50 50 c f");
    ASSERT_NE(scan.content, nullptr);
    const auto layers = vvLeavesOf<VVPDFBezierLayer>(scan.root());
    ASSERT_EQ(layers.size(), 1u);
    const ns::BezierPath &path = *layers[0]->path();
    // Stops the test if the count is off, so that the indices used below stay within the path.
    ASSERT_EQ(path.elementCount(), 6u);
    // v: the first control point is the current point.
    EXPECT_EQ(poElementPoints(path, 1), (std::vector<cg::Point>{{5, 5}, {10, 0}, {20, 20}}));
    // y: the second control point is the end point.
    EXPECT_EQ(poElementPoints(path, 3), (std::vector<cg::Point>{{10, 0}, {20, 20}, {20, 20}}));
    EXPECT_EQ(poElementPoints(path, 5), (std::vector<cg::Point>{{1, 2}, {3, 4}, {50, 50}}));
    EXPECT_EQ(log.lines.size(), 0);

    // Segments with no current point are dropped and logged.
    for (const char *stream : {"10 10 l 0 0 m 5 0 l f", "1 2 3 4 5 6 c 0 0 m 5 0 l f", "1 2 3 4 v 0 0 m 5 0 l f", "1 2 3 4 y 0 0 m 5 0 l f",
                               "h 0 0 m 5 0 l f"}) {
        SCOPED_TRACE(stream);
        // A new capture for each stream keeps a message logged for one from satisfying the check
        // for the next.
        KesLogCapture dropped;
        const VVPDFScan segment = vvScan(stream);
        ASSERT_NE(segment.content, nullptr);
        const auto painted = vvLeavesOf<VVPDFBezierLayer>(segment.root());
        ASSERT_EQ(painted.size(), 1u);
        // The two elements are the valid move and line that follow, so the dropped segment added
        // nothing and did not stop the rest of the stream.
        EXPECT_EQ(painted[0]->path()->elementCount(), 2u);
        EXPECT_TRUE(dropped.contains("Path segment without a current point."));
    }
}

TEST(VVPDFPathOperatorsTest, LayersHoldCopiesAndALoneMoveIsDroppedByTheOptimizer)
{
    // The fill colour changes between the two rectangles. If layers shared the state's paint, the
    // first would turn blue as well.
    const VVPDFScan scan = vvScan("1 0 0 rg 0 0 10 10 re f 0 0 1 rg 20 0 10 10 re f");
    ASSERT_NE(scan.content, nullptr);
    const auto layers = vvLeavesOf<VVPDFBezierLayer>(scan.root());
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->fill()->description(), QStringLiteral("red"));
    EXPECT_EQ(layers[1]->fill()->description(), QStringLiteral("blue"));
    // Compares pointers: the layer's paint is a different object from the one still held by the
    // graphics state.
    EXPECT_NE(layers[0]->fill(), scan.content->graphicsState()->fill());

    const VVPDFScan lone = vvScan("5 5 m f 0 0 10 10 re f");
    ASSERT_NE(lone.content, nullptr);
    const auto painted = vvLeavesOf<VVPDFBezierLayer>(lone.root());
    ASSERT_EQ(painted.size(), 2u);
    // Painting a lone move still adds a layer, but one whose path is null, so code that reads
    // layers before optimization has to allow for that.
    EXPECT_EQ(painted[0]->path(), nullptr);
    EXPECT_TRUE(lone.root()->optimizeForDocumentSize({612, 792}));
    // Only the rectangle is left; the layer without a path is gone.
    EXPECT_EQ(vvLeavesOf<VVPDFBezierLayer>(lone.root()).size(), 1u);
}
