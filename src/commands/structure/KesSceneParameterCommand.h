#pragma once
// What the commands on the edited scene's parameters share: the edited scene,
// the texts of their dictionary data, and the one way they end (the new
// model and one undo step, no usage event).

#include "editor/KesAction.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSCollections.h"

#include <QtCore/QString>

namespace kes_scene_parameters {

// The edited scene of the context's model; null without one.
KesSceneNavigatorPtr editedSceneOf(const KesContext *context);
// A command event of that number while a scene is edited.
bool isParameterCommand(const KesSystemEventStreamPtr &stream, const KesContext *context, long command);
// The text stored under the key; a null string when it is absent or no text.
QString textFor(const ns::DictionaryPtr &data, const char *key);
// The root object the edit answered becomes the model, with one undo step.
void finishParameterEdit(KesActionDelegate &delegate, const KesObjectPtr &rootObject, const QString &undoTitle);

} // namespace kes_scene_parameters
