// Resizing constraints: masks, frames and parents → the model's axis layouts.

#include "sketch/SketchLayer.h"

#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryShapes.h"
#include "geometry/KesGeometryTransformable.h"
#include "values/KesNumber.h"

#include "sketch/SketchImporter.h"

#include "KesLogCapture.h"
#include "KesTestSketchFixtures.h"
#include "KesTestSketchRecord.h"
#include "KesTestSupport.h"

#include <string>

namespace {

KesValueProviderPtr constant(double v) { return KesNumber::numberWithValue(v); }

// A rectangle's geometry as the conversions build it: placed at the frame's
// origin, or at its centre when the layer is rotated.
KesGeometryPtr rectangleGeometry(cg::Rect frame, bool rotated)
{
    const double x = rotated ? frame.midX() : frame.origin.x, y = rotated ? frame.midY() : frame.origin.y;
    return KesGeometryFactories::geometryRoundRect(constant(x), constant(y), constant(frame.size.width), constant(frame.size.height), constant(0), 15, 1);
}

// One axis layout as "Kind anchor first second", values rounded to 1e-6.
std::string describe(const KesAxisLayoutPtr &layout)
{
    const auto text = [](const KesValueProviderPtr &p) { return std::to_string(std::round(sketchValue(p) * 1e6) / 1e6).substr(0, 8); };
    const auto sizable = [&](const char *kind, const KesAxisSizableLayout &l, const KesValueProviderPtr &a, const KesValueProviderPtr &b) {
        return std::string(kind) + " " + text(l.anchor()) + " " + text(a) + " " + text(b);
    };
    if (auto l = std::dynamic_pointer_cast<const KesAxisSizableLayout_AnchoredLeading>(layout)) return sizable("AL", *l, l->leadingPosition(), l->dimension());
    if (auto l = std::dynamic_pointer_cast<const KesAxisSizableLayout_AnchoredTrailing>(layout))
        return sizable("AT", *l, l->trailingPosition(), l->dimension());
    if (auto l = std::dynamic_pointer_cast<const KesAxisSizableLayout_FloatingPosition>(layout))
        return sizable("FP", *l, l->relativePosition(), l->dimension());
    if (auto l = std::dynamic_pointer_cast<const KesAxisSizableLayout_ProportionalResizing>(layout))
        return sizable("PR", *l, l->relativePosition(), l->relativeDimension());
    if (auto l = std::dynamic_pointer_cast<const KesAxisSizableLayout_FixedMargins>(layout)) return sizable("FM", *l, l->leadingMargin(), l->trailingMargin());
    if (auto l = std::dynamic_pointer_cast<const KesAxisPointLayout_AnchoredLeading>(layout)) return "PL " + text(l->leadingPosition());
    if (auto l = std::dynamic_pointer_cast<const KesAxisPointLayout_AnchoredTrailing>(layout)) return "PT " + text(l->trailingPosition());
    if (auto l = std::dynamic_pointer_cast<const KesAxisPointLayout_FloatingPosition>(layout)) return "PF " + text(l->relativePosition());
    return "?";
}

struct ConstraintCase {
    const char *name;
    std::uint64_t mask;
    cg::Rect frame;
    cg::Size parent;
    double rotation;
    std::string x, y;
};

class ResizingConstraints : public testing::TestWithParam<ConstraintCase> {};

TEST_P(ResizingConstraints, BecomeTheAxisLayouts)
{
    const ConstraintCase &c = GetParam();
    const KesGeometryPtr geometry =
        SketchLayer::geometryForGeometry(rectangleGeometry(c.frame, c.rotation != 0), c.parent, c.mask, c.rotation);
    EXPECT_EQ(describe(geometry->axisLayoutForAxis(KesAxis_X)), c.x);
    EXPECT_EQ(describe(geometry->axisLayoutForAxis(KesAxis_Y)), c.y);
    const auto transformable = std::dynamic_pointer_cast<const KesGeometryTransformable>(geometry);
    EXPECT_EQ(sketchValue(transformable->rotationZ()), -c.rotation);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, ResizingConstraints,
    testing::Values(
        // 45: both axes float with a fixed size.
        ConstraintCase{"Floating", 45, {25, 10, 50, 20}, {100, 100}, 0, "FP 0.000000 0.250000 50.00000", "FP 0.000000 0.100000 20.00000"},
        // 18: fixed margins of a 10-point inset.
        ConstraintCase{"FixedMargins", 18, {10, 10, 80, 80}, {100, 100}, 0, "FM 0.000000 10.00000 10.00000", "FM 0.000000 10.00000 10.00000"},
        // 36: pinned to the right and bottom edges.
        ConstraintCase{"Trailing", 36, {60, 60, 30, 30}, {100, 100}, 0, "AT 1.000000 10.00000 30.00000", "AT 1.000000 10.00000 30.00000"},
        ConstraintCase{"TrailingRotated", 36, {60, 60, 30, 30}, {100, 100}, 30, "AT 0.500000 25.00000 30.00000", "AT 0.500000 25.00000 30.00000"},
        // 7 on X, 0 on Y, rotated: the centre anchors both.
        ConstraintCase{"ProportionalRotated", 7, {50, 20, 40, 10}, {200, 100}, 10, "PR 0.500000 0.350000 0.200000", "AL 0.500000 25.00000 10.00000"},
        ConstraintCase{"LeadingAndDimensionPinned", 9, {5, 6, 7, 8}, {100, 100}, 0, "AL 0.000000 5.000000 7.000000", "AL 0.000000 6.000000 8.000000"},
        ConstraintCase{"EverythingFree", 63, {10, 20, 50, 25}, {100, 100}, 0, "PR 0.000000 0.100000 0.500000", "PR 0.000000 0.200000 0.250000"},
        ConstraintCase{"OneEdgeWithFreeDimension", 3 | 6 << 3, {10, 20, 50, 25}, {100, 100}, 0, "FM 0.000000 10.00000 40.00000",
                       "FM 0.000000 20.00000 55.00000"},
        // A parent of no width: relative position 0.5 and relative dimension 1.
        ConstraintCase{"ZeroParentWidth", 63, {10, 20, 50, 25}, {0, 100}, 0, "PR 0.000000 0.500000 1.000000", "PR 0.000000 0.200000 0.250000"},
        ConstraintCase{"ZeroParentFloating", 45, {10, 20, 50, 25}, {0, 100}, 0, "FP 0.000000 0.500000 50.00000", "FP 0.000000 0.200000 25.00000"},
        // A frame without a size, or with a negative one: the smallest size the model takes.
        ConstraintCase{"NegativeWidth", 9, {10, 20, -30, 25}, {100, 100}, 0, "AL 0.000000 10.00000 0.010000", "AL 0.000000 20.00000 25.00000"},
        ConstraintCase{"ZeroHeightFloating", 45, {10, 20, 50, 0}, {100, 100}, 0, "FP 0.000000 0.100000 50.00000", "FP 0.000000 0.200000 0.010000"},
        ConstraintCase{"ZeroSizeWithoutParent", 63, {10, 20, 0, -5}, {0, 0}, 0, "AL 0.000000 10.00000 0.010000", "AL 0.000000 20.00000 0.010000"},
        // No parent at all (loose layers): the built layouts stay.
        ConstraintCase{"NoParent", 63, {10, 20, 50, 25}, {0, 0}, 30, "AL 0.000000 35.00000 50.00000", "AL 0.000000 32.50000 25.00000"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ResizingConstraints, AFrameWithoutASizeStillMakesALayerTheModelTakes)
{
    // A fuzzed document once made the model refuse such a layer with an internal error.
    for (const SketchJSON &frame : {sketchRect(10, 20, -30, 25), sketchRect(10, 20, 0, 0)}) {
        for (const cg::Size parent : {cg::Size(0, 0), cg::Size(0, 100), cg::Size(320, 480)}) {
            for (const double rotation : {0.0, 30.0}) {
                SketchImporter importer;
                SketchErrorPtr error;
                SketchJSON json = sketchLayer("rectangle", "R", "Line", frame);
                json["rotation"] = rotation;
                json["resizingConstraint"] = 45;
                KesTestSketchRecord record;
                ASSERT_TRUE(SketchLayer::readRecord(record, sketchTree(json), importer, &error));
                const KesLayerArray layers = record.KesLayersWithOffset({0, 0}, "Scene", parent, {}, importer, &error);
                ASSERT_EQ(layers.size(), 1u);
            }
        }
    }
}

TEST(ResizingConstraints, PointLayoutsOfABezierByAxisValue)
{
    const std::string expected[8] = {"PL 30.00000", "PL 30.00000", "PL 30.00000", "PL 30.00000", "PT 170.0000", "PF 0.150000", "PT 170.0000", "PF 0.150000"};
    for (std::uint64_t v = 0; v < 8; ++v) {
        const KesGeometryPtr movable = KesGeometryFactories::geometry3DTransform(constant(30), constant(40));
        const KesGeometryPtr geometry = SketchLayer::geometryForGeometry(movable, {200, 100}, v | v << 3, 30);
        EXPECT_EQ(describe(geometry->axisLayoutForAxis(KesAxis_X)), expected[v]) << v;
        EXPECT_EQ(sketchValue(std::dynamic_pointer_cast<const KesGeometryTransformable>(geometry)->rotationZ()), -30);
    }
    // Floating without a parent takes the middle; no parent is no exception here.
    const KesGeometryPtr loose = SketchLayer::geometryForGeometry(KesGeometryFactories::geometry3DTransform(constant(30), constant(40)), {0, 0}, 63, 0);
    EXPECT_EQ(describe(loose->axisLayoutForAxis(KesAxis_X)), "PF 0.500000");
    EXPECT_EQ(describe(loose->axisLayoutForAxis(KesAxis_Y)), "PF 0.500000");
}

TEST(ResizingConstraints, AxisValuesComeFromTheLowSixBits)
{
    EXPECT_EQ(SketchLayer::normalizedResizingConstraint(45, KesAxis_X), 5);
    EXPECT_EQ(SketchLayer::normalizedResizingConstraint(45, KesAxis_Y), 5);
    EXPECT_EQ(SketchLayer::normalizedResizingConstraint(7 | 2 << 3 | 1 << 6, KesAxis_X), 7);
    EXPECT_EQ(SketchLayer::normalizedResizingConstraint(7 | 2 << 3 | 1 << 6, KesAxis_Y), 2);
}

TEST(ResizingConstraints, InternalErrorsOfImpossibleValuesAndForeignLayouts)
{
    KesLogCapture quiet;
    EXPECT_KES_ASSERTION(SketchLayer::sizableKindForAxisValue(8), "Invalid resizingConstraint 8");
    EXPECT_KES_ASSERTION(SketchLayer::pointKindForAxisValue(-1), "Invalid resizingConstraint -1");
    const KesGeometryPtr floated = SketchLayer::geometryForGeometry(rectangleGeometry({0, 0, 10, 10}, false), {100, 100}, 45, 0);
    EXPECT_KES_ASSERTION(SketchLayer::geometryForResizableGeometry(floated, {100, 100}, 45, 0),
                         "[oldAxisLayoutX isKindOfClass: KesAxisSizableLayout_AnchoredLeading.class]");
    const KesGeometryPtr trailing = SketchLayer::geometryForGeometry(KesGeometryFactories::geometry3DTransform(constant(1), constant(1)), {100, 100}, 36, 0);
    EXPECT_KES_ASSERTION(SketchLayer::geometryForMovableGeometry(trailing, {100, 100}, 36, 0),
                         "[oldAxisLayoutX isKindOfClass: KesAxisPointLayout_AnchoredLeading.class]");
}

} // namespace
