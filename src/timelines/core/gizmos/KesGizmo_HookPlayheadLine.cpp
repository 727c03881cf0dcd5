/*
 * Places the timeline's playhead line at the master attribute's current value. Scene lookup, value
 * and model check are delegated to the static helpers of KesGizmo_HookPlayhead, and the colour to
 * the timeline head, so a change there moves or recolours head and line together. Only copying,
 * equivalence and substitution are written out here, because they must produce or compare objects
 * of this class.
 */
#include "timelines/core/gizmos/KesGizmo_HookPlayheadLine.h"

#include "model/KesModel.h"
#include "timelines/core/gizmos/KesGizmo_HookPlayhead.h"

#include <typeinfo>

KesGizmo_HookPlayheadLine::KesGizmo_HookPlayheadLine(KesLayerAttributeNavigatorPtr masterHookNavigator, bool highlighted, bool aligned,
                                                     KesInterfacePtr substitutedGizmo)
    : KesGizmo_TimelinePlayheadLine(KesGizmo_HookPlayhead::sceneNavigatorOfMaster(masterHookNavigator), highlighted, aligned,
                                    std::move(substitutedGizmo))
    , m_masterHookNavigator(std::move(masterHookNavigator))
{
}

KesGizmo_HookPlayheadLinePtr KesGizmo_HookPlayheadLine::gizmoWithMasterHookNavigator(const KesLayerAttributeNavigatorPtr &masterHookNavigator)
{
    return std::make_shared<const KesGizmo_HookPlayheadLine>(masterHookNavigator, false, false, nullptr);
}

KesInterfacePtr KesGizmo_HookPlayheadLine::copyWithFlags(bool highlighted, bool aligned, const KesInterfacePtr &substitutedGizmo) const
{
    return std::make_shared<const KesGizmo_HookPlayheadLine>(m_masterHookNavigator, highlighted, aligned, substitutedGizmo);
}

double KesGizmo_HookPlayheadLine::timeInContext(const KesContext *context) const
{
    // The value stands in for the time the base class asks for, and is 0 when the master's value
    // is not a value provider.
    return KesGizmo_HookPlayhead::masterValueInContext(*m_masterHookNavigator, context);
}

KesArtColorPtr KesGizmo_HookPlayheadLine::colorInContext(const KesContext *) const
{
    return KesGizmo_TimelinePlayhead::hookColor(isHighlighted(), isAligned());
}

bool KesGizmo_HookPlayheadLine::isValidForModel(const KesModel *model) const
{
    return KesGizmo_HookPlayhead::isMasterInModel(*m_masterHookNavigator, model);
}

KesInterfacePtr KesGizmo_HookPlayheadLine::equivalentInterfaceForModel(const KesModel *model) const
{
    if (!model) return nullptr;
    auto navigator = std::dynamic_pointer_cast<const KesLayerAttributeNavigator>(m_masterHookNavigator->equivalentNavigatorWithNewRootObject(model->self()));
    if (!navigator) return nullptr;
    // Highlight, alignment and the substituted gizmo are passed on unchanged; only the navigator
    // is replaced.
    return std::make_shared<const KesGizmo_HookPlayheadLine>(navigator, isHighlighted(), isAligned(), substitutedGizmo());
}

bool KesGizmo_HookPlayheadLine::isEqualForGizmoSubstitution(const KesInterface *other) const
{
    // Head and line for one master have the same hash, so this class check is what keeps them from
    // replacing each other.
    if (!other || typeid(*other) != typeid(*this)) return false;
    return m_masterHookNavigator->isEquivalentTo(*static_cast<const KesGizmo_HookPlayheadLine &>(*other).m_masterHookNavigator);
}

KesHashValue KesGizmo_HookPlayheadLine::hashForGizmoSubstitution() const
{
    return static_cast<KesHashValue>(qHash(m_masterHookNavigator->attributeName()));
}
