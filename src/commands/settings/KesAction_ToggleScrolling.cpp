/*
 * Converts the selected sublayers of the deepest edited layer to the scrolling kind carried by a
 * command event. The test demands dictionary data, so the run can read its key from it; the
 * converted model then goes through registerEdit, which sets it and adds the undo step.
 */
#include "commands/settings/KesAction_ToggleScrolling.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "model/KesCommand.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/NSCollections.h"

using namespace kes_settings_commands;

bool KesAction_ToggleScrolling::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand<ns::Dictionary>(stream, KesCommand_ToggleScrolling);
}

KesSystemEventStreamPtr KesAction_ToggleScrolling::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                      KesActionDelegate &delegate)
{
    const KesLayerNavigatorPtr edited = deepestEditedLayerOf(context);
    if (!edited) return nullptr;
    // A missing or non-numeric "scrollingKind" reads as 0, and the conversion still runs with that
    // kind.
    const long kind = static_cast<long>(integerDataForKey(stream, QStringLiteral("scrollingKind")));
    registerEdit(delegate, edited->convertSelectedLayersToScrollingKind(kind, *context), QStringLiteral("Toggle Scrolling"),
                 QStringLiteral("toggle_scrolling"));
    return nullptr;
}
