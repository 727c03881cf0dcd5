/*
 * Chooses between renaming a layer and renaming a scene by the type of the navigator in the
 * command's data. Each branch asks that navigator for the renamed result and finishes the edit
 * under its own undo and usage names. Any other object is a programming error and fails.
 */
#include "commands/structure/KesAction_RenameObject.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

bool KesAction_RenameObject::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    // Only the command is tested here; the dictionary and the navigator's type are checked during
    // execution.
    return kes_edited_layer::isCommandEvent(stream, KesCommand_RenameObject);
}

KesSystemEventStreamPtr KesAction_RenameObject::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                   KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const auto data = kes_cast<ns::Dictionary>(stream->currentEvent()->commandData());
    KES_ASSERT(data != nullptr, "data != nil");
    const KesObjectPtr navigator = data->objectForKey(QStringLiteral("navigator"));
    const auto nameString = kes_cast<ns::String>(data->objectForKey(QStringLiteral("name")));
    // A missing name or one that is not a string becomes a null QString and is still passed to
    // renameTo.
    const QString name = nameString ? nameString->text() : QString();
    if (const auto layerNavigator = kes_cast<KesLayerNavigator>(navigator)) {
        // A missing or non-numeric flag counts as false, which limits the rename to the layer's
        // own scene.
        const auto transitive = kes_cast<ns::Number>(data->objectForKey(QStringLiteral("isTransitive")));
        kes_edited_layer::finishEdit(delegate, layerNavigator->renameTo(name, transitive && transitive->boolValue()), QStringLiteral("Rename Layer"),
                                     QStringLiteral("rename_layer"));
    } else if (const auto sceneNavigator = kes_cast<KesSceneNavigator>(navigator)) {
        kes_edited_layer::finishEdit(delegate, sceneNavigator->renameTo(name, *context), QStringLiteral("Rename Scene"),
                                     QStringLiteral("rename_scene"));
    } else {
        // The class name goes into the message, with "nil" when the key is absent, so the failure
        // shows what was sent.
        KES_FAIL("Unexpected class %@", navigator ? navigator->className() : QStringLiteral("nil"));
    }
    return nullptr;
}
