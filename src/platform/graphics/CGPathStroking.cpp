#include "platform/graphics/CGPathStroking.h"

#include "platform/graphics/CGPath+Qt.h"

#include <QtGui/QPainterPathStroker>

#include <algorithm>
#include <array>
#include <cmath>

namespace cg {

namespace {

// One drawable part of a subpath, as a cubic (lines and quadratics are
// raised to cubics so that cutting works the same way for every bit).
struct Bit {
    Point p[4];
    bool isLine = false;
    double length = 0;
};

Point lerp(Point a, Point b, double t) { return Point(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); }

double speedAt(const Point p[4], double t)
{
    const double u = 1 - t;
    const double dx = 3 * (u * u * (p[1].x - p[0].x) + 2 * u * t * (p[2].x - p[1].x) + t * t * (p[3].x - p[2].x));
    const double dy = 3 * (u * u * (p[1].y - p[0].y) + 2 * u * t * (p[2].y - p[1].y) + t * t * (p[3].y - p[2].y));
    return std::hypot(dx, dy);
}

// Eight-point Gauss–Legendre quadrature of the speed over [a, b].
double gaussLength(const Point p[4], double a, double b)
{
    static constexpr std::array<double, 4> x = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
    static constexpr std::array<double, 4> w = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
    const double h = (b - a) / 2, m = (a + b) / 2;
    double sum = 0;
    for (std::size_t i = 0; i < 4; ++i) sum += w[i] * (speedAt(p, m - h * x[i]) + speedAt(p, m + h * x[i]));
    return sum * h;
}

double adaptiveLength(const Point p[4], double a, double b, double whole, int depth)
{
    const double m = (a + b) / 2;
    const double left = gaussLength(p, a, m), right = gaussLength(p, m, b);
    if (depth >= 12 || std::fabs(left + right - whole) <= 1e-10 * std::max(1.0, whole)) return left + right;
    return adaptiveLength(p, a, m, left, depth + 1) + adaptiveLength(p, m, b, right, depth + 1);
}

double lengthBetween(const Bit &bit, double a, double b)
{
    if (bit.isLine) return std::hypot(bit.p[3].x - bit.p[0].x, bit.p[3].y - bit.p[0].y) * (b - a);
    if (b <= a) return 0;
    return adaptiveLength(bit.p, a, b, gaussLength(bit.p, a, b), 0);
}

// The parameter at which the arc length from 0 reaches s (0 ≤ s ≤ length).
double parameterAtLength(const Bit &bit, double s)
{
    if (bit.length <= 0) return 0;
    if (s <= 0) return 0;
    if (s >= bit.length) return 1;
    if (bit.isLine) return s / bit.length;
    double lo = 0, hi = 1, t = s / bit.length;
    for (int i = 0; i < 40; ++i) {
        const double f = lengthBetween(bit, 0, t) - s;
        if (std::fabs(f) < 1e-9) break;
        if (f > 0) hi = t;
        else lo = t;
        const double v = speedAt(bit.p, t);
        double next = v > 0 ? t - f / v : (lo + hi) / 2;
        if (!(next > lo && next < hi)) next = (lo + hi) / 2;
        t = next;
    }
    return t;
}

// The part of the cubic between the parameters t0 < t1.
void subCubic(const Point p[4], double t0, double t1, Point out[4])
{
    // Split at t1 and keep the first part, then split that at t0 / t1.
    auto splitFirst = [](const Point q[4], double t, Point r[4]) {
        const Point a = lerp(q[0], q[1], t), b = lerp(q[1], q[2], t), c = lerp(q[2], q[3], t);
        const Point d = lerp(a, b, t), e = lerp(b, c, t);
        r[0] = q[0], r[1] = a, r[2] = d, r[3] = lerp(d, e, t);
    };
    auto splitSecond = [](const Point q[4], double t, Point r[4]) {
        const Point a = lerp(q[0], q[1], t), b = lerp(q[1], q[2], t), c = lerp(q[2], q[3], t);
        const Point d = lerp(a, b, t), e = lerp(b, c, t);
        r[0] = lerp(d, e, t), r[1] = e, r[2] = c, r[3] = q[3];
    };
    Point first[4];
    splitFirst(p, t1, first);
    if (t0 <= 0) {
        std::copy(first, first + 4, out);
        return;
    }
    splitSecond(first, t1 > 0 ? t0 / t1 : 0, out);
}

using Subpath = std::vector<Bit>;

std::vector<Subpath> subpathsOf(const Path &path)
{
    std::vector<Subpath> result;
    Subpath current;
    Point start, last;
    bool haveStart = false;
    auto add = [&](Bit bit) {
        bit.length = lengthBetween(bit, 0, 1);
        current.push_back(bit);
    };
    auto line = [&](Point a, Point b) {
        Bit bit;
        bit.isLine = true;
        bit.p[0] = a, bit.p[1] = lerp(a, b, 1.0 / 3), bit.p[2] = lerp(a, b, 2.0 / 3), bit.p[3] = b;
        add(bit);
    };
    auto finish = [&] {
        if (!current.empty()) result.push_back(std::move(current));
        current.clear();
    };
    for (const PathElement &e : path.elements()) {
        switch (e.type) {
        case PathElementType::MoveToPoint:
            finish();
            start = last = e.points[0];
            haveStart = true;
            break;
        case PathElementType::AddLineToPoint:
            if (!haveStart) start = last = e.points[0], haveStart = true;
            line(last, e.points[0]);
            last = e.points[0];
            break;
        case PathElementType::AddQuadCurveToPoint: {
            if (!haveStart) start = last = e.points[0], haveStart = true;
            Bit bit;
            bit.p[0] = last;
            bit.p[1] = lerp(last, e.points[0], 2.0 / 3);
            bit.p[2] = lerp(e.points[1], e.points[0], 2.0 / 3);
            bit.p[3] = e.points[1];
            add(bit);
            last = e.points[1];
            break;
        }
        case PathElementType::AddCurveToPoint: {
            if (!haveStart) start = last = e.points[0], haveStart = true;
            Bit bit;
            bit.p[0] = last, bit.p[1] = e.points[0], bit.p[2] = e.points[1], bit.p[3] = e.points[2];
            add(bit);
            last = e.points[2];
            break;
        }
        case PathElementType::CloseSubpath:
            if (haveStart) {
                line(last, start);
                last = start;
            }
            finish();
            break;
        }
    }
    finish();
    return result;
}

// Appends the stretch [s0, s1] (arc lengths along the subpath) as one open subpath.
void appendStretch(const Subpath &subpath, double s0, double s1, MutablePath &out)
{
    double base = 0;
    bool started = false;
    for (const Bit &bit : subpath) {
        const double end = base + bit.length;
        if (end < s0 || (started && base > s1)) {
            base = end;
            if (base > s1 && started) break;
            continue;
        }
        const double a = std::clamp(s0 - base, 0.0, bit.length), b = std::clamp(s1 - base, 0.0, bit.length);
        if (b < a) {
            base = end;
            continue;
        }
        const double t0 = parameterAtLength(bit, a), t1 = parameterAtLength(bit, b);
        Point q[4];
        subCubic(bit.p, t0, t1, q);
        if (!started) {
            out.moveTo(q[0]);
            started = true;
        }
        if (bit.isLine) out.lineTo(q[3]);
        else out.curveTo(q[1], q[2], q[3]);
        base = end;
        if (end >= s1) break;
    }
}

} // namespace

std::vector<double> PathLengthsOfSubpaths(const Path &path)
{
    std::vector<double> lengths;
    for (const Subpath &subpath : subpathsOf(path)) {
        double sum = 0;
        for (const Bit &bit : subpath) sum += bit.length;
        lengths.push_back(sum);
    }
    return lengths;
}

double PathLengthOfLongestSubpath(const Path &path)
{
    double longest = 0;
    for (double length : PathLengthsOfSubpaths(path)) longest = std::max(longest, length);
    return longest;
}

PathRef PathCreateCopyByDashingPath(const Path &path, const AffineTransform *transform, double phase, const std::vector<double> &lengths)
{
    auto finish = [&](const Path &result) {
        return transform ? result.copyByTransforming(*transform) : std::make_shared<const Path>(result.elements());
    };
    std::vector<double> pattern;
    for (double length : lengths) pattern.push_back(std::isfinite(length) ? std::max(0.0, length) : (std::isnan(length) ? 0.0 : length));
    if (pattern.empty()) return finish(path);
    if (pattern.size() % 2 == 1) {
        const std::vector<double> copy = pattern;
        pattern.insert(pattern.end(), copy.begin(), copy.end());
    }
    double cycle = 0, offTotal = 0, onTotal = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        cycle += pattern[i];
        (i % 2 ? offTotal : onTotal) += pattern[i];
    }
    const bool anyPositive = cycle > 0;
    if (!(cycle > 0) || !std::isfinite(cycle)) {
        // A cycle without a positive finite length cannot be walked: an
        // infinite dash is solid, an infinite gap after a zero dash and an
        // all-zero pattern draw nothing.
        if (anyPositive && pattern[0] > 0) return finish(path);
        return std::make_shared<const Path>(std::vector<PathElement>{});
    }
    if (offTotal <= 0) return finish(path);

    const std::vector<Subpath> subpaths = subpathsOf(path);
    // A pattern far finer than the path would make millions of dashes: past
    // that many the line is drawn solid, as it would look anyway.
    double totalLength = 0;
    for (const Subpath &subpath : subpaths)
        for (const Bit &bit : subpath) totalLength += bit.length;
    if (totalLength / cycle * double(pattern.size()) > 4e6) return finish(path);

    double offset = std::isfinite(phase) ? std::fmod(phase, cycle) : 0;
    if (offset < 0) offset += cycle;
    MutablePath out;
    for (const Subpath &subpath : subpaths) {
        double length = 0;
        for (const Bit &bit : subpath) length += bit.length;
        std::size_t index = 0;
        double remaining = offset;
        // The cycle is positive and the offset below it, so this ends within one cycle.
        while (remaining > 0 && remaining >= pattern[index]) {
            remaining -= pattern[index];
            index = (index + 1) % pattern.size();
        }
        double position = 0;
        double left = pattern[index] - remaining;
        // Rounding of the summed lengths must not start an extra dash at the very end.
        const double end = length - 1e-9 * std::max(1.0, length);
        while (position < end || position == 0) {
            const double next = position + left;
            if (index % 2 == 0) appendStretch(subpath, position, std::min(next, length), out);
            position = next;
            index = (index + 1) % pattern.size();
            left = pattern[index];
            if (position >= end) break;
        }
    }
    return finish(*std::move(out).copy());
}

PathRef PathCreateCopyByStrokingPath(const Path &path, const AffineTransform *transform, double lineWidth, LineCap cap,
                                     LineJoin join, double miterLimit)
{
    if (!(lineWidth > 0) || !std::isfinite(lineWidth) || path.isEmpty())
        return std::make_shared<const Path>(std::vector<PathElement>{});
    QPainterPathStroker stroker;
    stroker.setWidth(lineWidth);
    stroker.setCapStyle(cap == LineCap::Round ? Qt::RoundCap : cap == LineCap::Square ? Qt::SquareCap : Qt::FlatCap);
    // Qt's plain miter join never bevels; the SVG one does past the limit,
    // as the platform's does, and its limit is the same ratio. The limit is
    // the drawing pen's, whatever its value: a limit below 1 bevels every
    // corner there, so the outline (hit tests, gradient and image clips)
    // bevels them too.
    stroker.setJoinStyle(join == LineJoin::Round ? Qt::RoundJoin : join == LineJoin::Bevel ? Qt::BevelJoin : Qt::SvgMiterJoin);
    stroker.setMiterLimit(miterLimit);
    stroker.setCurveThreshold(0.05);
    const PathRef outline = PathFromQPainterPath(stroker.createStroke(QPainterPathFromPath(path)), true);
    return transform ? outline->copyByTransforming(*transform) : outline;
}

} // namespace cg
