/*
 * Turns the time of a scene into an x position and a text tag, and answers hit tests, hover and
 * colour for that tag. Position, title and hit area all start from timeInContext, so an override
 * of that one method moves them together. Instances are handed out as shared pointers to const, so
 * a hover or snap state is a new copy from copyWithFlags that holds the gizmo it stands in for.
 * The static helpers take plain arguments because the playhead line calls them too, which keeps
 * both parts on the same arithmetic and colours.
 */
#include "timelines/core/gizmos/KesGizmo_TimelinePlayhead.h"

#include "artwork/KesArtSheetEditor.h"
#include "foundation/KesMath.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesSceneTransition.h"
#include "platform/ui/KesCursor.h"
#include "timelines/core/gizmos/KesPlayheadCALayer.h"

#include <cmath>
#include <typeinfo>

KesGizmo_TimelinePlayhead::KesGizmo_TimelinePlayhead(KesSceneNavigatorPtr sceneNavigator, bool highlighted, bool aligned,
                                                     KesInterfacePtr substitutedGizmo)
    : m_isHighlighted(highlighted), m_isAligned(aligned), m_sceneNavigator(std::move(sceneNavigator)), m_substitutedGizmo(std::move(substitutedGizmo))
{
}

KesGizmo_TimelinePlayheadPtr KesGizmo_TimelinePlayhead::gizmoWithSceneNavigator(const KesSceneNavigatorPtr &sceneNavigator)
{
    // A fresh playhead is neither highlighted nor aligned and replaces nothing, hence the null
    // substituted gizmo.
    return std::make_shared<const KesGizmo_TimelinePlayhead>(sceneNavigator, false, false, nullptr);
}

KesInterfacePtr KesGizmo_TimelinePlayhead::selfInterface() const { return std::static_pointer_cast<const KesInterface>(self()); }

// Virtual so that a derived head can return its own class. Substitution compares exact types, so a
// copy of another class would not count as equal to the receiver.
KesInterfacePtr KesGizmo_TimelinePlayhead::copyWithFlags(bool highlighted, bool aligned, const KesInterfacePtr &substitutedGizmo) const
{
    return std::make_shared<const KesGizmo_TimelinePlayhead>(m_sceneNavigator, highlighted, aligned, substitutedGizmo);
}

// The two flags exclude each other here: highlighting an aligned playhead gives a copy that is no
// longer aligned, and alignedGizmo drops the highlight in the same way.
KesInterfacePtr KesGizmo_TimelinePlayhead::highlightedGizmo() const { return copyWithFlags(true, false, selfInterface()); }

KesInterfacePtr KesGizmo_TimelinePlayhead::alignedGizmo() const { return copyWithFlags(false, true, selfInterface()); }

double KesGizmo_TimelinePlayhead::timeInContext(const KesContext *context) const
{
    // Falls back to time 0 without a context or a navigator, so the callers below need no check of
    // their own.
    return context && m_sceneNavigator ? context->timeForClient(m_sceneNavigator->scene().get()) : 0;
}

double KesGizmo_TimelinePlayhead::xPositionForTime(double time, const KesInteractionSpaceTransformer *transformer)
{
    // Only x matters, so the model point has y and z 0; the transformer's x axis is time.
    return transformer ? transformer->viewPointForModelPoint({time, 0, 0}).x : 0;
}

cg::Point KesGizmo_TimelinePlayhead::positionForX(double x, double yOffset, const KesInteractionSpaceTransformer *transformer)
{
    const double top = transformer ? transformer->interactionRect().origin.y : 0;
    // The half point puts a 1-point layer anchored at its middle on whole coordinates: x 100.3
    // rounds to 100, becomes 100.5, and the layer covers 100 to 101. With the visible part
    // starting at 50 and an offset of 6, y is 56.
    return cg::Point(KesRound(x) + 0.5, top + yOffset);
}

double KesGizmo_TimelinePlayhead::xPositionInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    return xPositionForTime(timeInContext(context), transformer);
}

cg::Point KesGizmo_TimelinePlayhead::positionInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    return positionForX(xPositionInContext(context, transformer), yOffset(), transformer);
}

cg::Rect KesGizmo_TimelinePlayhead::rectInViewSpaceInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    const cg::Point p = positionInContext(context, transformer);
    // A 1 by 1 rectangle that starts at the layer's position, not the bounds of the drawn tag.
    return cg::Rect(p.x, p.y, 1, 1);
}

QString KesGizmo_TimelinePlayhead::unit() const { return QStringLiteral(" s"); }

QString KesGizmo_TimelinePlayhead::stringFromValue(double value) const { return KesFormattedValueWithUnit(unit(), false, value, 0.1); }

QString KesGizmo_TimelinePlayhead::stringValueInContext(const KesContext *context) const
{
    return stringFromValue(KesRoundToMultiple(timeInContext(context), 0.01));
}

double KesGizmo_TimelinePlayhead::valueInContext(const KesContext *context) const
{
    const double rounded = KesRoundToMultiple(timeInContext(context), 0.01);
    // A small negative time such as -0.004 rounds to -0.0, which equals 0 and is replaced by plain
    // 0. A time of 1.236 passes through as 1.24.
    return KesEqual(rounded, 0) ? 0 : rounded;
}

// The order of the tests is the priority: an aligned playhead keeps the guide colour even while
// recording. A null scene is allowed; the cast then yields null and the last branch applies.
KesArtColorPtr KesGizmo_TimelinePlayhead::timelineColor(const KesContext *context, const KesScene *scene, bool highlighted, bool aligned)
{
    KesArtColorPtr color;
    if (aligned) {
        color = KesArtSheetEditor::guideColor();
    } else if (context && context->recordingMode() == KesRecordingMode_Recording) {
        color = KesArtSheetEditor::recordColor();
    } else if (dynamic_cast<const KesSceneTransition *>(scene)) {
        color = KesArtSheetEditor::timeColor();
    } else {
        color = KesArtSheetEditor::timelineAttributeBackgroundColor();
    }
    return highlighted ? color->blended(0.1, *KesArtColor::black()) : color;
}

KesArtColorPtr KesGizmo_TimelinePlayhead::hookColor(bool highlighted, bool aligned)
{
    // Neither the recording mode nor the scene plays a part here, so the method needs no context.
    const KesArtColorPtr color = aligned ? KesArtSheetEditor::guideColor() : KesArtSheetEditor::hookColor();
    return highlighted ? color->blended(0.2, *KesArtColor::black()) : color;
}

KesArtColorPtr KesGizmo_TimelinePlayhead::colorInContext(const KesContext *context) const
{
    return timelineColor(context, m_sceneNavigator ? m_sceneNavigator->scene().get() : nullptr, m_isHighlighted, m_isAligned);
}

bool KesGizmo_TimelinePlayhead::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(point) : KesPoint3D{0, 0, 0};
    // The hit centre is rounded after adding 1, so it differs from the drawn position: x 100.3 is
    // drawn at 100.5 but tested around 101.
    const double centre = KesRound(xPositionInContext(context, transformer) + 1);
    // The hit width follows the length of the current title, so it changes as the time gains or
    // loses characters.
    const cg::Rect tag = KesPlayheadCALayer::boundsForStringLength(static_cast<std::size_t>(stringValueInContext(context).size()));
    // Measured from the top of the visible part, where the tag is drawn.
    const double top = transformer ? transformer->interactionRect().origin.y : 0;
    return std::abs(centre - view.x) < tag.size.width / 2 && view.y < top + yOffset() + tag.size.height;
}

std::vector<KesInterfacePtr> KesGizmo_TimelinePlayhead::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                              const KesContext *,
                                                                                              const KesInteractionSpaceTransformer *) const
{
    // Returns only the highlighted copy and leaves the existing gizmos and the pointer position
    // unused.
    return {copyWithFlags(true, false, selfInterface())};
}

ca::LayerRef KesGizmo_TimelinePlayhead::layerInContext(const KesEvaluationContext *evaluationContext, const KesInteractionSpaceTransformer *transformer,
                                                       const ca::LayerRef &recycledLayer) const
{
    const KesContext *context = &contextOf(evaluationContext);
    // A recycled layer of another class fails the cast and is replaced by a new one. A reused
    // layer still carries its last state, so the properties below are set again on each call.
    KesPlayheadCALayerRef layer = std::dynamic_pointer_cast<KesPlayheadCALayer>(recycledLayer);
    if (!layer) layer = KesPlayheadCALayer::layer();
    layer->setPosition(positionInContext(context, transformer));
    layer->setAnchorPoint(cg::Point(0.5, 0));
    layer->setTitle(stringValueInContext(context));
    // Passed apart from the title so that the tag can keep a minimum width while the digits
    // change.
    layer->setExpectedTitleLength(longestStringValueExample().size());
    if (transformer) layer->setContentsScale(transformer->contentsScale());
    // Above the playhead line's 575, so the tag covers the line where they overlap.
    layer->setZPosition(590);
    layer->setColor(colorInContext(context));
    layer->setTextColor(textColorInContext(context));
    return layer;
}

KesCursorPtr KesGizmo_TimelinePlayhead::cursorInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const
{
    return KesCursor::resizeLeftRightCursor();
}

bool KesGizmo_TimelinePlayhead::isValidForModel(const KesModel *) const { return true; }

KesInterfacePtr KesGizmo_TimelinePlayhead::equivalentInterfaceForModel(const KesModel *model) const
{
    if (!model || !m_sceneNavigator) return nullptr;
    auto navigator = std::dynamic_pointer_cast<const KesSceneNavigator>(m_sceneNavigator->equivalentNavigatorWithNewRootObject(model->self()));
    if (!navigator) return nullptr;
    // Flags and substituted gizmo are carried over unchanged; only the navigator is exchanged. The
    // class is named directly here, not chosen through copyWithFlags.
    return std::make_shared<const KesGizmo_TimelinePlayhead>(navigator, m_isHighlighted, m_isAligned, m_substitutedGizmo);
}

bool KesGizmo_TimelinePlayhead::isEqualForGizmoSubstitution(const KesInterface *other) const
{
    // typeid compares the dynamic classes, so a derived head never equals a plain one. Flags and
    // scene are left out, which lets a highlighted copy equal the gizmo it was made from.
    return other && typeid(*other) == typeid(*this);
}

// Equal gizmos must hash alike, and the class is all that equality looks at, so a constant is
// enough.
KesHashValue KesGizmo_TimelinePlayhead::hashForGizmoSubstitution() const { return 0; }
