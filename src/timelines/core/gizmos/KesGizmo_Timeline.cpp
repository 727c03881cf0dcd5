/*
 * One attribute row is turned into a hit strip and, while hovered, into a thin guide line. The
 * plain gizmo made by the factory draws nothing; hovering builds a highlighted copy that remembers
 * the gizmo it replaces, and that copy passes the highlight checks in layerInContext and in the
 * two fade methods. The geometry comes from viewRectangleWithTransformer for both hits and
 * drawing. Instances are immutable, so a new state or a newer model means a new gizmo.
 */
#include "timelines/core/gizmos/KesGizmo_Timeline.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "editor/KesInterface_Hint.h"
#include "foundation/KesHash.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesModelNavigator.h"
#include "timelines/core/gizmos/KesTimelineCALayer.h"

#include <typeinfo>

namespace {

// The mode lives in the settings of a KesContext. A null context, another kind of evaluation
// context or a context without settings counts as normal mode.
KesUIMode uiModeOf(const KesEvaluationContext *context)
{
    const auto *c = dynamic_cast<const KesContext *>(context);
    return c && c->settings() ? c->settings()->uiMode() : KesUIMode_Normal;
}

} // namespace

KesGizmo_Timeline::KesGizmo_Timeline(KesLayerNavigatorPtr layerNavigator, KesTimelinePosition position, KesAttributePtr attribute, double duration,
                                     bool highlighted, long kind, KesInterfacePtr substitutedGizmo)
    : m_layerNavigator(std::move(layerNavigator)), m_position(position), m_attribute(std::move(attribute)), m_duration(duration),
      m_isHighlighted(highlighted), m_kind(kind), m_substitutedGizmo(std::move(substitutedGizmo))
{
}

KesGizmo_TimelinePtr KesGizmo_Timeline::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &layerNavigator, KesTimelinePosition position,
                                                                const KesAttributePtr &attribute, double duration, long kind)
{
    // A fresh row starts without highlight and replaces nothing; the hover copy is what fills both
    // fields.
    return std::make_shared<const KesGizmo_Timeline>(layerNavigator, position, attribute, duration, false, kind, nullptr);
}

cg::Rect KesGizmo_Timeline::viewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    if (!transformer) return cg::Rect(0, 0, 0, 0);
    const double y = KesTimelinePositionGetY(m_position);
    const KesPoint3D top = transformer->viewPointForModelPoint({0, y, 0});
    // Just the y of the two converted points is used, and x and width come from the visible area.
    // With a visible area from 200 to 800 the strip covers 200 to 800 for a duration of 1 or of
    // 100.
    const KesPoint3D bottom = transformer->viewPointForModelPoint({m_duration, y + 19, 0});
    const cg::Rect visible = transformer->interactionRect();
    return cg::Rect(visible.origin.x, top.y, visible.size.width, bottom.y - top.y);
}

bool KesGizmo_Timeline::containsPoint(KesPoint3D point, const KesContext *, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(point) : KesPoint3D{0, 0, 0};
    return viewRectangleWithTransformer(transformer).contains(cg::Point(view.x, view.y));
}

std::vector<KesInterfacePtr> KesGizmo_Timeline::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                      const KesContext *context,
                                                                                      const KesInteractionSpaceTransformer *) const
{
    // The copy differs in the highlight and in the substituted gizmo, neither of which takes part
    // in isEqualForGizmoSubstitution, so it still matches the row it stands in for.
    const KesInterfacePtr copy = std::make_shared<const KesGizmo_Timeline>(m_layerNavigator, m_position, m_attribute, m_duration, true, m_kind,
                                                                           std::static_pointer_cast<const KesInterface>(self()));
    if (uiModeOf(context) == KesUIMode_Transition) return {copy};
    return {copy, KesInterface_Hint::hintForTimeline()};
}

ca::LayerRef KesGizmo_Timeline::layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                               const ca::LayerRef &recycledLayer) const
{
    const KesUIMode mode = uiModeOf(context);
    // Both conditions must come before a layer is taken, since returning null is how the row stays
    // undrawn.
    if (!m_isHighlighted || mode == KesUIMode_Transition) return nullptr;
    const KesArtColorPtr base = mode == KesUIMode_Hooks ? KesArtSheetEditor::hookColor() : KesArtSheetEditor::recordColor();
    // A recycled layer may still carry the look of an earlier pass, so the geometry, colour and
    // depth below are set again each time.
    ca::LayerRef layer = recycledLayer ? recycledLayer : KesTimelineCALayer::layer();
    const cg::Rect rect = viewRectangleWithTransformer(transformer);
    layer->setAnchorPoint(cg::Point(0, 0));
    if (transformer) layer->setContentsScale(transformer->contentsScale());
    // With the row's top at view y 40 the line lies at 49 and is 1 high. The anchor at the corner
    // makes the position mean the top left of the line, not its centre.
    layer->setPosition(cg::Point(rect.origin.x + 0.5, rect.origin.y + 9));
    layer->setBounds(cg::Rect(0, 0, rect.size.width, 1));
    layer->setBackgroundColor(KesEditorPalette::colorOfArtwork(base->withAlpha(0.3)));
    layer->setZPosition(-1000000000);
    return layer;
}

void KesGizmo_Timeline::addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const
{
    // A row that is not highlighted has no layer from layerInContext, so there is nothing to fade.
    if (!m_isHighlighted || !layer) return;
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 0.0, 1.0, 0, 0.1, ca::MediaTimingFunction::easeOut());
}

void KesGizmo_Timeline::addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const
{
    if (!m_isHighlighted || !layer) return;
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 1.0, 0.0, 0, 0.1, ca::MediaTimingFunction::easeOut());
}

bool KesGizmo_Timeline::isValidForModel(const KesModel *model) const
{
    // Models are compared by address: an equal but separate model does not count, and a navigator
    // without a parent model is invalid.
    const KesModelNavigatorPtr root = m_layerNavigator->navigatorToParentModel();
    return root && model && root->model().get() == model;
}

KesInterfacePtr KesGizmo_Timeline::equivalentInterfaceForModel(const KesModel *model) const
{
    if (!model) return nullptr;
    // The navigator is resolved again from the new root. If that gives no layer navigator, the row
    // has no equivalent and the result is null.
    auto navigator = std::dynamic_pointer_cast<const KesLayerNavigator>(m_layerNavigator->equivalentNavigatorWithNewRootObject(model->self()));
    if (!navigator) return nullptr;
    return std::make_shared<const KesGizmo_Timeline>(navigator, m_position, m_attribute, m_duration, m_isHighlighted, m_kind, m_substitutedGizmo);
}

bool KesGizmo_Timeline::isEqualForGizmoSubstitution(const KesInterface *other) const
{
    // The exact type check comes first because it makes the static_cast below valid.
    if (!other || typeid(*other) != typeid(*this)) return false;
    const auto &row = static_cast<const KesGizmo_Timeline &>(*other);
    return m_layerNavigator->layerEqualityKey() == row.m_layerNavigator->layerEqualityKey() && m_attribute->name() == row.m_attribute->name() &&
           m_kind == row.m_kind;
}

KesHashValue KesGizmo_Timeline::hashForGizmoSubstitution() const
{
    // The hash is built from the same three values that the equality compares, so equal rows get
    // equal hashes. A value added to one must be added to the other.
    const KesHashValue hashes[3] = {static_cast<KesHashValue>(qHash(m_layerNavigator->layerEqualityKey())),
                                    static_cast<KesHashValue>(qHash(m_attribute->name())), KesHashForInteger(static_cast<KesHashValue>(m_kind))};
    return _KesHashCombine(hashes, 3);
}
