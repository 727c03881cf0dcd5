/*
 * Adapts a real layer navigator to the interface the parameter menus read, and hands out further
 * adapters for the parent scene and the layers below, made through navigatorOver functions that
 * turn away null.
 */
#include "inspector/core/KesInspectorParameterLayerNavigator.h"

#include "inspector/core/KesInspectorParameterSceneNavigator.h"
#include "navigators/KesSceneNavigator.h"

KesParameterLayerNavigatorPtr KesInspectorParameterLayerNavigator::navigatorOver(const KesLayerNavigatorPtr &navigator)
{
    // The header's accessors dereference the navigator and its layer unchecked, so callers should
    // come through here and be ready for nullptr.
    if (!navigator || !navigator->layer()) return nullptr;
    return std::make_shared<const KesInspectorParameterLayerNavigator>(navigator);
}

KesParameterSceneNavigatorPtr KesInspectorParameterLayerNavigator::navigatorToParentScene() const
{
    return KesInspectorParameterSceneNavigator::navigatorOver(m_navigator->navigatorToParentScene());
}

std::vector<KesParameterLayerNavigatorPtr> KesInspectorParameterLayerNavigator::navigatorsToAllTransitiveSublayers() const
{
    std::vector<KesParameterLayerNavigatorPtr> all;
    // A sublayer that navigatorOver turns down is left out; the others keep their order.
    for (const KesLayerNavigatorPtr &below : m_navigator->navigatorsToAllTransitiveSublayers())
        if (KesParameterLayerNavigatorPtr navigator = navigatorOver(below)) all.push_back(std::move(navigator));
    return all;
}
