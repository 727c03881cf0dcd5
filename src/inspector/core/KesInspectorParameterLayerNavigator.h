#pragma once
// A layer navigator as the parameter menus read it: the layer, its display
// name, its scene and every layer below it, each over the real navigator,
// which the menus' hover commands carry as their data.

#include "model/KesParameterNavigators.h"
#include "navigators/KesLayerNavigator.h"

class KesInspectorParameterLayerNavigator final : public KesObject, public KesParameterLayerNavigator {
public:
    explicit KesInspectorParameterLayerNavigator(KesLayerNavigatorPtr navigator) : m_navigator(std::move(navigator)) {}
    static KesParameterLayerNavigatorPtr navigatorOver(const KesLayerNavigatorPtr &navigator);

    KesLayerPtr layer() const override { return m_navigator->layer(); }
    QString layerDisplayName() const override { return m_navigator->layer()->displayName(); }
    KesParameterSceneNavigatorPtr navigatorToParentScene() const override;
    std::vector<KesParameterLayerNavigatorPtr> navigatorsToAllTransitiveSublayers() const override;
    KesObjectPtr navigatorObject() const override { return m_navigator; }
    QString className() const override { return QStringLiteral("KesInspectorParameterLayerNavigator"); }

private:
    KesLayerNavigatorPtr m_navigator;
};
