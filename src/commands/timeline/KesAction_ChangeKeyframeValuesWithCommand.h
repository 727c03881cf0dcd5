#pragma once
// Command 64 from the keyframe value popovers: {"keyframes": the keyframe
// handles, "newValue": the value} gives every listed keyframe the value, in
// the edited scene or, while a transition is edited, in its build previews.
// Continuous events (a value still being dragged) only set the model; the
// final one registers the one step, "Change Keyframe Value" ("Change
// Keyframes Value" for several), and sends
// "change_keyframe_values_with_command". Data of another form is an
// internal error of the sender. Ends the walk.

#include "editor/KesAction.h"

class KesAction_ChangeKeyframeValuesWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeKeyframeValuesWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
