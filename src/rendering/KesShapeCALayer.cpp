// The drawing layers' properties, outlines and redisplay rules; their
// drawing is in KesShapeCALayer+Drawing.cpp.
#include "rendering/KesShapeCALayer.h"

#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "rendering/KesSizedCALayer.h"

#include <cmath>

namespace {

// The comparison is exact, with no tolerance and no conversion between spaces, so the smallest
// difference counts as a new colour and leads to a redraw.
bool kesColorComponentsEqual(const cg::Color &a, const cg::Color &b)
{
    return a.space == b.space && a.components == b.components && a.alpha == b.alpha;
}

// Order counts: the same colours in another order make a different gradient.
bool kesColorListsEqual(const std::vector<cg::Color> &a, const std::vector<cg::Color> &b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!kesColorComponentsEqual(a[i], b[i])) return false;
    return true;
}

} // namespace

bool KesCGColorEqualToColor(const std::optional<cg::Color> &a, const std::optional<cg::Color> &b)
{
    // Two missing colours are equal; a missing one never equals a present one.
    if (!a || !b) return !a && !b;
    return kesColorComponentsEqual(*a, *b);
}

// ---- fill properties

void KesCALayerWithFill::setShapeFillColor(std::optional<cg::Color> color)
{
    // Compared before the move, so setting the same colour again costs no redraw.
    if (KesCGColorEqualToColor(m_fillColor, color)) return;
    m_fillColor = std::move(color);
    drawingPropertyDidChange();
}

void KesCALayerWithFill::setShapeFillGradientColors(std::vector<cg::Color> colors)
{
    if (kesColorListsEqual(m_fillGradientColors, colors)) return;
    m_fillGradientColors = std::move(colors);
    // Reaches the layer through the virtual hook, since this class isn't a layer itself; a shape
    // layer answers with setNeedsDisplay().
    drawingPropertyDidChange();
}

// ---- the base

cg::Rect KesCALayer::shapeBounds() const
{
    KES_ABSTRACT(this);
    return cg::Rect::zero();
}

void KesCALayer::drawInContext(cg::Context &) {}

// ---- shape layers

cg::PathRef KesShapeCALayer::shapePath() const
{
    KES_ABSTRACT(this);
    return nullptr;
}

cg::Rect KesShapeCALayer::shapeBounds() const
{
    KES_ABSTRACT(this);
    return cg::Rect::zero();
}

bool KesShapeCALayer::needsDisplayForKey(const QString &key) const
{
    // Matching the prefix covers the drawing properties without a list, so the name of a new one
    // decides whether its key causes a redraw.
    return key.startsWith(QLatin1String("shape")) || key == QLatin1String("bounds");
}

std::optional<ca::Animation> KesShapeCALayer::actionForKey(const QString &key) const
{
    // Only the contents key is held back, and only while the flag is set; other keys get the base
    // class's action.
    if (key == QLatin1String("contents") && m_didChangeGeometry) return std::nullopt;
    return KesCALayer::actionForKey(key);
}

void KesShapeCALayer::setShapeStrokeColor(std::optional<cg::Color> color)
{
    if (KesCGColorEqualToColor(m_strokeColor, color)) return;
    m_strokeColor = std::move(color);
    setNeedsDisplay();
}

void KesShapeCALayer::setShapeStrokeGradientColors(std::vector<cg::Color> colors)
{
    if (kesColorListsEqual(m_strokeGradientColors, colors)) return;
    m_strokeGradientColors = std::move(colors);
    setNeedsDisplay();
}

// Measured afresh on each call, by the same function that places a partial stroke's dash.
double KesShapeCALayer::shapePathLength() const { return KesCGPathLengthOfLongestContour(shapePath()); }

// ---- shapes by kind

std::shared_ptr<KesRectCALayer> KesRectCALayer::make()
{
    auto layer = std::make_shared<KesRectCALayer>();
    // The outline is computed from the bounds, so a resize has to draw it again.
    layer->setNeedsDisplayOnBoundsChange(true);
    return layer;
}

cg::PathRef KesRectCALayer::shapePath() const
{
    const cg::Rect r = shapeBounds();
    // Limited to half the shorter side so that opposite corners can't overlap: in 100 × 40 bounds
    // a radius of 30 becomes 20.
    const double radius = KesClampTo(m_cornerRadius, 0, 0.5 * std::min(r.size.width, r.size.height));
    if (KesEqual(radius, 0)) return cg::Path::makeRect(r);
    const double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cg::MutablePath path;
    // Starts on the top edge just past the left corner. Each arc turns a quarter circle, and the
    // straight edges come from joining one arc's end to the next one's start. The last arc ends
    // back at this point.
    path.moveTo(cg::Point(x0 + radius, y0));
    path.addArc(cg::Point(x1 - radius, y0 + radius), radius, -M_PI / 2, 0, false);
    path.addArc(cg::Point(x1 - radius, y1 - radius), radius, 0, M_PI / 2, false);
    path.addArc(cg::Point(x0 + radius, y1 - radius), radius, M_PI / 2, M_PI, false);
    path.addArc(cg::Point(x0 + radius, y0 + radius), radius, M_PI, 3 * M_PI / 2, false);
    path.closeSubpath();
    return path.copy();
}

std::shared_ptr<KesOvalCALayer> KesOvalCALayer::make() { return std::make_shared<KesOvalCALayer>(); }

cg::PathRef KesOvalCALayer::shapePath() const
{
    // Angles run clockwise from the top on the page, the path's from +x.
    const double end = std::fabs(m_startAngle - m_endAngle) < 0.01 ? m_startAngle + 0.01 : m_endAngle;
    return KesCGPathForOvalInRect(shapeBounds(), KesDegreesToRadians(m_startAngle - 90), KesDegreesToRadians(end - 90), m_isClosed);
}

std::shared_ptr<KesStarCALayer> KesStarCALayer::make() { return std::make_shared<KesStarCALayer>(); }

cg::PathRef KesStarCALayer::shapePath() const { return KesCGPathForStarInRect(shapeBounds(), m_numberOfSides, m_innerRadiusRatio); }

std::shared_ptr<KesPolygonCALayer> KesPolygonCALayer::make() { return std::make_shared<KesPolygonCALayer>(); }

cg::PathRef KesPolygonCALayer::shapePath() const { return KesCGPathForPolygonInRect(shapeBounds(), m_numberOfSides); }

std::shared_ptr<KesScrollCALayer> KesScrollCALayer::make() { return std::make_shared<KesScrollCALayer>(); }

cg::PathRef KesScrollCALayer::shapePath() const { return cg::Path::makeRect(shapeBounds()); }

std::shared_ptr<KesBezierCALayer> KesBezierCALayer::make() { return std::make_shared<KesBezierCALayer>(); }

void KesBezierCALayer::setShapeBezierPath(cg::PathRef path)
{
    // The same pointer, or two null paths, ends the test before the costlier comparison by
    // content. Going from null to a path, or back, counts as a change.
    if (path == m_bezierPath || (path && m_bezierPath && path->isEqual(*m_bezierPath))) return;
    m_bezierPath = std::move(path);
    setNeedsDisplay();
}

// Taken from the path and not from the layer's size, so gradient points and pictures are placed
// relative to the path's own box.
cg::Rect KesBezierCALayer::shapeBounds() const { return KesCGPathGetPathBoundingBox(m_bezierPath); }
