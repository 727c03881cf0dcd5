/*
 * Keeps a drawing path as a list of elements and answers geometric questions by rebuilding it as a
 * Core Graphics path. The drawing calls append to the list, toPath replays it, and bounds,
 * containment and flattening start from that result. The winding rule is not part of the replay,
 * so containment and the Qt conversion hand it over separately.
 */
#include "platform/graphics/NSBezierPath.h"

#include "platform/graphics/CGPath+Qt.h"

namespace ns {

void BezierPath::moveToPoint(cg::Point p) { m_elements.push_back({BezierPathElement::MoveTo, {p, p, p}}); }

void BezierPath::lineToPoint(cg::Point p) { m_elements.push_back({BezierPathElement::LineTo, {p, p, p}}); }

void BezierPath::curveToPoint(cg::Point end, cg::Point control1, cg::Point control2)
{
    // The end point arrives first but is stored last, the order in which toPath passes the points
    // on.
    m_elements.push_back({BezierPathElement::CurveTo, {control1, control2, end}});
}

void BezierPath::closePath()
{
    // A close reports the point its subpath began at, as the platform's does.
    cg::Point start;
    // The search runs backwards to the latest move, so a second close after more lines returns to
    // the same point. Without a move the default point stays.
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it)
        if (it->type == BezierPathElement::MoveTo) {
            start = it->points[0];
            break;
        }
    m_elements.push_back({BezierPathElement::ClosePath, {start, start, start}});
}

BezierPathElement BezierPath::elementAtIndex(std::size_t index, cg::Point points[3]) const
{
    // An index past the end throws. Only a curve fills three points; the other elements write the
    // first and leave the rest of the array untouched.
    const Element &e = m_elements.at(index);
    if (points) {
        const int count = e.type == BezierPathElement::CurveTo ? 3 : 1;
        for (int i = 0; i < count; ++i) points[i] = e.points[i];
    }
    return e.type;
}

cg::Point BezierPath::currentPoint() const
{
    if (m_elements.empty()) return {};
    const Element &e = m_elements.back();
    // A close stores its subpath's start, so after move (1, 2), line (5, 2) and close the current
    // point is (1, 2).
    return e.type == BezierPathElement::CurveTo ? e.points[2] : e.points[0];
}

void BezierPath::setLineDash(const std::vector<double> &pattern, double phase)
{
    m_dash = pattern;
    m_dashPhase = pattern.empty() ? 0 : phase;
}

void BezierPath::getLineDash(std::vector<double> *pattern, double *phase) const
{
    if (pattern) *pattern = m_dash;
    if (phase) *phase = m_dashPhase;
}

cg::PathRef BezierPath::toPath() const
{
    cg::MutablePath path;
    path.reserve(m_elements.size());
    for (const Element &e : m_elements) {
        switch (e.type) {
        case BezierPathElement::MoveTo: path.moveTo(e.points[0]); break;
        case BezierPathElement::LineTo: path.lineTo(e.points[0]); break;
        case BezierPathElement::CurveTo: path.curveTo(e.points[0], e.points[1], e.points[2]); break;
        case BezierPathElement::ClosePath: path.closeSubpath(); break;
        }
    }
    return std::move(path).copy();
}

cg::Rect BezierPath::controlPointBounds() const { return toPath()->boundingBox(); }

cg::Rect BezierPath::bounds() const { return toPath()->pathBoundingBox(); }

bool BezierPath::containsPoint(cg::Point p) const { return toPath()->containsPoint(p, fillRule()); }

BezierPathPtr BezierPath::bezierPathByFlatteningPath() const
{
    // Copying the whole path carries the attributes over; only the elements are then replaced.
    auto flat = std::make_shared<BezierPath>(*this);
    flat->m_elements.clear();
    const cg::PathRef lines = toPath()->copyByFlattening(m_flatness);
    for (const cg::PathElement &e : lines->elements()) {
        switch (e.type) {
        case cg::PathElementType::MoveToPoint: flat->moveToPoint(e.points[0]); break;
        case cg::PathElementType::CloseSubpath: flat->closePath(); break;
        default: flat->lineToPoint(e.endPoint()); break;
        }
    }
    return flat;
}

} // namespace ns

QPainterPath cg::QPainterPathFromBezierPath(const ns::BezierPath &path) { return QPainterPathFromPath(*path.toPath(), path.fillRule()); }
