// Recognised shapes into parametric geometries, the bezier fallback, and the
// kinds and base names of shape layers.

#include "import/KesPDFImporter.h"

#include "ShapeDetection/Detectors/QXEllipse.h"
#include "ShapeDetection/Detectors/QXPolygon.h"
#include "ShapeDetection/Detectors/QXRectangle.h"
#include "ShapeDetection/Detectors/QXRoundrect.h"
#include "ShapeDetection/Detectors/QXStar.h"
#include "foundation/KesMath.h"
#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryShapes.h"
#include "paths/KesPath.h"
#include "platform/core/KesAssert.h"
#include "platform/geometry/CGAffineTransform.h"
#include "values/KesNumber.h"

#include <algorithm>
#include <numbers>

namespace {

// Wraps a plain number, since the geometries take value providers for their positions, sizes and
// angles.
KesValueProviderPtr shapeNumber(double value) { return KesNumber::numberWithValue(value); }

// The rectangle a shape's geometry fills, placed by its top-left corner in the parent.
struct ShapeBox {
    cg::Point center; // flipped against the parent's height
    // Full width and height before any rotation; builders that start from radii double them first.
    cg::Size size;
};

// Layouts that place the shape by its centre, so that the rotation turns it about it.
struct CentredLayouts {
    KesAxisSizableLayoutPtr x;
    KesAxisSizableLayoutPtr y;
};

// The anchor 0.5 makes the given position the middle of the shape: a centre at x = 50 with width
// 20 covers 40 to 60.
CentredLayouts centredLayouts(const ShapeBox &box)
{
    const KesValueProviderPtr anchor = shapeNumber(0.5);
    return {std::make_shared<const KesAxisSizableLayout_AnchoredLeading>(KesAxis_X, anchor, shapeNumber(box.center.x), shapeNumber(box.size.width)),
            std::make_shared<const KesAxisSizableLayout_AnchoredLeading>(KesAxis_Y, anchor, shapeNumber(box.center.y), shapeNumber(box.size.height))};
}

// Shared by the geometry builders and rotationOfQXShape, so that both agree on which shapes count
// as unturned.
bool isUnrotated(double rotation) { return KesEqual(rotation, 0); }

} // namespace

// Keeps tiny and very thin paths out of detection; they stay beziers. 100 × 10 has the ratio 10
// and is still tried, 101 × 10 is not. The test for sides under 1 comes first, so neither division
// can have a zero divisor.
bool KesPDFImporter::shouldSkipDetectionForSize(cg::Size size)
{
    if (size.width < 1 || size.height < 1) return true;
    return std::max(size.width / size.height, size.height / size.width) > 10;
}

QXShapePtr KesPDFImporter::detectShapeFromNSBezierPath(const ns::BezierPath &path) const
{
    // An empty path is given the zero size without asking for its bounds, and the size test then
    // rejects it.
    const cg::Size size = path.isEmpty() ? cg::SizeZero : path.bounds().size;
    if (shouldSkipDetectionForSize(size)) return nullptr;
    const QXPolybezierPtr polybezier = QXPolybezier::polybezierFromNSBezierPath(path);
    if (!polybezier) return nullptr;
    // The first detector that accepts wins, so the order decides for an outline that fits more
    // than one: a square that both the rectangle and the polygon detector would accept becomes a
    // rectangle. Null at the end means no shape, which layerKindForQXShape and baseNameForQXShape
    // treat as a bezier.
    if (QXShapePtr shape = QXRectangle::createFromPolybezier(polybezier)) return shape;
    if (QXShapePtr shape = QXEllipse::createFromPolybezier(polybezier)) return shape;
    if (QXShapePtr shape = QXRoundrect::createFromPolybezier(polybezier)) return shape;
    if (QXShapePtr shape = QXPolygon::createFromPolybezier(polybezier)) return shape;
    if (QXShapePtr shape = QXStar::createFromPolybezier(polybezier)) return shape;
    return nullptr;
}

KesGeometryPtr KesPDFImporter::buildKesGeometryFromQXShape(const QXShapePtr &shape) const
{
    // A dynamic_cast of a null pointer gives null, so a null shape falls through every test and
    // answers null, as an unknown class does.
    if (const auto *rectangle = dynamic_cast<const QXRectangle *>(shape.get())) return geometryForQXRectangle(*rectangle);
    if (const auto *ellipse = dynamic_cast<const QXEllipse *>(shape.get())) return geometryForQXEllipse(*ellipse);
    if (const auto *roundrect = dynamic_cast<const QXRoundrect *>(shape.get())) return geometryForQXRoundrect(*roundrect);
    if (const auto *polygon = dynamic_cast<const QXPolygon *>(shape.get())) return geometryForQXPolygon(*polygon);
    if (const auto *star = dynamic_cast<const QXStar *>(shape.get())) return geometryForQXStar(*star);
    return nullptr;
}

// A sharp rectangle is a rounded one with corner radius 0, so both kinds share one builder and one
// geometry class.
KesGeometryPtr KesPDFImporter::geometryForQXRectangle(const QXRectangle &rectangle) const { return geometryForQXRectangle(rectangle, 0); }

KesGeometryPtr KesPDFImporter::geometryForQXRoundrect(const QXRoundrect &roundrect) const
{
    // Centre, size and rotation come from the inner rectangle; only the radius is the roundrect's
    // own.
    return geometryForQXRectangle(*roundrect.rectangle(), roundrect.cornerRadius());
}

KesGeometryPtr KesPDFImporter::geometryForQXRectangle(const QXRectangle &rectangle, double cornerRadius) const
{
    // Shapes measure y upwards and the parent downwards, so the centre is mirrored: with H = 100 a
    // centre at y = 30 lands at 70. Only the height of the parent bounds is used, not their
    // origin.
    const double H = m_parentBoundsForFlipping.size.height;
    const ShapeBox box{{rectangle.center().x, H - rectangle.center().y}, rectangle.size()};
    // Without rotation the top-left corner is enough: a centre of (50, 70) and a size of 20 × 10
    // give (40, 65).
    if (isUnrotated(rectangle.rotation()))
        return KesGeometryFactories::geometryRoundRect(shapeNumber(box.center.x - box.size.width / 2), shapeNumber(box.center.y - box.size.height / 2),
                                                       shapeNumber(box.size.width), shapeNumber(box.size.height), shapeNumber(cornerRadius),
                                                       KesRoundedCorners_All, KesCornerKind_Circular);
    // A turned shape is placed by its centre, which stays put under rotation, while its top-left
    // corner would not.
    const CentredLayouts layouts = centredLayouts(box);
    return std::make_shared<const KesGeometryRoundRect>(layouts.x, layouts.y, shapeNumber(0), shapeNumber(0), shapeNumber(0),
                                                        shapeNumber(convertRotation(rectangle.rotation())), shapeNumber(1), shapeNumber(cornerRadius),
                                                        KesRoundedCorners_All, KesCornerKind_Circular);
}

KesGeometryPtr KesPDFImporter::geometryForQXEllipse(const QXEllipse &ellipse) const
{
    const double H = m_parentBoundsForFlipping.size.height;
    // The radii are half extents: 30 and 20 give a box of 60 × 40.
    const ShapeBox box{{ellipse.center().x, H - ellipse.center().y}, {2 * ellipse.radius().width, 2 * ellipse.radius().height}};
    if (isUnrotated(ellipse.rotation()))
        return KesGeometryFactories::geometryOval(shapeNumber(box.center.x - box.size.width / 2), shapeNumber(box.center.y - box.size.height / 2),
                                                  shapeNumber(box.size.width), shapeNumber(box.size.height));
    // As for rectangles, the turned form keeps the centre fixed and takes its angle in degrees
    // from convertRotation.
    const CentredLayouts layouts = centredLayouts(box);
    return std::make_shared<const KesGeometryOval>(layouts.x, layouts.y, shapeNumber(0), shapeNumber(0), shapeNumber(0),
                                                   shapeNumber(convertRotation(ellipse.rotation())), shapeNumber(1), shapeNumber(0), shapeNumber(360), true);
}

KesGeometryPtr KesPDFImporter::geometryForQXPolygon(const QXPolygon &polygon) const
{
    const double H = m_parentBoundsForFlipping.size.height;
    const double r = polygon.radius();
    // The box is the square of side 2r around the centre, not the bounds of the outline, which can
    // be smaller. sizeOfQXShape answers the same square, so change the two together.
    const ShapeBox box{{polygon.center().x, H - polygon.center().y}, {2 * r, 2 * r}};
    if (isUnrotated(polygon.rotation()))
        return KesGeometryFactories::geometryPolygon(shapeNumber(box.center.x - r), shapeNumber(box.center.y - r), shapeNumber(2 * r), shapeNumber(2 * r),
                                                     polygon.sides());
    const CentredLayouts layouts = centredLayouts(box);
    return std::make_shared<const KesGeometryPolygon>(layouts.x, layouts.y, shapeNumber(0), shapeNumber(0), shapeNumber(0),
                                                      shapeNumber(convertRotation(polygon.rotation())), shapeNumber(1), polygon.sides());
}

KesGeometryPtr KesPDFImporter::geometryForQXStar(const QXStar &star) const
{
    const double H = m_parentBoundsForFlipping.size.height;
    const double R = star.outerRadius();
    // The geometry stores the inner radius as a share of the outer one: 4 and 10 give 0.4. The
    // outer radius must not be zero.
    const double ratio = star.innerRadius() / R;
    // Only the outer radius sets the box; the inner one has no effect on size or place.
    const ShapeBox box{{star.center().x, H - star.center().y}, {2 * R, 2 * R}};
    if (isUnrotated(star.rotation()))
        return KesGeometryFactories::geometryStar(shapeNumber(box.center.x - R), shapeNumber(box.center.y - R), shapeNumber(2 * R), shapeNumber(2 * R),
                                                  star.vertices(), ratio);
    const CentredLayouts layouts = centredLayouts(box);
    return std::make_shared<const KesGeometryStar>(layouts.x, layouts.y, shapeNumber(0), shapeNumber(0), shapeNumber(0),
                                                   shapeNumber(convertRotation(star.rotation())), shapeNumber(1), star.vertices(), shapeNumber(ratio));
}

// Rewrites the caller's path as well as answering a geometry: afterwards the path is flipped and
// starts at its own origin. With H = 100, a path over x 5 to 25 and y 10 to 30 flips to y 70 to
// 90, is placed at (5, 70) and keeps points from 0 to 20 on both axes.
KesGeometryPtr KesPDFImporter::buildKesGeometryFromNSBezierPath(ns::BezierPath &path) const
{
    const double H = m_parentBoundsForFlipping.size.height;
    // y' = H - y, then the path moves to its own origin.
    const cg::AffineTransform flip = cg::AffineTransform::makeTranslation(0, H).scaledBy(1, -1);
    ns::BezierPathPtr flipped = ns::BezierPath::bezierPath();
    *flipped = path;
    // Drops the copied points, since the loop below adds each element again in flipped form.
    flipped->removeAllPoints();
    const auto transformed = [&](cg::Point p, const cg::AffineTransform &t) { return p.applying(t); };
    for (std::size_t i = 0; i < path.elementCount(); ++i) {
        // Three slots, because a curve fills all of them; a move or a line uses only the first and
        // a close uses none.
        cg::Point points[3];
        switch (path.elementAtIndex(i, points)) {
        case ns::BezierPathElement::MoveTo: flipped->moveToPoint(transformed(points[0], flip)); break;
        case ns::BezierPathElement::LineTo: flipped->lineToPoint(transformed(points[0], flip)); break;
        case ns::BezierPathElement::CurveTo:
            // The element lists both control points and then the end point, while curveToPoint
            // wants the end point first, hence the order 2, 0, 1.
            flipped->curveToPoint(transformed(points[2], flip), transformed(points[0], flip), transformed(points[1], flip));
            break;
        case ns::BezierPathElement::ClosePath: flipped->closePath(); break;
        }
    }
    // The origin can only be measured once every point is flipped, which is why there are two
    // passes. An empty path gets the zero rectangle and so ends up at (0, 0).
    const cg::Rect b = flipped->isEmpty() ? cg::Rect::zero() : flipped->bounds();
    const cg::AffineTransform toOrigin = cg::AffineTransform::makeTranslation(-b.origin.x, -b.origin.y);
    // Can be emptied now because the second pass reads from the flipped copy and writes back into
    // the path.
    path.removeAllPoints();
    for (std::size_t i = 0; i < flipped->elementCount(); ++i) {
        cg::Point points[3];
        switch (flipped->elementAtIndex(i, points)) {
        case ns::BezierPathElement::MoveTo: path.moveToPoint(transformed(points[0], toOrigin)); break;
        case ns::BezierPathElement::LineTo: path.lineToPoint(transformed(points[0], toOrigin)); break;
        case ns::BezierPathElement::CurveTo:
            path.curveToPoint(transformed(points[2], toOrigin), transformed(points[0], toOrigin), transformed(points[1], toOrigin));
            break;
        case ns::BezierPathElement::ClosePath: path.closePath(); break;
        }
    }
    // Read after the path was emptied and refilled, so it relies on removeAllPoints leaving the
    // winding rule alone.
    const KesWindingRule rule = path.windingRule() == ns::WindingRule::EvenOdd ? KesWindingRule_EvenOdd : KesWindingRule_NonZero;
    // The points now start at zero, so the offset taken off them is passed on as the position;
    // leaving out either half would misplace the shape.
    return KesGeometryFactories::geometryBezier(shapeNumber(b.origin.x), shapeNumber(b.origin.y), KesPath::pathFromCGPath(path.toPath()), rule);
}

// Answers the size before rotation, matching the boxes of the geometry builders. A null or unknown
// shape gives the zero size.
cg::Size KesPDFImporter::sizeOfQXShape(const QXShapePtr &shape)
{
    if (const auto *rectangle = dynamic_cast<const QXRectangle *>(shape.get())) return rectangle->size();
    if (const auto *roundrect = dynamic_cast<const QXRoundrect *>(shape.get())) return roundrect->size();
    if (const auto *ellipse = dynamic_cast<const QXEllipse *>(shape.get())) return {2 * ellipse->radius().width, 2 * ellipse->radius().height};
    if (const auto *polygon = dynamic_cast<const QXPolygon *>(shape.get())) return {2 * polygon->radius(), 2 * polygon->radius()};
    if (const auto *star = dynamic_cast<const QXStar *>(shape.get())) return {2 * star->outerRadius(), 2 * star->outerRadius()};
    return cg::SizeZero;
}

// Answers the centre in the shape's own coordinates, with y upwards. The geometry builders
// subtract y from the parent's height and this does not, so a caller that mixes the two must flip
// it.
cg::Point KesPDFImporter::centerOfQXShape(const QXShapePtr &shape)
{
    if (const auto *rectangle = dynamic_cast<const QXRectangle *>(shape.get())) return rectangle->center();
    if (const auto *roundrect = dynamic_cast<const QXRoundrect *>(shape.get())) return roundrect->center();
    if (const auto *ellipse = dynamic_cast<const QXEllipse *>(shape.get())) return ellipse->center();
    if (const auto *polygon = dynamic_cast<const QXPolygon *>(shape.get())) return polygon->center();
    if (const auto *star = dynamic_cast<const QXStar *>(shape.get())) return star->center();
    return cg::PointZero;
}

double KesPDFImporter::rotationOfQXShape(const QXShapePtr &shape)
{
    // What the geometry applies: an unrotated shape is placed unturned.
    double rotation = 0;
    // Answers radians in the shape's own direction; convertRotation is not applied. A null shape
    // matches no cast and keeps 0.
    if (const auto *rectangle = dynamic_cast<const QXRectangle *>(shape.get())) rotation = rectangle->rotation();
    if (const auto *roundrect = dynamic_cast<const QXRoundrect *>(shape.get())) rotation = roundrect->rotation();
    if (const auto *ellipse = dynamic_cast<const QXEllipse *>(shape.get())) rotation = ellipse->rotation();
    if (const auto *polygon = dynamic_cast<const QXPolygon *>(shape.get())) rotation = polygon->rotation();
    if (const auto *star = dynamic_cast<const QXStar *>(shape.get())) rotation = star->rotation();
    // An angle that counts as zero becomes exactly 0, in step with the builders, which leave the
    // rotation out for it.
    return isUnrotated(rotation) ? 0 : rotation;
}

// The origin is always zero and the size is the unrotated one, so neither the place nor the turn
// of the shape shows in it.
cg::Rect KesPDFImporter::boundsOfQXShape(const QXShapePtr &shape) { return cg::Rect(cg::PointZero, sizeOfQXShape(shape)); }

// Radians to degrees with the sign reversed, because mirroring y turns the sense of rotation
// around: π/2 becomes -90.
double KesPDFImporter::convertRotation(double radians) { return -(radians * 180 / std::numbers::pi); }

KesLayerKind KesPDFImporter::layerKindForQXShape(const QXShapePtr &shape)
{
    // No detected shape means that the path was kept as a bezier.
    if (!shape) return KesLayerKind_Bezier;
    if (dynamic_cast<const QXRectangle *>(shape.get())) return KesLayerKind_Rectangle;
    if (dynamic_cast<const QXEllipse *>(shape.get())) return KesLayerKind_Oval;
    // Rounded and sharp rectangles share a kind, just as they share a geometry class.
    if (dynamic_cast<const QXRoundrect *>(shape.get())) return KesLayerKind_Rectangle;
    if (dynamic_cast<const QXPolygon *>(shape.get())) return KesLayerKind_Polygon;
    if (dynamic_cast<const QXStar *>(shape.get())) return KesLayerKind_Star;
    // A class outside the five fails here, while the size, centre and geometry lookups quietly
    // answer zero or null. A new shape class needs a branch in each of these chains.
    KES_FAIL("Class %@ not supported.", shape->className());
}

QString KesPDFImporter::baseNameForQXShape(const QXShapePtr &shape)
{
    constexpr double tolerance = 0.0001;
    if (!shape) return QStringLiteral("Bezier");
    if (const auto *rectangle = dynamic_cast<const QXRectangle *>(shape.get()))
        return rectangle->squareWithTolerance(tolerance) ? QStringLiteral("Square") : QStringLiteral("Rectangle");
    if (const auto *ellipse = dynamic_cast<const QXEllipse *>(shape.get()))
        return ellipse->circleWithTolerance(tolerance) ? QStringLiteral("Circle") : QStringLiteral("Oval");
    // The corner radius has no say in the name: a rounded square is still "Square".
    if (const auto *roundrect = dynamic_cast<const QXRoundrect *>(shape.get()))
        return roundrect->rectangle()->squareWithTolerance(tolerance) ? QStringLiteral("Square") : QStringLiteral("Rectangle");
    if (const auto *polygon = dynamic_cast<const QXPolygon *>(shape.get())) {
        static const char *const names[] = {"Triangle", "Diamond", "Pentagon", "Hexagon", "Heptagon", "Octagon"};
        const std::size_t sides = polygon->sides();
        // The range test guards the table index: 3 sides read entry 0, "Triangle", and 8 read
        // entry 5, "Octagon". Nine sides give "Polygon".
        return sides >= 3 && sides <= 8 ? QString::fromLatin1(names[sides - 3]) : QStringLiteral("Polygon");
    }
    if (dynamic_cast<const QXStar *>(shape.get())) return QStringLiteral("Star");
    // Unlike layerKindForQXShape, an unknown class gets a general name here instead of failing.
    return QStringLiteral("Layer");
}
