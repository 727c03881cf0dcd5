// The colour ramps a context draws: gradients resampled into [0, 1], the
// linear, radial and angular patterns sampled from them per device pixel,
// and the processor-side angular gradient drawn as a picture.

#include "platform/graphics/CGContext.h"

#include "platform/color/CGColorSpace.h"
#include "platform/color/CGGradient.h"
#include "platform/graphics/CGContextState.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace cg {

// ---------------------------------------------------------------- gradients

namespace {
RGBA mix(const RGBA &a, const RGBA &b, double t)
{
    return RGBA{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Expects the stops sorted by location. Where two stops share a location, a query at exactly that
// place finds the first one and a query just past it starts from the second, which gives a hard
// edge. Locations beyond the ends take the end colours.
RGBA colorAmong(const std::vector<DrawingGradient::Stop> &stops, double location)
{
    if (stops.empty()) return RGBA{0, 0, 0, 0};
    if (location <= stops.front().location) return stops.front().color;
    if (location >= stops.back().location) return stops.back().color;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (location <= stops[i].location) {
            const double span = stops[i].location - stops[i - 1].location;
            return span > 0 ? mix(stops[i - 1].color, stops[i].color, (location - stops[i - 1].location) / span) : stops[i].color;
        }
    }
    return stops.back().color;
}
} // namespace

// Answers null for no colours, or for a list of locations whose length differs from the colours'.
// The finished gradient holds sorted stops that start at 0 and end at 1, so sampling needs no
// special case for the ends.
DrawingGradientRef DrawingGradient::create(const std::vector<RGBA> &colors, const std::vector<double> &locations)
{
    if (colors.empty() || (!locations.empty() && locations.size() != colors.size())) return nullptr;
    std::vector<Stop> stops;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Without locations the colours are spread evenly, three of them at 0, 0.5 and 1; a single
        // colour sits at 0, which avoids dividing by zero.
        double location = locations.empty() ? (colors.size() == 1 ? 0.0 : double(i) / double(colors.size() - 1)) : locations[i];
        // A NaN would break the ordering that the sort below relies on.
        if (!std::isfinite(location)) location = 0;
        stops.push_back(Stop{location, colors[i]});
    }
    // The sort is stable so that stops sharing a location keep the order they were given in, which
    // decides the colour on either side of a hard edge.
    std::stable_sort(stops.begin(), stops.end(), [](const Stop &a, const Stop &b) { return a.location < b.location; });
    // Resample into [0, 1]: the colours at the ends come from the stops beyond them.
    std::vector<Stop> inside;
    // Stops at −1 (black) and 1 (white) give mid grey at 0, while stops at 0.25 and 0.75 just
    // extend their own colours out to 0 and 1.
    const RGBA at0 = colorAmong(stops, 0), at1 = colorAmong(stops, 1);
    if (stops.front().location > 0 || stops.front().location < 0) inside.push_back(Stop{0, at0});
    for (const Stop &stop : stops)
        if (stop.location >= 0 && stop.location <= 1) inside.push_back(stop);
    // The list can't be empty here: either the first stop lies at 0 and was kept, or one was added
    // at 0 above.
    if (inside.back().location < 1) inside.push_back(Stop{1, at1});
    if (stops.front().location > 0) inside.front().color = stops.front().color;
    return std::make_shared<const DrawingGradient>(std::move(inside));
}

// Colours without a space of their own take the gradient's before they are converted. A location
// list of the wrong length is dropped, so the colours are spread evenly, where create itself would
// answer null.
DrawingGradientRef DrawingGradient::createWithGradient(const Gradient &gradient)
{
    std::vector<RGBA> colors;
    for (const Color &color : gradient.colors) {
        Color c = color;
        if (!c.space) c.space = gradient.space;
        colors.push_back(RGBAFromColor(c));
    }
    std::vector<double> locations = gradient.locations;
    if (locations.size() != colors.size()) locations.clear();
    return create(colors, locations);
}

RGBA DrawingGradient::colorAt(double location) const { return colorAmong(m_stops, std::clamp(std::isfinite(location) ? location : 0.0, 0.0, 1.0)); }

// ---------------------------------------------------------------- sampled patterns

// Gradients are sampled per device pixel from the ramp's straight colours
// (as the platform interpolates them: clear to white is grey 0.5 at alpha
// 0.5 half-way), over the visible part of the bitmap only.
void Context::Private::drawSampled(Context &context, const std::function<std::optional<RGBA>(Point)> &colorAtUserPoint)
{
    const QRect area = visibleRect(gs);
    if (area.isEmpty()) return;
    // Maps device pixels (y down) back to user space (y up) by inverting the transform together
    // with the flip.
    const AffineTransform toUser = gs.ctm.concatenating(flip()).inverted();
    QImage ramp(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < area.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(ramp.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            // The half steps sample at pixel centres, not at corners.
            const std::optional<RGBA> c = colorAtUserPoint(toUser.apply(Point(area.x() + x + 0.5, area.y() + y + 0.5)));
            if (!c) {
                row[x] = 0;
                continue;
            }
            const double a = std::clamp(c->a, 0.0, 1.0);
            auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            row[x] = qRgba(byte(c->r * a), byte(c->g * a), byte(c->b * a), byte(a));
        }
    }
    // Handing the samples over as a device picture sends them through the common drawing step,
    // where the clip, alpha, blend mode and shadow are applied.
    Operation sampled;
    sampled.kind = Operation::Kind::DevicePicture;
    sampled.picture = ramp;
    sampled.at = area.topLeft();
    context.draw(sampled, gs, QRectF(area));
}

void Context::drawLinearGradient(const DrawingGradient &gradient, Point start, Point end, unsigned options)
{
    const double dx = end.x - start.x, dy = end.y - start.y, len2 = dx * dx + dy * dy;
    // An axis of no length has no direction to project on; the negated test also turns away NaN
    // coordinates.
    if (!(len2 > 0) || !std::isfinite(len2)) return;
    // The backend gets the first chance to paint the gradient itself, but not when a shadow is
    // due, since that is made from a picture of the content in draw. If it answers false, the
    // gradient is sampled per pixel below.
    if (!(d->gs.shadow.on && d->gs.shadow.color.a > 0) && compositesBlendMode(d->gs.blend)) {
        GradientPainting painting;
        painting.gradient = &gradient;
        painting.start = start, painting.end = end;
        painting.options = options;
        if (paintGradient(painting, d->gs)) return;
    }
    const bool before = options & GradientDrawsBeforeStartLocation, after = options & GradientDrawsAfterEndLocation;
    d->drawSampled(*this, [&](Point p) -> std::optional<RGBA> {
        // Projects the point onto the axis. From (0, 0) to (10, 0), the point (2.5, 7) gives 25 /
        // 100 = 0.25, whatever its distance from the axis.
        const double t = ((p.x - start.x) * dx + (p.y - start.y) * dy) / len2;
        if ((t < 0 && !before) || (t > 1 && !after)) return std::nullopt;
        return gradient.colorAt(t);
    });
}

void LinearGradientAxisInRect(const Rect &rect, double angleDegrees, Point *start, Point *end)
{
    const Rect r = rect.standardized();
    const double a = angleDegrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    // The half extents projected onto the direction, so that the outermost corners fall exactly at
    // 0 and 1. A 100 × 50 rectangle gives 50 at 0°, 25 at 90° and about 53 at 45°.
    const double half = r.size.width / 2 * std::fabs(c) + r.size.height / 2 * std::fabs(s);
    const Point centre(r.minX() + r.size.width / 2, r.minY() + r.size.height / 2);
    *start = Point(centre.x - half * c, centre.y - half * s);
    *end = Point(centre.x + half * c, centre.y + half * s);
}

// The axis already spans the rectangle's corners, so the two extend options matter for points
// outside it. Nothing here clips to the rectangle: a caller who wants the colours kept inside must
// set the clip first. An empty rectangle gives an axis of no length and draws nothing.
void Context::drawLinearGradientInRect(const DrawingGradient &gradient, const Rect &rect, double angleDegrees)
{
    Point start, end;
    LinearGradientAxisInRect(rect, angleDegrees, &start, &end);
    drawLinearGradient(gradient, start, end, GradientDrawsBeforeStartLocation | GradientDrawsAfterEndLocation);
}

void Context::drawRadialGradient(const DrawingGradient &gradient, Point startCenter, double startRadius, Point endCenter,
                                 double endRadius, unsigned options)
{
    if (!(endRadius >= 0) || !(startRadius >= 0) || !std::isfinite(endRadius) || !std::isfinite(startRadius)) return;
    if (!(d->gs.shadow.on && d->gs.shadow.color.a > 0) && compositesBlendMode(d->gs.blend)) {
        GradientPainting painting;
        painting.gradient = &gradient;
        painting.radial = true;
        painting.start = startCenter, painting.end = endCenter;
        painting.startRadius = startRadius, painting.endRadius = endRadius;
        painting.options = options;
        if (paintGradient(painting, d->gs)) return;
    }
    // The circles c(t) = c0 + t·(c1 − c0) of radius r(t) = r0 + t·(r1 − r0):
    // each point takes the largest t whose circle passes through it with
    // r(t) ≥ 0, within [0, 1] or past an end the options extend.
    const bool before = options & GradientDrawsBeforeStartLocation, after = options & GradientDrawsAfterEndLocation;
    const double cdx = endCenter.x - startCenter.x, cdy = endCenter.y - startCenter.y, dr = endRadius - startRadius;
    // Setting the point's distance from c(t) equal to r(t) gives a·t² − 2b·t + c = 0. With one
    // centre, radii 0 and 10 and a point 5 away, a = −100, b = 0 and c = 25, so t is ±0.5; the
    // larger root is the circle of radius 5.
    const double a = cdx * cdx + cdy * cdy - dr * dr;
    const auto allowed = [&](double t) { return startRadius + t * dr >= 0 && (t >= 0 || before) && (t <= 1 || after); };
    d->drawSampled(*this, [&](Point p) -> std::optional<RGBA> {
        const double px = p.x - startCenter.x, py = p.y - startCenter.y;
        const double b = px * cdx + py * cdy + startRadius * dr;
        const double c = px * px + py * py - startRadius * startRadius;
        // When the centres lie as far apart as the radii differ, the square term vanishes and the
        // equation is linear, with one root c / 2b; dividing by a would fail.
        if (std::fabs(a) < 1e-12) {
            if (std::fabs(b) < 1e-12) return std::nullopt;
            const double t = c / (2 * b);
            if (!allowed(t)) return std::nullopt;
            return gradient.colorAt(t);
        }
        const double disc = b * b - a * c;
        if (disc < 0) return std::nullopt;
        const double root = std::sqrt(disc);
        const double t1 = (b + root) / a, t2 = (b - root) / a;
        // The sign of a decides which root is larger, so they are ordered here. The larger is
        // tried first because a later circle lies over an earlier one.
        const double hi = std::max(t1, t2), lo = std::min(t1, t2);
        if (allowed(hi)) return gradient.colorAt(hi);
        if (allowed(lo)) return gradient.colorAt(lo);
        return std::nullopt;
    });
}

void Context::drawAngularGradient(const DrawingGradient &gradient, Point center, double startAngle)
{
    // Sampled in user space, so the sweep follows whatever the transform mirrors.
    d->drawSampled(*this, [&](Point p) -> std::optional<RGBA> {
        double angle = std::atan2(p.y - center.y, p.x - center.x) - startAngle;
        // fmod keeps the sign of its argument, so negative angles are turned once more. With a
        // start angle of π/2, a point straight to the right gives −π/2, then 3π/2, and so t =
        // 0.75.
        angle = std::fmod(angle, 2 * M_PI);
        if (angle < 0) angle += 2 * M_PI;
        return gradient.colorAt(angle / (2 * M_PI));
    });
}

// Fills the clip's bounding box with a sweep computed at one picture pixel per user unit and
// leaves the scaling to drawImage. Colours come from a table built once, so a pixel costs an angle
// and a lookup. Invalid gradients, centres or boxes draw nothing.
void ContextDrawAngularGradientCPU(Context &context, const Gradient &gradient, Point center)
{
    const DrawingGradientRef drawing = DrawingGradient::createWithGradient(gradient);
    if (!drawing || !std::isfinite(center.x) || !std::isfinite(center.y)) return;
    const Rect box = context.clipBoundingBox().standardized();
    if (!(box.size.width > 0) || !(box.size.height > 0) || !std::isfinite(box.size.width) || !std::isfinite(box.size.height)) return;
    constexpr int rampSize = 1024;
    std::vector<QRgb> ramp(rampSize);
    for (int j = 0; j < rampSize; ++j) {
        const RGBA c = drawing->colorAt(double(j) / (rampSize - 1));
        const double a = std::clamp(c.a, 0.0, 1.0);
        auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        // The table is premultiplied up front because its entries are copied straight into a
        // premultiplied picture.
        ramp[j] = qPremultiply(qRgba(byte(c.r), byte(c.g), byte(c.b), byte(a)));
    }
    const double w = std::ceil(box.size.width), h = std::ceil(box.size.height);
    // Tested on the doubles, before the conversion to int, so that a huge box can't overflow it.
    if (w * h > 64.0 * 1024 * 1024) return; // far past any bitmap this draws into
    const int width = int(w), height = int(h);
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < height; ++i) {
        // Row i from the bottom is the picture's row height − 1 − i from the top.
        QRgb *row = reinterpret_cast<QRgb *>(picture.scanLine(height - 1 - i));
        const double dy = box.minY() + i - center.y;
        for (int k = 0; k < width; ++k) {
            const double dx = box.minX() + k - center.x;
            // The quarter turn puts t = 0 straight below the centre, and t grows counterclockwise
            // in user space: a point to the right gives 90°, so t = 0.25 and table entry 255.
            double degrees = std::atan2(dy, dx) * 180 / M_PI + 90;
            degrees = std::fmod(degrees, 360.0);
            if (degrees < 0) degrees += 360;
            const double t = std::clamp(degrees / 360, 0.0, 1.0);
            row[k] = ramp[std::size_t(std::floor(t * (rampSize - 1)))];
        }
    }
    const auto image = std::make_shared<Image>(picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied), ColorSpaceGetNamed(ColorSpaceName::SRGB));
    // The rectangle takes the rounded-up size, not the box's own, so that a picture pixel stays
    // exactly one user unit wide and the centre stays in place.
    context.drawImage(Rect(box.minX(), box.minY(), w, h), image);
}

} // namespace cg
