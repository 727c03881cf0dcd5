/*
 * Paints shapes, gradients and text into a borrowed drawing context and reports what was painted
 * to an optional recorder. A copy of the colours and shadow is kept beside the drawing context's
 * own state, because records are filled from it; the colour and shadow setters update both. Saves
 * and transparency layers push onto one stack, so they must be closed in the reverse order of
 * opening. A path that is not finite is dropped before it reaches the drawing context, and then it
 * is not recorded either.
 */
#include "artwork/KesArtContext.h"

#include "artwork/KesArtGradient.h"

#include <algorithm>
#include <cmath>

KesArtContext::KesArtContext(cg::Context &context, bool flipped) : m_context(context), m_flipped(flipped) {}

void KesArtContext::save()
{
    m_context.saveGState();
    m_saved.push_back(m_state);
}

void KesArtContext::restore()
{
    // An unmatched restore is ignored whole: the drawing context is not popped either, so the two
    // stacks stay in step.
    if (m_saved.empty()) return;
    m_context.restoreGState();
    m_state = m_saved.back();
    m_saved.pop_back();
}

void KesArtContext::setShadow(cg::Size offset, double blur, const KesArtColorPtr &color)
{
    if (!std::isfinite(offset.width) || !std::isfinite(offset.height) || !std::isfinite(blur)) return;
    // Without a colour the shadow is black at one third opacity. A fully transparent colour is
    // still set, but the records count it as no shadow.
    const cg::RGBA c = color ? color->rgba() : cg::RGBA{0, 0, 0, 1.0 / 3};
    m_context.setShadowRGBA(offset, blur, c);
    m_state.shadowed = c.a > 0;
    m_state.shadowOffset = offset;
    m_state.shadowBlur = blur;
    m_state.shadowColor = c;
}

void KesArtContext::clearShadow()
{
    m_context.clearShadow();
    m_state.shadowed = false;
    m_state.shadowOffset = cg::Size();
    m_state.shadowBlur = 0;
    m_state.shadowColor = cg::RGBA{0, 0, 0, 0};
}

void KesArtContext::beginTransparencyLayer()
{
    KesArtRecord record;
    record.kind = KesArtRecord::Kind::BeginLayer;
    // Reported before the layer opens, so the record carries the alpha, blend mode and shadow in
    // force outside it, and the outer depth: for a first layer 0 here, 1 for what is painted
    // inside and 0 again at the end.
    report(record, cg::Rect::null());
    m_context.beginTransparencyLayer();
    m_saved.push_back(m_state);
    ++m_layerDepth;
    m_state.alpha = 1;
    m_state.blend = cg::BlendMode::Normal;
    // Offset, blur and colour keep their outer values, so a reader of records must look at
    // shadowed first.
    m_state.shadowed = false;
}

void KesArtContext::endTransparencyLayer()
{
    if (m_layerDepth == 0) return;
    m_context.endTransparencyLayer();
    --m_layerDepth;
    // The top entry is the one pushed when the layer began only if each save made inside it has
    // been restored.
    m_state = m_saved.back();
    m_saved.pop_back();
    KesArtRecord record;
    record.kind = KesArtRecord::Kind::EndLayer;
    report(record, cg::Rect::null());
}

void KesArtContext::clip(const cg::Path &path)
{
    if (!KesArtIsFinite(path)) return;
    m_context.beginPath();
    m_context.addPath(path);
    m_context.clip();
}

void KesArtContext::clipToRect(const cg::Rect &rect)
{
    if (KesArtIsFinite(rect)) m_context.clipToRect(rect);
}

void KesArtContext::setFill(const KesArtColorPtr &color)
{
    if (!color) return;
    m_state.fill = color->rgba();
    m_context.setRGBFillColor(m_state.fill.r, m_state.fill.g, m_state.fill.b, m_state.fill.a);
}

void KesArtContext::setStroke(const KesArtColorPtr &color)
{
    if (!color) return;
    m_state.stroke = color->rgba();
    m_context.setRGBStrokeColor(m_state.stroke.r, m_state.stroke.g, m_state.stroke.b, m_state.stroke.a);
}

// Alpha and blend mode are read from the drawing context, since their setters write only there.
// The painting methods report after undoing their temporary state, so a record shows the
// transformation and alpha the drawing itself set.
void KesArtContext::report(KesArtRecord record, const cg::Rect &bounds) const
{
    if (!m_recorder) return;
    record.bounds = bounds;
    // Layer records pass a null rectangle, which is kept null rather than transformed.
    record.baseBounds = bounds.isNull() ? bounds : bounds.applying(m_context.getCTM());
    record.alpha = m_context.alpha();
    record.blendMode = m_context.blendMode();
    record.layerDepth = m_layerDepth;
    record.shadowed = m_state.shadowed;
    record.shadowOffset = m_state.shadowOffset;
    record.shadowBlur = m_state.shadowBlur;
    record.shadowColor = m_state.shadowColor;
    m_recorder(record);
}

void KesArtContext::fill(const cg::Path &path)
{
    if (!KesArtIsFinite(path)) return;
    m_context.beginPath();
    m_context.addPath(path);
    m_context.fillPath();
    KesArtRecord record;
    record.kind = KesArtRecord::Kind::Fill;
    record.color = m_state.fill;
    if (m_recorder) record.elements = path.elements();
    report(record, path.boundingBox());
}

void KesArtContext::fillRect(const cg::Rect &rect) { fill(*KesArtRectangle(rect)); }

void KesArtContext::stroke(const cg::Path &path, double width, cg::LineCap cap, cg::LineJoin join)
{
    if (!KesArtIsFinite(path) || !std::isfinite(width)) return;
    // The inner save keeps width, cap and join from outliving this call. Nothing in m_state
    // changes, so it needs no push.
    m_context.saveGState();
    m_context.setLineWidth(width);
    m_context.setLineCap(cap);
    m_context.setLineJoin(join);
    m_context.beginPath();
    m_context.addPath(path);
    m_context.strokePath();
    m_context.restoreGState();
    KesArtRecord record;
    record.kind = KesArtRecord::Kind::Stroke;
    record.color = m_state.stroke;
    record.lineWidth = width;
    if (m_recorder) record.elements = path.elements();
    // These are the bounds of the path without the line's thickness: a stroke 4 wide reaches 2
    // past them along a straight edge.
    report(record, path.boundingBox());
}

void KesArtContext::fillGradient(const KesArtGradient &gradient, const cg::Path &path, double angle)
{
    if (!KesArtIsFinite(path) || !std::isfinite(angle)) return;
    const cg::Rect box = path.boundingBox();
    m_context.saveGState();
    m_context.beginPath();
    m_context.addPath(path);
    m_context.clip();
    // The path serves only as the clip; the ramp is laid over its whole bounding box, so the angle
    // relates to the box and not to the outline. A gradient that gives no ramp paints nothing but
    // is still recorded.
    if (const cg::DrawingGradientRef ramp = gradient.drawingGradient()) m_context.drawLinearGradientInRect(*ramp, box, angle);
    m_context.restoreGState();
    KesArtRecord record;
    record.kind = KesArtRecord::Kind::Gradient;
    record.angle = angle;
    if (m_recorder) {
        record.gradient = gradient;
        record.elements = path.elements();
    }
    report(record, box);
}

void KesArtContext::drawText(const ct::AttributedString &text, const cg::Rect &rect, const cg::Rect &box)
{
    if (!KesArtIsFinite(rect)) return;
    // The text is laid out in rect, while box only becomes the bounds in the record. The two
    // differ when, say, a text is centred in a larger box.
    ct::AttributedStringDrawInRect(m_context, text, rect, m_flipped);
    KesArtRecord record;
    record.kind = KesArtRecord::Kind::Text;
    record.text = text;
    record.textRect = rect;
    report(record, box);
}

bool KesArtIsFinite(const cg::Rect &rect)
{
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) && std::isfinite(rect.size.height);
}

bool KesArtIsFinite(const cg::Path &path)
{
    // Control points are checked as well as end points, and a path without elements passes.
    for (const cg::PathElement &element : path.elements())
        for (int i = 0; i < element.pointCount(); ++i)
            if (!std::isfinite(element.points[i].x) || !std::isfinite(element.points[i].y)) return false;
    return true;
}

void KesArtAppendArc(cg::MutablePath &path, cg::Point center, double radius, double startDegrees, double endDegrees, bool clockwise)
{
    path.addArc(center, radius, startDegrees * M_PI / 180, endDegrees * M_PI / 180, clockwise);
}

cg::PathRef KesArtRoundedRect(const cg::Rect &rect, double xRadius, double yRadius)
{
    // Standardizing first makes the sides non-negative, so the upper limits below cannot fall
    // under 0, as clamp requires. In a 10 by 4 rectangle a radius of 3 stays 3 across but becomes
    // 2 upwards, which leaves the short sides fully curved.
    const cg::Rect r = rect.standardized();
    const double rx = std::clamp(xRadius, 0.0, r.size.width / 2), ry = std::clamp(yRadius, 0.0, r.size.height / 2);
    cg::MutablePath path;
    // One radius of zero is enough to give square corners.
    if (!(rx > 0) || !(ry > 0)) {
        path.addRect(r);
        return std::move(path).copy();
    }
    // Each corner a quarter ellipse: the unit arc scaled by the radii about the corner's centre.
    const auto corner = [&](double cx, double cy, double from) {
        const cg::AffineTransform t(rx, 0, 0, ry, cx, cy);
        path.addArc(cg::Point(0, 0), 1, from * M_PI / 180, (from + 90) * M_PI / 180, false, &t);
    };
    // Starts on the lower edge, just after the lower left corner, which is drawn last. Each arc
    // begins where a straight side ends, and the path adds that side itself as the line to the
    // arc's first point.
    path.moveTo(cg::Point(r.minX() + rx, r.minY()));
    corner(r.maxX() - rx, r.minY() + ry, -90);
    corner(r.maxX() - rx, r.maxY() - ry, 0);
    corner(r.minX() + rx, r.maxY() - ry, 90);
    corner(r.minX() + rx, r.minY() + ry, 180);
    path.closeSubpath();
    return std::move(path).copy();
}

cg::PathRef KesArtOval(const cg::Rect &rect)
{
    cg::MutablePath path;
    path.addEllipseInRect(rect.standardized());
    return std::move(path).copy();
}

cg::PathRef KesArtRectangle(const cg::Rect &rect)
{
    cg::MutablePath path;
    path.addRect(rect.standardized());
    return std::move(path).copy();
}
