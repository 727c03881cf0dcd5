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

class KesCursor;
class KesEvaluationContext;
class KesModel;
class KesModelSettings;
using KesCursorPtr = std::shared_ptr<const KesCursor>;

class KesInterface;
using KesInterfacePtr = std::shared_ptr<const KesInterface>;

// The views an interface can be shown in, each named by its marker class:
// the scene canvas, the animation and transition timelines, and the rows of
// the driver editor.
enum class KesInterfaceProtocol { SceneEditor, AnimationTimeline, TransitionTimeline, HookTimeline };

// Every interface object and every handle. Interfaces are immutable and
// compare by identity: two are equal only when they are the same object.
class KesInterface : public KesObject {
public:
    // The overlay layer, nullptr when nothing is drawn; a recycled layer is
    // updated and returned instead of making a new one.
    virtual ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                        const ca::LayerRef &recycledLayer) const = 0;
    // True when layerInContext answers nullptr whatever it is given, so that
    // the overlay passes the interface by without asking (a document has a
    // plain hover outline for every visible layer, which draws nothing).
    virtual bool drawsNothing() const { return false; }
    virtual bool isValidForModel(const KesModel *model) const = 0;
    // The same interface for a newer model; nullptr when it no longer has one.
    virtual KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const = 0;

    // The handle whose place a hover interface takes; nullptr for none.
    virtual KesInterfacePtr substitutedGizmo() const { return nullptr; }
    // Whether the interface's layer is hidden in a run-loop type of the settings.
    virtual bool isHiddenInRunloop(long runloopType, const KesModelSettings *settings) const
    {
        (void)runloopType;
        (void)settings;
        return false;
    }
    // Whether the interface is shown in the view of the marker: by default,
    // whether its class adopts the marker.
    virtual bool conformsToInterfaceProtocol(KesInterfaceProtocol protocol) const;
};

// Marks interfaces shown on the canvas.
class KesInterfaceInSceneEditor {
public:
    virtual ~KesInterfaceInSceneEditor() = default;
};
// Marks interfaces shown in the animation timeline.
class KesInterfaceInAnimationTimeline {
public:
    virtual ~KesInterfaceInAnimationTimeline() = default;
};
// Marks interfaces shown in the transition timeline.
class KesInterfaceInTransitionTimeline {
public:
    virtual ~KesInterfaceInTransitionTimeline() = default;
};
// Marks interfaces shown in the rows of the driver editor.
class KesInterfaceInHookTimeline {
public:
    virtual ~KesInterfaceInHookTimeline() = default;
};

class KesInterfaceRecyclable {
public:
    virtual ~KesInterfaceRecyclable() = default;
    virtual bool isEqualForLayerRecyclation(const KesInterface *other) const = 0;
    virtual KesHashValue hashForLayerRecyclation() const = 0;
};

// Animated in when its layer is first shown.
class KesInterfaceWithBuildInAnimation : public virtual KesInterfaceRecyclable {
public:
    virtual void addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                            const KesInteractionSpaceTransformer *transformer) const = 0;
};

// Animated out when it is gone: its layer stays until the animation has run.
class KesInterfaceWithBuildOutAnimation : public virtual KesInterfaceRecyclable {
public:
    virtual void addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                             const KesInteractionSpaceTransformer *transformer) const = 0;
};

// Gives the cursor of the view that shows it.
class KesInterfaceWithCursor {
public:
    virtual ~KesInterfaceWithCursor() = default;
    // nullptr keeps the cursor chosen before.
    virtual KesCursorPtr cursorInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const = 0;
};

// Gives the drag operation the canvas reports while something is dragged over it.
class KesInterfaceForDragging {
public:
    virtual ~KesInterfaceForDragging() = default;
    // The platform's values: none 0, copy 1, move 16.
    virtual unsigned dragOperation() const = 0;
};

// A hover interface that is drawn in place of the handle it names.
class KesGizmoSubstitutable {
public:
    virtual ~KesGizmoSubstitutable() = default;
    virtual bool isEqualForGizmoSubstitution(const KesInterface *other) const = 0;
    virtual KesHashValue hashForGizmoSubstitution() const = 0;
};

// Asks for a trackpad feedback when it first appears.
class KesHapticInterface {
public:
    virtual ~KesHapticInterface() = default;
    virtual bool isEqualForHapticFeedback(const KesInterface *other) const = 0;
    virtual KesHashValue hashForHapticFeedback() const = 0;
    // A value of the platform's haptic feedback patterns (1 alignment).
    virtual long hapticPattern() const = 0;
};
