/*
 * Applies a selection that arrives with the command itself. The command data is a dictionary
 * holding the parent's navigator and the set of layers to select; from these the new model is
 * built and set as the undo base. The context is not consulted, so the sender has to pass a
 * navigator into the model that is current.
 */
#include "commands/selection/KesAction_SelectLayersWithCommand.h"

#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"

bool KesAction_SelectLayersWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->type() == KesSystemEventType_Command && event->command() == KesCommand_SelectLayers;
}

KesSystemEventStreamPtr KesAction_SelectLayersWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *,
                                                                              KesActionDelegate &delegate)
{
    // Missing data or a value of another type turns into nil here and is caught by the asserts
    // below; canExecuteEventStream checks only the command.
    const auto data = kes_cast<ns::Dictionary>(stream->currentEvent()->commandData());
    const auto navigator = data ? kes_cast<KesLayerNavigator>(data->objectForKey(QStringLiteral("parentNavigator"))) : nullptr;
    const auto newSelectedLayers = data ? kes_cast<ns::Set>(data->objectForKey(QStringLiteral("selectedLayers"))) : nullptr;
    KES_ASSERT(navigator != nullptr, "navigator != nil");
    KES_ASSERT(newSelectedLayers != nullptr, "newSelectedLayers != nil");
    KesLayerArray layers;
    newSelectedLayers->forEach([&](const KesObjectPtr &object) {
        // Objects that are not layers are skipped. An empty set is allowed and selects nothing.
        if (auto layer = kes_cast<KesLayer>(object)) layers.push_back(std::move(layer));
    });
    const KesModelPtr model = kes_cast<KesModel>(navigator->editAllParentsAndSelectSublayers(layers));
    KesSendUsageEvent(QStringLiteral("select_layers_with_command"));
    delegate.setModel(model);
    // Comes after setModel, so that the base includes the new selection.
    delegate.makeCurrentModelBaseForUndo();
    return nullptr;
}
