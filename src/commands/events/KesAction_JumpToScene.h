#pragma once
// Jumping into a symbol's scene and back. Command 223 with a scene name
// selects that scene and moves the camera to it; with exactly one scene
// selected it records the way in the settings' jump stack (the path grows
// while each jump starts where the last one ended). Command 224 goes one
// step back along the stack, selecting that scene; from a path of two it
// returns to the first and empties the stack. A name that matches no scene,
// or a stack of fewer than two, changes nothing. No undo step, no usage
// event.

#include "editor/KesAction.h"

class KesAction_JumpToScene final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_JumpToScene"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
