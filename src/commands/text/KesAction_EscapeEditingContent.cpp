/*
 * Handles Escape on the scene canvas by leaving path point editing, text editing or both in one
 * pass. The trigger accepts either state, so the execution tests for the path itself and then runs
 * the text ending in every case. Path changes go into the model, while the open text is closed
 * through the kes_text_editing helpers.
 */
#include "commands/text/KesAction_EscapeEditingContent.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "commands/text/KesTextEditingCommand.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesModel.h"
#include "navigators/KesPathNavigator.h"
#include "paths/KesPath.h"

bool KesAction_EscapeEditingContent::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !event->origin() || event->origin()->originKind() != KesSystemEventOriginKind_SceneEditor) return false;
    // 27 is the code of the Escape character.
    if (event->type() != KesSystemEventType_KeyDown || event->keyPressed() != 27) return false;
    const KesLayerNavigatorPtr edited = kes_edited_layer::deepestEditedLayerOf(context);
    return (edited && edited->layer()->isContentEdited()) || kes_text_editing::isEditingText(context);
}

KesSystemEventStreamPtr KesAction_EscapeEditingContent::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                           KesActionDelegate &delegate)
{
    const KesLayerNavigatorPtr edited = kes_edited_layer::deepestEditedLayerOf(context);
    // The trigger lets any layer with edited content through, so the kind is tested before a path
    // is asked for. Other kinds go straight on to the text part.
    if (edited && edited->layer()->kind() == KesLayerKind_Bezier) {
        if (const KesPathNavigatorPtr path = edited->navigatorToPath()) {
            // A contour being extended only ends its extension; the next Escape leaves the points.
            delegate.setModel(kes_cast<KesModel>(path->path()->isBeingExtended() ? path->finishExtending() : path->stopEditing()));
            // Follows setModel, so the current model is the one with the changed path state; no
            // named undo step is registered for it.
            delegate.makeCurrentModelBaseForUndo();
            KesSendUsageEvent(QStringLiteral("stop_editing_bezier"));
        }
    }
    // Also reached when only a path was edited, so both helpers have to cope with a context that
    // has no open text.
    kes_text_editing::registerTextEdit(context, delegate, QStringLiteral("stop_editing_text"));
    kes_text_editing::clearEditedText(context, delegate);
    return nullptr;
}
