// Painted paths into shape layers: when detection runs, the geometry of each
// recognised shape (unrotated by its top-left corner, rotated by its centre),
// the kinds and base names, and the bezier fallback.

#include "KesPDFImportFixture.h"

#include "ShapeDetection/Detectors/QXEllipse.h"
#include "ShapeDetection/Detectors/QXPolygon.h"
#include "ShapeDetection/Detectors/QXRectangle.h"
#include "ShapeDetection/Detectors/QXRoundrect.h"
#include "ShapeDetection/Detectors/QXStar.h"
#include "geometry/KesGeometryShapes.h"
#include "paths/KesPath.h"
#include "paths/KesPathContour.h"
#include "paths/KesPathPoint.h"
#include "platform/core/KesAssert.h"

#include <functional>
#include <numbers>

using namespace kes_test;

namespace {

using std::numbers::pi;

// Converts one path as a layer filled in red, the default paint. Each call makes its own importer,
// so a name or other state from one conversion can't affect the next.
KesLayerPtr convertPath(const ns::BezierPathPtr &path)
{
    KesPDFImporter importer(QSet<QString>(), kPDFLetterPage);
    return importer.buildKesLayerFromPDFBezierLayer(*pdfPathLayer(path));
}

// Checks the size test that comes before detection. A skipped shape is known by its result: a
// plain four-cornered rectangle that comes back as a Bezier was not offered to the detectors.
TEST(KesPDFImporterShapesTest, DetectionRunsOnlyOnShapesOfReasonableProportions)
{
    const struct {
        const char *name;
        double width, height;
        KesLayerKind kind;
        const char *layerName;
    } cases[] = {
        {"0.5 wide", 0.5, 50, KesLayerKind_Bezier, "Bezier"},
        {"0.5 high", 50, 0.5, KesLayerKind_Bezier, "Bezier"},
        {"300 × 20, aspect 15", 300, 20, KesLayerKind_Bezier, "Bezier"},
        {"100 × 10, aspect exactly 10", 100, 10, KesLayerKind_Rectangle, "Rectangle"},
        {"1 × 1", 1, 1, KesLayerKind_Rectangle, "Square"},
    };
    // The path differs from row to row only in its size. The aspect is the long side over the
    // short one: 300 / 20 = 15 is skipped, while 100 / 10 = 10 is still detected, so the limit
    // itself belongs to the accepted side.
    for (const auto &c : cases) {
        const KesLayerPtr layer = convertPath(polygonPath(rectangleCorners({200, 300}, c.width, c.height)));
        EXPECT_EQ(layer->kind(), c.kind) << c.name;
        EXPECT_EQ(layer->name(), QString::fromUtf8(c.layerName)) << c.name;
    }
    // The same limit asked directly, just over it and exactly on it. The zero size gets its own
    // check because its aspect would be 0 / 0, which no comparison with a limit can decide.
    EXPECT_TRUE(KesPDFImporter::shouldSkipDetectionForSize({10.01, 1}));
    EXPECT_FALSE(KesPDFImporter::shouldSkipDetectionForSize({10, 1}));
    EXPECT_TRUE(KesPDFImporter::shouldSkipDetectionForSize(cg::SizeZero));
}

TEST(KesPDFImporterShapesTest, RotatedShapesArePlacedByTheirCentre)
{
    KesPDFImporter importer(QSet<QString>(), kPDFLetterPage);
    // The shape is made by hand and given straight to the geometry builder, so the expected
    // numbers don't depend on the precision of detection and can be compared exactly.
    const QXRectanglePtr square = QXRectangle::rectangleWithCenter({100, 200}, {50, 50}, pi / 4);
    const KesGeometryPtr geometry = importer.buildKesGeometryFromQXShape(square);
    ASSERT_NE(std::dynamic_pointer_cast<const KesGeometryRoundRect>(geometry), nullptr);
    EXPECT_EQ(pdfAnchorOf(geometry), cg::Point(0.5, 0.5));
    EXPECT_EQ(pdfPositionOf(geometry), cg::Point(100, 792 - 200));
    EXPECT_EQ(pdfSizeOf(geometry), cg::Size(50, 50));
    // The model's y axis points down, so a counterclockwise turn of the page changes its sign: pi
    // / 4 is 45 degrees and comes out as -45.
    EXPECT_DOUBLE_EQ(pdfRotationZOf(geometry), -45);
    EXPECT_EQ(KesPDFImporter::layerKindForQXShape(square), KesLayerKind_Rectangle);
    EXPECT_EQ(KesPDFImporter::baseNameForQXShape(square), QStringLiteral("Square"));

    // Nearly unrotated: placed by the top-left corner, unturned.
    const KesGeometryPtr flat = importer.buildKesGeometryFromQXShape(QXRectangle::rectangleWithCenter({100, 200}, {60, 40}, 0.00005));
    // A turn of 0.00005 radians, about 0.003 degrees, counts as none. The anchor then moves from
    // the centre to the corner: x is 100 - 30 = 70, and the top edge at page y 200 + 20 = 220
    // becomes 792 - 220 = 572.
    EXPECT_EQ(pdfAnchorOf(flat), cg::Point(0, 0));
    EXPECT_EQ(pdfPositionOf(flat), cg::Point(70, 792 - 200 - 20));
    EXPECT_EQ(pdfRotationZOf(flat), 0);

    // A page rectangle turned 30° counterclockwise turns -30 in the model.
    const KesLayerPtr turned = convertPath(polygonPath(rectangleCorners({300, 400}, 120, 60, pi / 6)));
    // This one goes through detection, so the angle and the centre are recovered from the corners
    // and compared with a tolerance. The centre's y is 792 - 400 = 392.
    EXPECT_EQ(turned->kind(), KesLayerKind_Rectangle);
    EXPECT_NEAR(pdfRotationZOf(turned->geometry()), -30, 1e-6);
    EXPECT_NEAR(pdfPositionOf(turned->geometry()).x, 300, 1e-6);
    EXPECT_NEAR(pdfPositionOf(turned->geometry()).y, 392, 1e-6);

    // Every shape class turns the same way.
    auto ellipse = QXEllipse::create();
    // Centre and rotation are the same for the three shapes, so one loop can expect the same
    // position and angle from each; the radii and counts differ and don't affect either.
    ellipse->setCenter({10, 20});
    ellipse->setRadius({30, 10});
    ellipse->setRotation(0.2);
    auto polygon = QXPolygon::create();
    polygon->setCenter({10, 20});
    polygon->setRadius(15);
    polygon->setSides(5);
    polygon->setRotation(0.2);
    auto star = QXStar::create();
    star->setCenter({10, 20});
    star->setOuterRadius(15);
    star->setInnerRadius(6);
    star->setVertices(6);
    star->setRotation(0.2);
    // The element type is spelled out because the three pointers have different types, from which
    // no common list type can be deduced.
    for (const QXShapePtr &shape : std::initializer_list<QXShapePtr>{ellipse, polygon, star}) {
        const KesGeometryPtr g = importer.buildKesGeometryFromQXShape(shape);
        // 0.2 radians is about 11.46 degrees, expected as -11.46. The centre (10, 20) lands at y
        // 792 - 20 = 772.
        EXPECT_NEAR(pdfRotationZOf(g), -0.2 * 180 / pi, 1e-9) << shape->className().toStdString();
        EXPECT_EQ(pdfPositionOf(g), cg::Point(10, 772)) << shape->className().toStdString();
        EXPECT_EQ(pdfAnchorOf(g), cg::Point(0.5, 0.5)) << shape->className().toStdString();
    }
    const auto oval = std::dynamic_pointer_cast<const KesGeometryOval>(importer.buildKesGeometryFromQXShape(ellipse));
    ASSERT_NE(oval, nullptr);
    // A whole ellipse is an oval from 0 to 360 degrees that is closed. Its size is twice the
    // radii: (30, 10) gives 60 × 20.
    EXPECT_EQ(pdfValue(oval->startAngle()), 0);
    EXPECT_EQ(pdfValue(oval->endAngle()), 360);
    EXPECT_TRUE(oval->isClosed());
    EXPECT_EQ(pdfSizeOf(oval), cg::Size(60, 20));
}

// Sets the radius and the side count and leaves the centre and rotation alone, since the table
// below compares just the kind and the base name.
QXShapePtr polygonOfSides(std::size_t sides)
{
    auto polygon = QXPolygon::create();
    polygon->setRadius(10);
    polygon->setSides(sides);
    return polygon;
}

// Equal radii make a circle and unequal ones an oval, so both names can be had from one shape
// class.
QXShapePtr ellipseOfRadii(double rx, double ry)
{
    auto ellipse = QXEllipse::create();
    ellipse->setRadius({rx, ry});
    return ellipse;
}

// The corner radius is the same for every size, which shows that rounding changes neither the kind
// nor the choice between Square and Rectangle.
QXShapePtr roundrectOfSize(double w, double h)
{
    auto roundrect = QXRoundrect::create();
    roundrect->setSize({w, h});
    roundrect->setCornerRadius(4);
    return roundrect;
}

TEST(KesPDFImporterShapesTest, KindsAndBaseNames)
{
    // A null shape stands for a path that nothing recognised and gets the bezier kind and name.
    // Polygons from 3 to 8 sides have names of their own, and 9 falls back to Polygon. A
    // difference of 0.01 between the two sides or radii is enough to lose the name Square or
    // Circle.
    const struct {
        const char *name;
        QXShapePtr shape;
        KesLayerKind kind;
        const char *baseName;
    } cases[] = {
        {"none", nullptr, KesLayerKind_Bezier, "Bezier"},
        {"3 sides", polygonOfSides(3), KesLayerKind_Polygon, "Triangle"},
        {"4 sides", polygonOfSides(4), KesLayerKind_Polygon, "Diamond"},
        {"5 sides", polygonOfSides(5), KesLayerKind_Polygon, "Pentagon"},
        {"6 sides", polygonOfSides(6), KesLayerKind_Polygon, "Hexagon"},
        {"7 sides", polygonOfSides(7), KesLayerKind_Polygon, "Heptagon"},
        {"8 sides", polygonOfSides(8), KesLayerKind_Polygon, "Octagon"},
        {"9 sides", polygonOfSides(9), KesLayerKind_Polygon, "Polygon"},
        {"circle", ellipseOfRadii(20, 20), KesLayerKind_Oval, "Circle"},
        {"oval", ellipseOfRadii(20, 20.01), KesLayerKind_Oval, "Oval"},
        {"square", QXRectangle::rectangleWithCenter({0, 0}, {20, 20}, 0), KesLayerKind_Rectangle, "Square"},
        {"rectangle", QXRectangle::rectangleWithCenter({0, 0}, {20, 20.01}, 0), KesLayerKind_Rectangle, "Rectangle"},
        {"rounded square", roundrectOfSize(30, 30), KesLayerKind_Rectangle, "Square"},
        {"rounded rectangle", roundrectOfSize(30, 40), KesLayerKind_Rectangle, "Rectangle"},
        {"star", QXStar::create(), KesLayerKind_Star, "Star"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KesPDFImporter::layerKindForQXShape(c.shape), c.kind) << c.name;
        EXPECT_EQ(KesPDFImporter::baseNameForQXShape(c.shape), QString::fromUtf8(c.baseName)) << c.name;
    }
}

// A shape class the importer has no case for. The class name it reports is the text expected
// inside the assertion message below.
class ForeignShape final : public QXShape {
public:
    ForeignShape() : QXShape(Concrete{}) {}
    QString className() const override { return QStringLiteral("ForeignShape"); }
};

TEST(KesPDFImporterShapesTest, ShapesOfAnotherClass)
{
    const QXShapePtr foreign = std::make_shared<ForeignShape>();
    // For an unknown class the name, the size and the geometry have neutral answers, while asking
    // for the kind is an assertion failure. A caller therefore has to know the class before asking
    // for the kind.
    EXPECT_EQ(KesPDFImporter::baseNameForQXShape(foreign), QStringLiteral("Layer"));
    EXPECT_EQ(KesPDFImporter::sizeOfQXShape(foreign), cg::SizeZero);
    EXPECT_EQ(KesPDFImporter().buildKesGeometryFromQXShape(foreign), nullptr);
    // Caught by hand rather than with EXPECT_THROW because the message is checked as well; FAIL()
    // covers the case where the call returns normally.
    try {
        KesPDFImporter::layerKindForQXShape(foreign);
        FAIL() << "no failure";
    } catch (const KesAssertionError &error) {
        EXPECT_EQ(error.failure.message, QStringLiteral("Class ForeignShape not supported."));
    }
}

TEST(KesPDFImporterShapesTest, RecognisedShapesBecomeTheirGeometries)
{
    // A rounded rectangle: kind Rectangle with its radius, all corners, circular.
    const KesLayerPtr rounded = convertPath(roundedRectanglePath({200, 300}, 120, 80, 15));
    EXPECT_EQ(rounded->kind(), KesLayerKind_Rectangle);
    EXPECT_EQ(rounded->name(), QStringLiteral("Rectangle"));
    const auto roundRect = std::dynamic_pointer_cast<const KesGeometryRoundRect>(rounded->geometry());
    ASSERT_NE(roundRect, nullptr);
    // This 15 is the radius drawn, while the 15u below is a set of corners; the two numbers are
    // unrelated.
    EXPECT_NEAR(pdfValue(roundRect->cornerRadius()), 15, 1e-9);
    EXPECT_EQ(roundRect->roundedCorners(), 15u);
    EXPECT_EQ(roundRect->cornerKind(), 0);
    // Unrotated, so the position is the top-left corner: x is 200 - 60 = 140 and y is 792 - 300 -
    // 40 = 452.
    EXPECT_NEAR(pdfPositionOf(roundRect).x, 140, 1e-6);
    EXPECT_NEAR(pdfPositionOf(roundRect).y, 792 - 300 - 40, 1e-6);

    // A star of radii 50 and 20: ratio 0.4 in a 100 × 100 box.
    const KesLayerPtr star = convertPath(polygonPath(starPoints({300, 300}, 50, 20, 5)));
    EXPECT_EQ(star->kind(), KesLayerKind_Star);
    const auto starGeometry = std::dynamic_pointer_cast<const KesGeometryStar>(star->geometry());
    ASSERT_NE(starGeometry, nullptr);
    // The ratio is 20 / 50. The box is the square around the outer circle, not the tight bounds of
    // the points: a five-pointed star of radius 50 is only about 95 wide, yet 100 is expected. Its
    // corner is (300 - 50, 792 - 350) = (250, 442).
    EXPECT_NEAR(pdfValue(starGeometry->innerRadiusRatio()), 0.4, 1e-9);
    EXPECT_EQ(starGeometry->numberOfSides(), 5u);
    EXPECT_NEAR(pdfSizeOf(starGeometry).width, 100, 1e-9);
    EXPECT_NEAR(pdfSizeOf(starGeometry).height, 100, 1e-9);
    EXPECT_NEAR(pdfPositionOf(starGeometry).x, 250, 1e-9);
    EXPECT_NEAR(pdfPositionOf(starGeometry).y, 792 - 350, 1e-9);

    const KesLayerPtr circle = convertPath(ellipsePath({150, 150}, 40, 40));
    EXPECT_EQ(circle->kind(), KesLayerKind_Oval);
    EXPECT_EQ(circle->name(), QStringLiteral("Circle"));
    // A circle drawn with bezier curves is an approximation, so its width is allowed 0.01 where
    // the straight-edged star is held to 1e-9.
    EXPECT_NEAR(pdfSizeOf(circle->geometry()).width, 80, 0.01);
    const KesLayerPtr hexagon = convertPath(polygonPath(regularPolygonPoints({150, 150}, 40, 6)));
    EXPECT_EQ(hexagon->kind(), KesLayerKind_Polygon);
    EXPECT_EQ(hexagon->name(), QStringLiteral("Hexagon"));
    const auto polygonGeometry = std::dynamic_pointer_cast<const KesGeometryPolygon>(hexagon->geometry());
    ASSERT_NE(polygonGeometry, nullptr);
    EXPECT_EQ(polygonGeometry->numberOfSides(), 6u);
}

TEST(KesPDFImporterShapesTest, BeziersCarryTheirPathFromTheirOwnOrigin)
{
    // Flipped against 792, the triangle's bounds start at (30, 40).
    const KesLayerPtr layer = convertPath(polygonPath({{30, 752}, {130, 752}, {60, 652}}));
    // The triangle's bounds are 100 × 100, so its proportions let detection run; its sides are
    // unequal, about 100, 122 and 104, so it is no regular polygon and stays a bezier.
    EXPECT_EQ(layer->kind(), KesLayerKind_Bezier);
    EXPECT_EQ(layer->name(), QStringLiteral("Bezier"));
    const auto bezier = std::dynamic_pointer_cast<const KesGeometryBezier>(layer->geometry());
    ASSERT_NE(bezier, nullptr);
    EXPECT_NEAR(pdfPositionOf(bezier).x, 30, 1e-9);
    EXPECT_NEAR(pdfPositionOf(bezier).y, 40, 1e-9);
    const auto path = std::dynamic_pointer_cast<const KesPath>(bezier->path());
    ASSERT_NE(path, nullptr);
    ASSERT_FALSE(path->contours().empty());
    const auto &points = path->contours().front()->points();
    // One point for each corner: the closing edge adds no repeated fourth point.
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[0]->position().x, 0, 1e-9);
    EXPECT_NEAR(points[0]->position().y, 0, 1e-9);
    // The third corner (60, 652) flips to (60, 140), and less the origin (30, 40) it is (30, 100).
    // The position is held by the layout, so the contour must not contain it a second time.
    EXPECT_NEAR(points[2]->position().x, 30, 1e-9);
    EXPECT_NEAR(points[2]->position().y, 100, 1e-9);
    EXPECT_EQ(bezier->windingRule(), KesWindingRule_NonZero);

    // The path given is flipped and moved in place.
    KesPDFImporter importer(QSet<QString>(), kPDFLetterPage);
    // Kept in a variable because the builder changes the path it is given; a path still needed in
    // page coordinates has to be copied before the call.
    ns::BezierPathPtr evenOdd = polygonPath({{30, 752}, {130, 752}, {60, 652}});
    evenOdd->setWindingRule(ns::WindingRule::EvenOdd);
    const auto geometry = std::dynamic_pointer_cast<const KesGeometryBezier>(importer.buildKesGeometryFromNSBezierPath(*evenOdd));
    EXPECT_EQ(geometry->windingRule(), KesWindingRule_EvenOdd);
    // After the call the path's bounds start at zero, which shows that the move was made on the
    // caller's object.
    EXPECT_EQ(evenOdd->bounds().origin, cg::PointZero);

    // A painted layer without a path is an empty bezier.
    const KesLayerPtr empty = importer.buildKesLayerFromPDFBezierLayer(*pdfPathLayer(nullptr));
    // A null path must give a layer with the usual kind and name rather than a null layer or a
    // failure.
    EXPECT_EQ(empty->kind(), KesLayerKind_Bezier);
    EXPECT_EQ(empty->name(), QStringLiteral("Bezier"));
}

} // namespace
