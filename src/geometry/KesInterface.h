#pragma once
// What the canvas asks of the objects it shows (magnets, irons, measurement
// lines and the handles built later): a layer for the overlay, validity in a
// model and the equivalent object after an edit. The interface layer manager
// reuses the layer of an interface that is equal for recycling. The
// view/model transformer is the canvas camera's side of the same exchange.

#include "foundation/KesInteractionSpaceTransformer.h"
#include "platform/core/KesObject.h"
#include "platform/geometry/CGPath.h"
#include "platform/layers/CALayer.h"

class KesEvaluationContext;
class KesModel;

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
