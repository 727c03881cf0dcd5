// The scene and layer navigators as targets of an event being added.

#include "navigators/KesEventTarget.h"

#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesSceneNavigator.h"

// The qualified call runs the base class's search directly, so an override or a same-named
// overload in KesSceneNavigator does not take part. The navigator it finds is handed back as a
// plain object, which KesEventTarget::of can read as a target again.
KesObjectPtr KesSceneNavigator::equivalentTargetWithNewModel(const KesModelPtr &model) const
{
    return KesNavigatorWithReplacableRootObject::equivalentNavigatorWithNewRootObject(model);
}

KesSceneNavigatorPtr KesSceneNavigator::sceneNavigator() const { return meScene(); }

KesLayerNavigatorPtr KesSceneNavigator::layerNavigator() const { return nullptr; }

KesObjectPtr KesLayerNavigator::equivalentTargetWithNewModel(const KesModelPtr &model) const
{
    return KesNavigatorWithReplacableRootObject::equivalentNavigatorWithNewRootObject(model);
}

// A null answer is how a caller learns that the drop was not on a scene.
KesSceneNavigatorPtr KesLayerNavigator::sceneNavigator() const { return nullptr; }

KesLayerNavigatorPtr KesLayerNavigator::layerNavigator() const { return meLayer(); }
