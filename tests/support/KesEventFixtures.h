/*
 * Builds events from a scene name, a cause and an effect, and gathers them into models for the
 * navigator tests. Events point to scenes and layers by name, so a name must be spelled the same
 * in the event and in the scene list. Tests reach an event again by its index, which follows the
 * order of the array the model was made from.
 */
#pragma once
// Events for the navigator suites: causes on layers, the effect kinds, and
// models whose events are read back typed.

#include "KesNavigatorFixtures.h"
#include "interaction/KesCauseKeyboard.h"
#include "interaction/KesCauseMessage.h"
#include "interaction/KesCausePointer.h"
#include "interaction/KesCauseTimer.h"
#include "interaction/KesEffectCommand.h"
#include "interaction/KesEffectDebug.h"
#include "interaction/KesEffectNull.h"
#include "interaction/KesEffectTransition.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "interaction/KesEvent.h"
#include "model/KesSymbol.h"
#include "navigators/KesCauseNavigator.h"
#include "navigators/KesEventNavigator.h"

namespace kes_navigators {

inline QString qs(const char *text) { return QString::fromUtf8(text); }

// Declared ahead because messagesModel() calls both before their definitions.
inline KesCausePtr click(const char *layerName);
inline KesEventPtr event(const char *sceneName, const KesCausePtr &cause, const KesEffectPtr &effect);

// The symbol holds the scene's name and not the scene, so a layer can be made before the scene it
// shows.
inline KesLayerPtr symbolLayer(const char *name, const char *sceneName)
{
    const KesSymbolPtr symbol =
        KesSymbol::symbolWithSceneReference(KesSymbolSceneReference::symbolSceneReferenceWithSceneName(qs(sceneName)), KesSymbolContentMode_AspectFit, {}, {});
    return layer(KesLayerKind_Symbol, name)->replacingSymbol(symbol);
}

// Home shows "Button Scene" in its symbol layer "Button". Button Scene
// listens for "play" and sends "Notification 1"; Home sends Button "stop"
// and listens on it for "Done".
inline KesModelPtr messagesModel(const KesEventArray &more = {})
{
    // The order fixes the indices: 0 listens for "play", 1 sends "stop", 2 sends "Notification 1"
    // and 3 listens for "Done". No name among these four is both sent and heard; a test that needs
    // a pair adds the other half through `more`.
    KesEventArray events = {event("Button Scene", KesCauseCommand::causeWithCommand(qs("play")), KesEffectDebugBeep::effect()),
                            event("Home", click("Card"), KesEffectCommand::effectWithLayerName(qs("Button"), qs("stop"))),
                            event("Button Scene", click("Scene Background"), KesEffectNotification::effectWithNotification(qs("Notification 1"))),
                            event("Home", KesCauseNotification::causeWithLayerName(qs("Button"), qs("Done")), KesEffectDebugBeep::effect())};
    // Extra events go to the end, so the first is at index 4 and the four above keep their places.
    events.insert(events.end(), more.begin(), more.end());
    return KesModel::modelWithScenes({scene("Home", {rect("Card"), symbolLayer("Button", "Button Scene")}), scene("Button Scene"), scene("Details")},
                                     KesModelEventSourceArray(events.begin(), events.end()));
}

inline KesCausePtr click(const char *layerName) { return KesCausePointerClick::causeWithLayerName(qs(layerName)); }

inline KesEventPtr event(const char *sceneName, const KesCausePtr &cause, const KesEffectPtr &effect)
{
    return KesEvent::eventWithSceneName(qs(sceneName), cause, effect);
}

inline KesEffectTransitionPtr snapshot(const char *from, const char *to, KesTransitionSnapshotStyle style = KesTransitionSnapshotStyle_CrossFade,
                                       double duration = 0.3)
{
    return KesEffectTransition_Snapshot::transitionWithSourceSceneName(qs(from), qs(to), style, duration);
}

inline KesEffectPtr command(const char *layerName, const char *commandName)
{
    return KesEffectCommand::effectWithLayerName(qs(layerName), qs(commandName));
}

inline KesModelPtr modelWithEvents(const KesSceneArray &scenes, const KesEventArray &events)
{
    // The model takes an array of event sources, so the typed event pointers are copied into one,
    // in the same order.
    return KesModel::modelWithScenes(scenes, KesModelEventSourceArray(events.begin(), events.end()));
}

// The model's event of that index, typed.
inline KesEventPtr eventAt(const KesObjectPtr &model, std::size_t index)
{
    // A null from modelOf() or an index past the end gives nullptr, so a test can assert on the
    // result.
    const KesModelPtr m = modelOf(model);
    if (!m || index >= m->events().size()) return nullptr;
    // The cast isn't checked at run time: the source at that index must be a KesEvent, as it is in
    // models made by the functions above.
    return std::static_pointer_cast<const KesEvent>(m->events()[index]);
}

// Unlike eventAt(), this passes the index on without checking it against the model.
inline KesEventNavigatorPtr eventNavigator(const KesModelPtr &model, std::size_t index)
{
    return KesModelNavigator::navigatorWithModel(model)->navigatorToEventWithIndex(index);
}

} // namespace kes_navigators
