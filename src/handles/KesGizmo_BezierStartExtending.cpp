/*
 * Places, hit-tests and draws a round button beyond the end of a contour, joined to that end by a
 * dotted line. Both hit-testing and drawing start from positionInViewSpaceInContext, which takes
 * the path's direction at the end, reverses it to point outwards and measures the distance on
 * screen. A NaN position is the signal that there is no place for the button, and both callers
 * handle it. Hidden and highlighted variants are new objects that substitute the one they came
 * from.
 */
#include "handles/KesGizmo_BezierStartExtending.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "foundation/KesGeometry3D.h"

#include <cmath>
#include <limits>

namespace {

// A handle within 1e-4 of zero on both axes counts as absent, so rounding noise is not taken for a
// direction.
bool isZeroEndHandle(KesVector2D v) { return std::abs(v.x) <= 1e-4 && std::abs(v.y) <= 1e-4; }

// The result points from b to a.
KesVector2D endDifference(KesPoint2D a, KesPoint2D b) { return {a.x - b.x, a.y - b.y}; }

} // namespace

KesGizmo_BezierStartExtending::KesGizmo_BezierStartExtending(KesPathNavigatorPtr navigator, std::size_t contourIndex, std::size_t pointIndex,
                                                             bool isHighlighted, bool isHidden, KesInterfacePtr substitutedGizmo)
    : KesBezierEndGizmo(std::move(navigator), contourIndex, pointIndex, isHighlighted, std::move(substitutedGizmo)), m_isHidden(isHidden)
{
}

KesGizmo_BezierStartExtendingPtr KesGizmo_BezierStartExtending::gizmoWithPathNavigator(const KesPathNavigatorPtr &navigator, std::size_t contourIndex,
                                                                                       std::size_t pointIndex)
{
    return std::make_shared<const KesGizmo_BezierStartExtending>(navigator, contourIndex, pointIndex, false, false, nullptr);
}

KesGizmo_BezierStartExtendingPtr KesGizmo_BezierStartExtending::hidden() const
{
    // The highlight is kept and this gizmo is recorded as the one substituted.
    return std::make_shared<const KesGizmo_BezierStartExtending>(pathNavigator(), contourIndex(), pointIndex(), isHighlighted(), true, selfInterface());
}

KesInterfacePtr KesGizmo_BezierStartExtending::copyWithNavigator(const KesPathNavigatorPtr &navigator) const
{
    return std::make_shared<const KesGizmo_BezierStartExtending>(navigator, contourIndex(), pointIndex(), isHighlighted(), m_isHidden,
                                                                 substitutedGizmo());
}

// Works out the direction from the end back into the path, reverses it, and steps that way in view
// space. Take a last point at (100, 0), its neighbour at (0, 0), no handles and an untransformed
// view: d is (-100, 0), o is (100, 0), the probe lands on (200, 0), out becomes (30, 0) and the
// centre is (130, 0) before pixel alignment.
KesPoint2D KesGizmo_BezierStartExtending::positionInViewSpaceInContext(const KesEvaluationContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const
{
    const KesPathPointPtr p = point();
    const KesPathContourPtr &contour = path()->contours()[contourIndex()];
    KesVector2D d{0, 1};
    // The last point looks back along its entering side and any other index looks forward along
    // its exiting side. In a contour with one point, index 0 counts as the last.
    if (pointIndex() + 1 == contour->points().size()) {
        const KesPathPointPtr q = pathNavigator()->pointPreviousToPoint(p);
        if (q) {
            // Handles are offsets from their own point. When the handle here is zero, a cubic's
            // tangent aims at the neighbour's control point, and when that is zero too the segment
            // is straight and the neighbour itself gives the direction.
            if (!isZeroEndHandle(p->enteringHandle())) d = p->enteringHandle();
            else if (!isZeroEndHandle(q->exitingHandle()))
                d = endDifference({q->position().x + q->exitingHandle().x, q->position().y + q->exitingHandle().y}, p->position());
            else d = endDifference(q->position(), p->position());
        }
    } else {
        const KesPathPointPtr q = pathNavigator()->pointNextToPoint(p);
        if (!isZeroEndHandle(p->exitingHandle())) d = p->exitingHandle();
        else if (q && !isZeroEndHandle(q->enteringHandle()))
            d = endDifference({q->position().x + q->enteringHandle().x, q->position().y + q->enteringHandle().y}, p->position());
        else if (q) d = endDifference(q->position(), p->position());
    }
    // Coinciding points leave no direction to reverse, so a fixed one is used instead of scaling a
    // vector of no length.
    const KesVector2D o = std::abs(KesVector2DLength(d)) <= 1e-4 ? KesVector2D{0, 1} : KesVector2D{-d.x, -d.y};
    const KesPoint2D e = viewPoint(rootParentPointForLayerPoint(p->position(), context), transformer);
    // The end and a probe point one step outwards both go through the layer and view transforms.
    // Their difference is the direction as seen on screen, including rotation, skew and
    // perspective.
    const KesPoint2D f = viewPoint(rootParentPointForLayerPoint({p->position().x + o.x, p->position().y + o.y}, context), transformer);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // If both points land on the same spot there is no direction to lengthen, so this case gives
    // NaN just as an unplaceable point does.
    if (std::isnan(e.x) || std::isnan(e.y) || std::isnan(f.x) || std::isnan(f.y) || (e.x == f.x && e.y == f.y)) return {nan, nan};
    // Only the direction of the probe is used; its distance is replaced, so the button stays
    // equally far out at any zoom or handle length.
    const KesVector2D out = KesVector2DWithLength({f.x - e.x, f.y - e.y}, distanceFromEnd);
    return KesPoint2DPixelAligned(true, {e.x + out.x, e.y + out.y}, 1);
}

bool KesGizmo_BezierStartExtending::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    if (path()->isBeingExtended()) return false;
    // With a NaN centre the distance is NaN too, and the comparison is false without a separate
    // test.
    return KesPoint2DDistance(viewPoint(point, transformer), positionInViewSpaceInContext(context, transformer)) < radius;
}

std::vector<KesInterfacePtr> KesGizmo_BezierStartExtending::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                                  const KesContext *,
                                                                                                  const KesInteractionSpaceTransformer *) const
{
    // The hover copy is built with isHidden false, whatever the receiver's own state.
    return {std::make_shared<const KesGizmo_BezierStartExtending>(pathNavigator(), contourIndex(), pointIndex(), true, false, selfInterface())};
}

ca::LayerRef KesGizmo_BezierStartExtending::layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                                           const ca::LayerRef &recycledLayer) const
{
    if (path()->isBeingExtended() || m_isHidden) return nullptr;
    const KesPoint2D s = positionInViewSpaceInContext(context, transformer);
    const KesPoint2D e = endPointInViewSpace(context, transformer);
    // This test comes before any layer is touched, so NaN does not reach a position or a path.
    if (std::isnan(s.x) || std::isnan(s.y) || std::isnan(e.x) || std::isnan(e.y)) return nullptr;
    const double scale = transformer ? transformer->contentsScale() : 1;
    const ca::LayerRef root = recycledLayer ? recycledLayer : ca::Layer::make();
    // The two sublayers are made once and found again by index, the image at 0 and the line at 1.
    // A recycled layer must therefore be one built here, since the line is used without a check
    // after its cast.
    if (root->sublayerCount() == 0) {
        root->addSublayer(ca::Layer::make());
        root->addSublayer(ca::ShapeLayer::make());
    }
    const ca::LayerRef image = root->sublayers()[0];
    const auto line = std::dynamic_pointer_cast<ca::ShapeLayer>(root->sublayers()[1]);
    for (const ca::LayerRef &layer : {root, image, ca::LayerRef(line)}) layer->setContentsScale(scale);
    // The root sits on the path's end, so the sublayers are placed by their offset from it.
    root->setPosition(cg::Point(e.x, e.y));
    const KesVector2D offset{s.x - e.x, s.y - e.y};
    // The side of 13 is twice the radius of 6.5, so the picture spans the same circle that
    // containsPoint tests.
    image->setBounds(cg::Rect(0, 0, 13, 13));
    image->setAnchorPoint(cg::Point(0.5, 0.5));
    image->setPosition(cg::Point(offset.x, offset.y));
    image->setContents(KesArtSheetEditor::imageOfBezierExtensionPointStart(isHighlighted())->bitmapForScale(scale));
    line->setLineDashPattern({1, 3});
    line->setLineWidth(1);
    line->setFillColor(std::nullopt);
    line->setStrokeColor(KesEditorPalette::selectionColor());
    const KesVector2D towards = KesVector2DWithLength(offset, KesVector2DLength(offset) - radius);
    cg::MutablePath segment;
    segment.moveTo(cg::Point(0, 0));
    segment.lineTo(cg::Point(towards.x, towards.y));
    line->setPath(segment.copy());
    line->setZPosition(400);
    // The higher value keeps the button in front of its dotted line.
    image->setZPosition(475);
    root->setZPosition(400);
    return root;
}
