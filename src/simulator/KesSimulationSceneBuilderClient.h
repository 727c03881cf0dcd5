#pragma once
// What the scene builder asks of the unit it builds for: the document's model
// and context the unit plays, what the unit shows now, whether a layer on
// screen is a build-out copy of the running transition, and pictures of
// scenes. A simulation unit answers it.

#include "foundation/KesGeometry2D.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"

#include <memory>

class KesContext;
class KesImage;
using KesContextPtr = std::shared_ptr<const KesContext>;
using KesImagePtr = std::shared_ptr<const KesImage>;

class KesSimulationSceneBuilderClient {
public:
    virtual ~KesSimulationSceneBuilderClient() = default;
    virtual KesModelPtr baseModel() const = 0;
    virtual KesContextPtr baseContext() const = 0;
    virtual KesModelPtr runningModel() = 0;
    virtual KesContextPtr runningContext() = 0;
    virtual KesScenePtr runningScene() = 0;
    virtual KesSize2D runningSceneSize() = 0;
    // YES for a build-out copy made by the builder of the transition scene now running.
    virtual bool isLayerBuildingOut(const KesLayerPtr &layer) = 0;
    virtual KesImagePtr makeSnapshotOfScene(const KesScenePtr &scene, const KesContextPtr &context) = 0;
};
using KesSimulationSceneBuilderClientPtr = std::shared_ptr<KesSimulationSceneBuilderClient>;
using KesSimulationSceneBuilderClientWeakPtr = std::weak_ptr<KesSimulationSceneBuilderClient>;
