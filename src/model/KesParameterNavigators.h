#pragma once
// What the parameter menus read of the navigators they are built for: a
// scene's parameters and root layer, a layer with its parent scene and the
// layers below it. The scene and layer navigators implement these; the
// menus carry a layer's navigator itself in the hover command's data.

#include "model/KesParameterScene.h"
#include "platform/core/KesObject.h"

class KesParameterLayerNavigator;
class KesParameterSceneNavigator;
using KesParameterLayerNavigatorPtr = std::shared_ptr<const KesParameterLayerNavigator>;
using KesParameterSceneNavigatorPtr = std::shared_ptr<const KesParameterSceneNavigator>;

// The scene navigator implements this.
class KesParameterSceneNavigator {
public:
    virtual ~KesParameterSceneNavigator() = default;
    // The navigated scene (never nullptr).
    virtual const KesParameterScene &parameterScene() const = 0;
    virtual KesParameterLayerNavigatorPtr navigatorToRootLayer() const = 0;
};

// The layer navigator implements this.
class KesParameterLayerNavigator {
public:
    virtual ~KesParameterLayerNavigator() = default;
    virtual KesLayerPtr layer() const = 0;
    // The name shown to the designer (the name without a build suffix where the layer builds).
    virtual QString layerDisplayName() const = 0;
    // The nearest scene navigator above; nullptr when there is none.
    virtual KesParameterSceneNavigatorPtr navigatorToParentScene() const = 0;
    // Navigators to every layer below this one, at all depths, in the navigators' order.
    virtual std::vector<KesParameterLayerNavigatorPtr> navigatorsToAllTransitiveSublayers() const = 0;
    // The navigator itself, as command data carries it.
    virtual KesObjectPtr navigatorObject() const = 0;
};
