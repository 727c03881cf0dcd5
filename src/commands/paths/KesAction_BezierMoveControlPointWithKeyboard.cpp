/*
 * Moves the point selection of the edited bezier layer with the arrow keys. An accumulator turns
 * key and periodic events into one offset, and each pass of the loop applies that offset to the
 * path navigator taken at the first key press, so a held key makes one continuous move. The
 * magnetic field is asked only for guides to display. When no arrow is held any more, the
 * interfaces are restored and the move becomes one undo step.
 */
#include "commands/paths/KesAction_BezierMoveControlPointWithKeyboard.h"

#include "commands/KesCommandInterfaces.h"
#include "commands/paths/KesEditedPath.h"
#include "commands/transform/KesAction_Keyboard_Accumulator.h"
#include "commands/transform/KesAction_MoveLayerSelectionWithKeyboard.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "geometry/KesMagneticField.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_BezierMoveControlPointWithKeyboard::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                         KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->settings() || !event->origin()) return false;
    if (event->origin()->originKind() != KesSystemEventOriginKind_SceneEditor || event->type() != KesSystemEventType_KeyDown ||
        !event->isArrowKeyPressed())
        return false;
    // Only the innermost edited layer counts: if it is not a bezier layer, the arrow key is left
    // to other commands.
    const KesLayerNavigatorPtr edited = KesDeepestEditedLayerInContext(*context);
    return edited && edited->layer()->kind() == KesLayerKind_Bezier && edited->navigatorToPath();
}

KesSystemEventStreamPtr KesAction_BezierMoveControlPointWithKeyboard::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                         KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesContext &start = *context;
    const KesLayerNavigatorPtr N = KesDeepestEditedLayerInContext(start);
    const KesPathNavigatorPtr P = N ? N->navigatorToPath() : nullptr;
    KES_ASSERT(P != nullptr, "Requires a bezier layer");
    KesSystemEventPtr event = stream->currentEvent();

    const KesInterfaceArrayPtr I0 = start.interfaces();
    const bool singleHandle = P->isSelectedAHandleThatCanHaveOppositeHandle();
    // Starts from the interfaces of the first key press each time, so only the current guides and
    // hint are shown.
    const auto show = [&](const std::vector<KesInterfacePtr> &guides, std::uint64_t modifiers, long symmetry) {
        delegate.setInterfaces(
            KesInterfacesAfter(I0, {&guides}, {KesInterface_Hint::hintForMovingControlPointsWithKeyboard(modifiers, singleHandle, symmetry)}));
    };
    show({}, event->modifierKeysPressed(), KesSymmetryIntent_Keep);

    // Handles alone snap by the rules for tangent ends, a selection with a control point by those
    // for points.
    const KesMagneticFieldPtr field =
        P->isSingleHandleSelected() || !P->selectionIncludesControlPoint()
            ? KesMagneticField::magneticFieldForMovingPathPointHandleInLayerNavigator(N, event->transformer(), &start)
            : KesMagneticField::magneticFieldForMovingControlPointSelectionInLayerNavigator(N, event->transformer(), &start);
    // Taken once before the move; the loop passes it with the offset so far, not with bounds that
    // have already moved.
    const cg::Rect R = P->boundsOfSelectedControlPointsInRootParentInContext(start);
    const KesSnapSettings snapSettings = start.settings()->snapSettings();

    const KesAction_Keyboard_AccumulatorPtr accumulator = KesAction_Keyboard_Accumulator::accumulator();
    KesSymmetryIntent intent = KesSymmetryIntent_Keep;
    // Periodic events are included so that the offset can go on changing while a key is held and
    // no new key event comes.
    constexpr std::uint64_t mask = KesSystemEventType_KeyDown | KesSystemEventType_KeyUp | KesSystemEventType_Periodic;
    while (event) {
        // The accumulator sees only the events the loop takes.
        accumulator->updateWithEvent(*event);
        // A release ends the move only when no arrow is left: with Left and Up held, letting go of
        // Left goes on with Up.
        if (event->type() == KesSystemEventType_KeyUp && !accumulator->isArrowPressed()) break;
        // Read as the total so far, since it is applied to P, which never moves.
        const KesVector3D offset = accumulator->offset;
        std::vector<KesInterfacePtr> guides;
        if (field) {
            // The guides show; the points move by the plain offset.
            const KesMagnetSettings flags =
                KesMagnetSettings_GuidesOnly | (event->isCommandPressed() ? KesMagnetSettings(0) : KesMagnetSettings(KesMagnetSettings_Guides));
            // The returned position is dropped on purpose. The call describes a move from zero to
            // the offset, so an offset of (3, 0) shows the guides for the bounds shifted by 3.
            field->magnetizedPositionWhenMovingRect(R, {0, 0, 0}, {offset.x, offset.y, 0}, &guides, flags, snapSettings);
        }
        // Control is tested first, then Option, then Command. With none of them held the earlier
        // intent stays, so a key let go during the move keeps its effect.
        if (event->isControlPressed()) intent = KesSymmetryIntent_Smooth;
        else if (event->isOptionPressed()) intent = KesSymmetryIntent_Symmetric;
        else if (event->isCommandPressed()) intent = KesSymmetryIntent_Break;
        delegate.setModel(kes_cast<KesModel>(P->moveSelectionByOffset({offset.x, offset.y}, intent)));
        show(guides, event->modifierKeysPressed(), intent);
        // Events the shared keyboard rule rejects are passed over before the accumulator can see
        // them. The null test comes first because the rule is given the event by reference.
        do {
            event = stream->nextEventMatchingMask(mask);
        } while (event && KesAction_MoveLayerSelectionWithKeyboard::shouldSkipActionLoopEvent(*event, accumulator));
    }
    delegate.setInterfaces(I0);
    // Registered after the loop, so a whole run of held and repeated arrow keys is undone at once.
    delegate.registerUndoWithName(QStringLiteral("Move Bezier Control Point"));
    KesSendUsageEvent(QStringLiteral("move_bezier_control_point_with_keyboard"));
    // The stream goes on against the moved path, so later commands do not work from the model
    // before the move.
    return delegate.updatedEventStream(stream);
}
