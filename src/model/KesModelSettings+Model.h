#pragma once
// What the editor's settings read of a document model, of the navigators
// they keep into it and of a pending event connection. The model, its
// navigators and the add-event state adopt these; the settings never build
// any of them, they only carry them from one model to the next.

#include "animation/KesTimeInterval.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesRedovovID.h"
#include "model/KesLayerArray.h"
#include "platform/core/KesObject.h"

#include <vector>

class KesLayer;
class KesModel;
class KesSettingsModel;
class KesSettingsNavigator;
class KesSettingsLayerNavigator;
using KesSettingsNavigatorPtr = std::shared_ptr<const KesSettingsNavigator>;
using KesSettingsLayerNavigatorPtr = std::shared_ptr<const KesSettingsLayerNavigator>;

// A path into a model that can be found again in a newer one.
class KesSettingsNavigator : public KesObject {
public:
    // The object navigated by the root of the parent chain (normally the model).
    virtual KesObjectPtr rootObject() const = 0;
    // The same object in the newer model, followed by logical identity; nil
    // when it is gone.
    virtual KesSettingsNavigatorPtr equivalentNavigatorWithNewRootObject(const KesSettingsModel &model) const = 0;
};

class KesSettingsLayerNavigator : public KesSettingsNavigator {
public:
    virtual std::shared_ptr<const KesLayer> layer() const = 0;
    // The nearest ancestor that navigates a layer; nil for a scene's root layer.
    virtual KesSettingsLayerNavigatorPtr parentLayerNavigator() const = 0;
    // The scene object of the nearest ancestor scene navigator, nil when none.
    virtual const KesObject *parentScene() const = 0;
};

// What the settings read of a model: its scenes by name and identity, the
// selected scenes, the chain of edited layers and every layer's identity.
// The document model implements it (and the tests' stand-ins).
class KesSettingsModel {
public:
    virtual ~KesSettingsModel() = default;
    // In scene order.
    virtual std::vector<QString> sceneNames() const = 0;
    virtual std::vector<KesRedovovIDPtr> sceneIDs() const = 0;
    virtual bool hasSceneWithID(const KesRedovovID &sceneID) const = 0;
    // The logical identities of the selected scenes, in selection order.
    virtual std::vector<KesRedovovIDPtr> selectedSceneIDs() const = 0;
    // From the edited scene's root layer down the chain of edited sublayers
    // to the deepest one; empty without an edited scene.
    virtual KesLayerArray deepestEditedLayers() const = 0;
    // The logical identities of every layer of every scene.
    virtual std::vector<KesRedovovIDPtr> allLayerIDs() const = 0;
    // Whether a transition is selected (its navigator answers something).
    virtual bool hasSelectedTransition() const = 0;
};

// The state of a drag that connects a new event.
class KesSettingsEventAddingInfo : public KesObject {
public:
    // The receiver when its scene and cause still fit the model, else nil.
    virtual std::shared_ptr<const KesSettingsEventAddingInfo> updatingForModel(const KesSettingsModel &model) const = 0;
};
using KesSettingsEventAddingInfoPtr = std::shared_ptr<const KesSettingsEventAddingInfo>;
