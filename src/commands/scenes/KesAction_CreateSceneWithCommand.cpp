/*
 * Creates a scene from a frame delivered with a command, without a pointer gesture. The test makes
 * sure the data is a boxed value; the run unboxes the frame, adds the scene to the context's model
 * and asks the camera to focus on the same rectangle. Interfaces and model are both set before the
 * undo step is registered.
 */
#include "commands/scenes/KesAction_CreateSceneWithCommand.h"

#include "editor/KesContext.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesValueBoxing.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSValue.h"

bool KesAction_CreateSceneWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // The type in isCommand matters: executeEventStream dereferences the cast value without a null
    // check.
    return event && context && context->model() && event->isCommand<ns::Value>(KesCommand_CreateScene);
}

KesSystemEventStreamPtr KesAction_CreateSceneWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                             KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const auto value = kes_cast<ns::Value>(stream->currentEvent()->commandData());
    const cg::Rect frame = kes::CGRectValue(*value);
    const KesModelPtr model = KesModelNavigator::navigatorWithModel(context->model())->addSceneWithProposedName(QStringLiteral("Scene 1"), frame);
    // The context's list is copied, not extended in place, so whoever else holds it sees no
    // change; a null list starts as an empty one.
    auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>(context->interfaces() ? *context->interfaces() : std::vector<KesInterfacePtr>{});
    // The request goes after the existing interfaces, which are all kept.
    interfaces->push_back(KesInterface_Camera::interfaceForFocusingRect(frame, false));
    delegate.setInterfaces(interfaces);
    delegate.setModel(model);
    delegate.registerUndoWithName(QStringLiteral("Create Scene"));
    KesSendUsageEvent(QStringLiteral("create_scene"));
    return nullptr;
}
