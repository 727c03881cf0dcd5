#pragma once
// Ends editing a text on the canvas when anything but the editing itself
// arrives (typing, a triple click, pointer moves, hovers), registering all
// the typing as the one step "Change Text".

#include "editor/KesAction.h"

class KesAction_StopEditingLayerText final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_StopEditingLayerText"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk for command 55; otherwise hands the same stream on.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
