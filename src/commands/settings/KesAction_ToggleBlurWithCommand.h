#pragma once
// Command 180 with a boolean switches blur of the edited layer's selected
// sublayers on or off: "Toggle Blur", no usage event. Without an edited
// layer nothing changes.

#include "editor/KesAction.h"

class KesAction_ToggleBlurWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ToggleBlurWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
