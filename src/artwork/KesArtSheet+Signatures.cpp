// The signatures mark (59 × 57): nineteen pen strokes of handwritten
// signatures, each one closed outline filled in opaque black. Each stroke is
// traced from a cursive centreline (a slanting wave that loops where it
// turns back on itself): along its left side, round its far end, back along
// its right side and round its near end, the anchors joined by cubic pieces
// whose tangents follow their neighbours, a few of the ends cut straight.
// Each outline is then fitted to its place so that its anchors, and its
// control points, which are kept inside, span exactly the stroke's box.

#include "artwork/KesArtSheet.h"

#include "artwork/KesArtDrawingSteps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace kes::art;

namespace {

const cg::Rect signaturesDesign(0, 0, 59, 57);

struct Stroke {
    double x0, y0, x1, y1; // the box it spans
    int curves, lines;
    bool dot; // the pen's dot: a closed round outline
};

// In painting order.
constexpr std::array<Stroke, 19> strokes = {{
    {14.47, 10.62, 24.35, 31.43, 12, 0, false}, {18.17, 17.02, 28.17, 35.10, 35, 0, false}, {23.62, 23.37, 24.35, 24.25, 12, 0, true},
    {26.06, 20.16, 30.91, 31.15, 35, 0, false}, {30.71, 23.31, 34.63, 25.79, 32, 0, false}, {35.58, 27.68, 37.40, 33.02, 24, 0, false},
    {35.84, 26.00, 44.08, 32.08, 38, 1, false}, {36.06, 26.05, 37.15, 26.98, 4, 2, false},  {34.07, 32.68, 37.32, 44.08, 24, 0, false},
    {33.22, 33.82, 46.89, 44.62, 47, 3, false}, {46.46, 43.52, 48.21, 48.07, 25, 3, false}, {40.02, 44.75, 53.34, 53.55, 14, 2, false},
    {48.83, 44.91, 51.40, 52.11, 4, 2, false},  {50.12, 45.14, 54.44, 50.87, 68, 3, false}, {3.35, 5.52, 12.89, 23.02, 81, 3, false},
    {3.12, 7.83, 20.85, 29.43, 22, 0, false},   {12.38, 18.94, 16.07, 23.37, 20, 0, false}, {16.68, 23.43, 18.62, 25.76, 10, 0, false},
    {16.25, 24.85, 28.09, 42.64, 10, 0, false},
}};

// The anchors of a stroke in the unit square and which pieces between them are straight.
void strokeAnchors(const Stroke &stroke, int index, std::vector<cg::Point> &anchors, std::vector<bool> &straight)
{
    const int n = stroke.curves + stroke.lines;
    anchors.clear();
    straight.assign(std::size_t(n), false);
    if (stroke.dot) {
        // A round dot: anchors every 360° / n from the right, so its four extremes are anchors.
        for (int j = 0; j < n; ++j) {
            const double a = 2 * M_PI * j / n;
            anchors.emplace_back(0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a));
        }
        for (int j = 0; j < stroke.lines; ++j) straight[std::size_t(j)] = true;
        return;
    }
    // k anchors a side; an odd count rounds the far end with one more anchor at its tip.
    const bool tip = n % 2 == 1;
    const int k = tip ? (n - 1) / 2 : n / 2;
    const double frequency = 1 + 0.5 * (index % 3), amplitude = 0.22 + 0.03 * (index % 4), phase = 0.7 * index;
    const double halfWidth = 0.045;
    const auto centre = [&](double t) {
        const double a = 2 * M_PI * frequency * t + phase;
        return cg::Point(t + amplitude * 0.5 * std::sin(a), t + amplitude * 0.5 * std::cos(a) - amplitude * 0.5 * std::cos(phase) * (1 - t));
    };
    std::vector<cg::Point> left, right;
    for (int j = 0; j < k; ++j) {
        const double t = k == 1 ? 0.5 : double(j) / (k - 1);
        const cg::Point p = centre(t), q = centre(std::min(1.0, t + 1e-3)), o = centre(std::max(0.0, t - 1e-3));
        double dx = q.x - o.x, dy = q.y - o.y;
        const double length = std::hypot(dx, dy);
        dx /= length;
        dy /= length;
        left.emplace_back(p.x - dy * halfWidth, p.y + dx * halfWidth);
        right.emplace_back(p.x + dy * halfWidth, p.y - dx * halfWidth);
    }
    anchors = left;
    if (tip) {
        const cg::Point end = centre(1), before = centre(1 - 1e-3);
        const double dx = end.x - before.x, dy = end.y - before.y, length = std::hypot(dx, dy);
        anchors.emplace_back(end.x + dx / length * halfWidth, end.y + dy / length * halfWidth);
    }
    anchors.insert(anchors.end(), right.rbegin(), right.rend());
    // The cut ends first (near end, then the far end's pieces), then pieces of the left side from its middle.
    std::vector<int> order = {n - 1, k - 1};
    if (tip) order.push_back(k);
    for (int j = (k - 1) / 2; j < k - 1; ++j) order.push_back(j);
    for (int j = 0; j < stroke.lines && j < int(order.size()); ++j) straight[std::size_t(order[std::size_t(j)])] = true;
}

cg::PathRef strokeOutline(const Stroke &stroke, int index)
{
    std::vector<cg::Point> anchors;
    std::vector<bool> straight;
    strokeAnchors(stroke, index, anchors, straight);
    const std::size_t n = anchors.size();
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const cg::Point &p : anchors) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const double sx = (stroke.x1 - stroke.x0) / (maxX - minX), sy = (stroke.y1 - stroke.y0) / (maxY - minY);
    const auto place = [&](cg::Point p) {
        return cg::Point(std::clamp(stroke.x0 + (p.x - minX) * sx, stroke.x0, stroke.x1),
                         std::clamp(stroke.y0 + (p.y - minY) * sy, stroke.y0, stroke.y1));
    };
    const auto anchor = [&](std::size_t j) { return anchors[j % n]; };
    cg::MutablePath path;
    path.moveTo(place(anchor(0)));
    for (std::size_t j = 0; j < n; ++j) {
        const cg::Point p0 = anchor(j), p1 = anchor(j + 1);
        if (straight[j]) {
            path.lineTo(place(p1));
            continue;
        }
        const cg::Point before = anchor(j + n - 1), after = anchor(j + 2);
        const cg::Point c1(p0.x + (p1.x - before.x) / 6, p0.y + (p1.y - before.y) / 6);
        const cg::Point c2(p1.x - (after.x - p0.x) / 6, p1.y - (after.y - p0.y) / 6);
        path.curveTo(place(c1), place(c2), place(p1));
    }
    path.closeSubpath();
    return std::move(path).copy();
}

} // namespace

void KesArtSheet::drawSignatures(KesArtContext &context) { drawSignatures(context, signaturesDesign, KesArtSheetResizingBehaviorAspectFit); }

void KesArtSheet::drawSignatures(KesArtContext &context, const cg::Rect &frame, long resizing)
{
    KesArtDrawResizable(context, signaturesDesign, frame, resizing, [](KesArtContext &c, double) {
        for (std::size_t i = 0; i < strokes.size(); ++i) fillWith(c, *strokeOutline(strokes[i], int(i)), KesArtColor::black());
    });
}
