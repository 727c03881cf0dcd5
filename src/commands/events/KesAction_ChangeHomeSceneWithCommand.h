#pragma once
// Command 88 with a scene (the home-scene menu's items, the canvas's "Make
// Home Scene") makes that scene the first of the model, the home of its
// transition group: "Change Home Scene", "change_home_scene".

#include "editor/KesAction.h"

class KesAction_ChangeHomeSceneWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeHomeSceneWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
