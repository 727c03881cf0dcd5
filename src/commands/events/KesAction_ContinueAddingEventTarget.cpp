/*
 * Turns each pointer move or modifier change under the event-target tool into a fresh preview of
 * the connection being added. The adding info in the settings carries what lasts between events:
 * the source scene's name, the cause and the point where the cable starts. getSettings does the
 * picking from that info and the event's pointer, and writes its answers through optional
 * pointers, so a caller that ends the tool can ask for the target alone. The model is only read.
 */
#include "commands/events/KesAction_ContinueAddingEventTarget.h"

#include "editor/KesContext.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "handles/KesGizmo_AddEvent.h"
#include "interaction/KesCause.h"
#include "interaction/KesEvent.h"
#include "model/KesLayer.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "navigators/KesEventTarget.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"

// The adding info is not tested here: with the tool on but no info, the event is still taken and
// the walk ends.
bool KesAction_ContinueAddingEventTarget::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->settings() || context->settings()->tool() != KesTool_EventTarget) return false;
    return event->type() == KesSystemEventType_PointerMoved || event->type() == KesSystemEventType_FlagsChanged;
}

KesSystemEventStreamPtr KesAction_ContinueAddingEventTarget::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    // The info goes when an undo takes its scene away; the tool then waits
    // for the press that ends it.
    const auto info = std::dynamic_pointer_cast<const KesEventAddingInfo>(context->settings()->eventAddingInfo());
    if (!info) return nullptr;
    KesModelSettingsPtr settings;
    KesInterfaceArrayPtr interfaces;
    // The null gizmo makes getSettings build the button itself, and the null target pointer skips
    // an answer the preview does not need.
    getSettings(&settings, &interfaces, nullptr, info, nullptr, stream->currentEvent(), context);
    delegate.setSettings(settings);
    delegate.setInterfaces(interfaces);
    return nullptr;
}

KesLayerNavigatorPtr KesAction_ContinueAddingEventTarget::causeLayerInScene(const KesSceneNavigatorPtr &scene, const KesCausePtr &cause)
{
    if (!scene) return nullptr;
    // A missing cause, a cause without a layer name and a name that finds no layer all fall
    // through to the root layer.
    if (const std::optional<QString> name = cause ? cause->layerName() : std::nullopt)
        if (const KesLayerNavigatorPtr layer = scene->navigatorToLayerWithName(*name)) return layer;
    return scene->navigatorToRootLayer();
}

void KesAction_ContinueAddingEventTarget::getSettings(KesModelSettingsPtr *settingsOut, KesInterfaceArrayPtr *interfacesOut, KesObjectPtr *targetOut,
                                                      const std::shared_ptr<const KesEventAddingInfo> &info, KesGizmo_AddEventPtr gizmo,
                                                      const KesSystemEventPtr &event, const KesContext *context)
{
    KES_ASSERT(info != nullptr && event != nullptr, "info != nil && event != nil");
    KES_ASSERT(context != nullptr && context->model() != nullptr && context->settings() != nullptr, "context.model != nil");
    const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(context->model());
    const KesSceneNavigatorPtr source = modelNavigator->navigatorToSceneWithName(info->sceneName());
    // Without a source scene there is no layer and gizmo stays null, so the uses below test it
    // first.
    if (!gizmo)
        if (const KesLayerNavigatorPtr layer = causeLayerInScene(source, info->cause())) gizmo = KesGizmo_AddEvent::gizmoWithLayerNavigator(layer);

    const KesPoint3D start = info->pointerPosition();
    KesPoint3D p = event->pointerPosition();
    // From a start at (100, 100), a pointer at (101, 101) is about 1.41 away and snaps back, while
    // (103, 100) is 3 away and is kept. Everything below uses p, so the snap affects picking as
    // well as drawing.
    if (KesPoint3DDistance(p, start) <= 2.0) p = start;
    KesSceneNavigatorPtr sceneAt = modelNavigator->navigatorToSceneAtPoint(p, *context);

    const KesInteractionSpaceTransformer *transformer = event->transformer().get();
    // The placeholder's frame is in view coordinates and the pointer in model space, so the frame
    // is converted before the test. Without a transformer the placeholder cannot be hit.
    const bool inPlaceholder = gizmo && transformer
                               && transformer->modelRectForViewRect(gizmo->enclosingSymbolViewFrameInContext(*context, transformer)).standardized().contains(cg::Point(p.x, p.y));

    KesLayerNavigatorPtr symbolTarget;
    if (source) {
        const KesLayerNavigatorPtr root = source->navigatorToRootLayer();
        const KesPoint3D q = root->intersectionPointWithRayCastThroughRootParentSpacePoint(p, *context);
        // A bad intersection gives no usable point in the root layer, so the symbol search is
        // skipped.
        if (!KesPoint3DIsBad(q)) {
            const KesLayerPtr top =
                root->topmostSublayerAtPoint(q, false, 1.0, *context, [](const KesLayer &layer) { return layer.kind() == KesLayerKind_Symbol; });
            if (top) symbolTarget = source->navigatorToLayer(top.get());
        }
    }

    KesModelSettingsPtr settings;
    // The imaginary connection is set when the pointer is outside the placeholder and not over the
    // source scene; over empty canvas the target scene's name is empty. The end point lies 2 below
    // the pointer's y value, so (50, 80) gives (50, 78).
    if (!inPlaceholder && (!sceneAt || !source || sceneAt->scene() != source->scene())) {
        settings = context->settings()->replacingImaginaryEvent(info->sceneName(), sceneAt ? sceneAt->scene()->name() : QString(), KesPoint2D{p.x, p.y - 2.0});
    } else {
        settings = context->settings()->replacingImaginaryEvent(QString(), QString(), KesPoint2D{0, 0});
        // Dropping the scene keeps the source scene from becoming its own target: over it, with no
        // symbol hit, the answer is null.
        sceneAt = nullptr;
    }

    KesObjectPtr target;
    if (inPlaceholder) target = KesEventTarget_EnclosingSymbol::target();
    else if (symbolTarget) target = symbolTarget;
    else target = sceneAt;

    // The context's list is copied because the button and hint are appended for this answer only.
    std::vector<KesInterfacePtr> interfaces = context->interfaces() ? *context->interfaces() : std::vector<KesInterfacePtr>{};
    if (gizmo) interfaces.push_back(gizmo->highlightedGizmoWithOffset({p.x - start.x, p.y - start.y}, {p.x, p.y}, target));
    // A cause already in the info means it was chosen first and a click is awaited; without one
    // the button is still being dragged.
    interfaces.push_back(info->cause() ? KesInterface_Hint::hintForAddEventDuringWaitingForClick() : KesInterface_Hint::hintForAddEventDuringDragging());

    if (settingsOut) *settingsOut = settings;
    if (interfacesOut) *interfacesOut = std::make_shared<const std::vector<KesInterfacePtr>>(std::move(interfaces));
    if (targetOut) *targetOut = target;
}
