/*
 * Runs a drag of the selected scenes in its own event loop, from the press on a title area to the
 * release. The frame, pointer position and model of the press stay fixed as the base, and each
 * step works out a fresh offset from them, so snapping never adds up over a long drag. The
 * delegate gets the model, interfaces and settings of each step while the loop runs. Afterwards
 * the run-loop type is reset, and the result either becomes the undo base or is registered as an
 * undo step.
 */
#include "commands/scenes/KesAction_MoveScene.h"

#include "commands/KesCommandInterfaces.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "geometry/KesMagneticField.h"
#include "handles/KesGizmo_SceneTitleArea.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesTool.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"

// Both tests read bits of the raw modifier mask: bit 20 held leaves the guides out, bit 17 held
// adds limiting. With neither held the result is grid, guides and no measurement lines.
// KesAction_ResizeScene snaps with these settings as well, so a change here reaches resizing too.
KesMagnetSettings KesAction_MoveScene::magnetSettingsWithModifierKeys(std::uint64_t modifierKeys)
{
    KesMagnetSettings settings = KesMagnetSettings_Grid | KesMagnetSettings_NoMeasurementLines;
    if (!(modifierKeys & (1u << 20))) settings |= KesMagnetSettings_Guides;
    if (modifierKeys & (1u << 17)) settings |= KesMagnetSettings_Limiting;
    return settings;
}

// A null stream, event, context, model, settings or origin is refused here, which lets
// executeEventStream read the press, model and settings without testing them.
bool KesAction_MoveScene::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->model() || !context->settings()) return false;
    if (!event->origin() || event->origin()->originKind() != KesSystemEventOriginKind_SceneEditor) return false;
    // The class itself, not a kind of it (the class admits no subclass).
    return event->type() == KesSystemEventType_PointerDown && context->settings()->tool() == KesTool_Select &&
           kes_isKind<KesGizmo_SceneTitleArea>(event->gizmo().get());
}

KesSystemEventStreamPtr KesAction_MoveScene::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesContext &start = *context;
    const KesSystemEventPtr press = stream->currentEvent();
    const auto title = std::dynamic_pointer_cast<const KesGizmo_SceneTitleArea>(press->gizmo());
    const KesInterfacePtr hover = title ? title->hoverFeedbackGizmo() : nullptr;
    const KesModelPtr &startModel = start.model();
    const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(startModel);
    const KesModelSettingsPtr &settings = start.settings();
    const long sceneCount = long(startModel->selectedScenes().size());

    // The union has to start from the null rectangle, which adds nothing to a union; a zero
    // rectangle at the origin would stretch the common frame to the canvas origin.
    cg::Rect R0 = cg::Rect::null();
    for (const KesSceneNavigatorPtr &scene : modelNavigator->navigatorsToSelectedScenes()) R0 = R0.unionWith(scene->frameInContext(&start));
    const KesPoint3D P0 = press->pointerPosition();
    // Kept so that the interfaces from before the press can be put back after the loop; the steps
    // in between pass null in their place.
    const KesInterfaceArrayPtr I0 = start.interfaces();
    const auto closedHand = KesInterface_Cursor::interfaceWithCursorClosedHand();
    delegate.setInterfaces(KesInterfacesAfter(
        I0, {}, {hover, closedHand, KesInterface_Hint::hintForMoveSceneWithSelectedSceneCount(sceneCount, press->modifierKeysPressed())}));

    // Made once per gesture: the copies of the scenes at the insertion index,
    // and the snapping field of each kind of move.
    KesModelNavigatorPtr duplicatedNavigator;
    KesContextPtr duplicatedContext;
    // Indexed by the duplicate flag: 0 for moving the scenes themselves, 1 for moving copies.
    KesMagneticFieldPtr fields[2];
    std::vector<KesInterfacePtr> guides;
    bool moved = false;

    // FlagsChanged is in the mask so that pressing or releasing Option with the pointer at rest
    // redoes the step at once.
    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged | KesSystemEventType_FlagsChanged;
    while (const KesSystemEventPtr event = stream->nextEventMatchingMask(mask)) {
        if (event->type() == KesSystemEventType_PointerUp) break;
        moved = true;
        const bool duplicate = event->isOptionPressed();
        // The copies are made on the first step with Option and then reused, since importing on
        // each step would make new ones every time. Releasing Option goes back to the press's
        // model, which holds no copies; pressing it again brings the same ones back.
        if (duplicate && !duplicatedNavigator) {
            const KesModelPtr copies = modelNavigator->importSelectedScenesFromModelNavigator(*modelNavigator, startModel->indexForInsertingPastedScenes(), true);
            duplicatedNavigator = KesModelNavigator::navigatorWithModel(copies);
            duplicatedContext = start.replacingModel(copies, settings, start.interfaces());
        }
        if (!fields[duplicate]) {
            std::vector<KesMagneticField::SceneNavigatorPtr> moving;
            for (const KesSceneNavigatorPtr &scene : modelNavigator->navigatorsToSelectedScenes()) moving.push_back(scene);
            fields[duplicate] = KesMagneticField::magneticFieldForMovingScenesOfNavigators(moving, duplicate, event->transformer(), &start);
        }
        guides.clear();
        const cg::Rect R = fields[duplicate]->magnetizedRectWhenMovingRect(R0, P0, event->pointerPosition(), &guides,
                                                                           magnetSettingsWithModifierKeys(event->modifierKeysPressed()),
                                                                           settings->snapSettings());
        // The snapped rectangle is only used for its origin. With R0 at (100, 40) and R at (108,
        // 40) the offset is (8, 0), and the selected scenes all move by it, keeping their places
        // relative to each other.
        const KesVector2D offset{R.origin.x - R0.origin.x, R.origin.y - R0.origin.y};
        const KesModelNavigator &from = duplicate ? *duplicatedNavigator : *modelNavigator;
        const KesContext &fromContext = duplicate ? *duplicatedContext : start;
        delegate.setModel(from.moveSelectedScenesByOffset(offset, fromContext));
        delegate.setInterfaces(KesInterfacesAfter(
            nullptr, {&guides}, {hover, closedHand, KesInterface_Hint::hintForMoveSceneWithSelectedSceneCount(sceneCount, event->modifierKeysPressed())}));
        delegate.setSettings(settings->replacingRunloopType(5));
    }
    delegate.setSettings(settings->replacingRunloopType(0));
    // A click selects the scene alone (its layers deselected). Selection is
    // no undo step, here as in the scene selection before it: an undo would
    // otherwise only give a layer its selection back and leave the edit the
    // designer wanted undone.
    bool selectedOnly = false;
    if (!moved && !press->isShiftPressed()) {
        KES_ASSERT(title != nullptr, "Gizmo should be a KesGizmo_SceneTitleArea.");
        const KesModelPtr selected = modelNavigator->selectAndEditScene(title->sceneNavigator()->scene(), true);
        // Compares pointers, not contents: getting the press's own model back means there is no
        // selection change to hand over.
        if (selected != startModel) {
            delegate.setModel(selected);
            selectedOnly = true;
        }
    }
    delegate.setInterfaces(KesInterfacesAfter(I0, {}, {hover}));
    if (selectedOnly) delegate.makeCurrentModelBaseForUndo();
    else delegate.registerUndoWithName(QStringLiteral("Move Scene"));
    KesSendUsageEvent(QStringLiteral("move_scene"));
    return nullptr;
}
