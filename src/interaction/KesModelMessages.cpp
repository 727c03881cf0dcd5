/*
 * Lists the commands and notifications that pass between a scene's transition group and the scenes
 * that embed it through symbol layers. Both functions scan the model's events once and match in
 * two ways: by the event's own scene being in the group, or by the symbol layer it names showing a
 * scene of the group. Names come back once each, in the order they are first found.
 */
#include "interaction/KesModelMessages.h"

#include "interaction/KesCauseMessage.h"
#include "interaction/KesEffectCommand.h"
#include "interaction/KesEvent.h"
#include "model/KesLayer.h"
#include "model/KesScene.h"

#include <QtCore/QSet>

namespace {

// Events refer to their scene by name, so membership is tested on names.
QSet<QString> groupNames(const KesModel &model, const KesScenePtr &scene)
{
    QSet<QString> names;
    for (const KesScenePtr &member : model.transitionGroupForScene(scene)) names.insert(member->name());
    return names;
}

// The name of the scene shown by the layer of that name in the event's
// scene; null when there is no such layer or it shows no usable scene. A
// stored message may name a layer that is not (or no longer) a symbol layer:
// it shows no scene.
QString symbolSceneNameOfLayer(const KesModel &model, const QString &sceneName, const std::optional<QString> &layerName)
{
    if (!layerName) return {};
    const KesScenePtr scene = model.sceneWithName(sceneName);
    const KesLayerPtr layer = scene ? scene->layerWithName(*layerName) : nullptr;
    if (!layer || layer->kind() != KesLayerKind_Symbol) return {};
    const KesScenePtr shown = model.symbolSceneForSymbolLayer(*layer);
    return shown ? shown->name() : QString();
}

// Skips a missing name and keeps the first position of a repeated one.
void collect(QStringList &names, const std::optional<QString> &name)
{
    if (name && !names.contains(*name)) names.append(*name);
}

} // namespace

QStringList KesAllCommandsReceivedFromOutsideForTransitionGroupOfScene(const KesModel &model, const KesScenePtr &scene)
{
    QStringList commands;
    if (!scene) return commands;
    const QSet<QString> group = groupNames(model, scene);
    for (const KesModelEventSourcePtr &event : model.events()) {
        if (const auto *cause = dynamic_cast<const KesCauseCommand *>(event->causeObject().get()); cause && group.contains(event->sceneName()))
            collect(commands, cause->command());
        const auto *effect = dynamic_cast<const KesEffectCommand *>(event->effectSource().get());
        // This must follow the cause check, as it ends the round for the event. A command already
        // listed needs no layer lookup.
        if (!effect || !effect->command() || commands.contains(*effect->command())) continue;
        const QString shown = symbolSceneNameOfLayer(model, event->sceneName(), effect->layerName());
        // The null test is needed because Qt treats a null string as equal to an empty one.
        if (!shown.isNull() && group.contains(shown)) collect(commands, effect->command());
    }
    return commands;
}

QStringList KesAllNotificationsSentOutsideForTransitionGroupOfScene(const KesModel &model, const KesScenePtr &scene)
{
    QStringList notifications;
    if (!scene) return notifications;
    const QSet<QString> group = groupNames(model, scene);
    for (const KesModelEventSourcePtr &event : model.events()) {
        // Nested instead of skipping ahead, because the same event may also send a notification,
        // which is checked below.
        if (const auto *cause = dynamic_cast<const KesCauseNotification *>(event->causeObject().get());
            cause && cause->notification() && !notifications.contains(*cause->notification())) {
            const QString shown = symbolSceneNameOfLayer(model, event->sceneName(), cause->layerName());
            if (!shown.isNull() && group.contains(shown)) collect(notifications, cause->notification());
        }
        const auto *effect = dynamic_cast<const KesEffectNotification *>(event->effectSource().get());
        if (effect && group.contains(event->sceneName())) collect(notifications, effect->notification());
    }
    return notifications;
}
