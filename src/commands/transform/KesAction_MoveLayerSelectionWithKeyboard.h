#pragma once
// Nudging the selected layers with the arrow keys: the pointer move's loop
// with the hooks of a key gesture. The position is the centre of the first
// selected layer plus the accumulated offset (one step at once, then one per
// event after half a second; Shift 10, then 5); the target is always the
// edited layer, snapping only shows the guides, and the interfaces stay after
// the gesture until the next event replaces them. The run ends on the key-up
// that leaves no arrow held, as one undo step.

#include "commands/transform/KesAction_MoveLayerSelection.h"

class KesAction_MoveLayerSelectionWithKeyboard final : public KesAction_MoveLayerSelection {
public:
    static QString className() { return QStringLiteral("KesAction_MoveLayerSelectionWithKeyboard"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
    {
        return executeEventStreamWithHooks<KesAction_MoveLayerSelectionWithKeyboard>(stream, context, delegate);
    }

    // ---- the hooks this gesture changes
    // The first of the edited layer's ordered selection.
    static KesLayerNavigatorPtr layerNavigatorForEvent(const KesSystemEvent &event, const KesContext &context);
    // The centre of that layer's outline in the scene.
    static KesPoint3D effectiveInitialPointerPositionForEvent(const KesSystemEvent &event, const KesLayerNavigatorPtr &parentLayerNavigator,
                                                              double flatnessScale, const KesContext &context);
    static KesPoint3D effectiveContinuedPointerPositionForEvent(const KesSystemEvent &event, KesPoint3D initialPointerPosition,
                                                                const KesAction_Keyboard_AccumulatorPtr &accumulator);
    static KesAction_Keyboard_AccumulatorPtr emptyAccumulator() { return KesAction_Keyboard_Accumulator::accumulator(); }
    static void updateAccumulator(const KesAction_Keyboard_AccumulatorPtr &accumulator, const KesSystemEvent &event)
    {
        accumulator->updateWithEvent(event);
    }
    // Key-down, key-up and periodic.
    static std::uint64_t actionLoopEventMask() { return 0x1600; }
    static bool shouldTerminateActionLoopForEvent(const KesSystemEvent &event, const KesAction_Keyboard_AccumulatorPtr &accumulator);
    static bool shouldRequestNewEventInActionLoopIteration() { return false; }
    // Key repeats, and periodic events within the delay after the first step.
    static bool shouldSkipActionLoopEvent(const KesSystemEvent &event, const KesAction_Keyboard_AccumulatorPtr &accumulator);
    static bool shouldContinueDisplayingInterfacesAfterActionEnds() { return true; }
    static bool canMoveSelectionToAnotherScene() { return false; }
    // The guides without their offset; the ordinary magnets unless Command.
    static KesMagnetSettings magnetSettingsForEvent(const KesSystemEvent &event);
    static bool isKeyboardMove() { return true; }
};
