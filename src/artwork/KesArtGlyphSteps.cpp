/*
 * Appends arcs, clockwise ovals and rounded polygons to a path the caller owns, and draws the
 * small text alignment glyphs. The path builders add elements without painting, so a caller can
 * chain them into one outline; the arc looks at the path's last element and current point to
 * decide how it joins. The glyph code works from fixed coordinates, which it hands to the shared
 * polyline, stroke and fill steps. Nothing is kept between calls.
 */
#include "artwork/KesArtGlyphSteps.h"

#include "artwork/KesArtDrawingSteps.h"

#include <cmath>

namespace kes::art {

// Spends the sweep in pieces of at most 90°, one cubic apiece. A sweep of 0 adds no curve, but the
// path is still moved or lined to the start point.
void appendArcInQuarters(cg::MutablePath &path, cg::Point center, double radius, double startDegrees, double endDegrees, bool clockwise)
{
    const double direction = clockwise ? -1 : 1;
    // The sweep in the direction of travel, as the platform's arc measures it.
    double sweep = direction * (endDegrees - startDegrees);
    // A negative sweep is brought into (0, 360]: from 90° to 0° counter-clockwise gives -90 and
    // becomes 270. Exactly -360 becomes a full turn. Positive sweeps are not reduced, so 0° to
    // 720° goes round twice.
    if (sweep < 0) sweep = std::fmod(sweep, 360.0) + 360.0;
    const auto pointAt = [&](double degrees) {
        const double a = degrees * M_PI / 180;
        return cg::Point(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
    };
    // A gap of up to 1e-9 to the current point counts as already joined, which avoids adding a
    // line of practically no length.
    const cg::Point start = pointAt(startDegrees);
    // After a close the arc begins a contour of its own.
    if (path.isEmpty() || path.elements().back().type == cg::PathElementType::CloseSubpath) path.moveTo(start);
    else if (const cg::Point here = path.currentPoint(); std::hypot(here.x - start.x, here.y - start.y) > 1e-9) path.lineTo(start);
    double at = startDegrees;
    double left = sweep;
    // From 45° to 200° counter-clockwise the pieces are 45, 90 and 20. The 1e-9 added or taken off
    // when looking for the next quarter makes a start at exactly 90° aim for 180° (or 0°
    // clockwise); otherwise the piece would be 0 and the loop would never end. The same threshold
    // here drops rounding residue.
    while (left > 1e-9) {
        // The next multiple of 90° in the direction of travel.
        double next = clockwise ? std::floor((at - 1e-9) / 90) * 90 : std::ceil((at + 1e-9) / 90) * 90;
        double piece = std::fabs(next - at);
        if (piece > left) piece = left;
        const double to = at + direction * piece;
        // The usual handle length for a circular arc, 4/3 · tan(angle / 4) · radius. For 90° and
        // radius 10 it is about 5.523, so the piece from 0° to 90° about the origin gets control
        // points (10, 5.523) and (5.523, 10).
        const double k = 4.0 / 3.0 * std::tan(piece * M_PI / 180 / 4) * radius;
        const double a0 = at * M_PI / 180, a1 = to * M_PI / 180;
        const cg::Point p0 = pointAt(at), p1 = pointAt(to);
        // The counter-clockwise tangent at angle a is (-sin a, cos a); direction turns it round
        // for clockwise travel. The first handle runs forward from p0, the second backward from
        // p1.
        const cg::Point c1(p0.x - direction * k * std::sin(a0), p0.y + direction * k * std::cos(a0));
        const cg::Point c2(p1.x + direction * k * std::sin(a1), p1.y - direction * k * std::cos(a1));
        path.curveTo(c1, c2, p1);
        at = to;
        left -= piece;
    }
}

void appendReversedOval(cg::MutablePath &path, const cg::Rect &rect)
{
    const cg::Rect r = rect.standardized();
    // The mirror maps y to 2 · cy - y, so the oval lands on its own rectangle: for y from 2 to 8,
    // cy is 5 and 8 goes to 2. The right-hand start point lies on the middle line and stays put.
    const double cy = r.minY() + r.size.height / 2;
    // The counter-clockwise oval mirrored about its own middle line runs clockwise.
    const cg::AffineTransform mirror(1, 0, 0, -1, 0, 2 * cy);
    path.addEllipseInRect(r, &mirror);
}

// The corner distance is not limited to the edge length, so callers must keep it to half the
// shortest edge or less, or neighbouring corners overlap. Fewer than three vertices append
// nothing.
void appendRoundedPolygon(cg::MutablePath &path, const std::vector<cg::Point> &vertices, double cornerDistance)
{
    const std::size_t n = vertices.size();
    if (n < 3) return;
    const auto towards = [&](cg::Point from, cg::Point to, double distance) {
        const double dx = to.x - from.x, dy = to.y - from.y, length = std::hypot(dx, dy);
        // Coincident points give the starting point back instead of dividing by zero.
        if (!(length > 0)) return from;
        return cg::Point(from.x + dx / length * distance, from.y + dy / length * distance);
    };
    const auto lerp = [](cg::Point a, cg::Point b, double f) { return cg::Point(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f); };
    constexpr double kappa = 0.5523;
    path.moveTo(towards(vertices[0], vertices[n - 1], cornerDistance));
    // For a square from (0, 0) to (10, 10) with distance 2, the corner at (0, 0) runs from (0, 2)
    // to (2, 0) with control points near (0, 0.9) and (0.9, 0). Vertex 0 needs no line first,
    // because moveTo has already placed the path on its incoming end.
    for (std::size_t i = 0; i < n; ++i) {
        const cg::Point vertex = vertices[i], previous = vertices[(i + n - 1) % n], next = vertices[(i + 1) % n];
        const cg::Point in = towards(vertex, previous, cornerDistance), out = towards(vertex, next, cornerDistance);
        if (i > 0) path.lineTo(in);
        path.curveTo(lerp(in, vertex, kappa), lerp(out, vertex, kappa), out);
    }
    path.lineTo(towards(vertices[0], vertices[n - 1], cornerDistance));
    path.closeSubpath();
}

namespace {

void alignmentTriangles(KesArtContext &context, std::initializer_list<std::initializer_list<cg::Point>> triangles,
                        const KesArtColorPtr &color)
{
    cg::MutablePath path;
    for (const auto &corners : triangles) {
        bool first = true;
        for (const cg::Point &p : corners) {
            if (first) path.moveTo(p);
            else path.lineTo(p);
            first = false;
        }
        path.closeSubpath();
    }
    fillWith(context, *std::move(path).copy(), color);
}

// Three long lines at y 13.5, 9.5 and 5.5 and two short ones at 11.5 and 7.5 from x0 to x1.
void horizontalAlignment(KesArtContext &context, double x0, double x1, const KesArtColorPtr &color)
{
    // At width 1 a line at y 13.5 covers exactly 13 to 14, which is why the coordinates sit on
    // halves.
    strokeWith(context,
               *polylines({{cg::Point(4, 13.5), cg::Point(16, 13.5)},
                           {cg::Point(4, 9.5), cg::Point(16, 9.5)},
                           {cg::Point(4, 5.5), cg::Point(16, 5.5)},
                           {cg::Point(x0, 11.5), cg::Point(x1, 11.5)},
                           {cg::Point(x0, 7.5), cg::Point(x1, 7.5)}}),
               color);
}

} // namespace

void drawAlignmentGlyph(KesArtContext &context, AlignmentGlyph glyph, const KesArtColorPtr &color)
{
    switch (glyph) {
    // The long lines span 4 to 16. The short ones share their left end, their middle (10) or their
    // right end.
    case AlignmentGlyph::Left: horizontalAlignment(context, 4, 13, color); return;
    case AlignmentGlyph::Center: horizontalAlignment(context, 7, 13, color); return;
    case AlignmentGlyph::Right: horizontalAlignment(context, 7, 16, color); return;
    // The arrow's tip touches the bar's edge at y 13, and the shaft stops at 12.5, where the head
    // is exactly 1 wide, so its square end does not show beside the tip. Middle and Bottom keep
    // the same half-unit gap; move tip and shaft together.
    case AlignmentGlyph::Top:
        alignmentTriangles(context, {{cg::Point(10.5, 13), cg::Point(13.5, 10), cg::Point(7.5, 10)}}, color);
        strokeWith(context, *polylines({{cg::Point(5, 13.5), cg::Point(16, 13.5)}, {cg::Point(10.5, 12.5), cg::Point(10.5, 4)}}), color);
        return;
    case AlignmentGlyph::Middle:
        strokeWith(context,
                   *polylines({{cg::Point(5, 9.5), cg::Point(16, 9.5)},
                               {cg::Point(10.5, 8.5), cg::Point(10.5, 3)},
                               {cg::Point(10.5, 16), cg::Point(10.5, 10.5)}}),
                   color);
        alignmentTriangles(context,
                           {{cg::Point(10.5, 10), cg::Point(13.5, 13), cg::Point(7.5, 13)},
                            {cg::Point(10.5, 9), cg::Point(13.5, 6), cg::Point(7.5, 6)}},
                           color);
        return;
    case AlignmentGlyph::Bottom:
        alignmentTriangles(context, {{cg::Point(10.5, 6), cg::Point(13.5, 9), cg::Point(7.5, 9)}}, color);
        strokeWith(context, *polylines({{cg::Point(5, 5.5), cg::Point(16, 5.5)}, {cg::Point(10.5, 15), cg::Point(10.5, 6.5)}}), color);
        return;
    }
}

} // namespace kes::art
