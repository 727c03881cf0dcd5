#pragma once
// What the canvas asks of the objects it shows (magnets, irons, measurement
// lines and the handles built later): a layer for the overlay, validity in a
// model and the equivalent object after an edit. The interface layer manager
// reuses the layer of an interface that is equal for recycling. The
// view/model transformer is the canvas camera's side of the same exchange.

#include "foundation/KesGeometry3D.h"
#include "platform/core/KesObject.h"
#include "platform/geometry/CGPath.h"
#include "platform/layers/CALayer.h"

class KesEvaluationContext;
class KesModel;

// View space ↔ model space of the canvas.
class KesInteractionSpaceTransformer {
public:
    virtual ~KesInteractionSpaceTransformer() = default;
    virtual KesPoint3D modelPointForViewPoint(KesPoint3D viewPoint) const = 0;
    virtual KesPoint3D viewPointForModelPoint(KesPoint3D modelPoint) const = 0;
    virtual cg::PathRef viewPathForModelPath(const cg::PathRef &modelPath) const = 0;
    // The part of model space that can be interacted with.
    virtual cg::Rect interactionRect() const = 0;
    virtual double contentsScale() const = 0;
    virtual double flatnessScale() const = 0;
};

class KesInterface;
using KesInterfacePtr = std::shared_ptr<const KesInterface>;

class KesInterface : public KesObject {
public:
    // The overlay layer, nullptr when nothing is drawn; a recycled layer is
    // updated and returned instead of making a new one.
    virtual ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                        const ca::LayerRef &recycledLayer) const = 0;
    virtual bool isValidForModel(const KesModel *model) const = 0;
    // The same interface for a newer model; nullptr when it no longer has one.
    virtual KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const = 0;
};

// Marks interfaces shown on the canvas.
class KesInterfaceInSceneEditor {
public:
    virtual ~KesInterfaceInSceneEditor() = default;
};

class KesInterfaceRecyclable {
public:
    virtual ~KesInterfaceRecyclable() = default;
    virtual bool isEqualForLayerRecyclation(const KesInterface *other) const = 0;
    virtual KesHashValue hashForLayerRecyclation() const = 0;
};
