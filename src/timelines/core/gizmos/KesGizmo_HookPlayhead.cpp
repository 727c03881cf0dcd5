/*
 * Turns the timeline playhead into one that stands at an attribute's value instead of at a time.
 * The base class asks for a position, unit, text and colour through virtual methods, and the
 * overrides here answer from the master attribute. Three static helpers, for the scene, the
 * current value and the model check, are shared with KesGizmo_HookPlayheadLine, which keeps head
 * and line at the same place and valid for the same model.
 */
#include "timelines/core/gizmos/KesGizmo_HookPlayhead.h"

#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "values/KesValue.h"
#include "values/KesValueProvider.h"

#include <typeinfo>

KesSceneNavigatorPtr KesGizmo_HookPlayhead::sceneNavigatorOfMaster(const KesLayerAttributeNavigatorPtr &masterHookNavigator)
{
    // Checked here because this runs while the base class is being constructed, before any
    // constructor body could test the navigator.
    KES_ASSERT_TEXT(masterHookNavigator != nullptr, "masterHookNavigator != nil", "");
    return masterHookNavigator->parentLayer()->navigatorToParentScene();
}

double KesGizmo_HookPlayhead::masterValueInContext(const KesLayerAttributeNavigator &masterHookNavigator, const KesContext *context)
{
    const auto *provider = dynamic_cast<const KesValueProvider *>(masterHookNavigator.attribute()->value().get());
    // A value that is not a value provider puts the playhead at 0.
    return provider ? provider->doubleValueInContext(context) : 0;
}

bool KesGizmo_HookPlayhead::isMasterInModel(const KesLayerAttributeNavigator &masterHookNavigator, const KesModel *model)
{
    const KesModelNavigatorPtr root = masterHookNavigator.parentLayer()->navigatorToParentModel();
    // An identity test: a newer model with equal content fails it, as does a null model or a
    // navigator without a root.
    return root && model && root->model().get() == model;
}

KesGizmo_HookPlayhead::KesGizmo_HookPlayhead(KesLayerAttributeNavigatorPtr masterHookNavigator, bool highlighted, bool aligned,
                                             KesInterfacePtr substitutedGizmo)
    : KesGizmo_TimelinePlayhead(sceneNavigatorOfMaster(masterHookNavigator), highlighted, aligned, std::move(substitutedGizmo))
    , m_masterHookNavigator(std::move(masterHookNavigator))
{
}

KesGizmo_HookPlayheadPtr KesGizmo_HookPlayhead::gizmoWithMasterHookNavigator(const KesLayerAttributeNavigatorPtr &masterHookNavigator)
{
    return std::make_shared<const KesGizmo_HookPlayhead>(masterHookNavigator, false, false, nullptr);
}

KesInterfacePtr KesGizmo_HookPlayhead::copyWithFlags(bool highlighted, bool aligned, const KesInterfacePtr &substitutedGizmo) const
{
    // Keeps the copy a hook playhead with the same master; a plain timeline head would fall back
    // to showing the time.
    return std::make_shared<const KesGizmo_HookPlayhead>(m_masterHookNavigator, highlighted, aligned, substitutedGizmo);
}

// The "time" is the master's value in its own unit, so a master at 120 puts the head at 120 on the
// axis.
double KesGizmo_HookPlayhead::timeInContext(const KesContext *context) const { return masterValueInContext(*m_masterHookNavigator, context); }

QString KesGizmo_HookPlayhead::unit() const { return KesUnitStringFromAttributeKind(masterAttributeKind()); }

QString KesGizmo_HookPlayhead::stringFromValue(double value) const { return KesAttributeStringFromValue(masterAttributeKind(), value); }

KesArtColorPtr KesGizmo_HookPlayhead::colorInContext(const KesContext *) const { return hookColor(isHighlighted(), isAligned()); }

bool KesGizmo_HookPlayhead::isValidForModel(const KesModel *model) const { return isMasterInModel(*m_masterHookNavigator, model); }

KesInterfacePtr KesGizmo_HookPlayhead::equivalentInterfaceForModel(const KesModel *model) const
{
    if (!model) return nullptr;
    // The result may be null or another kind of navigator when the attribute is not found in the
    // new model; the head then has no equivalent.
    auto navigator = std::dynamic_pointer_cast<const KesLayerAttributeNavigator>(m_masterHookNavigator->equivalentNavigatorWithNewRootObject(model->self()));
    if (!navigator) return nullptr;
    return std::make_shared<const KesGizmo_HookPlayhead>(navigator, isHighlighted(), isAligned(), substitutedGizmo());
}

bool KesGizmo_HookPlayhead::isEqualForGizmoSubstitution(const KesInterface *other) const
{
    if (!other || typeid(*other) != typeid(*this)) return false;
    return m_masterHookNavigator->isEquivalentTo(*static_cast<const KesGizmo_HookPlayhead &>(*other).m_masterHookNavigator);
}

// Same-named attributes on different layers share a hash, and isEqualForGizmoSubstitution tells
// them apart.
KesHashValue KesGizmo_HookPlayhead::hashForGizmoSubstitution() const { return static_cast<KesHashValue>(qHash(m_masterHookNavigator->attributeName())); }

KesValuePtr KesGizmo_HookPlayhead::masterAttributeValue() const
{
    return std::dynamic_pointer_cast<const KesValue>(m_masterHookNavigator->attribute()->value());
}

const KesModel *KesGizmo_HookPlayhead::rootModel() const
{
    const KesModelNavigatorPtr root = m_masterHookNavigator->parentLayer()->navigatorToParentModel();
    // The caller gets a borrowed pointer, null when the navigator has no root model.
    return root ? root->model().get() : nullptr;
}
