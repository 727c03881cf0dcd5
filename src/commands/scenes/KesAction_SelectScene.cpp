/*
 * Decides at the press which scenes are to be selected, then builds the model for that choice. The
 * decision runs through a chain of cases, from handles and title areas to layers of the edited
 * scene and scene bodies, and the first to give an answer wins. If none does, the selection is
 * emptied and a rubber band follows the pointer until the release. The final model goes to the
 * delegate as the undo base, and the stream continues unless a modifier changed the selection.
 */
#include "commands/scenes/KesAction_SelectScene.h"

#include "commands/KesCommandInterfaces.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Overlays.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "handles/KesGizmo_LayerSelection.h"
#include "handles/KesGizmo_SceneOutline.h"
#include "handles/KesGizmo_SceneTitleArea.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "model/KesTool.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/graphics/CGPath+Intersection.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Compares the shared pointers, so a scene counts as contained only if it is the same object, not
// an equal copy.
bool selectSceneContains(const KesSceneArray &scenes, const KesScenePtr &scene)
{
    return std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
}

// One scene alone is also edited (its layer selection reset when asked),
// any other number only selected.
KesModelPtr selectSceneModelSelecting(const KesModelNavigator &navigator, const KesSceneArray &scenes, bool resetLayerSelection)
{
    if (scenes.size() == 1) return navigator.selectAndEditScene(scenes.front(), resetLayerSelection);
    return navigator.selectScenes(scenes);
}

} // namespace

// Toggling goes scene by scene: a selection of A, B updated by B, C drops B and appends C, giving
// A, C.
KesSceneArray KesAction_SelectScene::selectionUpdatedByScenes(const KesSceneArray &selection, const KesSceneArray &scenes, bool toggle)
{
    if (!toggle) return scenes;
    KesSceneArray result = selection;
    for (const KesScenePtr &scene : scenes) {
        const auto found = std::find(result.begin(), result.end(), scene);
        if (found != result.end()) result.erase(found);
        else result.push_back(scene);
    }
    return result;
}

// Looks for the members of each list in the other and doesn't compare lengths, so repeated members
// make no difference.
bool KesAction_SelectScene::isSameSceneSet(const KesSceneArray &a, const KesSceneArray &b)
{
    for (const KesScenePtr &scene : a)
        if (!selectSceneContains(b, scene)) return false;
    for (const KesScenePtr &scene : b)
        if (!selectSceneContains(a, scene)) return false;
    return true;
}

bool KesAction_SelectScene::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->model() || !context->settings()) return false;
    if (!event->origin() || event->origin()->originKind() != KesSystemEventOriginKind_SceneEditor) return false;
    const KesTool tool = context->settings()->tool();
    return event->type() == KesSystemEventType_PointerDown && tool != KesTool_Zoom && tool != KesTool_EventTarget;
}

KesSystemEventStreamPtr KesAction_SelectScene::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                  KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesSystemEventPtr event = stream->currentEvent();
    // The modifiers toggle only with the Select tool; with other tools a press selects as if none
    // were held.
    const bool toggle = (event->isShiftPressed() || event->isCommandPressed()) && context->settings()->tool() == KesTool_Select;
    const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(context->model());
    const KesSceneArray start = context->model()->selectedScenes();
    const KesSceneNavigatorPtr E = modelNavigator->navigatorToEditedScene();
    const KesPoint3D p = event->pointerPosition();
    const double f = event->transformer() ? event->transformer()->flatnessScale() : 1;

    const KesInterface *gizmo = event->gizmo().get();
    // True where the press may still change the scene selection: on no gizmo, or on a title area
    // or an outline or selection gizmo. A press on another gizmo, such as a resize handle, keeps
    // the selection as it is.
    const bool open = !gizmo || kes_isKind<KesGizmo_SceneTitleArea>(gizmo) || kes_isKind<KesGizmo_SceneOutline>(gizmo) ||
                      kes_isKind<KesGizmo_LayerOutline>(gizmo) || kes_isKind<KesGizmo_LayerSelection>(gizmo);
    // No value means still undecided, which differs from an empty array, a decision to select
    // nothing.
    std::optional<KesSceneArray> N;
    if (!open) N = start;
    if (const auto title = std::dynamic_pointer_cast<const KesGizmo_SceneTitleArea>(event->gizmo())) {
        const KesScenePtr &S = title->sceneNavigator()->scene();
        // A plain press on the title of a scene already selected keeps the whole selection, so
        // several scenes can be dragged together. If no drag follows, KesAction_MoveScene narrows
        // it to that one scene.
        N = !toggle && selectSceneContains(start, S) ? start : selectionUpdatedByScenes(start, {S}, toggle);
    }
    // Only whether a sublayer is hit counts: preferring the selection tries the
    // selected ones first, so a press on the selection answers at once.
    if (!N && E && E->navigatorToSublayerOfDeepestEditedLayerAtPoint(p, true, f, *context)) N = start;
    if (!N) {
        if (const KesSceneNavigatorPtr C = modelNavigator->navigatorToSceneAtPoint(p, *context)) {
            const bool onlySelected = start.size() == 1 && start.front() == C->scene();
            N = toggle && onlySelected ? start : selectionUpdatedByScenes(start, {C->scene()}, toggle);
        }
    }
    // Has to be read before the next line fills N, after which an undecided press can't be told
    // from a decided one.
    const bool rubberBand = !N;
    if (!N) N = KesSceneArray{};

    // The layer selection is reset only when the set of scenes changes, so pressing the scene
    // already selected keeps its selected layers.
    KesModelPtr model = selectSceneModelSelecting(*modelNavigator, *N, !isSameSceneSet(*N, start));
    if (rubberBand) {
        constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged;
        KesSystemEventPtr next = stream->nextEventMatchingMask(mask);
        // A release right away skips the band and leaves the model with no scene selected.
        if (next && next->type() != KesSystemEventType_PointerUp) {
            const KesInterfaceArrayPtr I0 = context->interfaces();
            // The frames of the scenes do not change while the band runs.
            std::vector<std::pair<KesScenePtr, cg::PathRef>> frames;
            for (const KesSceneNavigatorPtr &scene : modelNavigator->navigatorsToScenes())
                frames.emplace_back(scene->scene(), scene->framePathInRootParentSpaceInContext(*context));
            while (next && next->type() != KesSystemEventType_PointerUp) {
                const KesPoint3D q = next->pointerPosition();
                // Normalised so that the band may be drawn in any direction: from (50, 80) to (20,
                // 100) gives origin (20, 80), width 30 and height 20.
                const cg::Rect R(std::min(p.x, q.x), std::min(p.y, q.y), std::abs(q.x - p.x), std::abs(q.y - p.y));
                delegate.setInterfaces(KesInterfacesAfter(I0, {}, {KesInterface_SelectionRectangle::selectionRectangleWithRect(R)}));
                KesSceneArray B;
                for (const auto &[scene, frame] : frames)
                    if (frame && cg::PathIntersectsRect(*frame, R)) B.push_back(scene);
                // Toggles against the selection at the press, not that of the last step. Starting
                // with A, a band over A and B selects B; once it no longer touches A, the
                // selection is A, B.
                if (toggle) B = selectionUpdatedByScenes(start, B, true);
                model = B.size() == 1 ? modelNavigator->selectAndEditScene(B.front(), true) : modelNavigator->selectScenes(B);
                delegate.setModel(model);
                next = stream->nextEventMatchingMask(mask);
            }
            delegate.setInterfaces(I0);
        }
    }
    delegate.setModel(model);
    delegate.makeCurrentModelBaseForUndo();
    KesSendUsageEvent(QStringLiteral("select_scene"));
    // Stops here so that no later action takes up the same press: a Shift press that deselects a
    // scene by its title would otherwise go on to a move.
    if (toggle && !isSameSceneSet(*N, start)) return nullptr;
    return delegate.updatedEventStream(stream);
}
