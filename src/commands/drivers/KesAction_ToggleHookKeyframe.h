#pragma once
// A press on a driven row's keyframe toggle: adds a keyframe of the slave at
// the master's current value, or removes the one standing there ("Toggle
// Keyframe", "toggle_hook_keyframe").

#include "editor/KesAction.h"

class KesAction_ToggleHookKeyframe final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ToggleHookKeyframe"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
