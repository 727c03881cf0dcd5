/*
 * Turns one point of a path, or the end of one of its tangents, into something that can be hit,
 * drawn and animated. The point type picks which: positions start from the path point, add the
 * matching handle, and pass through root parent space to view space, where both hit testing and
 * drawing snap them. Drawing takes glyphs from two process-wide caches and builds a layer whose
 * sublayer order the animations rely on. The equality and hash pairs at the end must change
 * together, as each pair covers the same properties.
 */
#include "handles/KesGizmo_BezierControlPoint.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "foundation/KesHash.h"

#include <cmath>
#include <map>
#include <mutex>

namespace {

// Handles are offsets from their point, so a zero handle means the tangent end lies on the point
// itself.
bool isZeroHandle(KesVector2D v) { return KesEqual(v.x, 0) && KesEqual(v.y, 0); }

// Each glyph is drawn once per look and shared by every handle.
struct BezierGlyphCache {
    // Held while a glyph is being drawn too, so two threads can't draw the same look twice. The
    // mutex isn't recursive: a make that asked the same cache for an image would deadlock.
    std::mutex lock;
    std::map<int, KesArtImagePtr> images;
    template <class Make> KesArtImagePtr imageFor(int key, Make make)
    {
        const std::lock_guard<std::mutex> held(lock);
        // Indexing inserts an empty entry for a new key. If make returns null the entry stays
        // empty, and the next call with that key tries again.
        KesArtImagePtr &image = images[key];
        if (!image) image = make();
        return image;
    }
};

BezierGlyphCache &controlPointGlyphs()
{
    static BezierGlyphCache cache;
    return cache;
}

// Kept apart from the control point cache because the keys overlap: 3 means highlighted and
// selected in both, yet stands for different artwork.
BezierGlyphCache &tangentGlyphs()
{
    static BezierGlyphCache cache;
    return cache;
}

} // namespace

KesGizmo_BezierControlPoint::KesGizmo_BezierControlPoint(KesPathNavigatorPtr navigator, std::size_t contourIndex, std::size_t pointIndex,
                                                         KesPathPointType pointType, bool isHighlighted, KesInterfacePtr substitutedGizmo)
    : KesBezierGizmo(std::move(navigator), contourIndex, pointIndex, isHighlighted, std::move(substitutedGizmo)), m_pointType(pointType)
{
}

KesGizmo_BezierControlPointPtr KesGizmo_BezierControlPoint::gizmoWithPathNavigator(const KesPathNavigatorPtr &navigator, std::size_t contourIndex,
                                                                                   std::size_t pointIndex, KesPathPointType pointType)
{
    // A fresh handle starts unhighlighted and stands in for no other gizmo; the highlighted form
    // comes from the hover feedback.
    return std::make_shared<const KesGizmo_BezierControlPoint>(navigator, contourIndex, pointIndex, pointType, false, nullptr);
}

KesInterfacePtr KesGizmo_BezierControlPoint::copyWithNavigator(const KesPathNavigatorPtr &navigator) const
{
    // Only the navigator changes. Highlight and substituted gizmo are carried over, so a hovered
    // handle stays hovered after the move to another navigator.
    return std::make_shared<const KesGizmo_BezierControlPoint>(navigator, contourIndex(), pointIndex(), m_pointType, isHighlighted(),
                                                               substitutedGizmo());
}

bool KesGizmo_BezierControlPoint::isSelected() const
{
    const KesPathPointPtr p = point();
    return path()->contours()[contourIndex()]->selectedPoints().contains(p) && p->isSelectedType(m_pointType);
}

bool KesGizmo_BezierControlPoint::isSharp() const
{
    const KesPathPointPtr p = point();
    // Tested before normalizing, since a zero vector has no direction to compare.
    if (isZeroHandle(p->enteringHandle()) || isZeroHandle(p->exitingHandle())) return true;
    const KesVector2D entering = KesVector2DNormalize(p->enteringHandle());
    const KesVector2D exiting = KesVector2DNormalize(p->exitingHandle());
    // Entering (-3, 0) and exiting (6, 0) normalize to (-1, 0) and (1, 0), which are opposite, so
    // the point is smooth. With exiting (0, 4) the x values compared are -1 and 0, so it is sharp.
    return !(KesEqual(entering.x, -exiting.x) && KesEqual(entering.y, -exiting.y));
}

KesPoint3D KesGizmo_BezierControlPoint::positionOfPointTypeInRootParentSpace(KesPathPointType type, const KesEvaluationContext *context) const
{
    const KesPathPointPtr p = point();
    // The centre type passes both tests below unchanged. For a point at (10, 20) with exiting
    // handle (5, -3), the exiting type gives (15, 17), still in layer space until the final
    // conversion.
    KesPoint2D at = p->position();
    if (type == KesPathPointType_Entering) at = {at.x + p->enteringHandle().x, at.y + p->enteringHandle().y};
    if (type == KesPathPointType_Exiting) at = {at.x + p->exitingHandle().x, at.y + p->exitingHandle().y};
    return rootParentPointForLayerPoint(at, context);
}

KesPoint3D KesGizmo_BezierControlPoint::positionInRootParentSpaceInContext(const KesEvaluationContext *context) const
{
    return positionOfPointTypeInRootParentSpace(m_pointType, context);
}

KesArtImagePtr KesGizmo_BezierControlPoint::imageOfBezierControlPoint(bool isHighlighted, bool isSelected, bool isSharp)
{
    // One bit per flag, giving keys 0 to 7: highlighted and sharp but not selected is 1 | 0 | 4 =
    // 5. A further flag needs a bit of its own, or two looks would share one cached image.
    const int key = int(isHighlighted) | int(isSelected) << 1 | int(isSharp) << 2;
    return controlPointGlyphs().imageFor(key, [&] { return KesArtSheetEditor::imageOfBezierControlPoint(isHighlighted, isSelected, isSharp); });
}

KesArtImagePtr KesGizmo_BezierControlPoint::imageOfBezierHandle(bool isHighlighted, bool isSelected)
{
    const int key = int(isHighlighted) | int(isSelected) << 1;
    return tangentGlyphs().imageFor(key, [&] { return KesArtSheetEditor::imageOfBezierHandle(isHighlighted, isSelected); });
}

bool KesGizmo_BezierControlPoint::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    // Snapped just as the drawn glyph is, so the hit area stays centred on what is seen. The
    // pointer itself isn't snapped, and a distance of exactly 5 misses.
    const KesPoint2D centre = snappedViewPoint(positionInRootParentSpaceInContext(context), transformer);
    return KesPoint2DDistance(centre, viewPoint(point, transformer)) < radius; // NaN never hits
}

std::vector<KesInterfacePtr> KesGizmo_BezierControlPoint::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                                const KesContext *,
                                                                                                const KesInteractionSpaceTransformer *) const
{
    // The highlighted copy carries this gizmo as the one it substitutes. The existing gizmos and
    // the pointer position play no part.
    return {std::make_shared<const KesGizmo_BezierControlPoint>(pathNavigator(), contourIndex(), pointIndex(), m_pointType, true, selfInterface())};
}

// The root sits at the snapped centre point, even for a tangent end. Sublayer 0 is the glyph and
// sublayer 1, present for tangents only, is the line; animate and later recycling count on that
// order.
ca::LayerRef KesGizmo_BezierControlPoint::layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                                         const ca::LayerRef &recycledLayer) const
{
    const KesPoint3D centre = positionOfPointTypeInRootParentSpace(KesPathPointType_Center, context);
    // Leaves before the recycled layer is touched, so a position that can't be used changes
    // nothing in it.
    if (KesPoint3DIsBad(centre)) return nullptr;
    const double scale = transformer ? transformer->contentsScale() : 1;
    const ca::LayerRef root = recycledLayer ? recycledLayer : ca::Layer::make();
    root->setContentsScale(scale);
    // A recycled root already has its glyph sublayer; adding another would shift the line away
    // from index 1.
    if (root->sublayerCount() == 0) root->addSublayer(ca::Layer::make());
    const ca::LayerRef image = root->sublayers()[0];
    image->setContentsScale(scale);
    const KesPoint2D snappedCentre = snappedViewPoint(centre, transformer);
    root->setPosition(cg::Point(snappedCentre.x, snappedCentre.y));

    const bool tangent = m_pointType != KesPathPointType_Center;
    KesArtImagePtr art;
    if (tangent) {
        art = imageOfBezierHandle(isHighlighted(), isSelected());
    } else {
        // While the path isn't being edited, its points take the selected, non-sharp look whatever
        // their real state. Tangent ends don't make this distinction.
        const bool edited = path()->isEdited();
        art = imageOfBezierControlPoint(isHighlighted(), edited ? isSelected() : true, edited ? isSharp() : false);
    }
    image->setContents(art->bitmapForScale(scale));
    image->setAnchorPoint(cg::Point(0.5, 0.5));
    image->setBounds(cg::Rect(0, 0, 9, 9));
    image->setZPosition(1);
    if (tangent) {
        const KesPoint2D end = snappedViewPoint(positionInRootParentSpaceInContext(context), transformer);
        // Relative to the root's position: with the centre at (100, 50) and the end at (130, 40),
        // the glyph and the end of the line go to (30, -10).
        const KesPoint2D d{end.x - snappedCentre.x, end.y - snappedCentre.y};
        if (root->sublayerCount() < 2) root->addSublayer(ca::ShapeLayer::make());
        const auto line = std::dynamic_pointer_cast<ca::ShapeLayer>(root->sublayers()[1]);
        line->setContentsScale(scale);
        line->setFillColor(std::nullopt);
        line->setStrokeColor(KesEditorPalette::colorOfArtwork(isSelected() ? KesArtSheetEditor::faintSelectionColor()
                                                                           : KesArtSheetEditor::faintBezierColor()));
        line->setLineWidth(0.5);
        cg::MutablePath segment;
        segment.moveTo(cg::Point(0, 0));
        segment.lineTo(cg::Point(d.x, d.y));
        line->setPath(segment.copy());
        // The line is added after the glyph and would otherwise cover it; z 0 against the glyph's
        // z 1 keeps it underneath.
        line->setZPosition(0);
        image->setPosition(cg::Point(d.x, d.y));
    } else {
        image->setPosition(cg::Point(0, 0));
    }
    root->setZPosition(566);
    return root;
}

// Expects a layer made by layerInContext. The whole layer fades while the glyph scales, and a
// tangent also slides along its line, all over 0.2 seconds. Building out runs the same values
// backwards.
void KesGizmo_BezierControlPoint::animate(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                          const KesInteractionSpaceTransformer *transformer, bool in) const
{
    const auto ease = ca::MediaTimingFunction::easeOut();
    const double from = in ? 0 : 1, to = in ? 1 : 0;
    if (layer->sublayerCount() > 0) ca::AddAnimationForKeyPath(*layer->sublayers()[0], QStringLiteral("transform.scale"), from, to, 0.2, ease);
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), from, to, 0.2, ease);
    // Centre points have no line, and the count check guards the access to sublayer 1 below.
    if (m_pointType == KesPathPointType_Center || layer->sublayerCount() < 2) return;
    const KesPoint2D centre = viewPoint(positionOfPointTypeInRootParentSpace(KesPathPointType_Center, context), transformer);
    const KesPoint2D end = viewPoint(positionInRootParentSpaceInContext(context), transformer);
    const cg::Point offset(end.x - centre.x, end.y - centre.y), origin(0, 0);
    // With the end 30 right of and 10 above the centre, building in moves the glyph from (0, 0) to
    // (30, -10), and building out brings it back.
    ca::AddAnimationForKeyPath(*layer->sublayers()[0], QStringLiteral("position"), in ? origin : offset, in ? offset : origin, 0.2, ease);
    ca::AddAnimationForKeyPath(*layer->sublayers()[1], QStringLiteral("transform.scale"), from, to, 0.2, ease);
}

void KesGizmo_BezierControlPoint::addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                                             const KesInteractionSpaceTransformer *transformer) const
{
    animate(layer, context, transformer, true);
}

void KesGizmo_BezierControlPoint::addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                                              const KesInteractionSpaceTransformer *transformer) const
{
    animate(layer, context, transformer, false);
}

bool KesGizmo_BezierControlPoint::isEqualForGizmoSubstitution(const KesInterface *other) const
{
    // Must come first: the static_cast below is valid only once the classes are known to match.
    if (!hasSameClassAndIndexes(other)) return false;
    const auto &gizmo = static_cast<const KesGizmo_BezierControlPoint &>(*other);
    return gizmo.m_pointType == m_pointType && gizmo.path().get() == path().get();
}

// Hashes the path's address, matching the pointer comparison in the equality. Highlight is left
// out, so hovering doesn't change the hash.
KesHashValue KesGizmo_BezierControlPoint::hashForGizmoSubstitution() const
{
    const KesHashValue hashes[4] = {KesHashForInteger(static_cast<KesHashValue>(m_pointType)), KesHashForInteger(contourIndex()),
                                    KesHashForInteger(pointIndex()), KesHashForInteger(reinterpret_cast<std::uintptr_t>(path().get()))};
    return _KesHashCombine(hashes, 4);
}

bool KesGizmo_BezierControlPoint::isEqualForLayerRecyclation(const KesInterface *other) const
{
    if (!hasSameClassAndIndexes(other)) return false;
    const auto &gizmo = static_cast<const KesGizmo_BezierControlPoint &>(*other);
    // The type has to match because a tangent's root holds a line that a centre point would
    // neither use nor remove.
    return gizmo.m_pointType == m_pointType && gizmo.layerEqualityKey() == layerEqualityKey();
}

KesHashValue KesGizmo_BezierControlPoint::hashForLayerRecyclation() const
{
    // The layer key takes the place of the path's address, so a handle on another path object can
    // still hash alike and reuse the layer.
    const KesHashValue hashes[4] = {KesHashForInteger(static_cast<KesHashValue>(m_pointType)), KesHashForInteger(contourIndex()),
                                    KesHashForInteger(pointIndex()), static_cast<KesHashValue>(qHash(layerEqualityKey()))};
    return _KesHashCombine(hashes, 4);
}
