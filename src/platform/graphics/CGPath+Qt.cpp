/*
 * Translates paths and affine transforms between the cg types and Qt's, one element or coefficient
 * at a time. A path going to Qt takes its fill rule along, while one coming back is only a list of
 * elements, so the caller has to remember which rule it was meant for. Nothing is kept between
 * calls.
 */
#include "platform/graphics/CGPath+Qt.h"

namespace cg {

QPainterPath QPainterPathFromPath(const Path &path, FillRule rule)
{
    QPainterPath out;
    out.setFillRule(rule == FillRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    // Qt keeps a cubic as three elements.
    out.reserve(static_cast<int>(3 * path.elementCount()));
    for (const PathElement &e : path.elements()) {
        switch (e.type) {
        case PathElementType::MoveToPoint: out.moveTo(e.points[0].x, e.points[0].y); break;
        case PathElementType::AddLineToPoint: out.lineTo(e.points[0].x, e.points[0].y); break;
        case PathElementType::AddQuadCurveToPoint:
            out.quadTo(e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y);
            break;
        case PathElementType::AddCurveToPoint:
            out.cubicTo(e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            break;
        case PathElementType::CloseSubpath: out.closeSubpath(); break;
        }
    }
    return out;
}

PathRef PathFromQPainterPath(const QPainterPath &path, bool closeSubpaths)
{
    MutablePath out;
    // At most one element per Qt element, and a close per subpath.
    out.reserve(static_cast<std::size_t>(path.elementCount()) + 16);
    // Set once the subpath has a line or curve, so that a lone move gets no close.
    bool open = false;
    auto closeIfNeeded = [&] {
        if (open && closeSubpaths) out.closeSubpath();
        open = false;
    };
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            closeIfNeeded();
            out.moveTo(Point(e.x, e.y));
            break;
        case QPainterPath::LineToElement:
            out.lineTo(Point(e.x, e.y));
            open = true;
            break;
        case QPainterPath::CurveToElement:
            // A Qt cubic is a CurveToElement holding the first control point, then two data
            // elements with the second control point and the end. All three are consumed here, and
            // a triple cut short by the end of the path is dropped instead of read past it.
            if (i + 2 < n) {
                const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
                out.curveTo(Point(e.x, e.y), Point(c2.x, c2.y), Point(end.x, end.y));
                i += 2;
                open = true;
            }
            break;
        case QPainterPath::CurveToDataElement: break;
        }
    }
    // No move follows the last subpath, so it is closed here.
    closeIfNeeded();
    return std::move(out).copy();
}

// Both sides compute x' = a·x + c·y + tx, so the coefficients keep their order and need no
// transposing.
QTransform QTransformFromAffineTransform(const AffineTransform &t) { return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty); }

// Reads only the affine part: the projective terms m13, m23 and m33 are dropped.
AffineTransform AffineTransformFromQTransform(const QTransform &t)
{
    return AffineTransform(t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy());
}

} // namespace cg
