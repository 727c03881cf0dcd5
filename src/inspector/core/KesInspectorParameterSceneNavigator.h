#pragma once
// A scene navigator as the parameter menus read it: the scene (its
// parameters and named layers) and its root layer, over the real navigator.

#include "model/KesParameterNavigators.h"
#include "navigators/KesSceneNavigator.h"

class KesInspectorParameterSceneNavigator final : public KesParameterSceneNavigator {
public:
    explicit KesInspectorParameterSceneNavigator(KesSceneNavigatorPtr navigator) : m_navigator(std::move(navigator)) {}
    static KesParameterSceneNavigatorPtr navigatorOver(const KesSceneNavigatorPtr &navigator);

    const KesParameterScene &parameterScene() const override { return *m_navigator->scene(); }
    KesParameterLayerNavigatorPtr navigatorToRootLayer() const override;

private:
    KesSceneNavigatorPtr m_navigator;
};
