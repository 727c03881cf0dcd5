/*
 * Draws the vertical line of the playhead as a gradient layer and makes it hittable along its full
 * height. It keeps no geometry of its own: the time from the context goes through the static
 * helpers of KesGizmo_TimelinePlayhead, which give the x position, the rounded point and the
 * colour. Highlighted and aligned states are separate const copies built by copyWithFlags. The
 * same calls serve drawing and hit testing, so a change to timeInContext in a derived class
 * affects both.
 */
#include "timelines/core/gizmos/KesGizmo_TimelinePlayheadLine.h"

#include "editor/KesEditorPalette.h"
#include "foundation/KesMath.h"
#include "model/KesModel.h"
#include "platform/ui/KesCursor.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayhead.h"

#include <cmath>
#include <typeinfo>

KesGizmo_TimelinePlayheadLine::KesGizmo_TimelinePlayheadLine(KesSceneNavigatorPtr sceneNavigator, bool highlighted, bool aligned,
                                                             KesInterfacePtr substitutedGizmo)
    : m_isHighlighted(highlighted), m_isAligned(aligned), m_sceneNavigator(std::move(sceneNavigator)), m_substitutedGizmo(std::move(substitutedGizmo))
{
}

KesGizmo_TimelinePlayheadLinePtr KesGizmo_TimelinePlayheadLine::gizmoWithSceneNavigator(const KesSceneNavigatorPtr &sceneNavigator)
{
    return std::make_shared<const KesGizmo_TimelinePlayheadLine>(sceneNavigator, false, false, nullptr);
}

KesInterfacePtr KesGizmo_TimelinePlayheadLine::selfInterface() const { return std::static_pointer_cast<const KesInterface>(self()); }

// Keeps the navigator and replaces both flags. A derived line overrides this to stay in its own
// class, which the exact type comparison in isEqualForGizmoSubstitution depends on.
KesInterfacePtr KesGizmo_TimelinePlayheadLine::copyWithFlags(bool highlighted, bool aligned, const KesInterfacePtr &substitutedGizmo) const
{
    return std::make_shared<const KesGizmo_TimelinePlayheadLine>(m_sceneNavigator, highlighted, aligned, substitutedGizmo);
}

KesInterfacePtr KesGizmo_TimelinePlayheadLine::highlightedGizmo() const { return copyWithFlags(true, false, selfInterface()); }

KesInterfacePtr KesGizmo_TimelinePlayheadLine::alignedGizmo() const { return copyWithFlags(false, true, selfInterface()); }

double KesGizmo_TimelinePlayheadLine::timeInContext(const KesContext *context) const
{
    // Must read the same client time as the head, or the line and the tag would drift apart.
    return context && m_sceneNavigator ? context->timeForClient(m_sceneNavigator->scene().get()) : 0;
}

double KesGizmo_TimelinePlayheadLine::xPositionInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    return KesGizmo_TimelinePlayhead::xPositionForTime(timeInContext(context), transformer);
}

cg::Point KesGizmo_TimelinePlayheadLine::positionInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    // Uses the head's rounding, so the line falls on the same half point as the middle of the tag.
    return KesGizmo_TimelinePlayhead::positionForX(xPositionInContext(context, transformer), yOffset(), transformer);
}

cg::Rect KesGizmo_TimelinePlayheadLine::rectInViewSpaceInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    const cg::Point p = positionInContext(context, transformer);
    return cg::Rect(p.x, p.y, 1, 1);
}

KesArtColorPtr KesGizmo_TimelinePlayheadLine::colorInContext(const KesContext *context) const
{
    // The scene may be null when there is no navigator; timelineColor then treats it like a scene
    // that is not a transition.
    return KesGizmo_TimelinePlayhead::timelineColor(context, m_sceneNavigator ? m_sceneNavigator->scene().get() : nullptr, m_isHighlighted,
                                                    m_isAligned);
}

bool KesGizmo_TimelinePlayheadLine::containsPoint(KesPoint3D point, const KesContext *context,
                                                  const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(point) : KesPoint3D{0, 0, 0};
    const double centre = KesRound(xPositionInContext(context, transformer) + 1);
    // The comparison is strict: for x 200.4 the centre is 201, so view positions between 196 and
    // 206 hit and the two ends miss. y is not tested at all. Without a transformer the centre is 1
    // and the point 0, so the distance of 1 counts as a hit.
    return std::abs(centre - view.x) < width() / 2;
}

std::vector<KesInterfacePtr> KesGizmo_TimelinePlayheadLine::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                                  const KesContext *,
                                                                                                  const KesInteractionSpaceTransformer *) const
{
    // Goes through the virtual copy, so a derived line gets a hover copy of its own class.
    return {copyWithFlags(true, false, selfInterface())};
}

ca::LayerRef KesGizmo_TimelinePlayheadLine::layerInContext(const KesEvaluationContext *evaluationContext,
                                                           const KesInteractionSpaceTransformer *transformer, const ca::LayerRef &recycledLayer) const
{
    const KesContext *context = &contextOf(evaluationContext);
    // Only a gradient layer can be reused; null or another kind of layer leads to a new one.
    std::shared_ptr<ca::GradientLayer> layer = std::dynamic_pointer_cast<ca::GradientLayer>(recycledLayer);
    if (!layer) layer = ca::GradientLayer::make();
    const double height = transformer ? transformer->size().height : 0;
    layer->setAnchorPoint(cg::Point(0.5, 0));
    // The layer is 1 point wide, far less than the 10 points that can be hit, so the line stays
    // thin but easy to grab.
    layer->setBounds(cg::Rect(0, 0, 1, height));
    layer->setPosition(positionInContext(context, transformer));
    const KesArtColorPtr color = colorInContext(context);
    // Gradient stops are fractions of the layer's height, so they are worked out again whenever
    // the height changes. At 400 points they are 0.9 and 0.975, which is 360 and 390 points down.
    layer->setLocations({(height - 40) / height, (height - 10) / height});
    // One colour per location, in the same order. Above the first stop the full colour holds, and
    // below the second the 0.8 opacity holds.
    layer->setColors({KesEditorPalette::colorOfArtwork(color), KesEditorPalette::colorOfArtwork(color->withAlpha(0.8))});
    // Must stay below the head's 590, since both layers start at the same point.
    layer->setZPosition(575);
    if (transformer) layer->setContentsScale(transformer->contentsScale());
    return layer;
}

KesCursorPtr KesGizmo_TimelinePlayheadLine::cursorInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const
{
    return KesCursor::resizeLeftRightCursor();
}

bool KesGizmo_TimelinePlayheadLine::isValidForModel(const KesModel *) const { return true; }

KesInterfacePtr KesGizmo_TimelinePlayheadLine::equivalentInterfaceForModel(const KesModel *model) const
{
    // Without a model or a navigator there is nothing to carry over, and null reports that.
    if (!model || !m_sceneNavigator) return nullptr;
    auto navigator = std::dynamic_pointer_cast<const KesSceneNavigator>(m_sceneNavigator->equivalentNavigatorWithNewRootObject(model->self()));
    if (!navigator) return nullptr;
    // The state survives the change of model: a highlighted line stays highlighted and keeps its
    // substituted gizmo.
    return std::make_shared<const KesGizmo_TimelinePlayheadLine>(navigator, m_isHighlighted, m_isAligned, m_substitutedGizmo);
}

bool KesGizmo_TimelinePlayheadLine::isEqualForGizmoSubstitution(const KesInterface *other) const
{
    return other && typeid(*other) == typeid(*this);
}

// Consistent with the equality above, which looks only at the class; lines that compare equal
// therefore share this value.
KesHashValue KesGizmo_TimelinePlayheadLine::hashForGizmoSubstitution() const { return 0; }
