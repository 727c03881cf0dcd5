/*
 * Turns the data of an add-event command into a finished event and hands the changed model to the
 * delegate. The work is a chain of edits that each give a new root object: an empty event is
 * added, its cause is filled in, then its effect, and a navigator is moved onto each new root
 * before the next edit. All checks that can refuse the data come before the first edit, so a
 * refusal leaves the delegate untouched. After the model is set, an error bubble and a camera
 * request may join the interfaces already shown.
 */
#include "commands/events/KesAction_AddEventWithCommand.h"

#include "editor/KesContext.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesStringAdditions.h"
#include "interaction/KesCause.h"
#include "interaction/KesCausePointer.h"
#include "interaction/KesEffectTransition.h"
#include "interaction/KesEvent.h"
#include "model/KesCommand.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesEventNavigator.h"
#include "navigators/KesEventTarget.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <optional>

namespace {

// A missing key and a value that is not a string both give nullopt, so callers test only for
// presence.
std::optional<QString> textFor(const ns::Dictionary &data, const char *key)
{
    if (const auto text = kes_cast<ns::String>(data.objectForKey(QString::fromLatin1(key)))) return text->text();
    return std::nullopt;
}

// Keeps a scene or layer name that contains spaces from being broken across two lines of the
// message.
QString nb(const QString &name) { return kes::stringWithNonBreakingSpaces(name); }

// Why a new Magic Drag transition cannot move its layer, or a null text.
QString magicDragProblem(const KesEvent &event, const KesEffectTransition &transition, const KesModelPtr &model, const KesContext &context)
{
    // A cause that names no layer leaves nothing to compare between the scenes, so there is no
    // problem to report.
    const std::optional<QString> layerName = event.cause()->layerName();
    if (!layerName) return QString();
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(model);
    const KesSceneNavigatorPtr source = navigator->navigatorToSceneWithName(event.sceneName());
    const KesSceneNavigatorPtr target = navigator->navigatorToSceneWithName(transition.targetSceneName());
    const KesLayerNavigatorPtr l1 = source ? source->navigatorToLayerWithName(*layerName) : nullptr;
    if (!l1) return QString();
    const KesLayerNavigatorPtr l2 = target ? target->navigatorToLayerWithName(*layerName) : nullptr;
    // A layer of the same name is not enough: its equality key must match too. A same-named layer
    // with another key falls through to the last message, as if the target scene had no such
    // shape.
    if (l2 && l1->layerTransitionEqualityKey() == l2->layerTransitionEqualityKey()) {
        // Positions are measured in the model that holds the new event, so the context passed in,
        // which still carries the model from before the edit, is swapped first.
        const KesContextPtr inModel = context.replacingModel(model);
        if (!KesPoint2DEqual(l1->positionInRootLayerInContext(*inModel), l2->positionInRootLayerInContext(*inModel))) return QString();
        return KesFormat("Magic Drag requires that position of '%@' in scene '%@' differs from its position in scene '%@'.", nb(*layerName),
                         nb(transition.sourceSceneName()), nb(transition.targetSceneName()));
    }
    return KesFormat("You've just added a new Magic Drag event to shape '%@' in scene '%@'.\n\nHowever, scene '%@' must also contain a shape named '%@', "
                     "otherwise Magic Drag won't work.",
                     nb(*layerName), nb(event.sceneName()), nb(transition.targetSceneName()), nb(*layerName));
}

} // namespace

bool KesAction_AddEventWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->type() == KesSystemEventType_Command && event->command() == KesCommand_AddEvent;
}

KesSystemEventStreamPtr KesAction_AddEventWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                          KesActionDelegate &delegate)
{
    // The usage event goes out only if an event was really added; the walk ends either way.
    if (addEventWithEventData(stream->currentEvent()->commandData(), stream, context, delegate)) KesSendUsageEvent(QStringLiteral("add_event_with_command"));
    return nullptr;
}

bool KesAction_AddEventWithCommand::addEventWithEventData(const KesObjectPtr &eventData, const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                          KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const auto data = kes_cast<ns::Dictionary>(eventData);
    if (!data) return false;
    const std::optional<QString> fromScene = textFor(*data, "fromScene");
    const std::optional<QString> command = textFor(*data, "command");
    const std::optional<QString> notification = textFor(*data, "notification");
    const auto cause = kes_cast<KesCause>(data->objectForKey(QStringLiteral("cause")));
    const KesObjectPtr targetObject = data->objectForKey(QStringLiteral("target"));
    const KesEventTarget *target = KesEventTarget::of(targetObject.get());
    const KesModelPtr &model = context->model();
    // The source scene is looked up in the current model by name, since the data carries only text
    // for it.
    if (!fromScene || !cause || !model->sceneWithName(*fromScene)) return false;
    // A transition needs its target scene in this model (a menu can outlive it).
    QString targetSceneName;
    if (!command && !notification) {
        if (!target || !target->sceneNavigator()) return false;
        // The target's navigator may stand on an older model, so only its scene's name is used,
        // and the scene is found again in the current model.
        const KesScenePtr scene = model->sceneWithName(target->sceneNavigator()->scene()->name());
        if (!scene) return false;
        targetSceneName = scene->name();
    }

    // From here each edit builds on the result of the one before: a holds the empty event, b adds
    // the cause, c adds the effect. The navigators e1, e2 and e3 point at the same event in a, b
    // and c; using an earlier one for a later step would drop the edits made since.
    const KesModelPtr a = KesModelNavigator::navigatorWithModel(model)->addEventWithSceneName(*fromScene);
    const KesEventNavigatorPtr e1 = KesModelNavigator::navigatorWithModel(a)->navigatorToEmptyEventWithSceneName(*fromScene);
    KES_ASSERT(e1 != nullptr, "The event just added is there");
    const KesObjectPtr b = e1->replaceCause(cause);
    const auto e2 = std::dynamic_pointer_cast<const KesEventNavigator>(e1->equivalentNavigatorWithNewRootObject(b));
    KesObjectPtr c;
    // Tested in this order, a command wins over a notification. Without a target layer the command
    // is sent with no layer name; targetSceneName is filled only for the last branch.
    if (command) {
        const KesLayerNavigatorPtr layer = target ? target->layerNavigator() : nullptr;
        c = e2->changeEffectCommandLayerName(layer ? std::optional<QString>(layer->layer()->name()) : std::nullopt, command);
    } else if (notification) {
        c = e2->changeEffectNotification(notification);
    } else {
        c = e2->changeTransitionEffectTargetSceneName(targetSceneName);
    }
    const auto e3 = std::dynamic_pointer_cast<const KesEventNavigator>(e2->equivalentNavigatorWithNewRootObject(c));
    KES_ASSERT(e3 != nullptr, "The new event keeps its navigator");
    const auto transition = std::dynamic_pointer_cast<const KesEffectTransition>(e3->event()->effect());
    // Only a transition is selected. For a command or notification effect the root object c
    // already is the finished model and is used as it stands.
    const KesModelPtr final = transition ? e3->navigatorToModel()->selectEvents({e3->event()}) : std::dynamic_pointer_cast<const KesModel>(c);
    delegate.setModel(final);

    // A copy, because the context's array is shared and const; a null array counts as empty.
    std::vector<KesInterfacePtr> interfaces = context->interfaces() ? *context->interfaces() : std::vector<KesInterfacePtr>{};
    // The check runs on the final model, after it was handed over, so the bubble warns but never
    // blocks the event.
    if (transition && kes_isKind<KesCausePointerMagicDrag>(e3->event()->cause().get())) {
        const QString problem = magicDragProblem(*e3->event(), *transition, final, *context);
        if (!problem.isNull()) interfaces.push_back(KesInterface_Error::errorWithMessage(problem, stream ? stream->currentEvent() : nullptr, cg::Rect::zero()));
    }
    // For a command or notification targetSceneName is still null, so the scene that the target
    // lies in is shown beside the source scene.
    if (target && target->sceneNavigator())
        if (const KesInterfacePtr focus = interfaceForFocusingScenes({*fromScene, targetSceneName.isNull() ? target->sceneNavigator()->scene()->name() : targetSceneName}, final))
            interfaces.push_back(focus);
    delegate.setInterfaces(std::make_shared<const std::vector<KesInterfacePtr>>(std::move(interfaces)));
    delegate.registerUndoWithName(QStringLiteral("Add Event"));
    return true;
}

KesInterfacePtr KesAction_AddEventWithCommand::interfaceForFocusingScenes(const QStringList &sceneNames, const KesModelPtr &model)
{
    // The null rectangle is the neutral start for a union: frames (0, 0, 100, 200) and (300, 0,
    // 100, 200) give (0, 0, 400, 200). Names not in the model are skipped, and if none is found
    // the rectangle stays null, which the test below turns into no request.
    cg::Rect rect = cg::Rect::null();
    for (const QString &name : sceneNames)
        if (const KesScenePtr scene = model->sceneWithName(name)) rect = rect.unionWith(scene->frameWithoutContext());
    if (rect.isNull()) return nullptr;
    return KesInterface_Camera::interfaceForFocusingRect(rect, true);
}
