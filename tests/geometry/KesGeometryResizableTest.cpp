/*
 * Checks geometries that have a size, using rectangles whose two axis layouts turn the parent size
 * into a position, a dimension and an anchor. Flexible layouts are resolved against parents of
 * different sizes, and the resulting transform shows where the corners land. Edits are expected to
 * replace just the layout they concern and to share the other, while a change of layout kind has
 * to keep the frame in place. Stored forms have to survive a round trip, and layouts without a
 * dimension are refused.
 */
#include "geometry/KesAxisPointLayout.h"
#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryResizable.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryPathSource.h"
#include "geometry/KesGeometryScene.h"
#include "geometry/KesGeometryScrollRect.h"
#include "geometry/KesGeometryShapes.h"
#include "geometry/KesGeometryTransformable.h"
#include "KesGeometryTestSupport.h"
#include "KesGeometryLayerFixtures.h"
#include "KesTestSupport.h"
#include "animation/KesValueProvider_SceneTime.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "KesTestNear.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kes_geometry_layers;

namespace {

using SAL = KesAxisSizableLayout_AnchoredLeading;
using SFM = KesAxisSizableLayout_FixedMargins;
using SFP = KesAxisSizableLayout_FloatingPosition;

} // namespace

TEST(KesGeometryResizable, LayoutsAnswerPositionSizeAndAnchorInTheParent)
{
    // Fixed margins of 10 and 20 across, centred at half the height with 40 points down.
    const auto g = std::make_shared<KesGeometryRect>(std::make_shared<SFM>(KesAxis_X, kesNum(0.5), kesNum(10), kesNum(20)),
                                                     std::make_shared<SFP>(KesAxis_Y, kesNum(0.5), kesNum(0.5), kesNum(40)), kesNum(0), kesNum(0),
                                                     kesNum(0), kesNum(0), kesNum(1));
    // Two parent sizes show that the layouts follow the parent. At 200 the width is 200 - 10 - 20
    // = 170 and the frame spans 10 to 180 across and 80 to 120 down. At 400 the width grows to
    // 370, while the height stays 40.
    for (const double parent : {200.0, 400.0}) {
        KesLayoutTestContext context(parent);
        const KesSize2D size = g->sizeInContext(context);
        EXPECT_DOUBLE_EQ(size.width, parent - 30);
        EXPECT_DOUBLE_EQ(size.height, 40);
        const KesScale2D anchor = g->anchorInContext(context);
        EXPECT_DOUBLE_EQ(anchor.x, 0.5);
        // The frame in the parent: the layer's corners land 10 from the left and centred vertically.
        const ca::Transform3D t = g->transformInContext(context);
        // The transform takes points in the layer's own coordinates, counted from its corner. The
        // anchor in the middle is already allowed for, so the corner itself lands on the margin.
        EXPECT_TRUE(kesNear(KesPoint3DApplyTransform({0, 0, 0}, t), {10, parent / 2 - 20, 0}));
        EXPECT_TRUE(kesNear(KesPoint3DApplyTransform({size.width, size.height, 0}, t), {parent - 20, parent / 2 + 20, 0}));
    }
    EXPECT_FALSE(g->hasDefaultAxisLayouts());
    // The default kind is the leading one on both axes, which is what the rectangle factory
    // builds.
    EXPECT_TRUE(KesGeometryRect::geometryRect(0, 0, 5, 5)->hasDefaultAxisLayouts());
    // Asking for no axis is tolerated here: the layout is null, the value is 0 and an edit answers
    // the receiver.
    EXPECT_EQ(g->axisLayoutForAxis(KesAxis_None), nullptr);
    KesLayoutTestContext context(200);
    EXPECT_EQ(g->valueForAxisAttribute(KesAxisAttribute_Dimension, KesAxis_None, context), 0);
    EXPECT_EQ(g->adjustingAxisAttribute(KesAxisAttribute_Dimension, KesAxis_None, 3, context).get(), g.get());
}

TEST(KesGeometryResizable, ConversionPathAndFlipFollowTheAnchor)
{
    KesLayoutTestContext context;
    // The anchor becomes the origin of the conversion path: -0.5 * 100 = -50 across and -0.5 * 40
    // = -20 down. The size is not affected, and without the anchor the path starts at 0.
    const auto rect = KesGeometryRect::geometryRect(0, 0, 100, 40)->adjustingAnchor({0.5, 0.5}, context);
    const cg::Rect anchored = rect->pathForConversionApplyingAnchor(true, context)->boundingBox();
    EXPECT_DOUBLE_EQ(anchored.origin.x, -50);
    EXPECT_DOUBLE_EQ(anchored.origin.y, -20);
    EXPECT_DOUBLE_EQ(anchored.size.width, 100);
    const cg::Rect plain = rect->pathForConversionApplyingAnchor(false, context)->boundingBox();
    EXPECT_DOUBLE_EQ(plain.origin.x, 0);
    EXPECT_DOUBLE_EQ(plain.size.height, 40);

    // An anchor away from the middle, since 0.5 would mirror onto itself and hide a mix-up of the
    // two coordinates.
    const auto off = KesGeometryRect::geometryRect(0, 0, 100, 40)->adjustingAnchor({0.2, 0.7}, context);
    const KesPlane3D plane{{50, 0, 0}, {1, 0, 0}};
    // The same plane serves both flips, so it is the axis that decides which anchor coordinate is
    // mirrored. About Y the x anchor becomes 1 - 0.2 = 0.8 and y stays 0.7; about X the y anchor
    // becomes 1 - 0.7 = 0.3 and x stays 0.2.
    const auto flipY = off->attributesForFlippingAboutAxis(KesAxis_Y, plane, context);
    EXPECT_NEAR(numberOf(flipY->objectForKey(QStringLiteral("anchorX"))), 0.8, 1e-12);
    EXPECT_NEAR(numberOf(flipY->objectForKey(QStringLiteral("anchorY"))), 0.7, 1e-12);
    EXPECT_TRUE(flipY->objectForKey(QStringLiteral("left")));
    const auto flipX = off->attributesForFlippingAboutAxis(KesAxis_X, plane, context);
    EXPECT_NEAR(numberOf(flipX->objectForKey(QStringLiteral("anchorX"))), 0.2, 1e-12);
    EXPECT_NEAR(numberOf(flipX->objectForKey(QStringLiteral("anchorY"))), 0.3, 1e-12);
}

TEST(KesGeometryResizable, EditsTouchOnlyTheLayoutThatChanges)
{
    KesLayoutTestContext context(300);
    // Held as the resizable base, so the edits below are called through the base class and still
    // have to keep the concrete one.
    const auto g = std::static_pointer_cast<const KesGeometryResizable>(KesGeometryRect::geometryRect(10, 20, 100, 40));
    // Edits return a general geometry pointer, and the layouts can be reached only after this
    // cast.
    const auto resizable = [](const KesGeometryPtr &p) { return kes_cast<KesGeometryResizable>(p); };

    const auto wider = resizable(g->changingAttributes(dict({{"width", kesNum(120)}})));
    EXPECT_NE(wider->layoutX().get(), g->layoutX().get());
    EXPECT_EQ(wider->layoutY().get(), g->layoutY().get());
    // The copy has to remain a rectangle. Falling back to the base class would lose the shape.
    EXPECT_TRUE(kes_isKind<KesGeometryRect>(wider.get()));
    const auto lower = resizable(g->changingAttributes(dict({{"top", kesNum(5)}})));
    EXPECT_EQ(lower->layoutX().get(), g->layoutX().get());
    EXPECT_NE(lower->layoutY().get(), g->layoutY().get());
    // Scale belongs to neither axis, so both layouts are shared with the original.
    const auto scaled = resizable(g->changingAttributes(dict({{"scale", kesNum(2)}})));
    EXPECT_EQ(scaled->layoutX().get(), g->layoutX().get());
    EXPECT_EQ(scaled->layoutY().get(), g->layoutY().get());
    // Putting its own two layouts back changes nothing and must not create a copy.
    EXPECT_EQ(g->replacingAxisLayoutX(g->layoutX(), g->layoutY()).get(), g.get());

    // Making the width flexible replaces the X layout with another kind. In this parent it still
    // resolves to a width of 100.
    const auto flexible = resizable(g->togglingAxisLayout(KesResizingToggle_Width, true, context));
    EXPECT_NE(flexible->layoutX().get(), g->layoutX().get());
    EXPECT_EQ(flexible->layoutY().get(), g->layoutY().get());
    EXPECT_DOUBLE_EQ(flexible->sizeInContext(context).width, 100);
    // The frame stays where it was, whatever anchor the new kind has.
    EXPECT_NEAR(KesPoint3DApplyTransform({0, 0, 0}, flexible->transformInContext(context)).x, 10, 1e-9);
    // Zero is not a toggle of its own, so it asserts instead of being taken for no change.
    EXPECT_KES_ASSERTION(g->togglingAxisLayout(static_cast<KesResizingToggle>(0), true, context), "KesResizingToggle");

    const auto placed = g->adjustingPositionAndSize({30, 40, 2}, {60, 70}, context);
    EXPECT_TRUE(kesNear(placed->positionInContext(context), {30, 40, 2}));
    EXPECT_DOUBLE_EQ(placed->sizeInContext(context).height, 70);
    // The dimension kind keeps a size above its minimum.
    EXPECT_DOUBLE_EQ(g->adjustingSize({-10, 50}, context)->sizeInContext(context).width, 0.1);
    const auto turned = g->adjustingPosition({1, 2, 0}, {0, 0, 45}, 2, context);
    EXPECT_DOUBLE_EQ(turned->rotationInContext(context).z, 45);
    EXPECT_TRUE(kesNear(turned->positionInContext(context), {1, 2, 0}));

    // Pinning the right edge leads away from the default kind, and the conversion has to bring
    // both axes back to it.
    const auto margins = resizable(g->togglingAxisLayout(KesResizingToggle_Right, false, context));
    EXPECT_FALSE(margins->hasDefaultAxisLayouts());
    EXPECT_TRUE(resizable(margins->convertAxisLayoutsToDefaultInContext(context))->hasDefaultAxisLayouts());
    // A movable geometry has point layouts, which lack a dimension, so a sized geometry takes
    // nothing from it.
    EXPECT_EQ(g->takeLayoutFromGeometry(movable(1, 1, 0, {0, 0, 0})).get(), g.get());
    const auto taken = resizable(g->takeLayoutFromGeometry(margins));
    // The layouts are duplicated. The copy has a different address but still resolves to the width
    // of 100.
    EXPECT_NE(taken->layoutX().get(), margins->layoutX().get());
    EXPECT_DOUBLE_EQ(taken->sizeInContext(context).width, 100);
    // Eleven fits the seven attributes of a movable geometry plus a width, a height and two anchor
    // coordinates.
    EXPECT_EQ(g->attributes().size(), 11u);
    EXPECT_DOUBLE_EQ(numberOf(g->attributeValueForName(QStringLiteral("height"))), 40);
}

TEST(KesGeometryResizable, CodingRoundTripsAndRejectsPointLayouts)
{
    KesRegisterGeometryClasses();
    KesLayoutTestContext context(500);
    const auto g = std::make_shared<KesGeometryRect>(std::make_shared<SFM>(KesAxis_X, kesNum(0.5), kesNum(10), kesNum(20)),
                                                     SAL::layoutForY(kesNum(3), kesNum(40)), kesNum(0), kesNum(0), kesNum(0), kesNum(30), kesNum(2));
    KesError error;
    const auto back = kes_cast<KesGeometryRect>(decode(kesEncodeStored(g), &error));
    ASSERT_TRUE(back) << error.message.toStdString();
    // The margins are stored, not the width: 500 - 10 - 20 = 470 is worked out again after
    // decoding.
    EXPECT_DOUBLE_EQ(back->sizeInContext(context).width, 470);
    EXPECT_TRUE(kesNear(back->transformInContext(context), g->transformInContext(context), 1e-12));
    // Well formed in itself, but it has a position without a dimension or an anchor, so it cannot
    // serve as the layout of a sized geometry.
    const QByteArray point = R"({"#r":"lx","#c":"KesAxisPointLayout_AnchoredLeading","axis":1,"leadingPosition":3})";
    const QByteArray sized = R"({"#r":"ly","#c":"KesAxisSizableLayout_AnchoredLeading","axis":2,"anchor":0,"leadingPosition":3,"dimension":5})";
    EXPECT_EQ(decode({R"({"#r":"g","#c":"KesGeometryRect","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"}})", point, sized}, &error), nullptr);
    EXPECT_FALSE(error.message.isEmpty());
    // The error is cleared, otherwise the message of the first failure would satisfy the check of
    // the second.
    error = KesError();
    EXPECT_EQ(decode({R"({"#r":"g","#c":"KesGeometryRect","layoutY":{"#r":"ly"}})", sized}, &error), nullptr);
    EXPECT_FALSE(error.message.isEmpty());
}
