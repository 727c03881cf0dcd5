/*
 * Turns magnets into guide layers under one fixed view and checks what is drawn for each status:
 * nothing, a dot, or a container holding a long line with further sublayers. Expected coordinates
 * follow from mapping model points into the view and then sharpening them to half coordinates. The
 * later tests cover recycling, where a magnet may take over an existing layer if its recycling
 * equality and hash match those of the magnet that made it. Ghosts are kept apart from ordinary
 * magnets in that comparison.
 */
#include "KesGeometryTestDoubles.h"
#include "KesTestColorNear.h"
#include "geometry/KesMagnet.h"
#include "geometry/KesMagnetGuideColors.h"
#include "platform/layers/CALayerPainting.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

namespace {

// Lists where each path element ends, in path order. A curve contributes only its final point.
std::vector<cg::Point> endPoints(const cg::PathRef &path)
{
    std::vector<cg::Point> points;
    // Closing a subpath carries no point of its own, so it is left out.
    for (const auto &e : path->elements())
        if (e.type != cg::PathElementType::CloseSubpath) points.push_back(e.endPoint());
    return points;
}

// Maps model to view as x * 2 + 10 and y * 2 + 20, so (10, 30) becomes (30, 80). The rectangle, 0
// to 100 both ways in model space, limits where guides are drawn.
const KesTestTransformer kView(2, {10, 20}, cg::Rect(0, 0, 100, 100));

} // namespace

TEST(KesMagnetGuide, HiddenMagnetsAndTheGridDrawNothing)
{
    // The position lies inside the interaction rectangle, so the status alone accounts for the
    // missing layer.
    EXPECT_EQ(KesMagnet_Point::magnetWithPosition({1, 1}, 1, nullptr, KesMagnetStatus_Hidden)->layerInContext(nullptr, &kView, nullptr), nullptr);
    EXPECT_EQ(KesMagnet_Line::magnetWithLine({{0, 0}, {1, 0}}, 1, true, 1, nullptr, KesMagnetStatus_Hidden)
                  ->layerInContext(nullptr, &kView, nullptr),
              nullptr);
    EXPECT_EQ(KesMagnet_Grid::magnetWithSize({1, 1}, {0, 0})->layerInContext(nullptr, &kView, nullptr), nullptr);
    // Outside the interaction rectangle.
    EXPECT_EQ(KesMagnet_Line::magnetWithLine({{0, 500}, {1, 500}}, 1, true, 1, nullptr, KesMagnetStatus_Guide)
                  ->layerInContext(nullptr, &kView, nullptr),
              nullptr);
}

TEST(KesMagnetGuide, EdgeLineDrawsTheLongLineTheOutlineAndTheMatchedEdge)
{
    const auto colors = KesInstalled<KesMagnetGuideColors>::current();
    // The magnet's line from (10, 30) to (30, 30) is exactly the y = 30 edge of this rectangle,
    // which makes it the matched edge.
    const auto origin = std::make_shared<KesTestMagnetOrigin>("layer", cg::Rect(10, 30, 20, 10));
    const auto magnet = KesMagnet_Line::magnetWithLine({{10, 30}, {30, 30}}, KesMagnetLineKind_HorizontalEdge, true, 1, origin,
                                                       KesMagnetStatus_Guide);
    const auto container = magnet->layerInContext(nullptr, &kView, nullptr);
    ASSERT_TRUE(container);
    EXPECT_EQ(container->zPosition(), 600);
    EXPECT_FLOAT_EQ(container->opacity(), 1);
    EXPECT_EQ(container->contentsScale(), 2);
    // The order matters below: long line at 0, outline at 1, matched edge at 2.
    ASSERT_EQ(container->sublayerCount(), 3u);

    const auto longLine = std::dynamic_pointer_cast<ca::ShapeLayer>(container->sublayerAtIndex(0));
    ASSERT_TRUE(longLine);
    EXPECT_TRUE(kesNearColor(longLine->strokeColor(), colors->faintGuideColor()));
    // Clipped to x 0…100 in model space, then to view (×2 + 10) and sharpened: y 30 → 80.5.
    auto pts = endPoints(longLine->path());
    ASSERT_EQ(pts.size(), 2u);
    // Taking the smaller and larger x leaves the line's direction open. The ends 0 and 100 map to
    // 10 and 210, then sharpen to 10.5 and 210.5.
    EXPECT_DOUBLE_EQ(std::min(pts[0].x, pts[1].x), 10.5);
    EXPECT_DOUBLE_EQ(std::max(pts[0].x, pts[1].x), 210.5);
    EXPECT_DOUBLE_EQ(pts[0].y, 80.5);

    const auto outline = std::dynamic_pointer_cast<ca::ShapeLayer>(container->sublayerAtIndex(1));
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->lineWidth(), 2);
    EXPECT_FALSE(outline->fillColor().has_value());
    EXPECT_TRUE(kesNearColor(outline->strokeColor(), colors->guideColor()));
    pts = endPoints(outline->path());
    ASSERT_FALSE(pts.empty());
    // The outline starts at the rectangle's corner (10, 30), in view (30, 80), sharpened to (30.5,
    // 80.5).
    EXPECT_DOUBLE_EQ(pts[0].x, 30.5);
    EXPECT_DOUBLE_EQ(pts[0].y, 80.5);

    const auto matched = std::dynamic_pointer_cast<ca::ShapeLayer>(container->sublayerAtIndex(2));
    ASSERT_TRUE(matched);
    pts = endPoints(matched->path());
    // The edge's ends at x 10 and 30 map to 30 and 70 before sharpening. Here the order is fixed,
    // left end first.
    EXPECT_DOUBLE_EQ(pts[0].x, 30.5);
    EXPECT_DOUBLE_EQ(pts[1].x, 70.5);
    // The matched edge takes its colour from the fill, unlike the long line, which is checked by
    // its stroke.
    EXPECT_TRUE(kesNearColor(matched->fillColor(), colors->guideColor()));

    // An origin that highlights more than its outline: width 1, faint fill.
    const auto filled = KesMagnet_Line::magnetWithLine({{10, 30}, {30, 30}}, 1, true, 1,
                                                       std::make_shared<KesTestMagnetOrigin>("p", cg::Rect(10, 30, 20, 10), false),
                                                       KesMagnetStatus_Guide);
    // The container is a temporary; the shared pointer to the sublayer keeps the outline alive
    // after it is gone.
    const auto filledOutline = std::dynamic_pointer_cast<ca::ShapeLayer>(filled->layerInContext(nullptr, &kView, nullptr)->sublayerAtIndex(1));
    EXPECT_EQ(filledOutline->lineWidth(), 1);
    EXPECT_TRUE(kesNearColor(filledOutline->fillColor(), colors->faintGuideColor()));
}

TEST(KesMagnetGuide, LimitingCentreLineDrawsOnlyTheLongLineInTheOriginColour)
{
    const auto magnet = KesMagnet_Line::magnetWithLine({{0, 0}, {1, 1}}, 63, true, 100, nullptr, KesMagnetStatus_Limiting);
    const auto container = magnet->layerInContext(nullptr, &kView, nullptr);
    ASSERT_TRUE(container);
    ASSERT_EQ(container->sublayerCount(), 1u);
    const auto longLine = std::dynamic_pointer_cast<ca::ShapeLayer>(container->sublayerAtIndex(0));
    // Limiting status switches the long line from the faint guide colour to the origin colour,
    // even with no origin object given.
    EXPECT_TRUE(kesNearColor(longLine->strokeColor(), KesInstalled<KesMagnetGuideColors>::current()->originColor()));

    // A status-0 centre line: long line and outline, no matched segment.
    const auto centre = KesMagnet_Line::magnetWithLine({{0, 5}, {1, 5}}, KesMagnetLineKind_HorizontalCenterLine, true, 1, nullptr,
                                                       KesMagnetStatus_Guide);
    EXPECT_EQ(centre->layerInContext(nullptr, &kView, nullptr)->sublayerCount(), 2u);
}

TEST(KesMagnetGuide, PointGuideIsADotAndRecyclingKeepsTheLayer)
{
    const auto magnet = KesMagnet_Point::magnetWithPosition({5, 5}, 1, nullptr, KesMagnetStatus_Guide);
    const auto layer = std::dynamic_pointer_cast<ca::ShapeLayer>(magnet->layerInContext(nullptr, &kView, nullptr));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->zPosition(), 650);
    // View (20, 30) sharpened to (20.5, 30.5): the circle in the 6 × 6 square around it.
    EXPECT_TRUE(KesCGRectEqualToRect(layer->path()->pathBoundingBox(), cg::Rect(17.5, 27.5, 6, 6)));

    const auto moved = KesMagnet_Point::magnetWithPosition({8, 5}, 1, nullptr, KesMagnetStatus_Guide);
    // Position is not part of the recycling comparison: (5, 5) and (8, 5) can share a layer.
    // Magnets that compare equal must also hash alike, or a hashed lookup would miss the reusable
    // layer.
    EXPECT_TRUE(moved->isEqualForLayerRecyclation(magnet.get()));
    EXPECT_EQ(moved->hashForLayerRecyclation(), magnet->hashForLayerRecyclation());
    // A value that a freshly made layer would not have, so that it shows whether recycling resets
    // the opacity.
    layer->setOpacity(0.5f);
    const auto recycled = moved->layerInContext(nullptr, &kView, layer);
    EXPECT_EQ(recycled.get(), layer.get());
    EXPECT_FLOAT_EQ(recycled->opacity(), 0.5f); // a recycled layer keeps its opacity
    // The same layer now has a new path: x 8 maps to 26, sharpens to 26.5, and the square starts 3
    // to the left at 23.5.
    EXPECT_TRUE(KesCGRectEqualToRect(layer->path()->pathBoundingBox(), cg::Rect(23.5, 27.5, 6, 6)));

    // Painted at the opacity it kept.
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; clearing it makes the alpha checks below meaningful.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ca::LayerRenderInPainter(*layer, painter);
    painter.end();
    // Pixel (26, 30) has its middle at (26.5, 30.5), the centre of the dot. The tolerance is
    // needed because 8-bit alpha cannot hold 0.5 exactly; the nearest steps are 127/255 and
    // 128/255.
    EXPECT_NEAR(image.pixelColor(26, 30).alphaF(), 0.5, 0.01);
    // The dot reaches only to x 29.5 and y 33.5, so this pixel stays untouched.
    EXPECT_EQ(image.pixelColor(40, 40).alpha(), 0);
}

TEST(KesMagnetGuide, GhostsGetTheirOwnFaintLayer)
{
    const auto origin = std::make_shared<KesTestMagnetOrigin>("layer", cg::Rect(0, 0, 10, 10));
    const auto magnet = KesMagnet_Line::magnetWithLine({{0, 0}, {1, 0}}, 1, true, 1, origin, KesMagnetStatus_Limiting);
    const auto ghost = magnet->ghost();
    EXPECT_TRUE(ghost->isGhost());
    // Checked in both directions, since a recycled layer keeps its opacity: a ghost taking over an
    // ordinary layer would lose its 0.15 faintness, and a magnet taking over a ghost's layer would
    // stay faint.
    EXPECT_FALSE(ghost->isEqualForLayerRecyclation(magnet.get()));
    EXPECT_FALSE(magnet->isEqualForLayerRecyclation(ghost.get()));
    EXPECT_TRUE(ghost->isEqualForLayerRecyclation(magnet->ghost().get()));
    EXPECT_FLOAT_EQ(ghost->layerInContext(nullptr, &kView, nullptr)->opacity(), 0.15f);

    // Equal keys from different origin objects still recycle; another key does not.
    const auto sameKey = KesMagnet_Line::magnetWithLine({{0, 0}, {1, 0}}, 1, true, 1,
                                                        std::make_shared<KesTestMagnetOrigin>("layer", cg::Rect(5, 5, 1, 1)),
                                                        KesMagnetStatus_Limiting);
    const auto otherKey = KesMagnet_Line::magnetWithLine({{0, 0}, {1, 0}}, 1, true, 1,
                                                         std::make_shared<KesTestMagnetOrigin>("other", cg::Rect(0, 0, 10, 10)),
                                                         KesMagnetStatus_Limiting);
    // The origins differ in object and rectangle but share the key "layer", and that key decides.
    EXPECT_TRUE(sameKey->isEqualForLayerRecyclation(magnet.get()));
    EXPECT_EQ(sameKey->hashForLayerRecyclation(), magnet->hashForLayerRecyclation());
    // Only equality is checked here, because different keys are still allowed to hash alike.
    EXPECT_FALSE(otherKey->isEqualForLayerRecyclation(magnet.get()));
    // Lines and points never recycle each other's layers.
    EXPECT_FALSE(KesMagnet_Point::magnetWithPosition({0, 0}, 1, origin, KesMagnetStatus_Limiting)->isEqualForLayerRecyclation(magnet.get()));
    EXPECT_EQ(magnet->hapticPattern(), 1);
}
