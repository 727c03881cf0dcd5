/*
 * Adapts a real scene navigator for the parameter menus and leads from the scene to an adapter of
 * its root layer, the counterpart of the layer adapter's way up.
 */
#include "inspector/core/KesInspectorParameterSceneNavigator.h"

#include "inspector/core/KesInspectorParameterLayerNavigator.h"
#include "model/KesScene.h"

KesParameterSceneNavigatorPtr KesInspectorParameterSceneNavigator::navigatorOver(const KesSceneNavigatorPtr &navigator)
{
    // parameterScene() returns a reference to the scene, so a navigator without one must never be
    // wrapped.
    if (!navigator || !navigator->scene()) return nullptr;
    return std::make_shared<const KesInspectorParameterSceneNavigator>(navigator);
}

KesParameterLayerNavigatorPtr KesInspectorParameterSceneNavigator::navigatorToRootLayer() const
{
    return KesInspectorParameterLayerNavigator::navigatorOver(m_navigator->navigatorToRootLayer());
}
