#pragma once
// Expanding or collapsing an animation group's bar: command 63 with the
// group's navigator on the current model, or the release of a double click
// on a bar or of a click in its disclosure square. No undo step: the new
// model becomes the undo base. "toggle_animation_group". Ends the walk.

#include "editor/KesAction.h"

class KesAction_ToggleAnimationGroup final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ToggleAnimationGroup"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // A navigator that is not on the current model is an internal error.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
