/*
 * Carries out the answer to the dialog about deleting scenes used as symbols. The names in the
 * command data are matched against the current model, instances are detached first if the command
 * asks for it, and the scenes are then deleted. Detaching and deleting build up one local model
 * that reaches the delegate once, which makes them a single undo step. The choice of the scene to
 * show afterwards is shared with KesAction_DeleteSelectionInSceneEditor.
 */
#include "commands/structure/KesAction_DeleteSymbolScenes.h"

#include "commands/structure/KesAction_DeleteSelectionInSceneEditor.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QStringList>

namespace {

// executeEventStream dereferences the command data as an array without a test of its own, so it
// must run only after this check has accepted the event.
bool deleteSymbolScenesIsAnswer(const KesSystemEvent &event)
{
    return event.isCommand<ns::Array>(KesCommand_DeleteSymbolScenes) || event.isCommand<ns::Array>(KesCommand_DetachAndDeleteSymbolScenes);
}

} // namespace

bool KesAction_DeleteSymbolScenes::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && context && context->model() && deleteSymbolScenesIsAnswer(*event);
}

KesSystemEventStreamPtr KesAction_DeleteSymbolScenes::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                         KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesSystemEventPtr event = stream->currentEvent();
    const auto data = kes_cast<ns::Array>(event->commandData());
    KesModelPtr model = context->model();

    // The names that still name a scene: the document may have changed since the dialog was raised.
    QStringList names;
    for (const KesObjectPtr &object : *data) {
        const auto name = kes_cast<ns::String>(object);
        // Entries that are not strings, unknown names and repeats are dropped: "A", "A" and a
        // vanished "B" leave just "A", so no scene is listed twice or counted twice in the undo
        // name.
        if (name && KesModelNavigator::navigatorWithModel(model)->indexOfSceneWithName(name->text()) != KesModelNavigator::notFound &&
            !names.contains(name->text()))
            names << name->text();
    }
    if (names.isEmpty()) return nullptr;

    if (event->command() == KesCommand_DetachAndDeleteSymbolScenes) {
        // Detaching may bring in content holding further instances of the scenes.
        const auto showsNamedScene = [&](const KesRedovovIDPtr &, const std::optional<QString> &sceneName) {
            return sceneName && names.contains(*sceneName);
        };
        for (;;) {
            const KesContextPtr current = context->replacingModel(model);
            const KesModelPtr detached = KesModelNavigator::navigatorWithModel(model)->detachSymbolsMatchingPredicate(showsNamedScene, *current);
            // The loop ends when a pass returns the very same model, meaning that no matching
            // instance was left.
            if (detached == model) break;
            model = detached;
        }
    }

    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(model);
    KesSceneArray scenes;
    // Looked up in the model as it is after detaching, so that the scenes handed to deleteScenes
    // belong to the model they are removed from.
    for (const QString &name : names) scenes.push_back(navigator->navigatorToSceneWithName(name)->scene());
    const KesContextPtr detachedContext = context->replacingModel(model);
    KesModelPtr result = navigator->deleteScenes(scenes);
    result = KesAction_DeleteSelectionInSceneEditor::showingSceneJumpedFromAfterDeletingScenes(scenes, result, *detachedContext, delegate);
    delegate.setModel(result);
    delegate.registerUndoWithName(names.size() == 1 ? QStringLiteral("Delete Scene") : QStringLiteral("Delete %1 Scenes").arg(names.size()));
    return nullptr;
}

KesRedovovIDPtr KesAction_DeleteSymbolScenes::sceneIDForJumpingAfterDeletedScenes(const KesSceneArray &scenes, const KesContext &context)
{
    return KesAction_DeleteSelectionInSceneEditor::sceneIDForJumpingAfterDeletedScenes(scenes, context);
}
