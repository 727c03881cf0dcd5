/*
 * Checks what is copied from a model layer to its CA layers: name, frame, opacity, clipping,
 * shadow, and the shape or text values of the layer that draws. KesLayerFixture holds one
 * composer, so composing an edited layer with the same redovovID updates the CA layers of the
 * earlier call, and a test can look at what the update changed. The finder functions lead from the
 * main layer to the layer that draws. Several cases depend on that order: a first composing sets
 * the state, and a second one must change or clear it.
 */
#include "rendering/KesLayer+CALayer.h"

#include "KesContextTestModels.h"
#include "KesTestSupport.h"

#include "foundation/CGPath+KestorAdditions.h"
#include "geometry/KesGeometryShapes.h"
#include "geometry/KesGeometryTransformable.h"
#include "paths/KesPath.h"
#include "paths/KesPathContour.h"
#include "paths/KesPathPoint.h"
#include "platform/core/NSScalars.h"
#include "rendering/KesCALayerComposer.h"
#include "rendering/KesSizedCALayer.h"
#include "styles/KesShadowContainer.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"
#include "values/KesShadow.h"
#include "values/KesStrokeGeometry.h"
#include "values/KesTextLayout.h"

#include <gtest/gtest.h>

using namespace kes_test_document;

namespace {

// A composer over one scene of the layers, and the main layer of the named one.
struct KesLayerFixture {
    KesCALayerComposer composer;
    // Builds a new model and context for each call while the composer stays, so the result is the
    // updated layer when the redovovID is already cached. The lookup goes by the layer passed in,
    // which must be a direct child of the scene's root here.
    ca::LayerRef compose(const KesLayerPtr &layer, cg::Size sceneSize = {100, 50})
    {
        const KesModelPtr model = kesModel({kesScene("Home", {layer}, sceneSize)});
        const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
        composer.CALayerForScene(*model->scenes()[0], *context);
        return composer.cachedCALayerForRedovovID(layer->redovovID());
    }
};

// Returns a changed copy and leaves the original alone, so one base can serve many edits and calls
// can be nested to change several attributes.
KesLayerPtr kesChanged(const KesLayerPtr &layer, const char *name, KesObjectPtr value)
{
    return layer->changingAttributes(changes({{name, std::move(value)}}));
}

} // namespace

TEST(KesLayerCALayer, OnlyChangesOfGeometryAreMarkedAsSuch)
{
    // The stroke is turned on in the base, so the stroke cases edit a stroke that shows.
    const KesLayerPtr base = kesChanged(layer(KesLayerKind_Rectangle, "Box", {{"width", 40}, {"height", 30}}), "stroke_isVisible",
                                        ns::Number::numberWithBool(true));
    const struct {
        const char *name;
        KesLayerPtr edited;
        bool geometry;
    } cases[] = {
        {"fill colour", kesChanged(base, "fill_color", KesColor::red()), false},
        {"stroke colour", kesChanged(base, "stroke_color", KesColor::red()), false},
        {"opacity", kesChanged(base, "opacity", KesNumber::numberWithValue(0.5)), false},
        {"width", kesChanged(base, "width", KesNumber::numberWithValue(60)), true},
        {"corner radius", kesChanged(base, "cornerRadius", KesNumber::numberWithValue(7)), true},
        {"stroke width", kesChanged(base, "stroke_width", KesNumber::numberWithValue(9)), true},
        {"stroke placement", kesChanged(base, "stroke_placement", ns::Number::numberWithInteger(KesStrokePlacement_Outside)), true},
    };
    for (const auto &c : cases) {
        KesLayerFixture fixture;
        // The first composing creates the layers and is not judged. The flag is read after the
        // second, which sees only the one edit.
        fixture.compose(base);
        const ca::LayerRef main = fixture.compose(c.edited);
        const auto shape = KesFindShapeCALayerInMainCALayer(main);
        ASSERT_TRUE(shape) << c.name;
        EXPECT_EQ(shape->shapeDidChangeGeometry(), c.geometry) << c.name;
        // A change of geometry must give no action for the contents, whereas other edits such as a
        // colour must give one.
        EXPECT_EQ(!shape->actionForKey(QStringLiteral("contents")), c.geometry) << c.name;
        // Composing the same layer again changes nothing.
        fixture.compose(c.edited);
        // The flag describes the latest composing only; left standing, it would make a later
        // colour change look like a change of geometry.
        EXPECT_FALSE(shape->shapeDidChangeGeometry()) << c.name;
    }

    // A bezier's path: another one is a change of geometry, an equal one none.
    const auto bezierOf = [](double x) {
        const KesLayerPtr plain = layer(KesLayerKind_Bezier, "Path");
        // A borrowed pointer into the layer's geometry, valid because plain lives until the lambda
        // returns.
        const auto *geometry = dynamic_cast<const KesGeometryBezier *>(plain->geometry().get());
        const KesPathPointArray points{KesPathPoint::pointWithPosition({0, 0}, {0, 0}, {0, 0}, 0.0, 0),
                                       KesPathPoint::pointWithPosition({x, 0}, {0, 0}, {0, 0}, 0.0, 0),
                                       KesPathPoint::pointWithPosition({x, 20}, {0, 0}, {0, 0}, 0.0, 0)};
        const KesPathPtr path = KesPath::pathWithContours({}, {}, false, false)->replacingContours({KesPathContour::contourWithPoints(points, true)});
        return plain->replacingGeometry(geometry->replacingPath(path));
    };
    KesLayerFixture fixture;
    const KesLayerPtr bezier = bezierOf(30);
    const auto shape = KesFindShapeCALayerInMainCALayer(fixture.compose(bezier));
    ASSERT_TRUE(shape);
    // The reference stays good through the composings below because shape shares ownership of the
    // layer.
    auto &path = static_cast<KesBezierCALayer &>(*shape);
    EXPECT_EQ(path.shapeBounds(), cg::Rect(0, 0, 30, 20));
    // New bezier layers fill even-odd.
    EXPECT_EQ(path.shapeFillWindingRule(), kCAFillRuleEvenOdd);
    KesLayer::Parts moved = bezierOf(50)->parts();
    // Each call of bezierOf builds a new layer. Taking over the first one's redovovID makes the
    // composer treat it as an edit of that layer; otherwise the shape watched here would not be
    // the one updated.
    moved.redovovID = bezier->redovovID();
    fixture.compose(KesLayer::layerWithParts(moved));
    EXPECT_EQ(path.shapeBounds(), cg::Rect(0, 0, 50, 20));
    EXPECT_TRUE(path.shapeDidChangeGeometry());
    // Builds the path for 50 a second time, so the points are equal but the objects are not. The
    // comparison has to go by value for the flag to stay off.
    KesLayer::Parts same = bezierOf(50)->parts();
    same.redovovID = bezier->redovovID();
    fixture.compose(KesLayer::layerWithParts(same));
    EXPECT_FALSE(path.shapeDidChangeGeometry());
}

TEST(KesLayerCALayer, TheContentLayerStartsOnAWholeUnitOfTheParent)
{
    KesLayerFixture fixture;
    // The anchor at the corner makes the main layer's position equal to left and top, which leaves
    // the fraction 0.3 in x only.
    const KesLayerPtr box = layer(KesLayerKind_Rectangle, "Box", {{"left", 10.3}, {"top", 4}, {"width", 20}, {"height", 10}, {"anchorX", 0}, {"anchorY", 0}});
    const ca::LayerRef main = fixture.compose(box);
    ASSERT_TRUE(main);
    EXPECT_NEAR(main->position().x, 10.3, 1e-9);
    EXPECT_EQ(main->anchorPoint(), cg::Point(0, 0));
    const ca::LayerRef content = KesFindContentCALayerInMainCALayer(main);
    ASSERT_TRUE(content);
    // The shape grown by the stroke margin of 10, moved 0.3 lower, its size rounded up.
    EXPECT_NEAR(content->bounds().origin.x, -10.3, 1e-9);
    EXPECT_NEAR(content->bounds().origin.y, -10, 1e-9);
    EXPECT_EQ(content->bounds().size, cg::Size(40, 30));
    // With the anchor at the corner and the position equal to the bounds' origin, a point has the
    // same coordinates in the content layer and in the main layer.
    EXPECT_EQ(content->position(), content->bounds().origin);
    EXPECT_EQ(content->anchorPoint(), cg::Point(0, 0));
}

TEST(KesLayerCALayer, AnOuterShadowOfAShapeThatDrawsNothingFollowsItsOutline)
{
    KesLayerFixture fixture;
    const KesShadowPtr shadow = KesShadow::shadowWithColor(KesColor::red(), KesVector2D{2, 3}, 4);
    const KesLayerPtr plain = layer(KesLayerKind_Rectangle, "Box", {{"width", 20}, {"height", 10}});
    const KesLayerPtr shadowed =
        plain->replacingOuterShadow(KesShadowContainer::containerWithShadow(shadow, true, KesAttributeOuterShadowPrefix));
    // Both fill and stroke are off, so there are no drawn pixels for the shadow to follow and the
    // outline must be given as a path.
    const KesLayerPtr invisible = kesChanged(kesChanged(shadowed, "fill_isVisible", ns::Number::numberWithBool(false)), "stroke_isVisible",
                                             ns::Number::numberWithBool(false));
    const ca::LayerRef main = fixture.compose(invisible);
    EXPECT_EQ(main->shadowOpacity(), 1);
    EXPECT_EQ(main->shadowOffset(), cg::Size(2, 3));
    EXPECT_EQ(main->shadowRadius(), 4);
    // A null path would make the bounding box below meaningless, so the test stops here in that
    // case.
    ASSERT_TRUE(main->shadowPath());
    EXPECT_EQ(KesCGPathGetPathBoundingBox(main->shadowPath()), cg::Rect(0, 0, 20, 10));

    // A visible fill stops setting the path, and the shadow's own update clears it.
    fixture.compose(kesChanged(invisible, "fill_isVisible", ns::Number::numberWithBool(true)));
    EXPECT_EQ(main->shadowPath(), nullptr);

    // A hidden shadow is applied as the zero shadow, not removed.
    const KesLayerPtr hidden = invisible->replacingOuterShadow(KesShadowContainer::containerWithShadow(shadow, false, KesAttributeOuterShadowPrefix));
    // The fill is visible here too, so no path plays a part. The opacity remains 1, while offset
    // and radius drop to 0.
    fixture.compose(kesChanged(hidden, "fill_isVisible", ns::Number::numberWithBool(true)));
    EXPECT_EQ(main->shadowOpacity(), 1);
    EXPECT_EQ(main->shadowOffset(), cg::Size(0, 0));
    EXPECT_EQ(main->shadowRadius(), 0);
}

TEST(KesLayerCALayer, TheMainLayerCarriesNameOpacityClippingAndGeometry)
{
    KesLayerFixture fixture;
    const KesLayerPtr card = layer(KesLayerKind_Rectangle, "Card", {{"left", 5}, {"top", 6}, {"width", 30}, {"height", 20}, {"opacity", 0.25}})
                                 ->replacingIsClipping(true);
    const ca::LayerRef main = fixture.compose(card);
    EXPECT_EQ(main->name(), QStringLiteral("Card"));
    // The layer stores its opacity as a float; 0.25 has an exact value in both types.
    EXPECT_FLOAT_EQ(main->opacity(), 0.25f);
    // A clipping layer that holds nothing has nothing to clip: its own
    // stroke and shadow show beyond its bounds.
    EXPECT_FALSE(main->masksToBounds());
    EXPECT_FALSE(main->masksShadowToBounds());
    EXPECT_EQ(main->bounds(), cg::Rect(0, 0, 30, 20));
    EXPECT_EQ(main->frame(), cg::Rect(5, 6, 30, 20));
    // With a child, it clips the child (and keeps its shadow outside the clip).
    const ca::LayerRef holder = fixture.compose(card->replacingSublayers(KesLayerArray{rect("Child")}));
    EXPECT_TRUE(holder->masksToBounds());
    EXPECT_FALSE(holder->masksShadowToBounds());

    // A scroll layer clips whatever its clipping flag says; its content stays put while its children move.
    const ca::LayerRef scroll = fixture.compose(layer(KesLayerKind_Scroll, "Scroll", {{"width", 30}, {"height", 20}}, {rect("Child")}));
    EXPECT_TRUE(scroll->masksToBounds());
    EXPECT_EQ(KesFindContainerCALayerInMainCALayer(scroll)->sublayerCount(), 1u);
}

TEST(KesLayerCALayer, TheRootDrawsTheScenesFillAtItsSize)
{
    KesLayerFixture fixture;
    // The test composes by hand because the fixture returns a child's main layer, and here the
    // root itself is wanted. The scene has no layers, only the size 120 by 80.
    const KesModelPtr model = kesModel({kesScene("Home", {}, {120, 80})});
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    const ca::LayerRef root = fixture.composer.CALayerForScene(*model->scenes()[0], *context);
    const auto shape = std::dynamic_pointer_cast<KesRectCALayer>(root);
    ASSERT_TRUE(shape);
    EXPECT_TRUE(root->masksToBounds());
    EXPECT_EQ(shape->shapeWidth(), 120);
    EXPECT_EQ(shape->shapeHeight(), 80);
    EXPECT_EQ(shape->shapeFillKind(), 1);
    // The root draws its own fill, so updating it needs a layer of that class; handed a plain one,
    // the update must stop with an assertion that names the class.
    EXPECT_KES_ASSERTION(KesLayerUpdateCALayer(*model->scenes()[0]->rootLayer(), ca::Layer::make(), *context), "KesRectCALayer");
}

TEST(KesLayerCALayer, TheModelsNumbersBecomeTheLayerTreesNames)
{
    EXPECT_EQ(KesStrokeCALineCapFromKesStrokeCap(KesStrokeCap_Round), kCALineCapRound);
    EXPECT_EQ(KesStrokeCALineJoinFromKesStrokeJoin(KesStrokeJoin_Bevel), kCALineJoinBevel);
    EXPECT_EQ(KesGeometryBezierCAFillRuleFromKesWindingRule(1), kCAFillRuleEvenOdd);
    EXPECT_EQ(KesTextCATruncationFromKesTextTruncationMode(KesTextTruncationMode_Middle), kCATruncationMiddle);
    EXPECT_EQ(KesTextCAAlignmentFromKesTextHorizontalAlignmentMode(KesTextHorizontalAlignmentMode_Justified), kCAAlignmentJustified);
    // Values outside the tables give no name.
    EXPECT_TRUE(KesStrokeCALineCapFromKesStrokeCap(3).isNull());
    EXPECT_TRUE(KesStrokeCALineJoinFromKesStrokeJoin(-1).isNull());
    EXPECT_TRUE(KesGeometryBezierCAFillRuleFromKesWindingRule(2).isNull());
    EXPECT_TRUE(KesTextCATruncationFromKesTextTruncationMode(4).isNull());
    EXPECT_TRUE(KesTextCAAlignmentFromKesTextHorizontalAlignmentMode(5).isNull());
}

TEST(KesLayerCALayer, TheTextLayerTakesTheTextStyle)
{
    KesLayerFixture fixture;
    const ca::LayerRef main = fixture.compose(layer(KesLayerKind_Text, "Title", {{"width", 80}, {"height", 30}}));
    const KesTextCALayerRef text = KesFindTextCALayerInMainCALayer(main);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->shapeWidth(), 80);
    EXPECT_EQ(text->shapeHeight(), 30);
    // Only the size is set by the test. Text, alignment, truncation and font size come from the
    // model's defaults, so they are checked for being there and not for a fixed value.
    EXPECT_FALSE(text->shapeString().isEmpty());
    EXPECT_FALSE(text->shapeHorizontalAlignmentMode().isNull());
    EXPECT_FALSE(text->shapeTruncationMode().isNull());
    EXPECT_GT(text->shapeFontSize(), 0);
    // A text layer that is to show must not be left hidden by the update.
    EXPECT_FALSE(text->isHidden());
}

// A document may hold a polygon of fewer than three sides (a count below 0
// reads as 0); it is drawn as the triangle the model draws, not failed.
TEST(KesLayerCALayer, APolygonOfTooFewSidesIsDrawnAsATriangle)
{
    for (KesLayerKind kind : {KesLayerKind_Polygon, KesLayerKind_Star}) {
        KesLayerFixture fixture;
        const KesLayerPtr polygon = kesChanged(layer(kind, "Shape", {{"width", 40}, {"height", 40}}), "numberOfSides", ns::Number::numberWithInteger(2));
        // The model keeps the 2 it was given; the raise to 3 happens on the way to the CA layer.
        // The reference cast throws if the geometry is no polygon, so it also shows that a star's
        // geometry is one.
        ASSERT_EQ(dynamic_cast<const KesGeometryPolygon &>(*polygon->geometry()).numberOfSides(), 2u);
        const auto shape = KesFindShapeCALayerInMainCALayer(fixture.compose(polygon));
        ASSERT_TRUE(shape);
        // The two shape classes are read through separate casts, so the kind has to select the
        // matching one; the static cast does no check of its own.
        const unsigned long sides = kind == KesLayerKind_Star ? static_cast<KesStarCALayer &>(*shape).shapeNumberOfSides()
                                                              : static_cast<KesPolygonCALayer &>(*shape).shapeNumberOfSides();
        EXPECT_EQ(sides, 3u) << kind;
        // A count of 3 alone would not show that anything is drawn, so the resulting path is
        // required too.
        EXPECT_TRUE(shape->shapePath()) << kind;
    }
}
