/*
 * Follows one pointer gesture from press to release and turns it into a scene. The press is
 * snapped to a fixed point P0, and the run then pulls further events from the stream itself: an
 * immediate release places a scene around P0, while other events resize it from P0 until the
 * release. Models are built from the start model and interfaces from the starting list I0, so
 * previews replace each other. Both ways end in the same cleanup, which registers a single undo
 * step.
 */
#include "commands/scenes/KesAction_CreateScene.h"

#include "commands/KesCommandInterfaces.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "geometry/KesMagneticField.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesTool.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"

#include <algorithm>

namespace {

// The same mask as kKesPathDrawingLines, 0x3F.
constexpr KesMagnetLineKind kCreateSceneFirstPointLines = 63;
// A subset of the first-point mask, so fewer line kinds attract the dragged corner than the press.
constexpr KesMagnetLineKind kCreateSceneEdgeLines = 3;
constexpr KesMagnetSettings kCreateSceneFirstPointSettings = KesMagnetSettings_Guides | KesMagnetSettings_Grid;

} // namespace

bool KesAction_CreateScene::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->model() || !context->settings()) return false;
    if (!event->origin() || event->origin()->originKind() != KesSystemEventOriginKind_SceneEditor) return false;
    return event->type() == KesSystemEventType_PointerDown && context->settings()->tool() == KesTool_Scene;
}

KesSystemEventStreamPtr KesAction_CreateScene::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                  KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesSystemEventPtr press = stream->currentEvent();
    const KesModelPtr &startModel = context->model();
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(startModel);
    const KesModelSettingsPtr &settings = context->settings();
    const KesInterfaceArrayPtr I0 = context->interfaces();
    const QString name = QStringLiteral("Scene 1");

    std::vector<KesInterfacePtr> guides;
    // Two fields are needed: this one snaps the press, and the one for the final point can be
    // built only afterwards, since it takes P0.
    const KesMagneticFieldPtr first = KesMagneticField::magneticFieldForInitialCreationPointInModelNavigator(navigator, press->transformer(), context);
    const KesPoint3D P0 = first->magnetizedPoint(press->pointerPosition(), kCreateSceneFirstPointLines, &guides, kCreateSceneFirstPointSettings,
                                                 settings->snapSettings());
    delegate.setInterfaces(KesInterfacesAfter(I0, {&guides}));
    const KesMagneticFieldPtr dragField = KesMagneticField::magneticFieldForFinalCreationPointInModelNavigator(navigator, P0, press->transformer(), context);

    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged | KesSystemEventType_FlagsChanged;
    KesSystemEventPtr event = stream->nextEventMatchingMask(mask);
    // A stream that ends without a release is treated as a click. A modifier change arriving first
    // is not: it goes to the drag branch.
    if (!event || event->type() == KesSystemEventType_PointerUp) {
        cg::Size size = startModel->sizeForNewScene();
        // One side that is not positive is enough to replace the whole size, not just that side.
        if (size.width <= 0 || size.height <= 0) size = defaultSceneSize();
        // Half the size is subtracted to centre the scene: a press at (400, 300) with 320 × 568
        // gives the origin (240, 16).
        delegate.setModel(navigator->addSceneWithProposedName(name, cg::Rect(P0.x - size.width / 2, P0.y - size.height / 2, size.width, size.height)));
    } else {
        // The event already fetched is handled first, then the next one is read. The release only
        // ends the loop, so the last frame comes from the event before it.
        for (; event && event->type() != KesSystemEventType_PointerUp; event = stream->nextEventMatchingMask(mask)) {
            // The flags are worked out anew for each event, so pressing or letting go of Shift or
            // Command in mid-drag takes effect at once.
            KesMagnetSettings magnetSettings = KesMagnetSettings_Grid;
            if (event->isShiftPressed()) magnetSettings |= KesMagnetSettings_Limiting;
            if (!event->isCommandPressed()) magnetSettings |= KesMagnetSettings_Guides;
            // The vector is shared by all snaps of the gesture; without clearing, guides of
            // earlier positions could stay in the list.
            guides.clear();
            const KesPoint3D P = dragField->magnetizedPoint(event->pointerPosition(), kCreateSceneEdgeLines, &guides, magnetSettings, settings->snapSettings());
            // P0 stays the origin. From (100, 100), a pointer at (250, 180) gives 150 × 80, while
            // one at (40, 180) gives 1 × 80, still starting at x = 100.
            const cg::Rect frame = cg::Rect(P0.x, P0.y, std::max(1.0, P.x - P0.x), std::max(1.0, P.y - P0.y)).standardized();
            // The navigator still stands on the start model, so each move adds the one scene to
            // that model instead of piling up a scene per event.
            delegate.setModel(navigator->addSceneWithProposedName(name, frame));
            delegate.setInterfaces(KesInterfacesAfter(I0, {&guides}));
        }
    }
    // Starting from I0 with no guides takes the snapping lines off the screen, and the cursor
    // request matches the tool set next.
    delegate.setInterfaces(KesInterfacesAfter(I0, {}, {KesInterface_Cursor::interfaceWithCursorForTool(KesTool_Select)}));
    delegate.setSettings(settings->replacingTool(KesTool_Select));
    // Registered once after the loop, so the intermediate models of a drag make no undo steps of
    // their own.
    delegate.registerUndoWithName(QStringLiteral("Create Scene"));
    KesSendUsageEvent(QStringLiteral("create_scene"));
    return nullptr;
}
