/*
 * Follows a press on the home marker until release and then either opens a menu, makes another
 * scene the home, or restores what was there. During the drag only interfaces change; the model is
 * set once, after the loop, so the navigator and group taken at the press stay valid throughout.
 * Whether the pointer ever went far enough decides between menu and drag, and the scene under the
 * last pointer position before release decides what a drag does.
 */
#include "commands/events/KesAction_ChangeHomeScene.h"

#include "commands/KesCommandInterfaces.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "handles/KesGizmo_Home.h"
#include "handles/KesGizmo_SceneOutline.h"
#include "model/KesMenuItem.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesEventNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"

#include <algorithm>
#include <cmath>

namespace {

// Compares by identity, so the scene must come from the same model as the group.
bool inGroup(const KesModel::SceneGroup &group, const KesScene *scene)
{
    return std::any_of(group.begin(), group.end(), [&](const KesScenePtr &member) { return member.get() == scene; });
}

} // namespace

bool KesAction_ChangeHomeScene::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->type() == KesSystemEventType_PointerDown && dynamic_cast<const KesGizmo_Home *>(event->gizmo().get()) != nullptr;
}

KesSystemEventStreamPtr KesAction_ChangeHomeScene::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                      KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesSystemEventPtr press = stream->currentEvent();
    const auto marker = std::dynamic_pointer_cast<const KesGizmo_Home>(press->gizmo());
    // Settings and interfaces are taken before the first change to the delegate, since they are
    // what a finished drag puts back.
    const KesModelSettingsPtr settings0 = context->settings();
    const KesInterfaceArrayPtr interfaces0 = context->interfaces();
    const KesPoint3D start = press->pointerPosition();
    delegate.setInterfaces(KesInterfacesAfter(interfaces0, {}, {marker->highlightedGizmoWithOffset({0, 0}, {start.x, start.y})}));

    const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(context->model());
    const KesScenePtr home = marker->layerNavigator()->navigatorToParentScene()->scene();
    const KesModel::SceneGroup group = context->model()->transitionGroupForScene(home);
    // The outlines do not depend on the pointer, so they are built once and copied for each event.
    std::vector<KesInterfacePtr> candidates;
    for (const KesScenePtr &scene : group)
        if (scene != home) candidates.push_back(KesGizmo_SceneOutline::gizmoWithSceneNavigator(modelNavigator->navigatorToScene(scene.get()), false)->highlightedGizmoForHomeCandidate());

    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged | KesSystemEventType_FlagsChanged;
    bool dragged = false;
    KesScenePtr candidate;
    while (const KesSystemEventPtr event = stream->nextEventMatchingMask(mask)) {
        // The release leaves before its position is read, so the candidate is the one found at the
        // last drag or flags event.
        if (event->type() == KesSystemEventType_PointerUp) break;
        const KesPoint3D p = event->pointerPosition();
        // Once set, the flag stays set, so going back to the start does not turn a drag into a
        // click. The limit itself still counts as a click: a move of 6 by 8 is exactly 10 and does
        // not set it, while 6 by 9 is about 10.8 and does.
        if (std::hypot(p.x - start.x, p.y - start.y, p.z - start.z) > 10.0) dragged = true;
        const KesSceneNavigatorPtr at = modelNavigator->navigatorToSceneAtPoint(p, *context);
        std::vector<KesInterfacePtr> shown = candidates;
        // Cleared for every event, so a pointer that leaves a scene also drops it as the
        // candidate.
        candidate = nullptr;
        // The present home and scenes outside the group are never candidates.
        if (at && at->scene() != home && inGroup(group, at->scene().get())) {
            candidate = at->scene();
            shown.push_back(KesGizmo_SceneOutline::gizmoWithSceneNavigator(at, true)->highlightedGizmoForHomeCandidate());
        }
        shown.push_back(marker->highlightedGizmoWithOffset({p.x - start.x, p.y - start.y}, {p.x, p.y}));
        // Each update starts again from the interfaces of the press, so outlines of earlier
        // pointer positions do not pile up.
        delegate.setInterfaces(KesInterfacesAfter(interfaces0, {&shown}));
    }
    // Tested before the candidate: a short move that ends over a neighbouring scene still opens
    // the menu. The return skips the restoring below, which would take the menu away again.
    if (!dragged) {
        showEventMenuWithGizmo(marker, delegate);
        KesSendUsageEvent(QStringLiteral("show_change_home_scene_menu"));
        return nullptr;
    }
    if (candidate) {
        // A null model means no change, so neither an undo step nor a usage event is made.
        if (const KesModelPtr model = modelNavigator->makeHomeScene(candidate)) {
            delegate.setModel(model);
            delegate.registerUndoWithName(QStringLiteral("Change Home Scene"));
            KesSendUsageEvent(QStringLiteral("change_home_scene"));
        }
    }
    delegate.setInterfaces(interfaces0);
    delegate.setSettings(settings0);
    return nullptr;
}

void KesAction_ChangeHomeScene::showEventMenuWithGizmo(const KesInterfacePtr &gizmo, KesActionDelegate &delegate)
{
    const auto marker = std::dynamic_pointer_cast<const KesGizmo_Home>(gizmo);
    KES_ASSERT(marker != nullptr, "gizmo is a KesGizmo_Home");
    // The model comes from the marker's navigator, not from a context, so the scenes and the group
    // below share the same objects and can be compared by identity.
    const KesModelPtr &model = marker->layerNavigator()->navigatorToParentModel()->model();
    const KesScenePtr scene = marker->layerNavigator()->navigatorToParentScene()->scene();
    const KesModel::SceneGroup group = model->transitionGroupForScene(scene);
    std::vector<KesMenuItemPtr> items{
        KesMenuItem::itemWithTitle(QStringLiteral("Change Home Scene To:"), QStringLiteral("Home Scene is the scene in which simulation starts by default."),
                                   std::optional<KesMenuCommandEvent>{}, 0, false, KesMenuItemDecoration_Plain),
        KesMenuItem::itemSeparator()};
    for (const KesScenePtr &other : model->scenes())
        if (other != scene && inGroup(group, other.get())) items.push_back(KesEventNavigator::menuItemForChangingHomeSceneTo(other));
    delegate.setInterfaces(std::make_shared<const std::vector<KesInterfacePtr>>(std::vector<KesInterfacePtr>{KesInterface_FloatingMenu::menuWithItems(items)}));
}
