/*
 * Checks a magnet shaped like a path, using one 100 by 100 square at the origin and varying
 * status, priority and settings. The magnet is tried alone first, then in crossings with point and
 * line magnets, then as the source of a drawn layer that may be reused. The last test puts it in a
 * field beside a competing guide line, so that the field decides which of the two moves the point.
 */
#include "KesGeometryTestDoubles.h"
#include "geometry/KesMagnet_Path.h"
#include "geometry/KesMagneticField.h"

#include <gtest/gtest.h>

namespace {

cg::PathRef square() { return cg::Path::makeRect(cg::Rect(0, 0, 100, 100)); }

} // namespace

TEST(KesMagnetPath, AttractsToTheNearestPointOfThePath)
{
    const KesTestTransformer t;
    const auto guide = KesMagnet_Path::magnetWithPath(square(), 1, nullptr, KesMagnetStatus_Guide);
    // (50, 3) is 3 from the edge y = 0, but (50, 50) is 50 from every edge, beyond a guide's
    // reach.
    EXPECT_TRUE(guide->attractsIron(*KesIron_Point::ironPointWithPosition({50, 3}, 63), &t));
    EXPECT_FALSE(guide->attractsIron(*KesIron_Point::ironPointWithPosition({50, 50}, 63), &t));
    EXPECT_TRUE(KesVector2DEqual(guide->attractionOffsetOfPoint({50, 3}), {0, -3}));
    EXPECT_TRUE(KesCGRectEqualToRect(guide->bounds(), cg::Rect(0, 0, 100, 100)));
    // Hidden: the point always lands on the path.
    const auto hidden = KesMagnet_Path::magnetWithPath(square(), 100, nullptr, KesMagnetStatus_Hidden);
    EXPECT_TRUE(hidden->attractsIron(*KesIron_Point::ironPointWithPosition({50, 40}, 63), &t));
    EXPECT_EQ(hidden->layerInContext(nullptr, &t, nullptr), nullptr);
    EXPECT_EQ(hidden->ghost()->isGhost(), true);
    EXPECT_EQ(std::static_pointer_cast<const KesMagnet_Path>(hidden->ghost())->path(), hidden->path());
}

TEST(KesMagnetPath, IntersectionsWithPointsAndLines)
{
    const auto path = KesMagnet_Path::magnetWithPath(square(), 1, nullptr, KesMagnetStatus_Guide);
    const auto onPath = KesMagnet_Point::magnetWithPosition({100, 30}, 1, nullptr, KesMagnetStatus_Guide);
    // (90, 30) lies inside the square, 10 from the edge x = 100: being enclosed is not enough, the
    // point must sit on the outline.
    const auto offPath = KesMagnet_Point::magnetWithPosition({90, 30}, 1, nullptr, KesMagnetStatus_Guide);
    const auto fromPath = path->intersection(onPath);
    ASSERT_EQ(fromPath.size(), 1u);
    EXPECT_EQ(fromPath[0]->parentMagnets()[0], onPath);
    EXPECT_TRUE(offPath->intersection(path).empty());

    // A finite segment inside the square still crosses the path on both sides (the infinite line counts).
    const auto segment = KesMagnet_Line::magnetWithLine({{40, 50}, {60, 50}}, 1, false, 1, nullptr, KesMagnetStatus_Guide);
    const auto crossings = path->intersection(segment);
    ASSERT_EQ(crossings.size(), 2u);
    // No order is promised for the two crossings, so the x values are sorted before they are
    // compared.
    std::vector<double> xs = {crossings[0]->position().x, crossings[1]->position().x};
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], 0, 1e-9);
    EXPECT_NEAR(xs[1], 100, 1e-9);
    // The line comes first among the parents although the path was the one asked.
    EXPECT_EQ(crossings[0]->parentMagnets()[0], segment);
}

TEST(KesMagnetPath, GuideAndRecycling)
{
    // At zoom 2 the layer's outline is in view space, so the 100 wide square becomes 200 wide.
    const KesTestTransformer t(2);
    const auto origin = std::make_shared<KesTestMagnetOrigin>("bezier", cg::Rect(0, 0, 100, 100));
    const auto magnet = KesMagnet_Path::magnetWithPath(square(), 1, origin, KesMagnetStatus_Guide);
    const auto layer = std::dynamic_pointer_cast<ca::ShapeLayer>(magnet->layerInContext(nullptr, &t, nullptr));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->zPosition(), 600);
    EXPECT_FALSE(layer->fillColor().has_value());
    EXPECT_TRUE(KesCGRectEqualToRect(layer->path()->boundingBox(), cg::Rect(0, 0, 200, 200)));

    const auto samePath = KesMagnet_Path::magnetWithPath(square(), 1, origin, KesMagnetStatus_Guide);
    EXPECT_TRUE(samePath->isEqualForLayerRecyclation(magnet.get()));
    EXPECT_EQ(samePath->hashForLayerRecyclation(), magnet->hashForLayerRecyclation());
    // Separate magnets with equal settings may share a layer and so need equal hashes; a ghost
    // must not take over the layer of its original.
    EXPECT_FALSE(magnet->ghost()->isEqualForLayerRecyclation(magnet.get()));
    EXPECT_EQ(magnet->equivalentInterfaceForModel(nullptr).get(), magnet.get());
}

TEST(KesMagnetPath, InsertingIntoAPathSnapsOntoItAlways)
{
    // A hidden path magnet of priority 100 with a nearby guide line: the point lands on the path.
    const auto path = KesMagnet_Path::magnetWithPath(square(), 100, nullptr, KesMagnetStatus_Hidden);
    const auto guide = KesMagnet_Line::magnetWithLine({{48, 0}, {48, 1}}, 2, true, 1, nullptr, KesMagnetStatus_Guide);
    const auto field = KesMagneticField::magneticFieldWithMagnets({path, guide}, nullptr, std::make_shared<KesTestTransformer>(), nullptr);
    KesVector2D offset;
    field->getMagnetizedOffsetOfPoint(&offset, nullptr, {50, 20}, 63, KesMagnetSettings_Guides, 3);
    // The guide at x = 48 is only 2 away and the path 20, yet x stays at 50 and y goes to 0.
    EXPECT_TRUE(KesVector2DEqual(offset, {0, -20}));
}
