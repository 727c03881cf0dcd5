/*
 * Answers a repository-focus command by putting the model it carries in place of the working one.
 * Settings are adjusted first, then the model is set and made the undo base.
 */
#include "editor/KesAction_RepositoryFocusWithCommand.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "platform/core/KesAssert.h"

bool KesAction_RepositoryFocusWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    // A stream without a current event answers false. executeEventStream reads the event directly,
    // so it must run only after a true answer here.
    const KesSystemEventPtr event = stream->currentEvent();
    return event && event->type() == KesSystemEventType_Command && event->command() == KesCommand_RepositoryFocus;
}

KesSystemEventStreamPtr KesAction_RepositoryFocusWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                 KesActionDelegate &delegate)
{
    const KesModelPtr model = kes_cast<KesModel>(stream->currentEvent()->commandData());
    KES_ASSERT(model != nullptr, "[model isKindOfClass: KesModel.class]");
    // A transition shown in the transition mode may be gone from this version.
    if (context) {
        const KesModelSettingsPtr &settings = context->settings();
        // A mode that suits the new model is kept; without a context or settings, only the model
        // changes.
        if (settings && !KesModelSettings::isUIModeCompatibleWithModel(settings->uiMode(), *model))
            delegate.setSettings(settings->replacingUIMode(KesUIMode_Normal));
    }
    // The undo base is taken from the current model, so the model has to be set first.
    delegate.setModel(model);
    delegate.makeCurrentModelBaseForUndo();
    KesSendUsageEvent(QStringLiteral("repository_focus_with_command"));
    return nullptr;
}
