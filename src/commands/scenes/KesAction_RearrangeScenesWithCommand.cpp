/*
 * Handles a drop of scenes that arrives as a command with a dictionary, and has two outcomes. One
 * reorders the destination's own scene list around the dropped block, the other imports the
 * source's selected scenes as new ones. Both build a single new model from the destination
 * navigator, hand it to the delegate and then register the undo step, in that order.
 */
#include "commands/scenes/KesAction_RearrangeScenesWithCommand.h"

#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesArrayAdditions.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <algorithm>

bool KesAction_RearrangeScenesWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->type() == KesSystemEventType_Command && event->command() == KesCommand_RearrangeScenes;
}

KesSystemEventStreamPtr KesAction_RearrangeScenesWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *,
                                                                                 KesActionDelegate &delegate)
{
    const KesObjectPtr &commandData = stream->currentEvent()->commandData();
    KES_ASSERT_CLASS(commandData, ns::Dictionary, "NSDictionary");
    const auto data = kes_cast<ns::Dictionary>(commandData);
    const auto source = kes_cast<KesModelNavigator>(data->objectForKey(QStringLiteral("sourceNavigator")));
    const auto destination = kes_cast<KesModelNavigator>(data->objectForKey(QStringLiteral("destinationNavigator")));
    const auto index = kes_cast<ns::Number>(data->objectForKey(QStringLiteral("index")));
    const auto shouldDeleteSource = kes_cast<ns::Number>(data->objectForKey(QStringLiteral("shouldDeleteSource")));
    KES_ASSERT(source != nullptr, "sourceNavigator != nil");
    KES_ASSERT(destination != nullptr, "destinationNavigator != nil");
    KES_ASSERT(index != nullptr, "index != nil");

    // A missing "shouldDeleteSource" counts as NO and leads to the import, which is why it has no
    // assertion beside the other three keys.
    if (shouldDeleteSource && shouldDeleteSource->boolValue()) {
        const KesSceneArray &selected = source->model()->selectedScenes();
        // Matches by redovovID rather than by pointer, because source and destination may be
        // navigators of different models. A selected scene without an ID matches nothing.
        const auto isMoved = [&](const KesScenePtr &scene) {
            for (const KesScenePtr &s : selected)
                if (s->redovovID() && s->redovovID()->isEqual(scene->redovovID().get())) return true;
            return false;
        };
        ns::Array::Storage all, moved;
        // The block is gathered in the destination's order, not in that of the selection: with
        // scenes A, B, C, D and a selection of D, B the moved block is B, D.
        for (const KesScenePtr &scene : destination->model()->scenes()) {
            all.push_back(scene);
            if (isMoved(scene)) moved.push_back(scene);
        }
        const ns::MutableArrayPtr order = kes::arrayByRearrangingObjects(*ns::Array::arrayWithObjects(all), *ns::Array::arrayWithObjects(moved),
                                                                         index->integerValue());
        KesSceneArray scenes;
        for (std::size_t i = 0; i < order->count(); ++i) scenes.push_back(kes_cast<KesScene>(order->objectAtIndex(i)));
        delegate.setModel(destination->rearrangeScenes(scenes));
        delegate.registerUndoWithName(QStringLiteral("Rearrange Scenes"));
        KesSendUsageEvent(QStringLiteral("rearrange_scenes"));
    } else {
        // The clamp has to come before the conversion to an unsigned type: an index of -1 becomes
        // 0 here, where a bare cast would turn it into a huge position.
        delegate.setModel(destination->importSelectedScenesFromModelNavigator(*source, std::size_t(std::max<std::int64_t>(0, index->integerValue())), false));
        delegate.registerUndoWithName(QStringLiteral("Import Scenes"));
        KesSendUsageEvent(QStringLiteral("import_scenes_in_rearrange"));
    }
    return nullptr;
}
