#pragma once
// Command 200 with {"duration": seconds} stretches or squeezes the edited
// scene's whole animation to the duration (the timeline inspector sends
// it); one undo step "Change Animation Duration", "change_animation_duration".
// A scene must be edited (asserted).

#include "editor/KesAction.h"

class KesAction_ChangeSceneAnimationDurationWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeSceneAnimationDurationWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
