#pragma once
// What the cable of an event being added was dropped on: a scene (the event
// becomes a transition to it), a symbol layer (it sends the layer a command)
// or the symbol enclosing the event's scene (it sends a notification).
// Exactly one of the three answers is set for any target. The scene and
// layer navigators adopt the interface; the enclosing symbol is a small
// object of its own. A target travels in the data of add-event commands as
// an object, and is read back with KesEventTarget::of.

#include "platform/core/KesObject.h"

#include <memory>

class KesLayerNavigator;
class KesModel;
class KesSceneNavigator;
using KesLayerNavigatorPtr = std::shared_ptr<const KesLayerNavigator>;
using KesModelPtr = std::shared_ptr<const KesModel>;
using KesSceneNavigatorPtr = std::shared_ptr<const KesSceneNavigator>;

class KesEventTarget {
public:
    virtual ~KesEventTarget() = default;
    // The same target in a newer model; nullptr when it is gone there.
    virtual KesObjectPtr equivalentTargetWithNewModel(const KesModelPtr &model) const = 0;
    virtual KesSceneNavigatorPtr sceneNavigator() const = 0;
    virtual KesLayerNavigatorPtr layerNavigator() const = 0;
    virtual bool isEnclosingSymbol() const = 0;

    // The object's target side; nullptr for nil and for other objects.
    static const KesEventTarget *of(const KesObject *object) { return dynamic_cast<const KesEventTarget *>(object); }
};

// The symbol that encloses the event's scene. It holds nothing a model
// change could invalidate, so it is its own equivalent in any model.
class KesEventTarget_EnclosingSymbol final : public KesObject, public KesEventTarget {
public:
    static KesObjectPtr target() { return std::make_shared<const KesEventTarget_EnclosingSymbol>(); }

    KesObjectPtr equivalentTargetWithNewModel(const KesModelPtr &) const override { return self(); }
    KesSceneNavigatorPtr sceneNavigator() const override { return nullptr; }
    KesLayerNavigatorPtr layerNavigator() const override { return nullptr; }
    bool isEnclosingSymbol() const override { return true; }
    QString className() const override { return QStringLiteral("KesEventTarget_EnclosingSymbol"); }
};
