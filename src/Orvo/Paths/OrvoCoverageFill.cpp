#include "Orvo/Paths/OrvoCoverageFill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Partial pixels whose coverage differs by at most this many 255ths from
// the first of a run share its rectangle (the mean: the run's area stays).
constexpr int kOrvoCoverageMergeLevels = 2;

struct OrvoCrossingSegment {
    double minX, maxX;
    double ax, ay, bx, by;
};

double orvoCrossingOrientation(double ax, double ay, double bx, double by, double cx, double cy)
{
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

bool orvoSegmentsCross(const OrvoCrossingSegment &s, const OrvoCrossingSegment &t)
{
    const double o1 = orvoCrossingOrientation(s.ax, s.ay, s.bx, s.by, t.ax, t.ay);
    const double o2 = orvoCrossingOrientation(s.ax, s.ay, s.bx, s.by, t.bx, t.by);
    if (!((o1 < 0 && o2 > 0) || (o1 > 0 && o2 < 0))) return false;
    const double o3 = orvoCrossingOrientation(t.ax, t.ay, t.bx, t.by, s.ax, s.ay);
    const double o4 = orvoCrossingOrientation(t.ax, t.ay, t.bx, t.by, s.bx, s.by);
    return (o3 < 0 && o4 > 0) || (o3 > 0 && o4 < 0);
}

std::vector<OrvoCrossingSegment> orvoCrossingSegments(const std::vector<OrvoPoint2DBuffer> &polylines)
{
    std::vector<OrvoCrossingSegment> segments;
    for (const OrvoPoint2DBuffer &polyline : polylines) {
        const std::size_t n = polyline.count();
        for (std::size_t i = 0; n > 1 && i < n; ++i) {
            const OrvoFloat2 a = polyline[i];
            const OrvoFloat2 b = polyline[(i + 1) % n];
            if (a.x == b.x && a.y == b.y) continue;
            segments.push_back({std::min(double(a.x), double(b.x)), std::max(double(a.x), double(b.x)), a.x, a.y, b.x, b.y});
        }
    }
    return segments;
}

// The area-coverage rasteriser: every line adds, to each pixel it passes,
// the signed area it leaves to its right within that pixel's row band, and
// to the pixel after it the rest of its height; summed along a row this is
// the winding number of each pixel weighed by the area it covers, exact for
// pixels an edge crosses without another. It is the rasteriser's method of
// the layer renderer too, without its per-row cell lists, whose sorted
// insertion makes a row of thousands of edges slow.
class OrvoCoverageRaster {
public:
    OrvoCoverageRaster(int width, int height) : m_width(width), m_height(height), m_cells(std::size_t(width + 2) * std::size_t(height), 0.0f) {}
    int width() const { return m_width; }
    int height() const { return m_height; }

    void addLine(double x0, double y0, double x1, double y1)
    {
        if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)) || y0 == y1) return;
        float direction = 1;
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            direction = -1;
        }
        const double slope = (x1 - x0) / (y1 - y0);
        const double limit = m_width;
        const auto clampX = [limit](double x) { return std::clamp(x, 0.0, limit); };
        const int firstRow = std::max(0, int(std::floor(y0)));
        const int endRow = std::min(m_height, int(std::ceil(y1)));
        for (int y = firstRow; y < endRow; ++y) {
            const double top = std::max(double(y), y0);
            const double bottom = std::min(double(y + 1), y1);
            if (bottom <= top) continue;
            const double xa = clampX(x0 + (top - y0) * slope);
            const double xb = clampX(x0 + (bottom - y0) * slope);
            addSpan(y, std::min(xa, xb), std::max(xa, xb), float(direction * (bottom - top)));
        }
    }

    // The coverage of the row under the rule, 0 to 255.
    void coverageOfRow(int y, bool evenOdd, std::uint8_t *coverage) const
    {
        const float *cells = m_cells.data() + std::size_t(y) * std::size_t(m_width + 2);
        float winding = 0;
        for (int x = 0; x < m_width; ++x) {
            winding += cells[x];
            float c = std::fabs(winding);
            if (evenOdd) {
                c = std::fmod(c, 2.0f);
                if (c > 1) c = 2 - c;
            } else {
                c = std::min(c, 1.0f);
            }
            coverage[x] = std::uint8_t(std::lround(c * 255));
        }
    }

private:
    // A piece of a line within one row band, from x0 to x1 (x0 ≤ x1), of the
    // signed height d.
    void addSpan(int y, double x0, double x1, float d)
    {
        float *cells = m_cells.data() + std::size_t(y) * std::size_t(m_width + 2);
        const int i0 = int(std::floor(x0));
        const int i1 = std::max(i0 + 1, int(std::ceil(x1)));
        if (i1 <= i0 + 1) {
            // Within one pixel: the part right of the piece's middle.
            const float middle = float(0.5 * (x0 + x1) - i0);
            cells[i0] += d * (1 - middle);
            cells[i0 + 1] += d * middle;
            return;
        }
        // Across pixels: the area right of the piece grows linearly with x
        // between its ends (a trapezoid's cover per pixel).
        const double inverse = 1 / (x1 - x0);
        const double f0 = x0 - i0;
        const double first = 0.5 * inverse * (1 - f0) * (1 - f0);
        const double f1 = x1 - i1 + 1;
        const double last = 0.5 * inverse * f1 * f1;
        cells[i0] += float(d * first);
        if (i1 == i0 + 2) {
            cells[i0 + 1] += float(d * (1 - first - last));
        } else {
            const double second = inverse * (1.5 - f0);
            cells[i0 + 1] += float(d * (second - first));
            for (int i = i0 + 2; i < i1 - 1; ++i) cells[i] += float(d * inverse);
            const double before = second + (i1 - i0 - 3) * inverse;
            cells[i1 - 1] += float(d * (1 - before - last));
        }
        cells[i1] += float(d * last);
    }

    int m_width;
    int m_height;
    std::vector<float> m_cells;
};

// One pixel row of the raster into rectangles (raster units across, the
// row's band from 0 to 1 down), see the header.
template <typename Add>
void orvoCoverageRowRectangles(const std::uint8_t *row, int width, Add add)
{
    constexpr double kFull = 255.0;
    int x = 0;
    bool previousConsumed = false;
    while (x < width) {
        if (row[x] == 0) {
            ++x;
            previousConsumed = false;
            continue;
        }
        if (row[x] == 255) {
            int end = x;
            while (end < width && row[end] == 255) ++end;
            double left = x;
            if (x > 0 && !previousConsumed && row[x - 1] != 0) left -= row[x - 1] / kFull;
            double right = end;
            if (end < width && row[end] != 0) {
                right += row[end] / kFull;
                ++end;
                previousConsumed = true;
            } else {
                previousConsumed = false;
            }
            add(left, right, 0.0, 1.0);
            x = end;
            continue;
        }
        // A partial pixel: taken by the full run that follows it, if any.
        if (x + 1 < width && row[x + 1] == 255) {
            ++x;
            previousConsumed = false;
            continue;
        }
        // Partial pixels of about the same coverage side by side: one
        // rectangle across them, its height their mean coverage.
        int end = x + 1;
        int sum = row[x];
        while (end < width && row[end] != 0 && row[end] != 255 && std::abs(int(row[end]) - int(row[x])) <= kOrvoCoverageMergeLevels
               && !(end + 1 < width && row[end + 1] == 255)) {
            sum += row[end];
            ++end;
        }
        const double c = sum / kFull / (end - x);
        add(double(x), double(end), (1 - c) / 2, (1 + c) / 2);
        x = end;
        previousConsumed = true;
    }
}

} // namespace

std::size_t OrvoPolylineCrossingCount(const std::vector<OrvoPoint2DBuffer> &polylines, std::size_t limit)
{
    std::vector<OrvoCrossingSegment> segments = orvoCrossingSegments(polylines);
    std::sort(segments.begin(), segments.end(), [](const OrvoCrossingSegment &a, const OrvoCrossingSegment &b) { return a.minX < b.minX; });
    // A sweep along x: each segment is tested against the earlier ones whose
    // x range still reaches it.
    std::vector<std::size_t> active;
    std::size_t crossings = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const OrvoCrossingSegment &s = segments[i];
        std::size_t kept = 0;
        for (std::size_t k = 0; k < active.size(); ++k) {
            const OrvoCrossingSegment &t = segments[active[k]];
            if (t.maxX < s.minX) continue;
            active[kept++] = active[k];
            const double sMinY = std::min(s.ay, s.by), sMaxY = std::max(s.ay, s.by);
            if (std::max(t.ay, t.by) < sMinY || std::min(t.ay, t.by) > sMaxY) continue;
            if (orvoSegmentsCross(s, t) && ++crossings > limit) return crossings;
        }
        active.resize(kept);
        active.push_back(i);
    }
    return crossings;
}

bool OrvoPolylinesNeedCoverageFill(const std::vector<OrvoPoint2DBuffer> &polylines)
{
    std::size_t points = 0;
    for (const OrvoPoint2DBuffer &polyline : polylines) points += polyline.count();
    if (points > kOrvoExactFillVertexBound) return true;
    if (points <= kOrvoExactFillUncountedPoints) return false;
    return OrvoPolylineCrossingCount(polylines, kOrvoExactFillCrossingBound) > kOrvoExactFillCrossingBound;
}

float OrvoCoverageFillScale(OrvoFloat2 pathExtent, double viewScale)
{
    if (!(viewScale > 0) || !std::isfinite(viewScale)) return 0;
    double scale = std::exp2(std::ceil(std::log2(viewScale)));
    const double side = std::max({double(pathExtent.x), double(pathExtent.y), 0.0});
    if (!std::isfinite(side)) return 0;
    while (side * scale > double(kOrvoCoverageRasterSideBound) && scale > 0) scale /= 2;
    return float(scale);
}

OrvoPoint2DBuffer OrvoCoverageFillTriangles(const std::vector<OrvoPoint2DBuffer> &polylines, OrvoFloat2 pathExtent, float scale, bool evenOdd,
                                            const std::atomic<bool> *givenUp)
{
    const auto stop = [givenUp] { return givenUp && givenUp->load(std::memory_order_relaxed); };
    OrvoPoint2DBuffer triangles;
    if (!(scale > 0) || !std::isfinite(pathExtent.x) || !std::isfinite(pathExtent.y)) return triangles;
    // One pixel of margin on each side, so an edge on the bounds keeps its
    // antialiased pixel.
    const double s = scale;
    const double w = std::ceil(std::max(0.0, double(pathExtent.x)) * s) + 2;
    const double h = std::ceil(std::max(0.0, double(pathExtent.y)) * s) + 2;
    if (!(w <= double(kOrvoCoverageRasterSideBound) + 2 && h <= double(kOrvoCoverageRasterSideBound) + 2)) return triangles;

    OrvoCoverageRaster raster{int(w), int(h)};
    for (const OrvoPoint2DBuffer &polyline : polylines) {
        const std::size_t n = polyline.count();
        for (std::size_t i = 0; n > 1 && i < n; ++i) {
            if (i % 4096 == 0 && stop()) return {};
            const OrvoFloat2 a = polyline[i];
            const OrvoFloat2 b = polyline[(i + 1) % n];
            raster.addLine(a.x * s + 1, a.y * s + 1, b.x * s + 1, b.y * s + 1);
        }
    }

    const float inverse = float(1 / s);
    std::vector<std::uint8_t> row(std::size_t(raster.width()));
    for (int y = 0; y < raster.height(); ++y) {
        if (y % 256 == 0 && stop()) return {};
        raster.coverageOfRow(y, evenOdd, row.data());
        orvoCoverageRowRectangles(row.data(), raster.width(), [&](double left, double right, double from, double to) {
            const float x0 = float(left - 1) * inverse;
            const float x1 = float(right - 1) * inverse;
            const float top = float(y - 1 + from) * inverse;
            const float bottom = float(y - 1 + to) * inverse;
            const OrvoFloat2 corners[6] = {{x0, top}, {x1, top}, {x1, bottom}, {x0, top}, {x1, bottom}, {x0, bottom}};
            for (const OrvoFloat2 &corner : corners) triangles.append(corner);
        });
    }
    return triangles;
}
