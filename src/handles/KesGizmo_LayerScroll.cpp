/*
 * Provides two gizmos for a scroll layer: a bar showing and marking the scrolled position, and an
 * outline of the content area whose edges and corners can be picked for resizing. Both build their
 * shapes from the layer's values and carry them to view space, where hit-testing happens, so what
 * is drawn and what can be hit agree. Hovering yields a highlighted copy that stands in for the
 * plain gizmo. Each drawing keeps its highlight flag on its layer, and the next layerInContext
 * call compares it with its own state to decide whether to fade.
 */
#include "handles/KesGizmo_LayerScroll.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "foundation/KesLine2D.h"
#include "model/KesModelSettings.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Thickness and inset are in the layer's own units, so the bar scales with the layer on the
// canvas. The inset comes off both sides, leaving a visible bar 15 − 2 × 4 = 7 thick.
constexpr double kesScrollBarThickness = 15;
constexpr double kesScrollBarInset = 4;
constexpr double kesScrollAnimationDuration = 0.2;

// Returns false when the layer carries no flag yet, and then leaves the output untouched. Callers
// use this to tell a fresh layer from one last drawn without highlight.
bool kesScrollStoredHighlight(const ca::LayerRef &layer, bool *stored)
{
    const auto number = std::dynamic_pointer_cast<const ns::Number>(layer->valueForKey(QStringLiteral("isHighlighted")));
    if (!number) return false;
    *stored = number->boolValue();
    return true;
}

// A rectangle with corners rounded by arcs of the radius, as the platform's rounded-rectangle path.
cg::PathRef kesScrollRoundedRectPath(cg::Rect r, double radius)
{
    const double minX = r.origin.x, minY = r.origin.y, maxX = minX + r.size.width, maxY = minY + r.size.height;
    cg::MutablePath path;
    path.moveTo(cg::Point(minX + radius, minY));
    // Each arc is joined to the current point by a straight segment, so the four arcs also produce
    // the sides. The last one ends where the path began. The radius must not exceed half the
    // shorter side, or the arcs would overlap.
    path.addArc(cg::Point(maxX - radius, minY + radius), radius, -M_PI / 2, 0, false);
    path.addArc(cg::Point(maxX - radius, maxY - radius), radius, 0, M_PI / 2, false);
    path.addArc(cg::Point(minX + radius, maxY - radius), radius, M_PI / 2, M_PI, false);
    path.addArc(cg::Point(minX + radius, minY + radius), radius, M_PI, 3 * M_PI / 2, false);
    path.closeSubpath();
    return std::move(path).copy();
}

void kesScrollAssertScrollLayer(const KesLayerNavigatorPtr &navigator)
{
    // A null navigator passes here because the base constructor is already given its own message
    // for that case.
    KES_ASSERT(!navigator || navigator->layer()->kind() == KesLayerKind_Scroll, "layerNavigator.layer.kind == KesLayerKind_Scroll");
}

} // namespace

// ---- The scroll bar

KesGizmo_LayerScroll::KesGizmo_LayerScroll(KesLayerNavigatorPtr navigator, bool isHorizontal, bool isHighlighted, KesInterfacePtr substitutedGizmo)
    : KesNavigatorGizmo(navigator, isHighlighted, std::move(substitutedGizmo), "layerNavigator != nil",
                        "LayerNavigator shouldn't be nil in KesGizmo_LayerScroll"),
      m_isHorizontal(isHorizontal)
{
    // The navigator is copied rather than moved into the base class because it is still needed
    // here.
    kesScrollAssertScrollLayer(navigator);
}

KesGizmo_LayerScrollPtr KesGizmo_LayerScroll::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator, bool isHorizontal)
{
    return std::make_shared<const KesGizmo_LayerScroll>(navigator, isHorizontal, false, nullptr);
}

KesGizmo_LayerScrollPtr KesGizmo_LayerScroll::highlightedGizmo() const
{
    return std::make_shared<const KesGizmo_LayerScroll>(layerNavigator(), m_isHorizontal, true, selfInterface());
}

// The static cast relies on the constructor, which accepts only layer navigators.
KesLayerNavigatorPtr KesGizmo_LayerScroll::layerNavigator() const { return std::static_pointer_cast<const KesLayerNavigator>(navigator()); }

cg::Color KesGizmo_LayerScroll::color() { return KesEditorPalette::colorOfArtwork(KesArtSheetEditor::subselectionColor()); }

KesInterfacePtr KesGizmo_LayerScroll::copyWithNavigator(const KesNavigatorPtr &navigator) const
{
    return std::make_shared<const KesGizmo_LayerScroll>(std::dynamic_pointer_cast<const KesLayerNavigator>(navigator), m_isHorizontal,
                                                        isHighlighted(), substitutedGizmo());
}

bool KesGizmo_LayerScroll::hasEqualFields(const KesNavigatorGizmo &other) const
{
    // The cast is valid only when the other gizmo is of this class, so the classes must be
    // compared before this is called.
    return m_isHorizontal == static_cast<const KesGizmo_LayerScroll &>(other).m_isHorizontal;
}

// Has to cover the same field as hasEqualFields, so that equal bars get equal hashes while the
// horizontal and vertical bars of one layer can be told apart.
std::optional<KesHashValue> KesGizmo_LayerScroll::fieldsHash() const { return KesHashValue(m_isHorizontal); }

bool KesGizmo_LayerScroll::isHiddenInRunloop(long, const KesModelSettings *settings) const { return settings && settings->isPlaying(); }

// A bar exists when the content is at least as long as the layer in the bar's direction. Content
// of exactly the same length still counts and gives a knob that fills the track.
bool KesGizmo_LayerScroll::isValidInContext(const KesContext &context) const
{
    const KesLayerPtr &layer = layerNavigator()->layer();
    const KesSize2D content = layer->scrollSizeInContext(context), size = layer->sizeInContext(context);
    return m_isHorizontal ? content.width >= size.width : content.height >= size.height;
}

// Computes the knob in layer space. For a layer 200 high with content 800 high, scrolled by 150,
// the knob is 200 × 200 / 800 = 50 long, the scrolled fraction is 150 / 600 = 0.25, and it starts
// at 0.25 × (200 − 50) = 37.5. After the inset it starts at 41.5 and is 42 long.
cg::Rect KesGizmo_LayerScroll::scrollBarHitRectInContext(const KesContext &context) const
{
    const KesLayerPtr &layer = layerNavigator()->layer();
    const KesSize2D content = layer->scrollSizeInContext(context), size = layer->sizeInContext(context);
    const KesPoint2D offset = layer->scrollOffsetInContext(context);
    // A zero length would make the divisions below meaningless, so the empty rectangle stands for
    // no bar.
    if (m_isHorizontal ? (content.width == 0 || size.width == 0) : (content.height == 0 || size.height == 0)) return cg::Rect::zero();
    // The knob is the visible share of the content times the layer's size, at the scrolled fraction of its track.
    const auto fraction = [](double o, double c, double s) {
        // Content as long as the layer gives 0 / 0 when unscrolled, which is taken as the start of
        // the track. The clamp keeps the knob inside its track when the offset runs past either
        // end, so an offset of −20 counts as 0.
        const double f = o / (c - s);
        return std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0);
    };
    cg::Rect knob;
    // The horizontal bar lies along the layer's largest y and the vertical one along its largest
    // x.
    if (m_isHorizontal) {
        const double length = size.width * size.width / content.width;
        knob = cg::Rect(fraction(offset.x, content.width, size.width) * (size.width - length), size.height - kesScrollBarThickness, length,
                        kesScrollBarThickness);
    } else {
        const double length = size.height * size.height / content.height;
        knob = cg::Rect(size.width - kesScrollBarThickness, fraction(offset.y, content.height, size.height) * (size.height - length),
                        kesScrollBarThickness, length);
    }
    return cg::Rect(knob.origin.x + kesScrollBarInset, knob.origin.y + kesScrollBarInset, knob.size.width - 2 * kesScrollBarInset,
                    knob.size.height - 2 * kesScrollBarInset);
}

// Where no bar can be built the result is an empty path, not null, because containsPoint and
// layerInContext use the result without checking it.
KesLinePathPtr KesGizmo_LayerScroll::scrollBarHitPathInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    const cg::Rect bar = scrollBarHitRectInContext(context);
    // Written as a negated comparison so that NaN counts as empty along with zero and negative
    // sizes. A knob shorter than twice the inset ends up here: 5 − 8 = −3.
    if (!(bar.size.width > 0) || !(bar.size.height > 0)) return KesLinePath::linePathSkippingCheckWithPath(cg::MutablePath().copy());
    // Half the shorter side gives round ends, so a bar 7 thick gets 3.5; the cap of 5 applies only
    // to thicker ones.
    const double radius = std::min(std::min(bar.size.width, bar.size.height) / 2, 5.0);
    const ca::Transform3D toRoot = layerNavigator()->transformToRootParentInContext(context);
    // The curve is flattened in layer space, with the transform supplied so that the segments suit
    // the size it will have on the canvas, and only then transformed.
    const KesLinePathPtr flattened = KesLinePath::linePathByFlatteningPath(kesScrollRoundedRectPath(bar, radius), toRoot, transformer->flatnessScale());
    const KesLinePathPtr inRoot = flattened ? flattened->transformedBy(toRoot) : nullptr;
    if (!inRoot) return KesLinePath::linePathSkippingCheckWithPath(cg::MutablePath().copy());
    return inRoot->viewPathForModelPathUsingTransformer(*transformer);
}

bool KesGizmo_LayerScroll::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    // The validity test comes first so that a bar that is not drawn cannot be hit.
    if (!isValidInContext(*context)) return false;
    const KesPoint3D view = transformer->viewPointForModelPoint(point);
    return scrollBarHitPathInContext(*context, transformer)->path()->containsPoint(cg::Point(view.x, view.y), cg::FillRule::EvenOdd);
}

std::vector<KesInterfacePtr> KesGizmo_LayerScroll::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                         const KesContext *,
                                                                                         const KesInteractionSpaceTransformer *) const
{
    return {highlightedGizmo()};
}

ca::LayerRef KesGizmo_LayerScroll::layerInContext(const KesEvaluationContext *evaluation, const KesInteractionSpaceTransformer *transformer,
                                                  const ca::LayerRef &recycledLayer) const
{
    const KesContext &context = contextOf(evaluation);
    if (!isValidInContext(context)) return nullptr;
    // A recycled layer of another class casts to null and is replaced by a new one.
    ca::ShapeLayerRef layer = std::dynamic_pointer_cast<ca::ShapeLayer>(recycledLayer);
    const bool isNew = !layer;
    if (isNew) layer = ca::ShapeLayer::make();
    layer->setFillColor(color());
    // The bar is filled and not stroked, hence the line width of 0 for the sharpening.
    layer->setPath(scrollBarHitPathInContext(context, transformer)->sharpenedForLineWidth(0)->path());
    layer->setZPosition(400);
    layer->setContentsScale(transformer->contentsScale());
    const double shown = isHighlighted() ? 1 : plainOpacity;
    bool stored = false;
    // A fade starts only when the highlight has changed since the last drawing. A recycled layer
    // with the same state is left alone, so redrawing does not restart or cut short a fade that is
    // still running.
    if (!isNew && kesScrollStoredHighlight(layer, &stored) && stored != isHighlighted()) {
        // Starting from the opacity now on screen avoids a jump when the pointer leaves while the
        // previous fade is still under way.
        ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), double(layer->presentationOpacity()), shown, kesScrollAnimationDuration,
                                   ca::MediaTimingFunction::linear());
    } else if (isNew) {
        layer->setOpacity(float(shown));
    }
    // Stored after the comparison above; written earlier, it would always match and no fade would
    // start.
    layer->setValueForKey(QStringLiteral("isHighlighted"), ns::Number::numberWithBool(isHighlighted()));
    return layer;
}

void KesGizmo_LayerScroll::addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *,
                                                      const KesInteractionSpaceTransformer *) const
{
    // Fades in to the opacity that layerInContext gives the same state, so nothing jumps when the
    // animation ends.
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 0, isHighlighted() ? 1 : plainOpacity, kesScrollAnimationDuration,
                               ca::MediaTimingFunction::easeOut());
}

void KesGizmo_LayerScroll::addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *,
                                                       const KesInteractionSpaceTransformer *) const
{
    // Starts from the opacity on screen, which may be partway through a highlight fade.
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), double(layer->presentationOpacity()), 0, kesScrollAnimationDuration,
                               ca::MediaTimingFunction::easeOut());
}

// ---- The content area

KesGizmo_LayerScrollContent::KesGizmo_LayerScrollContent(KesLayerNavigatorPtr navigator, KesRectPoint highlightedRectPoint, bool isHighlighted,
                                                         KesInterfacePtr substitutedGizmo)
    : KesNavigatorGizmo(navigator, isHighlighted, std::move(substitutedGizmo), "layerNavigator != nil",
                        "LayerNavigator shouldn't be nil in KesGizmo_LayerScrollContent"),
      m_highlightedRectPoint(highlightedRectPoint)
{
    kesScrollAssertScrollLayer(navigator);
}

KesGizmo_LayerScrollContentPtr KesGizmo_LayerScrollContent::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator)
{
    // A rect point of two NaNs means that no edge or corner is highlighted.
    return std::make_shared<const KesGizmo_LayerScrollContent>(navigator, KesRectPoint{NAN, NAN}, false, nullptr);
}

// The rect point says which edge or corner is lit: −1 and 1 are the sides in x or y, and 0 is the
// middle. {1, 0} is the right edge and {1, 1} the bottom right corner.
KesGizmo_LayerScrollContentPtr KesGizmo_LayerScrollContent::highlightedGizmoWithRectPoint(KesRectPoint rectPoint) const
{
    return std::make_shared<const KesGizmo_LayerScrollContent>(layerNavigator(), rectPoint, true, selfInterface());
}

KesLayerNavigatorPtr KesGizmo_LayerScrollContent::layerNavigator() const { return std::static_pointer_cast<const KesLayerNavigator>(navigator()); }

cg::Color KesGizmo_LayerScrollContent::color() { return KesGizmo_LayerScroll::color(); }

KesInterfacePtr KesGizmo_LayerScrollContent::copyWithNavigator(const KesNavigatorPtr &navigator) const
{
    return std::make_shared<const KesGizmo_LayerScrollContent>(std::dynamic_pointer_cast<const KesLayerNavigator>(navigator),
                                                               m_highlightedRectPoint, isHighlighted(), substitutedGizmo());
}

KesHashValue KesGizmo_LayerScrollContent::hashForGizmoSubstitution() const
{
    const KesHashValue key = hashOfKey();
    // The highlighted rect point is not mixed in here, so copies that light different edges do not
    // get different hashes on that account.
    return _KesHashCombine(&key, 1);
}

bool KesGizmo_LayerScrollContent::isHiddenInRunloop(long, const KesModelSettings *settings) const { return settings && settings->isPlaying(); }

// Goes through root parent space, so the result follows the layer's transforms and the canvas
// zoom.
KesPoint2D KesGizmo_LayerScrollContent::viewPointOfRectPoint(KesRectPoint rectPoint, const KesContext &context,
                                                             const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D view = transformer->viewPointForModelPoint(layerNavigator()->scrollContentPointInRootParentSpace(rectPoint, context));
    return {view.x, view.y};
}

// Picks what the pointer would resize, measured in view space so that the reach feels the same at
// any zoom. Only directions in which the layer scrolls are offered: a layer scrolling in x alone
// has its left and right edges but no corners. Returns a null rect point when nothing is near.
KesRectPoint KesGizmo_LayerScrollContent::resizingRectPointForViewPoint(KesPoint2D viewPoint, const KesContext &context,
                                                                        const KesInteractionSpaceTransformer *transformer) const
{
    const KesRectPoint topLeft{-1, -1}, bottomLeft{-1, 1}, topRight{1, -1}, bottomRight{1, 1};
    const KesPoint2D tl = viewPointOfRectPoint(topLeft, context, transformer), bl = viewPointOfRectPoint(bottomLeft, context, transformer);
    const KesPoint2D tr = viewPointOfRectPoint(topRight, context, transformer), br = viewPointOfRectPoint(bottomRight, context, transformer);
    const KesLayerPtr &layer = layerNavigator()->layer();
    // Corners go before edges because a point close to a corner is also within reach of the edges
    // meeting there, and would otherwise never select the corner.
    if (layer->isScrollableX() && layer->isScrollableY()) {
        for (const auto &[rectPoint, corner] : {std::pair{topLeft, tl}, std::pair{bottomLeft, bl}, std::pair{topRight, tr}, std::pair{bottomRight, br}})
            if (KesPoint2DDistance(corner, viewPoint) < reach) return rectPoint;
    }
    const auto nearEdge = [&](KesPoint2D a, KesPoint2D b) {
        // An edge whose ends coincide in the view has no direction and is skipped.
        return !KesPoint2DEqual(a, b) && KesLine2DSegmentDistanceToPoint(KesLine2D{a, b}, viewPoint) < reach;
    };
    // Where opposite edges are both within reach, the first tested wins: left before right, and
    // bottom before top.
    if (layer->isScrollableX()) {
        if (nearEdge(tl, bl)) return {-1, 0};
        if (nearEdge(tr, br)) return {1, 0};
    }
    if (layer->isScrollableY()) {
        if (nearEdge(bl, br)) return {0, 1};
        if (nearEdge(tl, tr)) return {0, -1};
    }
    return {NAN, NAN};
}

KesGizmo_LayerScrollContentPtr KesGizmo_LayerScrollContent::highlightedGizmoWithPointerPosition(KesPoint3D pointer, const KesContext &context,
                                                                                                const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D view = transformer->viewPointForModelPoint(pointer);
    const KesRectPoint rectPoint = resizingRectPointForViewPoint({view.x, view.y}, context, transformer);
    // Null tells the caller that the pointer is not near anything resizable.
    if (KesRectPointIsNull(rectPoint)) return nullptr;
    return highlightedGizmoWithRectPoint(rectPoint);
}

// The angle is taken between the handle and the centre as they appear on the canvas, so the cursor
// follows a rotated layer. Call this on a highlighted copy, since a null rect point has no
// position to aim at.
std::shared_ptr<const KesInterface_Cursor> KesGizmo_LayerScrollContent::resizeCursorInContext(const KesContext &context,
                                                                                              const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint2D center = viewPointOfRectPoint({0, 0}, context, transformer);
    const KesPoint2D target = viewPointOfRectPoint(m_highlightedRectPoint, context, transformer);
    return KesInterface_Cursor::interfaceWithCursorResizeWithAngle(KesVector2DAngle(KesVector2DFromPoints(target, center)) + 90);
}

KesLinePathPtr KesGizmo_LayerScrollContent::scrollContentPathInViewSpaceInContext(const KesContext &context,
                                                                                  const KesInteractionSpaceTransformer *transformer) const
{
    const KesLinePathPtr content = layerNavigator()->scrollContentPathInRootParentSpaceInContext(context);
    return content ? content->viewPathForModelPathUsingTransformer(*transformer) : nullptr;
}

// A corner gives a circle of radius 3 around it and an edge gives a straight segment, both in view
// space. Null means that nothing is highlighted.
cg::PathRef KesGizmo_LayerScrollContent::highlightPathInViewSpaceInContext(const KesContext &context,
                                                                           const KesInteractionSpaceTransformer *transformer) const
{
    if (KesRectPointIsNull(m_highlightedRectPoint)) return nullptr;
    if (KesRectPointIsCorner(m_highlightedRectPoint)) {
        const KesPoint2D c = viewPointOfRectPoint(m_highlightedRectPoint, context, transformer);
        // Flattened finely (a hundredth of a point), so the sharpening moves its points as it moves lines.
        return cg::Path::makeEllipseInRect(cg::Rect(c.x - 3, c.y - 3, 6, 6))->copyByFlattening(0.01);
    }
    // The edge between the two corners that bound it.
    const auto end = [&](double value) {
        const KesRectPoint p = m_highlightedRectPoint;
        // Keeps the coordinate that fixes the edge and replaces the other with the given value.
        // For the right edge {1, 0} the two ends are {1, −1} and {1, 1}; for the top edge {0, −1}
        // they are {−1, −1} and {1, −1}.
        return viewPointOfRectPoint({KesEqual(std::fabs(p.x), 1) ? p.x : value, KesEqual(std::fabs(p.y), 1) ? p.y : value}, context, transformer);
    };
    cg::MutablePath path;
    path.moveTo(CGPointFromKesPoint2D(end(-1)));
    path.lineTo(CGPointFromKesPoint2D(end(1)));
    return std::move(path).copy();
}

cg::ImagePtr KesGizmo_LayerScrollContent::hatchPatternImage(double contentsScale)
{
    // Zero, negative and NaN scales fall back to 1.
    const double scale = contentsScale > 0 ? contentsScale : 1;
    // The tile is 10 points wide and drawn at pixel resolution, so a scale of 2 gives 20 pixels.
    // At least one pixel is kept so that the image is never empty.
    const int side = std::max(1, int(std::lround(10 * scale)));
    QImage tile(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new image starts with undefined pixels, so it has to be cleared before anything is painted
    // over it.
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on, coordinates and the pen width are in points, so the stripes look equally wide
    // at each scale.
    painter.scale(scale, scale);
    double rgba[4];
    ca::ColorGetSRGB(color(), rgba);
    QColor stroke;
    // Half of the colour's own alpha, so the hatch stays fainter than the outline.
    stroke.setRgbF(float(rgba[0]), float(rgba[1]), float(rgba[2]), float(rgba[3] * 0.5));
    painter.setPen(QPen(stroke, 1));
    // Each stroke runs past the tile's corners, so neighbouring tiles continue the stripes.
    painter.drawLine(QPointF(-1, -1), QPointF(11, 11));
    // This stripe and the next are the diagonal shifted by 10 each way. They only touch two
    // opposite corners of the tile, filling in the part of the stroke that spills over from the
    // neighbours.
    painter.drawLine(QPointF(9, -1), QPointF(21, 11));
    painter.drawLine(QPointF(-11, -1), QPointF(1, 11));
    // Painting has to be finished before the tile is handed to the image.
    painter.end();
    return std::make_shared<const cg::Image>(tile);
}

bool KesGizmo_LayerScrollContent::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D view = transformer->viewPointForModelPoint(point);
    // Uses the same test as the hover feedback, so a point that hits the gizmo also finds an edge
    // or corner to highlight.
    return !KesRectPointIsNull(resizingRectPointForViewPoint({view.x, view.y}, *context, transformer));
}

std::vector<KesInterfacePtr> KesGizmo_LayerScrollContent::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &,
                                                                                                KesPoint3D pointerPosition, const KesContext *context,
                                                                                                const KesInteractionSpaceTransformer *transformer) const
{
    const KesGizmo_LayerScrollContentPtr highlighted = highlightedGizmoWithPointerPosition(pointerPosition, *context, transformer);
    if (!highlighted) return {};
    // The cursor is asked of the copy and not of the receiver, because only the copy holds the
    // rect point under the pointer.
    return {highlighted, highlighted->resizeCursorInContext(*context, transformer)};
}

ca::LayerRef KesGizmo_LayerScrollContent::layerInContext(const KesEvaluationContext *evaluation, const KesInteractionSpaceTransformer *transformer,
                                                         const ca::LayerRef &recycledLayer) const
{
    const KesContext &context = contextOf(evaluation);
    ca::ShapeLayerRef root = std::dynamic_pointer_cast<ca::ShapeLayer>(recycledLayer);
    // The highlight is found by position, so it must remain the first sublayer of the root.
    ca::ShapeLayerRef highlight = root ? std::dynamic_pointer_cast<ca::ShapeLayer>(root->sublayerAtIndex(0)) : nullptr;
    // Root and highlight are rebuilt together if either is unusable. The new highlight starts
    // transparent so that it can fade in.
    if (!root || !highlight) {
        root = ca::ShapeLayer::make();
        highlight = ca::ShapeLayer::make();
        highlight->setOpacity(0);
        root->addSublayer(highlight);
    }
    const double scale = transformer->contentsScale();
    // The hatch says "content you can resize"; while the Scroll layer is entered its content is edited instead.
    root->setFillColor(std::nullopt);
    root->setFillPatternImage(layerNavigator()->isEdited() ? nullptr : hatchPatternImage(scale));
    root->setStrokeColor(color());
    root->setLineWidth(1);
    const KesLinePathPtr content = scrollContentPathInViewSpaceInContext(context, transformer);
    // The sharpening reads the root's line width, so that width must be set first.
    root->setPath(content ? content->sharpenedForLineWidth(root->lineWidth())->path() : nullptr);
    root->setZPosition(400);
    root->setContentsScale(scale);
    highlight->setFillColor(color());
    highlight->setStrokeColor(color());
    highlight->setLineWidth(3);
    // Without a highlighted point the old path is left in place, so the shape last lit stays
    // visible while it fades out.
    if (const cg::PathRef path = highlightPathInViewSpaceInContext(context, transformer))
        highlight->setPath(KesLinePath::linePathSkippingCheckWithPath(path)->sharpenedForLineWidth(3)->path());
    highlight->setContentsScale(scale);
    bool stored = false;
    // With no stored flag the drawing is new and fades in only if it is highlighted; otherwise a
    // change from the stored state starts the fade.
    if (!kesScrollStoredHighlight(root, &stored) ? isHighlighted() : stored != isHighlighted()) {
        ca::AddAnimationForKeyPath(*highlight, QStringLiteral("opacity"), double(highlight->presentationOpacity()), isHighlighted() ? 1 : 0,
                                   kesScrollAnimationDuration, ca::MediaTimingFunction::linear());
    }
    // Written last, so the comparison above still sees the previous state.
    root->setValueForKey(QStringLiteral("isHighlighted"), ns::Number::numberWithBool(isHighlighted()));
    return root;
}
