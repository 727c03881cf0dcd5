/*
 * Checks the paths and rectangles a layer hands to drawing, to shape conversion, to its thumbnail
 * and to the magnets: bounds paths, transformed outlines, scroll page guides, and the areas in
 * which strokes and fills are laid out. Small builders supply strokes, paging scroll areas and a
 * minimal magnet navigator, and the tests derive variants of a base layer by replacing its stroke,
 * fill or geometry. Input rectangles often have deliberately unrelated origins and sizes, so the
 * result tells which of them was used. Later tests ask the same layers through their thumbnail and
 * magnet interfaces, which must lead back to the layer's own context, and finally draw a group
 * into a bitmap.
 */
#include "KesLayerContextFixtures.h"
#include "KesTestSupport.h"
#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesLinePath.h"
#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryScrollRect.h"
#include "geometry/KesMagnetSources.h"
#include "platform/core/KesDynamicType.h"
#include "platform/core/NSScalars.h"
#include "platform/graphics/CGContext.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesStroke.h"
#include "values/KesColor.h"
#include "values/KesStrokeGeometry.h"
#include "KesTestNear.h"

#include <gtest/gtest.h>

using namespace kes_layer_context;

namespace {

// Strokes and scroll geometries take value providers instead of plain numbers, so constants have
// to be wrapped first.
KesValueProviderPtr num(double value) { return KesNumber::numberWithValue(value); }

// Without a pattern the stroke is solid. An invisible stroke still keeps its paint, width and
// placement, which the sharpening test relies on.
KesStrokePtr strokeWith(const KesPaintPtr &paint, double width, KesStrokePlacement placement, bool visible = true, const KesStrokePatternPtr &pattern = nullptr)
{
    KesStroke::Parts parts;
    parts.paint = paint;
    parts.pattern = pattern;
    parts.width = num(width);
    parts.miterLimit = num(10);
    parts.placement = placement;
    parts.isVisible = visible;
    return std::make_shared<const KesStroke>(std::move(parts));
}

// A gradient is the simplest way here to get a stroke paint that is no plain colour and therefore
// needs a rectangle of its own.
KesPaintPtr gradientStrokePaint() { return KesPaintGradientAxial::defaultPaintWithAttributePrefix(KesAttributeStrokePrefix); }

// A scroll area with a 300 × 200 viewport scrolled by pages on one axis.
KesLayerPtr pagingScrollArea(long pageCount, bool horizontal)
{
    using SAL = KesAxisSizableLayout_AnchoredLeading;
    // The page count is a factor on the viewport: 3 horizontal pages of 300 make 900 of content
    // width, while the height stays 200.
    const KesAxisScrollPtr pages = horizontal ? KesAxisScrollWithPaging::scrollWithHorizontalPageCount(pageCount, num(1))
                                              : KesAxisScrollWithPaging::scrollWithVerticalPageCount(pageCount, num(1));
    // The pages go to one axis only. The other gets null, which leaves its content as large as the
    // viewport.
    const auto geometry = std::make_shared<KesGeometryScrollRect>(SAL::layoutForX(num(0), num(300)), SAL::layoutForY(num(0), num(200)), num(0), num(0),
                                                                  num(0), num(0), num(1), horizontal ? pages : nullptr, horizontal ? nullptr : pages);
    return KesLayer::layerForKind(KesLayerKind_Scroll, QStringLiteral("Scroll"))->replacingGeometry(geometry);
}

// A navigator to one layer placed in its root parent by a translation.
class LayerNavigator final : public KesMagnetLayerNavigator {
public:
    LayerNavigator(KesLayerPtr layer, ca::Transform3D toRoot) : m_layer(std::move(layer)), m_toRoot(toRoot) {}
    // The raw pointer stays valid only as long as a navigator or someone else holds the layer.
    const KesMagnetLayer *magnetLayer() const override { return m_layer.get(); }
    // The missing parents, sublayers and path mark this as a lone layer; a magnet source that
    // needs to walk the tree finds nothing here.
    KesMagnetLayerNavigatorPtr magnetNavigatorToParentLayer() const override { return nullptr; }
    KesMagnetSceneNavigatorPtr magnetNavigatorToParentScene() const override { return nullptr; }
    KesMagnetModelNavigatorPtr magnetNavigatorToParentModel() const override { return nullptr; }
    std::vector<KesMagnetLayerNavigatorPtr> magnetNavigatorsToSublayers() const override { return {}; }
    KesMagnetLayerNavigatorPtr navigatorToSublayer(const KesMagnetLayer *) const override { return nullptr; }
    KesMagnetPathNavigatorPtr magnetNavigatorToPath() const override { return nullptr; }
    // The layer's parent is also the root parent, so this transform and the next one must be the
    // same.
    ca::Transform3D transformToRootParentInContext(const KesEvaluationContext *) const override { return m_toRoot; }
    ca::Transform3D transformFromLayerToParentInContext(const KesEvaluationContext *) const override { return m_toRoot; }
    KesPoint3D anchorPointInRootParentSpaceInContext(const KesEvaluationContext *) const override { return {0, 0, 0}; }
    KesLinePathPtr outlinePathInRootParentSpaceInContext(const KesEvaluationContext *, double) const override { return nullptr; }
    QString layerEqualityKey() const override { return m_layer->equalityKey(); }
    KesMagnetLayerNavigatorPtr equivalentNavigatorWithNewRootObject(const KesModel *) const override { return nullptr; }

private:
    // Shared ownership keeps the layer alive for the pointer handed out by magnetLayer.
    KesLayerPtr m_layer;
    ca::Transform3D m_toRoot;
};

class KesLayerOutlines : public ::testing::Test {
protected:
    Context context;
};

} // namespace

TEST_F(KesLayerOutlines, BoundsPathsOfGroupsAndShapes)
{
    // The bounds of an empty group are null, yet its path is not: it holds a single move to the
    // origin, so there is always a point to work with.
    const auto empty = elementsOf(group("G", {})->boundsPathInContext(context, 1));
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].type, cg::PathElementType::MoveToPoint);
    EXPECT_EQ(empty[0].points[0], cg::Point(0, 0));
    const KesLayerPtr g = group("G", {rectangle("A", 10, 10, 40, 20)});
    // The path lies in the group's own space, where the sublayer keeps its offset of (10, 10).
    EXPECT_TRUE(kesNear(KesCGPathGetPathBoundingBox(g->boundsPathInContext(context, 1)), cg::Rect(10, 10, 40, 20), 1e-6));
    const KesLayerPtr oval = layerOfKind(KesLayerKind_Oval, "O", {{"width", 60}, {"height", 30}});
    EXPECT_TRUE(kesNear(KesCGPathGetPathBoundingBox(oval->boundsPathInContext(context, 1)), cg::Rect(0, 0, 60, 30), 1e-6));
}

TEST_F(KesLayerOutlines, OutlinesFollowTheTransformAndTheSublayers)
{
    const KesLayerPtr a = rectangle("A", 10, 10, 40, 20), b = rectangle("B", 100, 0, 10, 10);
    const KesLayerPtr g = group("G", {a, b});
    const ca::Transform3D shift = ca::Transform3D::makeTranslation(5, 7, 0);
    // The outline starts in the layer's own space. A's position of (10, 10) takes no part, and
    // only the given shift moves the corner from (0, 0) to (5, 7).
    EXPECT_TRUE(kesNear(a->outlinePathWithTransform(shift, 1, context)->boundingBox(), cg::Rect(5, 7, 40, 20), 1e-6));
    // Sublayers are first placed in the group and then shifted: the union (10, 0, 100, 30) moves
    // by (5, 7) to (15, 7).
    EXPECT_TRUE(kesNear(g->outlinePathWithTransform(shift, 1, context)->boundingBox(), cg::Rect(15, 7, 100, 30), 1e-6));
    // Only sublayers of this layer count, in sublayer order.
    EXPECT_TRUE(kesNear(g->outlinePathOfCustomSublayers({b, rectangle("Stranger", -500, -500, 1, 1)}, shift, 1, context)->boundingBox(), cg::Rect(105, 7, 10, 10), 1e-6));
    // No sublayers: a single point at the layer's own position, the transform not applied.
    const KesLayerPtr placed = group("P", {a}, {{"left", 30}, {"top", 40}});
    // With the shift applied the point would be (5, 7) further on, so comparing it with the bare
    // position shows that the transform is left out.
    const KesPoint3D position = placed->positionInContext(context);
    const auto point = elementsOf(placed->outlinePathOfCustomSublayers({}, shift, 1, context)->path());
    ASSERT_EQ(point.size(), 1u);
    EXPECT_EQ(point[0].points[0], cg::Point(position.x, position.y));
    EXPECT_TRUE(kesNear(g->outlinePathOfRectangle(cg::Rect(0, 0, 2, 3), shift, context)->boundingBox(), cg::Rect(5, 7, 2, 3), 1e-6));
}

TEST_F(KesLayerOutlines, PagesGiveGuideLinesBeforeTheContentRectangle)
{
    // The viewport is 300 × 200, so three horizontal pages give content of 900 × 200.
    const KesLayerPtr three = pagingScrollArea(3, true);
    EXPECT_TRUE(three->isPagingX());
    const cg::Rect content = three->scrollContentRectInContext(context);
    EXPECT_TRUE(kesNear(content, cg::Rect(0, 0, 900, 200), 1e-6));
    // A guide line takes two elements, a move and a line. Three pages have two inner borders,
    // which makes four elements ahead of the rectangle's five.
    const auto elements = elementsOf(three->scrollContentRectWithTransform(ca::Transform3D::identity(), context)->path());
    // Two vertical lines at one and two thirds, then the rectangle (move, three lines, close).
    ASSERT_EQ(elements.size(), 4u + 5u);
    // The borders are at 900 / 3 = 300 and 2 · 900 / 3 = 600, and each line runs the full content
    // height of 200.
    EXPECT_EQ(elements[0].points[0], cg::Point(300, 0));
    EXPECT_EQ(elements[1].points[0], cg::Point(300, 200));
    EXPECT_EQ(elements[2].points[0], cg::Point(600, 0));
    EXPECT_EQ(elements[3].points[0], cg::Point(600, 200));
    EXPECT_EQ(elements[4].type, cg::PathElementType::MoveToPoint);
    EXPECT_EQ(elements[4].points[0], cg::Point(0, 0));
    // Vertical pages give horizontal lines; one page gives the rectangle alone.
    const auto vertical = elementsOf(pagingScrollArea(2, false)->scrollContentRectWithTransform(ca::Transform3D::identity(), context)->path());
    // Two pages have one inner border, at half of the content height of 400, so the line crosses
    // the full width at y = 200.
    ASSERT_EQ(vertical.size(), 2u + 5u);
    EXPECT_EQ(vertical[0].points[0], cg::Point(0, 200));
    EXPECT_EQ(vertical[1].points[0], cg::Point(300, 200));
    EXPECT_EQ(elementsOf(pagingScrollArea(1, true)->scrollContentRectWithTransform(ca::Transform3D::identity(), context)->path()).size(), 5u);
    // Points of the content rectangle go through the transform.
    const KesPoint3D corner = three->scrollContentPoint({1, 1}, ca::Transform3D::makeTranslation(10, 20, 0), context);
    EXPECT_EQ(corner.x, 910);
    EXPECT_EQ(corner.y, 220);
    // Content rectangles exist for scroll layers only; any other kind is refused instead of being
    // given an empty rectangle.
    EXPECT_KES_ASSERTION(rectangle("R", 0, 0, 1, 1)->scrollContentRectInContext(context), "self.kind == KesLayerKind_Scroll");
}

TEST_F(KesLayerOutlines, NonColourStrokeRectanglesByPlacement)
{
    // A rounded rectangle of 100 × 50 with a gradient stroke 4 wide.
    const KesLayerPtr base = layerOfKind(KesLayerKind_Rectangle, "R", {{"width", 100}, {"height", 50}, {"cornerRadius", 8}});
    // The stroke adds its full width on both sides when outside, 100 + 2 · 4 = 108, half of it
    // when centred, 100 + 2 · 2 = 104, and nothing when inside.
    struct Case {
        KesStrokePlacement placement;
        cg::Size size;
    };
    for (const Case c : {Case{KesStrokePlacement_Outside, {108, 58}}, Case{KesStrokePlacement_Center, {104, 54}}, Case{KesStrokePlacement_Inside, {100, 50}}}) {
        const KesLayerPtr layer = base->replacingStroke(strokeWith(gradientStrokePaint(), 4, c.placement));
        const cg::Rect bounds = layer->strokeBoundsInContext(context);
        EXPECT_NEAR(bounds.size.width, c.size.width, 1e-6) << c.placement;
        EXPECT_NEAR(bounds.size.height, c.size.height, 1e-6) << c.placement;
    }
    // Inside: the fill path's box; outside the grown bounds move by the stroke path's origin.
    const cg::PathRef fillPath = cg::Path::makeRect(cg::Rect(2, 3, 90, 40));
    const KesLayerPtr outside = base->replacingStroke(strokeWith(gradientStrokePaint(), 4, KesStrokePlacement_Outside));
    // The placement passed in decides, not the one stored in the layer's stroke, which is outside
    // here. The stroke path's box has no influence on the inside case.
    EXPECT_TRUE(kesNear(outside->rectOfStrokeForLayerBounds(cg::Rect(0, 0, 100, 50), fillPath, cg::Rect(-3, -2, 1, 1), KesStrokePlacement_Inside, context), cg::Rect(2, 3, 90, 40), 1e-6));
    // The bounds grown by 4 start at (−4, −4). Taking off the stroke path's origin (−3, −2) gives
    // (−1, −2), so the rectangle is relative to the stroke path's box and not to the layer.
    EXPECT_TRUE(kesNear(outside->rectOfStrokeForLayerBounds(cg::Rect(0, 0, 100, 50), fillPath, cg::Rect(-3, -2, 1, 1), KesStrokePlacement_Outside, context), cg::Rect(-1, -2, 108, 58), 1e-6));
    // A colour stroke is laid out in the layer bounds.
    const KesLayerPtr coloured = base->replacingStroke(strokeWith(KesPaintColor::defaultPaintWithAttributePrefix(KesAttributeStrokePrefix), 4,
                                                                  KesStrokePlacement_Outside));
    EXPECT_TRUE(kesNear(coloured->rectOfStrokeForLayerBounds(cg::Rect(0, 0, 100, 50), fillPath, cg::Rect(-4, -4, 108, 58), KesStrokePlacement_Outside, context), cg::Rect(0, 0, 100, 50), 1e-6));
}

TEST_F(KesLayerOutlines, OtherShapesUseTheStrokePathOrTheUndashedStroke)
{
    // A star has no simple rectangular outline to grow by the stroke width, so its stroke
    // rectangle has to come from a path.
    const KesLayerPtr star = layerOfKind(KesLayerKind_Star, "S", {{"width", 100}, {"height", 100}});
    const cg::PathRef fillPath = star->boundsPathInContext(context, 1);
    const cg::Rect fillBounds = KesCGPathGetPathBoundingBox(fillPath);
    const KesLayerPtr solid = star->replacingStroke(strokeWith(gradientStrokePaint(), 4, KesStrokePlacement_Center));
    // For a solid stroke the given box of the stroke path is returned as it is; the odd values (1,
    // 2, 3, 4) can come from nowhere else.
    EXPECT_TRUE(kesNear(solid->rectOfStrokeForLayerBounds(cg::Rect(0, 0, 100, 100), fillPath, cg::Rect(1, 2, 3, 4), KesStrokePlacement_Center, context), cg::Rect(1, 2, 3, 4), 1e-6));
    // A null stroke box means there is no stroke path to go by, and the bounds of the fill path
    // stand in for it.
    EXPECT_TRUE(kesNear(solid->rectOfStrokeForLayerBounds(cg::Rect(0, 0, 100, 100), fillPath, cg::Rect::null(), KesStrokePlacement_Center, context), fillBounds, 1e-6));
    // A dashed stroke covers the whole undashed outline.
    const KesLayerPtr dashed = star->replacingStroke(strokeWith(gradientStrokePaint(), 4, KesStrokePlacement_Center, true,
                                                                KesStrokePatternDashed::defaultPattern()));
    const cg::Rect undashed = KesCGPathGetPathBoundingBox(dashed->stroke()->strokePathFromPath(fillPath, 4, KesStrokePlacement_Center, nullptr, &context));
    // The given box (1, 2, 3, 4), which was the answer for the solid stroke, is now ignored in
    // favour of the undashed outline.
    EXPECT_TRUE(kesNear(dashed->rectOfStrokeForLayerBounds(cg::Rect(0, 0, 100, 100), fillPath, cg::Rect(1, 2, 3, 4), KesStrokePlacement_Center, context), undashed, 1e-6));
    // Guards the check above: if the undashed outline were no wider than the fill, falling back to
    // the fill bounds would pass unnoticed.
    EXPECT_GT(undashed.size.width, fillBounds.size.width);
}

TEST_F(KesLayerOutlines, ImageFillsAreLaidOutByShape)
{
    // Only an image paint takes the route that depends on the shape, so the three layers below
    // share this one fill.
    const KesFillPtr image = KesFill::fillWithPaint(KesPaintImage::defaultPaintWithAttributePrefix(KesAttributeFillPrefix), true, KesAttributeFillPrefix);
    // The two rectangles differ in origin and in size, which makes it visible what a shape takes
    // from each.
    const cg::Rect layerBounds(0, 0, 100, 80), pathBounds(5, 6, 70, 60);
    const KesLayerPtr star = layerOfKind(KesLayerKind_Star, "S")->replacingFill(image);
    // The star takes the size of its path and starts at zero, so the image covers the drawn shape
    // and not the whole layer.
    EXPECT_TRUE(kesNear(star->rectOfFillForLayerBounds(layerBounds, pathBounds, context), cg::Rect(0, 0, 70, 60), 1e-6));
    const KesLayerPtr oval = layerOfKind(KesLayerKind_Oval, "O")->replacingFill(image);
    // The oval keeps the layer's size but moves the origin by minus the path's origin, 0 − 5 and 0
    // − 6, so the rectangle is relative to the path.
    EXPECT_TRUE(kesNear(oval->rectOfFillForLayerBounds(layerBounds, pathBounds, context), cg::Rect(-5, -6, 100, 80), 1e-6));
    const KesLayerPtr plain = layerOfKind(KesLayerKind_Rectangle, "R")->replacingFill(image);
    EXPECT_TRUE(kesNear(plain->rectOfFillForLayerBounds(layerBounds, pathBounds, context), layerBounds, 1e-6));
    // Any other paint fills the layer bounds.
    EXPECT_TRUE(kesNear(layerOfKind(KesLayerKind_Star, "S")->rectOfFillForLayerBounds(layerBounds, pathBounds, context), layerBounds, 1e-6));
}

TEST_F(KesLayerOutlines, SharpeningFollowsTheVisibleStroke)
{
    const KesLayerPtr base = rectangle("R", 0, 0, 10, 10);
    // Hidden, but with a width and a placement that differ from the expected answers, so that a
    // leak of either would show.
    const KesLayerPtr hidden = base->replacingStroke(strokeWith(gradientStrokePaint(), 3, KesStrokePlacement_Outside, false));
    // Inside with a width of 0 reaches nowhere beyond the shape, so a hidden stroke cannot shift
    // the sharpening grid.
    EXPECT_EQ(hidden->effectiveStrokePlacementForSharpeningGrid(), KesStrokePlacement_Inside);
    EXPECT_EQ(hidden->effectiveStrokeWidthForSharpeningGridInContext(context), 0);
    // Outside the sharpening grid visibility plays no part: the placement is reported even though
    // the stroke is hidden.
    EXPECT_EQ(hidden->effectiveStrokePlacement(), KesStrokePlacement_Outside);
    const KesLayerPtr shown = base->replacingStroke(strokeWith(gradientStrokePaint(), 3, KesStrokePlacement_Outside, true));
    EXPECT_EQ(shown->effectiveStrokePlacementForSharpeningGrid(), KesStrokePlacement_Outside);
    EXPECT_EQ(shown->effectiveStrokeWidthForSharpeningGridInContext(context), 3);
    // An open arc strokes about its centre whatever the stroke says.
    const KesLayerPtr arc = layerOfKind(KesLayerKind_Oval, "Arc")->replacingStroke(strokeWith(gradientStrokePaint(), 3, KesStrokePlacement_Inside, true));
    // The attributes are built by a lambda called on the spot. Closing is a plain boolean, while
    // the angle has to be a value provider.
    const KesLayerPtr open = arc->changingAttributes([] {
        auto d = ns::MutableDictionary::dictionary();
        d->setObject(ns::Number::numberWithBool(false), QStringLiteral("isClosed"));
        d->setObject(num(180), QStringLiteral("endAngle"));
        return d;
    }());
    // The attribute change must really have opened the arc; on a closed oval the stored inside
    // placement would rightly remain.
    ASSERT_TRUE(open->geometry()->needsCenterStroke());
    EXPECT_EQ(open->effectiveStrokePlacement(), KesStrokePlacement_Center);
    EXPECT_EQ(open->effectiveStrokePlacementForSharpeningGrid(), KesStrokePlacement_Center);
}

TEST_F(KesLayerOutlines, ConversionPathsOfShapesAndTheirRefusals)
{
    const KesLayerPtr r = rectangle("R", 0, 0, 40, 20, {{"anchorX", 0.5}, {"anchorY", 0.5}});
    // Applying the anchor takes (0.5 · 40, 0.5 · 20) = (20, 10) off the outline, so the centre of
    // the rectangle comes to lie at (0, 0).
    EXPECT_TRUE(kesNear(KesCGPathGetPathBoundingBox(r->pathForConversionApplyingAnchor(true, context)), cg::Rect(-20, -10, 40, 20), 1e-6));
    EXPECT_TRUE(kesNear(KesCGPathGetPathBoundingBox(r->pathForConversionApplyingAnchor(false, context)), cg::Rect(0, 0, 40, 20), 1e-6));
    // A text's glyphs are laid out in its rectangle moved so that the centred anchor sits at (0, 0).
    const KesLayerPtr text = layerOfKind(KesLayerKind_Text, "T", {{"width", 200}, {"height", 60}, {"anchorX", 0.5}, {"anchorY", 0.5}});
    // Glyph outlines depend on the font, so the test checks only that they lie within the text
    // rectangle and how far the anchor moves them.
    const cg::Rect placed = KesCGPathGetPathBoundingBox(text->pathForConversionApplyingAnchor(true, context));
    const cg::Rect unplaced = KesCGPathGetPathBoundingBox(text->pathForConversionApplyingAnchor(false, context));
    // The comparisons of position below need real glyph outlines, so a text without any must end
    // the test here.
    ASSERT_FALSE(placed.isNull());
    EXPECT_TRUE(cg::Rect(-100, -30, 200, 60).contains(placed)) << placed.origin.x << "," << placed.origin.y;
    EXPECT_TRUE(cg::Rect(0, 0, 200, 60).contains(unplaced)) << unplaced.origin.x << "," << unplaced.origin.y;
    // Both paths hold the same glyphs, so the font cancels out in the difference and half of the
    // rectangle remains: 200 / 2 = 100 across and 60 / 2 = 30 down.
    EXPECT_NEAR(unplaced.origin.x - placed.origin.x, 100, 1e-6);
    EXPECT_NEAR(unplaced.origin.y - placed.origin.y, 30, 1e-6);
    // Both kinds are containers without a single shape to convert. The refusal names the kind, so
    // the expected text is put together inside the loop.
    for (const KesLayerKind kind : {KesLayerKind_Group, KesLayerKind_Scroll}) {
        const KesLayerPtr layer = KesLayer::layerForKind(kind, QStringLiteral("L"));
        EXPECT_KES_ASSERTION(layer->pathForConversionApplyingAnchor(true, context),
                             ("Layer kind is not supported: " + NSStringFromKesLayerKind(kind)).toStdString().c_str());
    }
}

TEST_F(KesLayerOutlines, TheThumbnailAndTheMagnetsReadTheLayerThroughItsContext)
{
    const KesLayerPtr a = rectangle("A", 10, 10, 40, 20), b = rectangle("B", 100, 0, 10, 10);
    const KesLayerPtr g = group("G", {a, b})->replacingSelectedSublayers({b}, nullptr);
    // Calls through the base reference reach the thumbnail interface and not the layer's own
    // methods, which take a different context type.
    const KesThumbnailLayer &thumbnail = *g;
    ThumbnailContext thumbnailContext;
    // The union of A and B, from (10, 0) to (110, 30), shows that the sublayers are reached
    // through the thumbnail's context as well.
    EXPECT_TRUE(kesNear(KesCGPathGetPathBoundingBox(thumbnail.boundsPathInContext(thumbnailContext, 1)), cg::Rect(10, 0, 100, 30), 1e-6));
    // The geometry's own bounds path ignores the position, so A starts at (0, 0) here and not at
    // (10, 10).
    EXPECT_TRUE(kesNear(KesCGPathGetPathBoundingBox(static_cast<const KesThumbnailLayer &>(*a).geometryBoundsPathInContext(thumbnailContext)), cg::Rect(0, 0, 40, 20), 1e-6));
    const KesMagnetLayer &magnet = *g;
    // The magnet interface passes a general evaluation context by pointer, from which the layer
    // has to get back to its own context.
    const KesEvaluationContext *evaluation = &context;
    EXPECT_TRUE(kesNear(magnet.contentBoundsInContext(evaluation, 1), cg::Rect(10, 0, 100, 30), 1e-6));
    EXPECT_TRUE(kesNear(magnet.selectedSublayerBoundsInContext(evaluation, 1), cg::Rect(100, 0, 10, 10), 1e-6));
    ASSERT_EQ(magnet.magnetSelectedSublayers().size(), 1u);
    // Identity is compared, not content: the magnets must see the very object that was selected.
    // The cast makes both sides pointers to the same base.
    EXPECT_EQ(magnet.magnetSelectedSublayers()[0], static_cast<const KesMagnetLayer *>(b.get()));
    EXPECT_EQ(static_cast<const KesMagnetLayer &>(*a).positionInContext(evaluation).x, 10);
    EXPECT_EQ(static_cast<const KesMagnetLayer &>(*a).sizeInContext(evaluation).height, 20);
    // An angular paint's centre is placed in the geometry's bounds.
    const KesLayerPtr angular = a->replacingFill(KesFill::fillWithPaint(KesPaintGradientAngular::defaultPaintWithAttributePrefix(KesAttributeFillPrefix),
                                                                        true, KesAttributeFillPrefix));
    const KesPoint2D centre = static_cast<const KesMagnetLayer &>(*angular).gradientCenterPointWithAttributePrefix(KesAttributeFillPrefix, evaluation);
    EXPECT_NEAR(centre.x, 20, 1e-9);
    EXPECT_NEAR(centre.y, 10, 1e-9);
    // The landed magnet source reads the real layer: four lines from the centre, in root parent space.
    const auto navigator = std::make_shared<const LayerNavigator>(angular, ca::Transform3D::makeTranslation(100, 0, 0));
    const auto lines = KesMagnetSources::limitingMagnetsForAngularGradientStopsWithAttributePrefix(navigator, KesAttributeFillPrefix, evaluation);
    ASSERT_EQ(lines.size(), 4u);
    // Within this loop the name stands for a single resulting line and hides the layer reference,
    // which is used again after the loop.
    for (const KesMagnetPtr &magnet : lines) {
        const auto line = kes_cast<KesMagnet_Line>(magnet);
        // The cast yields null for any other kind of magnet, so the test has to stop before the
        // line is read.
        ASSERT_NE(line, nullptr);
        EXPECT_NEAR(line->line().a.x, 120, 1e-9);
        EXPECT_NEAR(line->line().a.y, 10, 1e-9);
    }
    // A context that is not the layers' own is refused.
    KesTestContext foreign;
    EXPECT_KES_ASSERTION(magnet.contentBoundsInContext(&foreign, 1), "Sending wrong context to this layer.");
    EXPECT_KES_ASSERTION(magnet.positionInContext(nullptr), "Sending wrong context to this layer.");
}

TEST_F(KesLayerOutlines, AGroupDrawsItsThumbnailFromItsSublayersOutlines)
{
    // Two 50 × 50 squares side by side: the group's outline is 100 × 50, fitted into 16 × 8 pixels.
    const KesFillPtr red = KesFill::fillWithPaint(KesPaintColor::paintColorWithColor(KesColor::red(), KesAttributeFillPrefix), true, KesAttributeFillPrefix);
    const KesLayerPtr g = group("G", {rectangle("A", 0, 0, 50, 50), rectangle("B", 50, 0, 50, 50)})->replacingFill(red);
    ThumbnailContext thumbnailContext;
    // The scale is 16 / 100 = 0.16, set by the longer side, so the height of 50 becomes 8 and half
    // of the square bitmap stays clear.
    auto bitmap = cg::Context::createBitmap(16, 16);
    g->drawThumbnailWithDimension(16, *bitmap, &thumbnailContext);
    // Summing alpha measures the painted area whatever the colour, with partly covered edge pixels
    // counting as fractions; 16 · 8 = 128 is expected.
    double covered = 0;
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y) covered += bitmap->pixelAt(x, y).a;
    EXPECT_NEAR(covered, 16 * 8, 0.5);
    // The area alone would not show where the drawing lies: the middle has to be covered, and row
    // 1 near the edge has to stay clear.
    EXPECT_NEAR(bitmap->pixelAt(8, 8).a, 1, 0.01);
    EXPECT_NEAR(bitmap->pixelAt(8, 1).a, 0, 0.01);
}
