/*
 * Turns an add-event command that still lacks a target into a change of tool. The cause and scene
 * name in the payload lead to a layer, the layer's button gives the cable's start, and new
 * settings and interfaces go to the delegate, while the model is not touched. The gate has already
 * proved that the payload is a dictionary, so the run reads it without testing it again. Layer
 * lookup and base settings come from KesAction_ContinueAddingEventTarget, which keeps the start of
 * the gesture consistent with its continuation.
 */
#include "commands/events/KesAction_StartAddingEventTarget.h"

#include "commands/events/KesAction_ContinueAddingEventTarget.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "handles/KesGizmo_AddEvent.h"
#include "interaction/KesCause.h"
#include "interaction/KesEvent.h"
#include "model/KesCommand.h"
#include "model/KesModelSettings.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

bool KesAction_StartAddingEventTarget::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || event->type() != KesSystemEventType_Command || event->command() != KesCommand_AddEvent) return false;
    const auto data = kes_cast<ns::Dictionary>(event->commandData());
    // The test is for an ns::Null object stored under the key; a target of another class makes the
    // gate answer false.
    return data && kes_isKind<ns::Null>(data->objectForKey(QStringLiteral("target")).get());
}

KesSystemEventStreamPtr KesAction_StartAddingEventTarget::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                             KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr && context->settings() != nullptr, "context.model != nil");
    const KesSystemEventPtr event = stream->currentEvent();
    const auto data = kes_cast<ns::Dictionary>(event->commandData());
    const auto cause = kes_cast<KesCause>(data->objectForKey(QStringLiteral("cause")));
    const auto fromScene = kes_cast<ns::String>(data->objectForKey(QStringLiteral("fromScene")));
    const KesInteractionSpaceTransformer *transformer = event->transformer().get();
    // These early returns come before the first delegate call, so an incomplete payload leaves
    // tool and settings as they were.
    if (!cause || !fromScene || !transformer) return nullptr;
    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(context->model())->navigatorToSceneWithName(fromScene->text());
    const KesLayerNavigatorPtr layer = KesAction_ContinueAddingEventTarget::causeLayerInScene(scene, cause);
    if (!layer) return nullptr;
    const KesGizmo_AddEventPtr button = KesGizmo_AddEvent::gizmoWithLayerNavigator(layer);
    // The button is placed in view space and brought back through the same transformer; mixing two
    // transformers would start the cable away from the button.
    const KesPoint3D start = transformer->modelPointForViewPoint(button->positionInViewSpaceInContext(*context, transformer));
    const auto info = KesEventAddingInfo::eventAddingInfoWithCause(cause, fromScene->text(), start);

    KesModelSettingsPtr settings;
    KesInterfaceArrayPtr interfaces;
    KesAction_ContinueAddingEventTarget::getSettings(&settings, &interfaces, nullptr, info, nullptr, event, context);
    // The tool and the adding info are replaced last, on top of what getSettings delivered, so
    // these two values win.
    delegate.setSettings(settings->replacingTool(KesTool_EventTarget)->replacingEventAddingInfo(info));
    delegate.setInterfaces(interfaces);
    return nullptr;
}
