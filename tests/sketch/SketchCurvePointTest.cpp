// Curve points, the paths made of them, and the native-rectangle-or-bezier
// decision of rectangles and shape paths.

#include "sketch/SketchCurvePoint.h"
#include "sketch/SketchRectangle.h"

#include "geometry/KesGeometryShapes.h"

#include "KesLogCapture.h"
#include "KesTestSketchConversion.h"
#include "KesTestSupport.h"

#include <cmath>

namespace {

// Sets both flags along with the handles, so the point counts as curved on both sides. The handles
// are given like the point itself, as positions in fractions of the frame and not as offsets from
// the point.
SketchJSON pointWithHandles(double x, double y, cg::Point to, cg::Point from)
{
    SketchJSON json = sketchCurvePoint(x, y);
    json["curveTo"] = sketchPointText(to.x, to.y);
    json["curveFrom"] = sketchPointText(from.x, from.y);
    json["hasCurveTo"] = true;
    json["hasCurveFrom"] = true;
    return json;
}

// Reads the first contour alone. at(0) throws for a path without contours, so a missing contour
// ends the test with an error instead of returning an empty list.
std::vector<double> radiiOf(const KesPathPtr &path)
{
    std::vector<double> radii;
    for (const auto &point : path->contours().at(0)->points()) radii.push_back(point->radius());
    return radii;
}

// Separates what reading tolerates from what it refuses. A point string without numbers becomes
// (0, 0) in silence, and an unknown key leaves a warning but still gives a point. A missing or
// mistyped value or a wrong class gives no point and an error of the format kind.
TEST(SketchCurvePoint, ReadsItsKeysAndPointStringsLeniently)
{
    KesLogCapture quiet;
    SketchImporter importer;
    SketchErrorPtr error;
    SketchJSON json = sketchCurvePoint(0, 0, 4);
    json["point"] = "{0.5, 1}";
    json["curveTo"] = "no numbers";
    json["do_objectID"] = "P1";
    const SketchPointPtr point = SketchPoint::newWithJSON(sketchTree(json), importer, &error);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->point, cg::Point(0.5, 1));
    EXPECT_EQ(point->curveTo, cg::Point(0, 0));
    EXPECT_EQ(point->cornerRadius, 4);
    EXPECT_EQ(point->do_objectID, "P1");
    // Checked before the unknown key is added, because warnings collect in the importer and the
    // later comparison expects exactly one.
    EXPECT_TRUE(importer.warnings().isEmpty());

    json["extra"] = 1;
    ASSERT_TRUE(SketchPoint::newWithJSON(sketchTree(json), importer, &error));
    EXPECT_EQ(importer.warnings(), QStringList{"PARSE ERROR: Unprocessed keys in dictionary: (\n    extra\n) in: SketchPoint"});

    // A missing key is reported as (null), while a value of the wrong type is quoted as it was
    // found.
    const std::pair<SketchJSON, QString> damaged[] = {
        {[] { auto j = sketchCurvePoint(0, 0); j.erase("point"); return j; }(), "Expecting string for key: point, got: (null) in: SketchPoint"},
        {[] { auto j = sketchCurvePoint(0, 0); j["cornerRadius"] = "8"; return j; }(), "Expecting number for key: cornerRadius, got: 8 in: SketchPoint"},
        {[] { auto j = sketchCurvePoint(0, 0); j["_class"] = "point"; return j; }(), "Expecting dictionary class curvePoint, got: point in: SketchPoint"},
    };
    for (const auto &[bad, info] : damaged) {
        EXPECT_FALSE(SketchPoint::newWithJSON(sketchTree(bad), importer, &error));
        EXPECT_EQ(error->kind(), SketchErrorKind_Format);
        EXPECT_EQ(error->info(), info);
    }
}

// Fractions are scaled by the frame's size and moved by the offset; the frame's own position (40,
// 40) plays no part. The first point is at 0.25 × 100 + 5 = 30 and 0 × 50 + 7 = 7. Handles come
// out relative to their point: the entering one is ((0 − 0.25) × 100, (0.5 − 0) × 50) = (−25, 25).
TEST(SketchCurvePoint, PathsFollowFramesFlipsAndHandles)
{
    SketchImporter importer;
    SketchErrorPtr error;
    std::vector<SketchPointPtr> points;
    for (const SketchJSON &json : {pointWithHandles(0.25, 0, {0, 0.5}, {0.5, 0}), sketchCurvePoint(1, 1, 3)})
        points.push_back(SketchPoint::newWithJSON(sketchTree(json), importer, &error));
    const struct {
        const char *name;
        bool flipX, flipY;
        double rotation;
        KesPoint2D first;
        KesVector2D entering, exiting;
        KesPoint2D second;
    } cases[] = {
        {"plain", false, false, 0, {25 + 5, 0 + 7}, {-25, 25}, {25, 0}, {100 + 5, 50 + 7}},
        {"flipped x", true, false, 0, {75 + 5, 0 + 7}, {25, 25}, {-25, 0}, {0 + 5, 50 + 7}},
        {"flipped y", false, true, 0, {25 + 5, 50 + 7}, {-25, -25}, {25, 0}, {100 + 5, 0 + 7}},
        // Flipping x in axes turned by 90° flips y.
        {"flipped x, turned", true, false, 90, {25 + 5, 50 + 7}, {-25, -25}, {25, 0}, {100 + 5, 0 + 7}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KesPathPtr path = SketchPoint::KesPathFromPoints(points, cg::Rect(40, 40, 100, 50), {5, 7}, false, c.flipX, c.flipY, c.rotation);
        ASSERT_EQ(path->contours().size(), 1u);
        const auto &contour = path->contours()[0];
        EXPECT_FALSE(contour->isClosed());
        ASSERT_EQ(contour->points().size(), 2u);
        const auto &first = contour->points()[0];
        EXPECT_NEAR(first->position().x, c.first.x, 1e-9);
        EXPECT_NEAR(first->position().y, c.first.y, 1e-9);
        EXPECT_NEAR(first->enteringHandle().x, c.entering.x, 1e-9);
        EXPECT_NEAR(first->enteringHandle().y, c.entering.y, 1e-9);
        EXPECT_NEAR(first->exitingHandle().x, c.exiting.x, 1e-9);
        EXPECT_NEAR(first->exitingHandle().y, c.exiting.y, 1e-9);
        const auto &second = contour->points()[1];
        EXPECT_NEAR(second->position().x, c.second.x, 1e-9);
        EXPECT_NEAR(second->position().y, c.second.y, 1e-9);
        // The second point was made without handles, so its entering handle has no length.
        EXPECT_EQ(second->enteringHandle().x, 0);
        // The corner radius is an absolute length: it stays 3 although the frame scales the
        // positions.
        EXPECT_EQ(second->radius(), 3);
        EXPECT_EQ(second->selection(), 0u);
    }
}

// Four corners without handles become a native rectangle if one radius, together with a mask of
// rounded corners, can describe them. Anything else becomes a closed bezier that keeps the radius
// of each point. Both kinds are placed alike, at the frame's position plus the origin: (10 + 1, 20
// + 2) = (11, 22).
TEST(SketchRectangle, NativeRectangleOrBezierByPointsAndRadii)
{
    KesLogCapture quiet;
    const auto rotatedList = [](SketchJSON points) {
        // The same corners, the list starting at the bottom-right.
        return SketchJSON{points[2], points[3], points[0], points[1]};
    };
    SketchJSON handled = sketchCornerPoints();
    // The handle lies along the right edge, so the outline is still a plain rectangle. Its
    // presence alone must rule out the native form.
    handled[1] = pointWithHandles(1, 0, {1, 0}, {1, 0.2});
    const struct {
        const char *name;
        SketchJSON points;
        bool converted;
        KesLayerKind kind;
        // The radius, mask and corner kind are compared for rectangles, and bezierRadii for
        // beziers; a case leaves the other side at zero or empty.
        double radius;
        unsigned long mask;
        long cornerKind;
        std::vector<double> bezierRadii;
    } cases[] = {
        {"radius 8 everywhere", sketchCornerPoints(8, 8, 8, 8), true, KesLayerKind_Rectangle, 8, 15, KesCornerKind_Continuous, {}},
        {"0, 10, 0, 10", sketchCornerPoints(0, 10, 0, 10), true, KesLayerKind_Rectangle, 10, 6, KesCornerKind_Continuous, {}},
        {"0, 10, 0, 10 from another corner", rotatedList(sketchCornerPoints(0, 10, 0, 10)), true, KesLayerKind_Rectangle, 10, 6, KesCornerKind_Continuous, {}},
        {"5, 10, 5, 10", sketchCornerPoints(5, 10, 5, 10), true, KesLayerKind_Bezier, 0, 0, 0, {5, 10, 5, 10}},
        {"4.8 and 5.2", sketchCornerPoints(4.8, 5.2, 4.8, 5.2), true, KesLayerKind_Rectangle, 4.8, 15, KesCornerKind_Continuous, {}},
        {"a handle", handled, true, KesLayerKind_Bezier, 0, 0, 0, {0, 0, 0, 0}},
        {"all 0, old corners", sketchCornerPoints(), false, KesLayerKind_Rectangle, 0, 15, KesCornerKind_Circular, {}},
        {"all 0, new corners", sketchCornerPoints(), true, KesLayerKind_Rectangle, 0, 15, KesCornerKind_Continuous, {}},
        {"three points", {sketchCurvePoint(0.5, 0), sketchCurvePoint(1, 1), sketchCurvePoint(0, 1)}, true, KesLayerKind_Bezier, 0, 0, 0, {0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SketchImporter importer;
        SketchJSON json = sketchShape("rectangle", "R", "R", sketchRect(10, 20, 100, 50), c.points);
        json["hasConvertedToNewRoundCorners"] = c.converted;
        const KesLayerPtr layer = sketchOnlyLayer(json, importer, {1, 2});
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->kind(), c.kind);
        EXPECT_EQ(sketchPositionOf(layer->geometry()), cg::Point(11, 22));
        if (c.kind == KesLayerKind_Rectangle) {
            const auto rect = std::dynamic_pointer_cast<const KesGeometryRoundRect>(layer->geometry());
            ASSERT_TRUE(rect);
            EXPECT_EQ(sketchValue(rect->cornerRadius()), c.radius);
            EXPECT_EQ(rect->roundedCorners(), c.mask);
            EXPECT_EQ(rect->cornerKind(), c.cornerKind);
            EXPECT_EQ(sketchSizeOf(rect), cg::Size(100, 50));
        } else {
            const KesPathPtr path = sketchPathOf(layer->geometry());
            ASSERT_TRUE(path);
            EXPECT_TRUE(path->contours().at(0)->isClosed());
            EXPECT_EQ(radiiOf(path), c.bezierRadii);
        }
    }
}

// Corners are found by their coordinates and not by their place in the list. The result runs top
// left, top right, bottom right, bottom left: the points given out of order yield 1, 2 and 3, and
// the absent bottom left takes the fixed 9. With no points at all, the fixed radius fills the four
// places.
TEST(SketchRectangle, CornerRadiiArePickedByCornerWithTheFixedRadiusForTheMissing)
{
    SketchImporter importer;
    SketchErrorPtr error;
    std::vector<SketchPointPtr> points;
    for (const SketchJSON &json : {sketchCurvePoint(1, 1, 3), sketchCurvePoint(0, 0, 1), sketchCurvePoint(1, 0, 2)})
        points.push_back(SketchPoint::newWithJSON(sketchTree(json), importer, &error));
    EXPECT_EQ(SketchRectangle::cornerRadiusesForPoints(points, 9), (std::vector<double>{1, 2, 3, 9}));
    EXPECT_EQ(SketchRectangle::cornerRadiusesForPoints({}, 4), (std::vector<double>{4, 4, 4, 4}));
    // Three matching corners are not enough for a rectangle.
    EXPECT_FALSE(SketchPoint::isRectangle(points));
}

// A shape path goes through the same choice as a rectangle, but a bezier made from it is closed or
// open as isClosed says. Flips change the points themselves, while a rotation is kept on the
// geometry.
TEST(SketchShapePath, ClosedOrOpenAsReadFlippedAndRotated)
{
    SketchImporter importer;
    const SketchJSON triangle = {sketchCurvePoint(0.5, 0), sketchCurvePoint(1, 1), sketchCurvePoint(0, 1)};
    for (const bool closed : {true, false}) {
        SketchJSON json = sketchShape("shapePath", "S", "S", sketchRect(10, 20, 100, 50), triangle);
        json["isClosed"] = closed;
        const KesLayerPtr layer = sketchOnlyLayer(json, importer);
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->kind(), KesLayerKind_Bezier);
        EXPECT_EQ(sketchPathOf(layer->geometry())->contours().at(0)->isClosed(), closed);
    }
    // A shape path of four corners is a native rectangle with continuous corners.
    const KesLayerPtr rect = sketchOnlyLayer(sketchShape("shapePath", "S", "S", sketchRect(10, 20, 100, 50), sketchCornerPoints(6, 6, 6, 6)), importer);
    EXPECT_EQ(rect->kind(), KesLayerKind_Rectangle);
    EXPECT_EQ(std::dynamic_pointer_cast<const KesGeometryRoundRect>(rect->geometry())->cornerKind(), KesCornerKind_Continuous);

    // Flipped horizontally: x becomes 1 − x before scaling.
    SketchJSON flipped = sketchShape("shapePath", "S", "S", sketchRect(10, 20, 100, 50), {sketchCurvePoint(0.25, 0), sketchCurvePoint(1, 1)});
    flipped["isFlippedHorizontal"] = true;
    const auto flippedPoints = sketchPathOf(sketchOnlyLayer(flipped, importer)->geometry())->contours().at(0)->points();
    // Positions are relative to the frame: (1 − 0.25) × 100 = 75, without the frame's x of 10.
    EXPECT_EQ(flippedPoints[0]->position().x, 75);
    EXPECT_EQ(flippedPoints[1]->position().x, 0);

    // Rotated: the path centred on the frame's centre, turned the other way.
    SketchJSON turned = sketchShape("shapePath", "S", "S", sketchRect(10, 20, 100, 50), triangle);
    turned["rotation"] = 45;
    const KesLayerPtr layer = sketchOnlyLayer(turned, importer, {1, 2});
    // The frame's centre is (10 + 50, 20 + 25) = (60, 45), and the origin (1, 2) moves it to (61,
    // 47).
    EXPECT_EQ(sketchPositionOf(layer->geometry()), cg::Point(61, 47));
    EXPECT_EQ(sketchRotationZOf(layer->geometry()), -45);
    const auto points = sketchPathOf(layer->geometry())->contours().at(0)->points();
    // The points are measured from that centre: (0.5, 0) scales to (50, 0), less half the size
    // (50, 25) gives (0, −25). They stay unturned, as the angle is held by the geometry.
    EXPECT_EQ(points[0]->position().x, 0);
    EXPECT_EQ(points[0]->position().y, -25);
    EXPECT_EQ(points[1]->position().x, 50);
    EXPECT_EQ(points[1]->position().y, 25);
}

// Having no points is no error: the layer is still made and takes its fill from the style. The two
// classes differ in the path, which has no contour for a rectangle and one contour without points
// for a shape path.
TEST(SketchRectangle, WithoutPointsIsAnEmptyBezierStyledByTheRecord)
{
    SketchImporter importer;
    SketchJSON json = sketchShape("rectangle", "R", "R", sketchRect(10, 20, 100, 50), SketchJSON::array());
    json["style"] = sketchStyleWith({sketchFill(0, 0, 1)});
    const KesLayerPtr layer = sketchOnlyLayer(json, importer);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->kind(), KesLayerKind_Bezier);
    EXPECT_TRUE(sketchPathOf(layer->geometry())->contours().empty());
    EXPECT_EQ(sketchFillColor(layer->fill()), 0x0000ffffu);
    // A shape path without points: one empty contour.
    const KesLayerPtr path = sketchOnlyLayer(sketchShape("shapePath", "S", "S", sketchRect(0, 0, 10, 10), SketchJSON::array()), importer);
    ASSERT_EQ(sketchPathOf(path->geometry())->contours().size(), 1u);
    EXPECT_TRUE(sketchPathOf(path->geometry())->contours()[0]->points().empty());
}

} // namespace
