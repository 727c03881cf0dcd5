/*
 * Resizes a scene in its own event loop while one of its handles is dragged. The size of each step
 * is worked out from the size and pointer position at the press, whereas its position comes from
 * the frame the previous step left. The scene navigator and the context are therefore replaced
 * together after each step, so that the next one measures and edits the latest model. Once the
 * loop ends, the interfaces and run-loop type are put back, the undo step is registered and the
 * stream is passed on.
 */
#include "commands/scenes/KesAction_ResizeScene.h"

#include "commands/KesCommandInterfaces.h"
#include "commands/scenes/KesAction_MoveScene.h"
#include "commands/transform/KesAction_ResizeLayer.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "geometry/KesMagneticField.h"
#include "handles/KesGizmo.h"
#include "handles/KesGizmo_SceneResize.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesTool.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"

#include <algorithm>

// Only a press on a resize handle with the Select tool in the scene editor qualifies; the class
// assertion in executeEventStream relies on this test.
bool KesAction_ResizeScene::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->model() || !context->settings()) return false;
    if (!event->origin() || event->origin()->originKind() != KesSystemEventOriginKind_SceneEditor) return false;
    return event->type() == KesSystemEventType_PointerDown && context->settings()->tool() == KesTool_Select &&
           kes_isKind<KesGizmo_SceneResize>(event->gizmo().get());
}

KesSystemEventStreamPtr KesAction_ResizeScene::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                  KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    KesSystemEventPtr event = stream->currentEvent();
    const auto gizmo = std::dynamic_pointer_cast<const KesGizmo_SceneResize>(event->gizmo());
    KES_ASSERT_CLASS(gizmo, KesGizmo_SceneResize, "KesGizmo_SceneResize");
    KesSceneNavigatorPtr S = gizmo->sceneNavigator();
    const KesRectPoint rp = gizmo->rectPoint();
    const KesPoint3D P0 = event->pointerPosition();
    const KesPoint3D H0 = gizmo->positionInRootParentSpaceInContext(*context);
    std::vector<KesInterfacePtr> G;
    // The gizmos are collected once at the press and serve as the existing ones for the hover
    // feedback of the later steps too.
    if (event->origin())
        for (const KesPointerTargetPtr &target : event->origin()->gizmosForContext(context)) G.push_back(target);
    const KesInterfaceArrayPtr I0 = context->interfaces();
    const KesModelSettingsPtr &settings = context->settings();
    const std::vector<KesInterfacePtr> feedback = gizmo->hoverFeedbackGizmosWithExistingGizmos(G, P0, context, event->transformer().get());
    delegate.setInterfaces(
        KesInterfacesAfter(I0, {&feedback}, {KesInterface_Hint::hintForResizeSceneWithModifierKeys(event->modifierKeysPressed())}));
    const cg::Rect frame0 = S->frameInContext(context);
    const KesSize2D size0{frame0.size.width, frame0.size.height};

    // The context of the last step, which the next one starts from.
    KesContextPtr current = context->replacingModel(context->model(), settings, I0);
    std::vector<KesInterfacePtr> guides;
    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged | KesSystemEventType_FlagsChanged;
    while (KesSystemEventPtr next = stream->nextEventMatchingMask(mask)) {
        event = next;
        if (event->type() == KesSystemEventType_PointerUp) break;
        // Built anew on each step, unlike the fields of KesAction_MoveScene, because both the
        // navigator and the context it is made from change with the step.
        const KesMagneticFieldPtr field = KesMagneticField::magneticFieldForResizingSceneNavigator(S, rp, event->transformer(), current.get());
        guides.clear();
        const KesPoint3D P = field->magnetizedPositionWhenMovingPoint({H0.x, H0.y}, P0, event->pointerPosition(), &guides,
                                                                      KesAction_MoveScene::magnetSettingsWithModifierKeys(event->modifierKeysPressed()),
                                                                      settings->snapSettings());
        // Measured from the press, not from the last step, to match size0 below; adding it to the
        // latest size would count earlier movement twice.
        const KesVector2D delta{P.x - P0.x, P.y - P0.y};
        // The anchor is the fraction of the frame that stays in place. For rp.x of 1 it is 0, the
        // left edge; for -1 it is 1, the right edge; for 0 it is the middle.
        KesScale2D anchor{(1 - rp.x) * 0.5, (1 - rp.y) * 0.5};
        if (event->isOptionPressed()) anchor = {0.5, 0.5};
        const double mx = KesAction_ResizeLayer::differenceMultiplierForResizingAnchor(anchor.x, rp.x);
        const double my = KesAction_ResizeLayer::differenceMultiplierForResizingAnchor(anchor.y, rp.y);
        // Each side is held at 1 or more: a width of 100 with a change of -150 gives 1, not -50.
        // The aspect ratio for Shift is applied after this, to the clamped size.
        KesSize2D size{std::max(1.0, size0.width + mx * delta.x), std::max(1.0, size0.height + my * delta.y)};
        if (event->isShiftPressed()) size = KesAction_ResizeLayer::recalculateSize(size, KesSize2DAspectRatio(size0), rp);

        const cg::Rect frame = S->frameInContext(current.get());
        // Finds the point that must not move and lays the new size around it. With x 20, width 100
        // and a new width of 150, anchor 0 keeps x at 20; anchor 0.5 fixes 70 and puts x at -5, so
        // the centre stays at 70.
        const KesPoint2D fixed{frame.origin.x + anchor.x * frame.size.width, frame.origin.y + anchor.y * frame.size.height};
        const cg::Rect newFrame(fixed.x - anchor.x * size.width, fixed.y - anchor.y * size.height, size.width, size.height);
        const KesModelPtr model = kes_cast<KesModel>(S->replaceFrame(newFrame, *current));
        // Without a model the step is dropped, and S and current stay as the last good step left
        // them.
        if (!model) continue;
        // The old navigator belongs to the model before this step, so the scene is looked up again
        // by its ID in the new one.
        S = KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithRedovovID(S->scene()->redovovID());
        current = context->replacingModel(model, settings, I0);

        std::vector<KesInterfacePtr> updatedFeedback;
        if (S)
            if (const auto updated = std::dynamic_pointer_cast<const KesGizmo>(gizmo->gizmoWithUpdatedSceneNavigator(S)))
                updatedFeedback = updated->hoverFeedbackGizmosWithExistingGizmos(G, event->pointerPosition(), current.get(), event->transformer().get());
        delegate.setInterfaces(KesInterfacesAfter(I0, {&guides, &updatedFeedback},
                                                  {KesInterface_Hint::hintForResizeSceneWithModifierKeys(event->modifierKeysPressed())}));
        delegate.setSettings(settings->replacingRunloopType(3));
        delegate.setModel(model);
        // The scene was not found in the new model. That model has already been delivered, but a
        // further step would need S, so the loop ends.
        if (!S) break;
    }
    delegate.setInterfaces(I0);
    delegate.setSettings(settings->replacingRunloopType(0));
    delegate.registerUndoWithName(QStringLiteral("Resize Scene"));
    KesSendUsageEvent(QStringLiteral("resize_scene"));
    return delegate.updatedEventStream(stream);
}
