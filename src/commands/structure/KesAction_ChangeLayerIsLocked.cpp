/*
 * Sets the lock state of one layer, given as a navigator in the command's data rather than found
 * through the selection. The navigator's edit yields the new model, which finishEdit receives with
 * a title that follows the requested state, not the layer's former one.
 */
#include "commands/structure/KesAction_ChangeLayerIsLocked.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

bool KesAction_ChangeLayerIsLocked::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return kes_edited_layer::isCommandEvent(stream, KesCommand_ChangeIsLocked);
}

KesSystemEventStreamPtr KesAction_ChangeLayerIsLocked::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                          KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const auto data = kes_cast<ns::Dictionary>(stream->currentEvent()->commandData());
    KES_ASSERT(data != nullptr, "data != nil");
    const auto navigator = kes_cast<KesLayerNavigator>(data->objectForKey(QStringLiteral("navigator")));
    const auto isLockedNumber = kes_cast<ns::Number>(data->objectForKey(QStringLiteral("isLocked")));
    // A missing or non-numeric "isLocked" counts as false, so the command then unlocks.
    const bool isLocked = isLockedNumber && isLockedNumber->boolValue();
    // The edit starts from the navigator's own model. One kept from before another edit would lead
    // to an older model, hence the demand for the very same object as the context's.
    KES_ASSERT(navigator && navigator->navigatorToParentModel()->model() == context->model(),
               "navigator.navigatorToParentModel.model == context.model");
    kes_edited_layer::finishEdit(delegate, navigator->changeIsLocked(isLocked, *context),
                                 isLocked ? QStringLiteral("Lock Layer") : QStringLiteral("Unlock Layer"), QStringLiteral("change_layer_locked"));
    return nullptr;
}
