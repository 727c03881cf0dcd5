#pragma once
// Dragging the selected layers with the Select tool: the press on a selected
// layer starts a loop that rebuilds the model on every step from the model at
// the start plus the whole offset, snapping through the magnetic field, with
// the move hint and the guides shown. Option duplicates the selection (not in
// the transition mode), and a drag over another scene carries the layers into
// that scene's root. A release without a drag selects the layer under the
// pointer. The run is one undo step, "Move %@" or "Move & Duplicate %@".
//
// The loop is written once, against class hooks: a subclass (the arrow-key
// nudge, KesAction_MoveLayerSelectionWithKeyboard) hides the hooks it
// changes with static members of the same names and runs the same loop with
// itself as the hooks (executeEventStreamWithHooks<Subclass>).

#include "commands/transform/KesAction_Keyboard_Accumulator.h"
#include "editor/KesAction.h"
#include "geometry/KesMagnetTypes.h"
#include "navigators/KesLayerNavigator.h"

#include <cstdint>

class KesAction_MoveLayerSelection : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_MoveLayerSelection"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // ---- the class hooks of the loop
    // The layer the press grabbed, by the handle under the pointer.
    static KesLayerNavigatorPtr layerNavigatorForEvent(const KesSystemEvent &event, const KesContext &context);
    static KesPoint3D effectiveInitialPointerPositionForEvent(const KesSystemEvent &event, const KesLayerNavigatorPtr &parentLayerNavigator,
                                                              double flatnessScale, const KesContext &context);
    static KesPoint3D effectiveContinuedPointerPositionForEvent(const KesSystemEvent &event, KesPoint3D initialPointerPosition,
                                                                const KesAction_Keyboard_AccumulatorPtr &accumulator);
    static KesAction_Keyboard_AccumulatorPtr emptyAccumulator() { return nullptr; }
    static void updateAccumulator(const KesAction_Keyboard_AccumulatorPtr &, const KesSystemEvent &) {}
    // Pointer-up, drag and flags.
    static std::uint64_t actionLoopEventMask() { return 0x806; }
    static bool shouldTerminateActionLoopForEvent(const KesSystemEvent &event, const KesAction_Keyboard_AccumulatorPtr &accumulator);
    static bool shouldRequestNewEventInActionLoopIteration() { return true; }
    static bool shouldSkipActionLoopEvent(const KesSystemEvent &, const KesAction_Keyboard_AccumulatorPtr &) { return false; }
    static bool shouldContinueDisplayingInterfacesAfterActionEnds() { return false; }
    static bool canMoveSelectionToAnotherScene() { return true; }
    // Ordinary magnets unless Command, the limiting ones with Shift, the
    // pixel grid unless Control.
    static KesMagnetSettings magnetSettingsForEvent(const KesSystemEvent &event);
    // The "keyboard" value of the usage events.
    static bool isKeyboardMove() { return false; }

    // ---- one step
    // The model of one step: the prepared pair (kept in the two slots while
    // the target stays) moved by the offset, corrected by the origins of the
    // two scenes. The target slot must be given.
    static KesModelPtr modelByMovingSelection(const KesLayerNavigatorPtr &source, const KesLayerNavigatorPtr &target,
                                              KesLayerNavigatorPtr *previouslyPreparedSource, KesLayerNavigatorPtr *previouslyPreparedTarget,
                                              KesVector3D offset, bool isDuplicating, const KesContext &context);
    // Duplicates into the target, or carries the selection into another
    // scene's root (selected, that scene edited); answers the pair found in
    // the resulting model.
    static void getPreparedSourceLayerNavigator(KesLayerNavigatorPtr *preparedSource, KesLayerNavigatorPtr *preparedTarget,
                                                const KesLayerNavigatorPtr &source, const KesLayerNavigatorPtr &target, bool isDuplicating,
                                                const KesContext &context);
    static KesModelPtr modelByMovingSelectionInTargetLayerNavigator(const KesLayerNavigatorPtr &target, KesVector3D offset,
                                                                    const KesContext &context);

protected:
    template <class Hooks>
    static KesSystemEventStreamPtr executeEventStreamWithHooks(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                               KesActionDelegate &delegate);
};
