/*
 * Builds a navigator on the context's model, asks it to set perspective on the selected scenes to
 * the command's boolean, and registers the result under an edit label. It works on scenes, so
 * unlike layer edits it needs no edited layer, just a model.
 */
#include "commands/settings/KesAction_TogglePerspectiveWithCommand.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/NSScalars.h"

using namespace kes_settings_commands;

bool KesAction_TogglePerspectiveWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand<ns::Number>(stream, KesCommand_TogglePerspective);
}

KesSystemEventStreamPtr KesAction_TogglePerspectiveWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                   KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    // The boolean is the wanted state for the selected scenes, not a flip of each one, so scenes
    // that differed end up alike.
    registerEdit(delegate, KesModelNavigator::navigatorWithModel(context->model())->togglePerspectiveOfSelectedScenesTo(boolDataOf(stream)),
                 QStringLiteral("Toggle Perspective"));
    return nullptr;
}
