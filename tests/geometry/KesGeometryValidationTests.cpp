/*
 * Checks that a KesValidator, started at a geometry, finds the value provider held inside it. One
 * keyframed provider is shared by geometries of different kinds, and each geometry is validated on
 * its own. Looking the provider up by address afterwards gives the path under which it was
 * reached. SegmentPath supplies the path source that the bezier geometry takes.
 */
#include "KesLayoutTestContext.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryPathSource.h"
#include "geometry/KesGeometryScene.h"
#include "geometry/KesGeometryScrollRect.h"
#include "geometry/KesGeometryShapes.h"
#include "geometry/KesGeometryTransformable.h"

#include <gtest/gtest.h>

namespace {

// A straight segment standing in for the bezier path model.
class SegmentPath final : public KesGeometryPathSource {
public:
    cg::Rect bounds() const override { return cg::Rect(0, 0, 10, 0); }
    cg::PathRef cgPath() const override
    {
        cg::MutablePath path;
        path.addLines({cg::Point(0, 0), cg::Point(10, 0)});
        return path.copy();
    }
    bool isAnyContourOpen() const override { return true; }
    bool isSimpleLine() const override { return true; }
    KesGeometryPathSourcePtr sourceFlippingAboutAxis(KesAxis) const override { return copy(); }
    KesGeometryPathSourcePtr sourceResizingToBounds(const cg::Rect &) const override { return copy(); }
    KesObjectPtr duplicate() const override { return std::make_shared<SegmentPath>(); }
};

} // namespace

// Every attribute value is handed to the validator under its name: providers that are walked are
// reached through the geometry, plain values and paths are accepted as they are.
TEST(KesGeometryValidation, EveryGeometryHandsItsAttributeValuesToTheValidator)
{
    // Two values at the times 0 and 1 leave one interval between them, hence the single timing
    // function.
    const KesValueProviderPtr animated = KesValueProvider_Keyframed::keyframeProviderWithValueProviders(
        {kesNum(10), kesNum(20)}, {0, 1}, {KesTimingFunction_Linear::timingFunction()});
    const KesValueProviderPtr n = kesNum(5);
    // The animated provider appears exactly once in each geometry, so there is only one path by
    // which the validator can describe it; the other provider slots share n.
    const std::vector<KesGeometryPtr> geometries = {
        KesGeometryFactories::geometryRect(n, n, animated, n),
        KesGeometryFactories::geometryRoundRect(n, n, n, n, animated, 15, 0),
        KesGeometryFactories::geometryOval(animated, n, n, n),
        KesGeometryFactories::geometryPolygon(n, animated, n, n, 5),
        KesGeometryFactories::geometryStar(n, n, n, animated, 5, 0.5),
        KesGeometryFactories::geometryBezier(animated, n, std::make_shared<SegmentPath>(), KesWindingRule_EvenOdd),
        KesGeometryFactories::geometry3DTransform(n, animated),
        KesGeometryFactories::geometryScrollRect(animated, n, n, n, true, true),
    };
    for (const KesGeometryPtr &geometry : geometries) {
        // A new validator for each geometry keeps errors and the recorded path of the shared
        // provider from carrying over to the next one.
        KesValidator validator;
        validator.validateChild(geometry);
        EXPECT_TRUE(validator.isValid()) << geometry->className().toStdString() << ": " << validator.errorMessages().join("; ").toStdString();
        // The lookup goes by the provider's address, so this fails if a geometry validates without
        // passing the provider on.
        EXPECT_EQ(validator.descriptionOfObject(animated.get()), geometry->className() + ".KesValueProvider_Keyframed");
    }

    // The scene is built from plain numbers alone, so there is no provider path to look up.
    KesValidator validator;
    validator.validateChild(KesGeometryFactories::geometryScene(0, 0, 320, 480));
    EXPECT_TRUE(validator.isValid());
}
