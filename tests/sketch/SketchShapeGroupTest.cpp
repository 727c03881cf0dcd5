// Shape groups: one bezier outline of the children's outlines joined by
// their boolean operations, painted by the group's style.

#include "sketch/SketchShapeGroup.h"

#include "platform/core/NSScalars.h"

#include "KesLogCapture.h"
#include "KesTestSketchConversion.h"
#include "KesTestSupport.h"

namespace {

// A child rectangle of the frame joined by the operation (absent for none given).
SketchJSON operand(const std::string &id, SketchJSON frame, int operation)
{
    SketchJSON child = sketchShape("rectangle", id, id, std::move(frame));
    child["booleanOperation"] = operation;
    return child;
}

SketchJSON shapeGroupOf(const std::vector<SketchJSON> &children, int windingRule = 1)
{
    SketchJSON group = sketchGroupLayer("G", "Combined", children, sketchRect(0, 0, 200, 200), "shapeGroup");
    group["style"] = sketchStyleWith({sketchFill(1, 0, 0)});
    group["style"]["windingRule"] = windingRule;
    return group;
}

cg::PathRef outlineOf(const KesLayerPtr &layer) { return sketchPathOf(layer->geometry())->buildCGPath(); }

TEST(SketchShapeGroup, ChildrenJoinByTheirOperations)
{
    KesLogCapture quiet;
    const cg::FillRule evenOdd = cg::FillRule::EvenOdd;
    // Two squares: (0, 0, 100, 100) and (50, 50, 100, 100); probes in the
    // first alone, in both, in the second alone and in neither.
    const cg::Point inFirst(25, 25), both(75, 75), second(125, 125), neither(25, 125);
    const struct {
        const char *name;
        int operation;
        std::size_t contours;
        bool inFirst, inBoth, inSecond;
    } cases[] = {
        {"none", -1, 2, true, false, true},   {"union", 0, 1, true, true, true},   {"difference", 1, 1, true, false, false},
        {"intersection", 2, 1, false, true, false}, {"exclusive or", 3, 2, true, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SketchImporter importer;
        SketchJSON first = operand("A", sketchRect(0, 0, 100, 100), 2); // never applied
        const KesLayerPtr layer =
            sketchOnlyLayer(shapeGroupOf({first, operand("B", sketchRect(50, 50, 100, 100), c.operation)}), importer);
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->kind(), KesLayerKind_Bezier);
        EXPECT_EQ(sketchFillColor(layer->fill()), 0xff0000ffu);
        EXPECT_EQ(sketchPathOf(layer->geometry())->contours().size(), c.contours);
        const cg::PathRef path = outlineOf(layer);
        EXPECT_EQ(path->containsPoint(inFirst, evenOdd), c.inFirst);
        EXPECT_EQ(path->containsPoint(both, evenOdd), c.inBoth);
        EXPECT_EQ(path->containsPoint(second, evenOdd), c.inSecond);
        EXPECT_FALSE(path->containsPoint(neither, evenOdd));
        EXPECT_TRUE(importer.warnings().isEmpty());
    }
}

TEST(SketchShapeGroup, LeavesOutUnknownOperationsAndWhatIsNoShape)
{
    KesLogCapture quiet;
    SketchImporter importer;
    SketchJSON slice = sketchLayer("slice", "S", "Slice");
    slice["backgroundColor"] = sketchColor();
    slice["hasBackgroundColor"] = false;
    const KesLayerPtr layer = sketchOnlyLayer(
        shapeGroupOf({operand("A", sketchRect(0, 0, 100, 100), 7), operand("B", sketchRect(50, 50, 100, 100), 7), slice}), importer);
    ASSERT_TRUE(layer);
    // The first starts the outline whatever its operation; the second is left out silently.
    EXPECT_EQ(sketchPathOf(layer->geometry())->contours().size(), 1u);
    EXPECT_FALSE(outlineOf(layer)->containsPoint({125, 125}));
    EXPECT_EQ(importer.warnings(), QStringList{"Symbols in Shape Groups are not supported."});

    const KesLayerPtr empty = sketchOnlyLayer(shapeGroupOf({}), importer);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->kind(), KesLayerKind_Bezier);
    EXPECT_TRUE(sketchPathOf(empty->geometry())->contours().empty());
    EXPECT_EQ(sketchFillColor(empty->fill()), 0xff0000ffu);
}

TEST(SketchShapeGroup, OperandsThatEncloseNothingFollowTheEmptyRules)
{
    KesLogCapture quiet;
    // A child of no height (a line) joined to a square: the union keeps the
    // square, the intersection is the line's outline.
    for (const int operation : {0, 1, 2, 3}) {
        SCOPED_TRACE(operation);
        SketchImporter importer;
        SketchJSON line = operand("L", sketchRect(0, 200, 300, 0), operation);
        const KesLayerPtr layer = sketchOnlyLayer(shapeGroupOf({operand("A", sketchRect(0, 0, 100, 100), -1), line}), importer);
        ASSERT_TRUE(layer);
        EXPECT_EQ(outlineOf(layer)->containsPoint({50, 50}), operation != 2);
    }
}

TEST(SketchShapeGroup, RotatedGroupsAndChildrenTurnAboutTheirCentres)
{
    SketchImporter importer;
    SketchJSON group = sketchGroupLayer("G", "G", {operand("A", sketchRect(0, 0, 100, 50), -1)}, sketchRect(10, 20, 100, 50), "shapeGroup");
    group["rotation"] = 30;
    const KesLayerPtr layer = sketchOnlyLayer(group, importer);
    EXPECT_EQ(sketchPositionOf(layer->geometry()), cg::Point(60, 45));
    EXPECT_EQ(sketchRotationZOf(layer->geometry()), -30);
    const cg::Rect box = outlineOf(layer)->boundingBox();
    EXPECT_NEAR(box.origin.x, -50, 1e-9);
    EXPECT_NEAR(box.origin.y, -25, 1e-9);

    // A child turned by 90° about its own centre (50, 25): its 100 × 50 box
    // becomes 50 × 100 about the same centre.
    SketchJSON child = operand("A", sketchRect(0, 0, 100, 50), -1);
    child["rotation"] = 90;
    group["layers"] = SketchJSON::array({child});
    const cg::Rect turned = outlineOf(sketchOnlyLayer(group, importer))->boundingBox();
    EXPECT_NEAR(turned.midX(), 0, 1e-9);
    EXPECT_NEAR(turned.midY(), 0, 1e-9);
    EXPECT_NEAR(turned.size.width, 50, 1e-9);
    EXPECT_NEAR(turned.size.height, 100, 1e-9);
}

} // namespace
