// The guide layers of the magnets, drawn in view space over the canvas. A
// recycled layer (from an interface equal for recycling) is updated in place;
// the sublayer order of a line guide (0 the long faint line, 1 the origin
// outline, 2 the matched segment) is what makes a recycled container fit.

#include "geometry/KesMagnet.h"
#include "geometry/KesMagnetGuideColors.h"

namespace {

constexpr double kGhostOpacity = 0.15;

// Sharpening comes after the mapping because it aligns to the view's pixel grid; a point aligned
// in model space would lose that as soon as the camera zooms or scrolls.
KesPoint3D sharpenedViewPoint(KesPoint2D modelPoint, const KesInteractionSpaceTransformer *transformer)
{
    return KesPoint3DSharpenedForLineWidth(transformer->viewPointForModelPoint({modelPoint.x, modelPoint.y, 0}), 1);
}

cg::PathRef segmentPath(KesPoint3D a, KesPoint3D b)
{
    cg::MutablePath path;
    path.moveTo(cg::Point(a.x, a.y));
    path.lineTo(cg::Point(b.x, b.y));
    return path.copy();
}

// A straight-segment outline mapped into view space and put on the pixel grid for hairlines.
cg::PathRef viewOutlinePath(const cg::PathRef &modelPath, const KesInteractionSpaceTransformer *transformer)
{
    // No path in gives no path out, so an origin without an outline clears what a recycled layer
    // showed before.
    if (!modelPath) return nullptr;
    cg::MutablePath path;
    for (const cg::PathElement &e : modelPath->elements()) {
        // Closing a subpath brings no point of its own, so it is handled before the end point is
        // read.
        if (e.type == cg::PathElementType::CloseSubpath) {
            path.closeSubpath();
            continue;
        }
        // Only the end point of an element is used: a curve would come out as a straight line to
        // its end.
        const KesPoint3D p = sharpenedViewPoint({e.endPoint().x, e.endPoint().y}, transformer);
        if (e.type == cg::PathElementType::MoveToPoint) path.moveTo(cg::Point(p.x, p.y));
        else path.lineTo(cg::Point(p.x, p.y));
    }
    return path.copy();
}

// Gives nullptr both for no layer and for a layer of another class; callers take either as the
// sign to make a new one.
ca::ShapeLayerRef recycledShape(const ca::LayerRef &recycled) { return std::dynamic_pointer_cast<ca::ShapeLayer>(recycled); }

// The container's sublayer at the index when it is a shape layer, else a new one added to it.
ca::ShapeLayerRef shapeSublayer(ca::Layer &container, std::size_t index)
{
    if (auto shape = recycledShape(container.sublayerAtIndex(index))) return shape;
    auto shape = ca::ShapeLayer::make();
    // A sublayer of the wrong class is replaced at its own index, which leaves the others in
    // place. Past the end the new shape is appended, whatever the index, so callers must ask for
    // indexes in rising order without gaps: asking an empty container for 2 would put the shape at
    // 0.
    if (index < container.sublayerCount()) {
        container.sublayerAtIndex(index)->removeFromSuperlayer();
        container.insertSublayer(shape, index);
    } else {
        container.addSublayer(shape);
    }
    return shape;
}

void applyNewLayerCommon(ca::Layer &layer, bool isNew, bool ghost, const KesInteractionSpaceTransformer *transformer)
{
    // Opacity is set only once, when the layer is made. A recycled layer already has the right
    // one, because both recycling comparisons include isGhost. The scale is set each time, as it
    // comes from the current transformer.
    if (isNew) layer.setOpacity(static_cast<float>(ghost ? kGhostOpacity : 1.0));
    layer.setContentsScale(transformer->contentsScale());
}

} // namespace

ca::LayerRef KesMagnet_Point::layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *transformer,
                                             const ca::LayerRef &recycledLayer) const
{
    if (status() == KesMagnetStatus_Hidden || !transformer) return nullptr;
    const auto colors = KesInstalled<KesMagnetGuideColors>::current();
    ca::ShapeLayerRef layer = recycledShape(recycledLayer);
    const bool isNew = !layer;
    if (isNew) layer = ca::ShapeLayer::make();
    // Status is not part of what makes two points equal for recycling, so a recycled layer may
    // carry the other colour and must be coloured again on every call.
    const cg::Color color = status() == KesMagnetStatus_Limiting ? colors->originColor() : colors->guideColor();
    layer->setStrokeColor(color);
    layer->setFillColor(color);
    layer->setLineWidth(1);
    const KesPoint3D p = sharpenedViewPoint(m_position, transformer);
    // A dot 6 units wide around the point: for p at (100.5, 50.5) the rect starts at (97.5, 47.5).
    layer->setPath(cg::Path::makeEllipseInRect(cg::Rect(p.x - 3, p.y - 3, 6, 6)));
    layer->setZPosition(650);
    applyNewLayerCommon(*layer, isNew, isGhost(), transformer);
    return layer;
}

ca::LayerRef KesMagnet_Line::layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                            const ca::LayerRef &recycledLayer) const
{
    if (status() == KesMagnetStatus_Hidden || !transformer) return nullptr;
    KesPoint2D clipped1, clipped2;
    // The clipping is done in model space, and the mapping to the view follows when the path is
    // built.
    KesLine2DClipToRect(&clipped1, &clipped2, transformer->interactionRect(), m_line);
    // Without a usable clipped segment the whole guide is left out, the origin's outline included.
    if (KesPoint2DIsBad(clipped1) || KesPoint2DIsBad(clipped2)) return nullptr;

    const auto colors = KesInstalled<KesMagnetGuideColors>::current();
    const bool limiting = status() == KesMagnetStatus_Limiting;
    // The container is reused with whatever sublayers it has. This fits because kind and status,
    // which decide the sublayers drawn below, are both compared in isEqualForLayerRecyclation.
    ca::LayerRef container = recycledLayer;
    const bool isNew = !container;
    if (isNew) container = ca::Layer::make();
    container->setZPosition(600);
    applyNewLayerCommon(*container, isNew, isGhost(), transformer);

    ca::ShapeLayerRef longLine = shapeSublayer(*container, 0);
    longLine->setStrokeColor(limiting ? colors->originColor() : colors->faintGuideColor());
    longLine->setLineWidth(1);
    longLine->setPath(segmentPath(sharpenedViewPoint(clipped1, transformer), sharpenedViewPoint(clipped2, transformer)));
    longLine->setContentsScale(transformer->contentsScale());

    // One centre bit is enough, even when edge bits are set beside it.
    const bool centreKind = (m_kind & (KesMagnetLineKind_HorizontalCenterLine | KesMagnetLineKind_VerticalCenterLine |
                                       KesMagnetLineKind_Center)) != 0;
    // Edge kinds draw all three sublayers, a centre kind draws the long line and the outline, and
    // a limiting centre kind draws the long line alone. Whenever the outline is skipped the
    // matched segment is skipped too, so index 2 is never asked for while 1 is missing.
    const bool drawsOutline = !centreKind || !limiting;
    if (drawsOutline) {
        ca::ShapeLayerRef outline = shapeSublayer(*container, 1);
        outline->setStrokeColor(colors->guideColor());
        const bool onlyOutline = origin() && origin()->magnetOriginShouldOnlyHighlightOutline();
        outline->setLineWidth(onlyOutline ? 2 : 1);
        // An origin that highlights only its outline gets a stroke of 2 and no fill; the others
        // get a hairline over a faint fill.
        outline->setFillColor(onlyOutline ? std::nullopt : std::optional<cg::Color>(colors->faintGuideColor()));
        // Without an origin the sublayer stays, with an empty path, and so keeps index 1 occupied
        // for the matched segment behind it.
        outline->setPath(origin() ? viewOutlinePath(origin()->magnetOriginPathInContext(context, transformer->flatnessScale()),
                                                    transformer)
                                  : nullptr);
        outline->setContentsScale(transformer->contentsScale());
    }
    if (!centreKind) {
        ca::ShapeLayerRef matched = shapeSublayer(*container, 2);
        matched->setStrokeColor(colors->guideColor());
        matched->setFillColor(colors->guideColor());
        matched->setLineWidth(1);
        // Uses the magnet's own ends, not the clipped ones, so this segment marks the stretch that
        // m_line spans, while the long line follows the clipping.
        matched->setPath(segmentPath(sharpenedViewPoint(m_line.a, transformer), sharpenedViewPoint(m_line.b, transformer)));
        matched->setContentsScale(transformer->contentsScale());
    }
    return container;
}

// ---- Recycling equality

bool KesMagnet_Point::isEqualForLayerRecyclation(const KesInterface *other) const
{
    // The null check must come first, since typeid on a dereferenced null pointer throws.
    // Comparing exact classes is what makes the static_cast below valid.
    if (!other || typeid(*other) != typeid(*this)) return false;
    const auto &o = static_cast<const KesMagnet_Point &>(*other);
    // Position and status are left out on purpose of reuse: layerInContext sets path and colour
    // again, so a layer can follow a point that moves.
    return o.isGhost() == isGhost() && originKeysEqual(o);
}

KesHashValue KesMagnet_Point::hashForLayerRecyclation() const
{
    const KesHashValue parts[] = {KesHashForInteger(isGhost() ? 1 : 0), originKeyHash()};
    return _KesHashCombine(parts, 2);
}

bool KesMagnet_Line::isEqualForLayerRecyclation(const KesInterface *other) const
{
    if (!other || typeid(*other) != typeid(*this)) return false;
    const auto &o = static_cast<const KesMagnet_Line &>(*other);
    // Unlike a point, a line must match in geometry as well, so a guide at another place gets its
    // own container.
    return KesLine2DEqual(o.m_line, m_line) && o.m_kind == m_kind && o.status() == status() &&
           o.m_isInfinite == m_isInfinite && o.isGhost() == isGhost() && originKeysEqual(o);
}

KesHashValue KesMagnet_Line::hashForLayerRecyclation() const
{
    // The parts mirror the fields compared above, so lines that are equal for recycling can meet
    // in the same bucket. The count passed below must equal the number of parts.
    const KesHashValue parts[] = {KesLine2DHash(m_line),
                                  KesHashForInteger(m_kind),
                                  KesHashForInteger(static_cast<KesHashValue>(status())),
                                  KesHashForInteger(m_isInfinite ? 1 : 0),
                                  KesHashForInteger(isGhost() ? 1 : 0),
                                  originKeyHash()};
    return _KesHashCombine(parts, 6);
}
