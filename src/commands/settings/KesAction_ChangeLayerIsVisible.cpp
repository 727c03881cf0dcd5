/*
 * Unpacks a layer navigator and a flag from the command's dictionary, lets the navigator build the
 * edit, and registers the result with its label and usage event name. The layer comes from the
 * navigator rather than from the selection, so the navigator has to lead back to the context's
 * current model.
 */
#include "commands/settings/KesAction_ChangeLayerIsVisible.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "model/KesCommand.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

using namespace kes_settings_commands;

bool KesAction_ChangeLayerIsVisible::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand(stream, KesCommand_ChangeIsVisible);
}

KesSystemEventStreamPtr KesAction_ChangeLayerIsVisible::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                           KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const auto data = kes_cast<ns::Dictionary>(stream->currentEvent()->commandData());
    const auto navigator = data ? kes_cast<KesLayerNavigator>(data->objectForKey(QStringLiteral("navigator"))) : nullptr;
    const auto visible = data ? kes_cast<ns::Number>(data->objectForKey(QStringLiteral("isVisible"))) : nullptr;
    KES_ASSERT(navigator != nullptr, "[navigator isKindOfClass: KesLayerNavigator.class]");
    const KesModelNavigatorPtr parentModel = navigator->navigatorToParentModel();
    // The edit is built from the navigator's own model. If that were not the context's model, the
    // registered result would not start from the current state.
    KES_ASSERT(parentModel && parentModel->model() == context->model(), "navigator.navigatorToParentModel.model == context.model");
    // A missing or non-number flag counts as false, so a dictionary with just a navigator hides
    // the layer and is labelled "Hide Layer".
    const bool isVisible = visible && visible->boolValue();
    registerEdit(delegate, navigator->changeIsVisible(isVisible, *context), isVisible ? QStringLiteral("Show Layer") : QStringLiteral("Hide Layer"),
                 QStringLiteral("change_layer_visible"));
    return nullptr;
}
