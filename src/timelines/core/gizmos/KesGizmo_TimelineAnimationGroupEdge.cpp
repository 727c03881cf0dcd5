/*
 * Turns one end of an animation group's time interval into a draggable handle: it computes the
 * retimed interval, the hit area and the glow and bracket layers. The object is immutable, so
 * hover, drag and alignment each yield a changed copy that records its source as the gizmo it
 * substitutes. One view rectangle, projected from the interval and row span, feeds both hit
 * testing and drawing. Substitution and layer reuse compare an identity that leaves out times and
 * highlight state, which lets a moved copy take over the layer of the edge it replaces.
 */
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroupEdge.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "foundation/KesHash.h"
#include "foundation/KesMath.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/layers/CALayer.h"
#include "platform/ui/KesCursor.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

KesGizmo_TimelineAnimationGroupEdge::KesGizmo_TimelineAnimationGroupEdge(Fields fields) : m_fields(std::move(fields))
{
    // Later methods dereference the navigator without checking it, so a null one must be stopped
    // here.
    KES_ASSERT(m_fields.animationGroupNavigator != nullptr);
}

KesGizmo_TimelineAnimationGroupEdgePtr KesGizmo_TimelineAnimationGroupEdge::gizmoWithAnimationGroupNavigator(
    const KesAnimationGroupNavigatorPtr &navigator, KesTimeInterval timeInterval, long kind, long edge, KesTimelinePosition position,
    KesTimelinePosition span)
{
    return std::make_shared<const KesGizmo_TimelineAnimationGroupEdge>(Fields{navigator, timeInterval, kind, edge, position, span, false, false, nullptr});
}

KesInterfacePtr KesGizmo_TimelineAnimationGroupEdge::copyWith(Fields fields) const
{
    // Overwrites whatever link came in with the copied fields, so a copy made from a copy points
    // to its immediate source, not to the first edge.
    fields.substitutedGizmo = std::static_pointer_cast<const KesInterface>(self());
    return std::make_shared<const KesGizmo_TimelineAnimationGroupEdge>(std::move(fields));
}

// Any value other than 0 counts as the end edge, here as in the other tests of the edge.
double KesGizmo_TimelineAnimationGroupEdge::time() const { return m_fields.edge == 0 ? m_fields.timeInterval.min : m_fields.timeInterval.max; }

KesInterfacePtr KesGizmo_TimelineAnimationGroupEdge::highlightedGizmoByOffsetingTime(double offset) const
{
    Fields fields = m_fields;
    const KesTimeInterval i = m_fields.timeInterval;
    // The moved end is clamped to the opposite one, so zero duration is possible: with 1 to 3 s,
    // an offset of 5 on the start gives 3 to 3. The offset counts from this object's own interval,
    // so applying it to an already moved copy adds up.
    fields.timeInterval = m_fields.edge == 0 ? KesTimeInterval{std::min(i.min + offset, i.max), i.max} : KesTimeInterval{i.min, std::max(i.min, i.max + offset)};
    fields.highlighted = true;
    fields.aligned = false;
    return copyWith(std::move(fields));
}

KesInterfacePtr KesGizmo_TimelineAnimationGroupEdge::alignedGizmo() const
{
    Fields fields = m_fields;
    fields.highlighted = true;
    fields.aligned = true;
    return copyWith(std::move(fields));
}

KesTimeInterval KesGizmo_TimelineAnimationGroupEdge::timeIntervalByChangingTime(double time) const
{
    const KesTimeInterval i = m_fields.timeInterval;
    // One frame at 60 per second is kept between the ends: for 1 to 3 s, a start asked for at 5
    // lands at about 2.983. Only the side facing the other end is limited; an earlier start passes
    // through unchanged, even below zero.
    if (m_fields.edge == 0) return {std::min(time, i.max - 1.0 / 60.0), i.max};
    return {i.min, std::max(i.min + 1.0 / 60.0, time)};
}

bool KesGizmo_TimelineAnimationGroupEdge::isLayerAnimationGroup() const
{
    // A missing parent also gives false, since casting a null pointer yields null.
    return dynamic_cast<const KesLayerNavigator *>(m_fields.animationGroupNavigator->parent().get()) != nullptr;
}

cg::Rect KesGizmo_TimelineAnimationGroupEdge::viewRectangleForSpan(KesTimelinePosition span, const KesInteractionSpaceTransformer *transformer) const
{
    const double y = KesTimelinePositionGetY(m_fields.position);
    const KesPoint3D p0 = transformer ? transformer->viewPointForModelPoint({m_fields.timeInterval.min, y, 0}) : KesPoint3D{0, 0, 0};
    const KesPoint3D p1 =
        transformer ? transformer->viewPointForModelPoint({m_fields.timeInterval.max, y + KesTimelinePositionGetY(span), 0}) : KesPoint3D{0, 0, 0};
    // A span with timelinesAbove of 1 takes precedence over the layer case. If the projected
    // points lie 40 apart, the height is 38 for such a span, 42 for other layer groups and 39 for
    // the rest.
    const double extra = m_fields.span.timelinesAbove == 1 ? -1 : isLayerAnimationGroup() ? 3 : 0;
    // The rectangle lies wholly outside the interval, touching the boundary: a start at x 100
    // covers 90 to 100, an end at 200 covers 200 to 210.
    const double x = m_fields.edge == 0 ? p0.x - edgeWidth : p1.x;
    return cg::Rect(x, p0.y, edgeWidth, p1.y - p0.y - 1 + extra);
}

cg::Rect KesGizmo_TimelineAnimationGroupEdge::viewHitRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    cg::Rect r = viewRectangleForSpan(m_fields.span, transformer);
    // Shifts by half the width toward the inside, so a start at x 100 is grabbed from 95 to 105.
    r.origin.x += m_fields.edge == 0 ? edgeWidth / 2 : -edgeWidth / 2;
    return r;
}

double KesGizmo_TimelineAnimationGroupEdge::viewTimeIntervalWidthWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    if (!transformer) return 0;
    return transformer->viewPointForModelPoint({m_fields.timeInterval.max, 0, 0}).x - transformer->viewPointForModelPoint({m_fields.timeInterval.min, 0, 0}).x;
}

std::vector<cg::Color> KesGizmo_TimelineAnimationGroupEdge::gradientColorsFrom(const KesArtColorPtr &from, const KesArtColorPtr &to, int steps)
{
    std::vector<cg::Color> colors;
    const ca::MediaTimingFunction easeOut = ca::MediaTimingFunction::easeOut();
    for (int i = 0; i < steps; ++i) {
        // Dividing by steps - 1 makes the last phase exactly 1; ten steps run 0, 1/9 up to 1. A
        // single step would divide by zero, so it uses phase 0.
        const double phase = steps > 1 ? double(i) / double(steps - 1) : 0;
        colors.push_back(KesEditorPalette::colorOfArtwork(from->blended(easeOut.valueAtPhase(phase), *to)));
    }
    return colors;
}

QString KesGizmo_TimelineAnimationGroupEdge::layerRecyclationEqualityKey() const
{
    const auto *parent = dynamic_cast<const KesNavigatorWithSublayers *>(m_fields.animationGroupNavigator->parent().get());
    // Without a parent that has sublayers the key is empty, and such edges are then told apart by
    // kind and edge alone.
    return parent ? parent->layerEqualityKey() : QString();
}

KesCursorPtr KesGizmo_TimelineAnimationGroupEdge::cursorInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const
{
    return KesCursor::resizeLeftRightCursor();
}

bool KesGizmo_TimelineAnimationGroupEdge::containsPoint(KesPoint3D point, const KesContext *, const KesInteractionSpaceTransformer *transformer) const
{
    // With zero duration both edges would share one boundary and their hit areas would coincide.
    if (KesEqual(KesTimeIntervalDuration(m_fields.timeInterval), 0)) return false;
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(point) : KesPoint3D{0, 0, 0};
    return viewHitRectangleWithTransformer(transformer).contains(cg::Point(view.x, view.y));
}

std::vector<KesInterfacePtr> KesGizmo_TimelineAnimationGroupEdge::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                                        const KesContext *,
                                                                                                        const KesInteractionSpaceTransformer *) const
{
    // An offset of zero keeps the times and changes only the highlight.
    return {highlightedGizmo()};
}

ca::LayerRef KesGizmo_TimelineAnimationGroupEdge::layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *transformer,
                                                                 const ca::LayerRef &recycledLayer) const
{
    if (!m_fields.highlighted && !m_fields.aligned) return nullptr;
    const cg::Rect R = viewRectangleForSpan(m_fields.span, transformer);
    const KesArtColorPtr base = m_fields.aligned ? KesArtSheetEditor::guideColor() : KesArtSheetEditor::selectionColor();
    const KesArtColorPtr clear = base->withAlpha(0);
    // A box narrower than 20 points limits the glow to its own width, so it doesn't spill past the
    // opposite edge.
    const double w = KesRound(std::min(20.0, viewTimeIntervalWidthWithTransformer(transformer)));
    const double r = isLayerAnimationGroup() ? 3 : 7.5;
    const double c = std::min(r, R.size.height / 2);
    const double scale = transformer ? transformer->contentsScale() : 1;
    const bool start = m_fields.edge == 0;

    auto glow = std::dynamic_pointer_cast<ca::GradientLayer>(recycledLayer);
    // A recycled layer still carries the state of its previous use, which is why the properties
    // below are set on every call and not just on creation.
    if (!glow) glow = ca::GradientLayer::make();
    glow->setAnchorPoint(cg::Point(0, 0));
    glow->setContentsScale(scale);
    glow->setCornerRadius(r);
    const double strength = m_fields.animationGroupNavigator->animationGroup()->selection() != 0 ? 0.5 : 0.3;
    glow->setColors(gradientColorsFrom(base->withAlpha(strength), clear, 10));
    glow->setStartPoint(start ? cg::Point(0, 0) : cg::Point(1, 0));
    glow->setEndPoint(start ? cg::Point(1, 0) : cg::Point(0, 0));
    // For the start edge, R's right side is the boundary, and the glow extends right from it. For
    // an end at x 200 with w 20, the origin is 181, so the glow ends at 201, one point beyond the
    // boundary.
    const double x = start ? KesRound(R.origin.x + R.size.width) : KesRound(R.origin.x) - w + 1;
    glow->setPosition(cg::Point(x, R.origin.y));
    glow->setBounds(cg::Rect(0, 0, w, R.size.height));
    glow->setZPosition(466);
    glow->setMasksToBounds(false);

    // The bracket is found again by its index, so it must stay the glow's first sublayer.
    auto bracket = std::dynamic_pointer_cast<ca::GradientLayer>(glow->sublayerAtIndex(0));
    if (!bracket) {
        bracket = ca::GradientLayer::make();
        glow->addSublayer(bracket);
    }
    bracket->setBounds(cg::Rect(0, 0, w, R.size.height));
    bracket->setPosition(start ? cg::Point(0, 0) : cg::Point(w, 0));
    bracket->setAnchorPoint(start ? cg::Point(0, 0) : cg::Point(1, 0));
    bracket->setColors({KesEditorPalette::colorOfArtwork(clear), KesEditorPalette::colorOfArtwork(base)});
    // The colour stays clear until the last c points before the boundary, then ramps to full: with
    // w 20 and c 3 the ramp starts at 0.85. The test on w avoids a division by zero for an empty
    // width.
    bracket->setLocations({w > 0 ? 1 - c / w : 0, 1});
    bracket->setStartPoint(start ? cg::Point(1, 0) : cg::Point(0, 0));
    bracket->setEndPoint(start ? cg::Point(0, 0) : cg::Point(1, 0));

    // The mask is an outline one point wide with no fill, so the bracket's gradient shows only
    // along that rounded line. As the gradient is clear away from the boundary, just the side at
    // the boundary and its corners remain visible. Only the mask colour's alpha matters.
    ca::LayerRef mask = bracket->mask();
    if (!mask) {
        mask = ca::Layer::make();
        bracket->setMask(mask);
    }
    mask->setBounds(cg::Rect(0, 0, w, R.size.height));
    mask->setPosition(cg::Point(0, 0));
    mask->setAnchorPoint(cg::Point(0, 0));
    mask->setCornerRadius(r);
    mask->setBorderWidth(1);
    mask->setBorderColor(ca::ColorMakeSRGB(0, 0, 0, 1));
    return glow;
}

void KesGizmo_TimelineAnimationGroupEdge::addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *,
                                                                     const KesInteractionSpaceTransformer *) const
{
    // The layer can be null because an edge neither highlighted nor aligned produces none.
    if (layer) ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 0.0, 1.0, 0, 0.2, ca::MediaTimingFunction::easeOut());
}

void KesGizmo_TimelineAnimationGroupEdge::addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *,
                                                                      const KesInteractionSpaceTransformer *) const
{
    if (layer) ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 1.0, 0.0, 0, 0.2, ca::MediaTimingFunction::easeOut());
}

bool KesGizmo_TimelineAnimationGroupEdge::isValidForModel(const KesModel *model) const
{
    const KesModelNavigatorPtr root = m_fields.animationGroupNavigator->navigatorToParentModel();
    // Compares identity, not content: an equal but separate model instance makes the gizmo
    // invalid, and it must then be rebound through equivalentInterfaceForModel.
    return root && model && root->model().get() == model;
}

KesInterfacePtr KesGizmo_TimelineAnimationGroupEdge::equivalentInterfaceForModel(const KesModel *model) const
{
    if (!model) return nullptr;
    auto navigator =
        std::dynamic_pointer_cast<const KesAnimationGroupNavigator>(m_fields.animationGroupNavigator->equivalentNavigatorWithNewRootObject(model->self()));
    // The group has no counterpart under the new root, so there is nothing to rebind to.
    if (!navigator) return nullptr;
    Fields fields = m_fields;
    fields.animationGroupNavigator = navigator;
    // Built directly and not through copyWith, so the existing substitution link is kept. Times
    // and position are carried over as they were, not read again from the new model.
    return std::make_shared<const KesGizmo_TimelineAnimationGroupEdge>(std::move(fields));
}

bool KesGizmo_TimelineAnimationGroupEdge::isEqualForGizmoSubstitution(const KesInterface *other) const
{
    // The exact type match is what makes the static cast below valid.
    if (!other || typeid(*other) != typeid(*this)) return false;
    const auto &edge = static_cast<const KesGizmo_TimelineAnimationGroupEdge &>(*other);
    return layerRecyclationEqualityKey() == edge.layerRecyclationEqualityKey() && m_fields.kind == edge.m_fields.kind &&
           m_fields.edge == edge.m_fields.edge;
}

KesHashValue KesGizmo_TimelineAnimationGroupEdge::hashForGizmoSubstitution() const
{
    // Hashes the same three values that the equality test compares, so equal edges get equal
    // hashes; a change to one method must be made in the other.
    const KesHashValue hashes[3] = {static_cast<KesHashValue>(qHash(layerRecyclationEqualityKey())),
                                    KesHashForInteger(static_cast<KesHashValue>(m_fields.kind)),
                                    KesHashForInteger(static_cast<KesHashValue>(m_fields.edge))};
    return _KesHashCombine(hashes, 3);
}
