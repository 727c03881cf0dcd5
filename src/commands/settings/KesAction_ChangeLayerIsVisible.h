#pragma once
// Command 109 from the layer browser shows or hides the one layer its
// navigator names, whatever is selected: "Show Layer" or "Hide Layer",
// "change_layer_visible".

#include "editor/KesAction.h"

class KesAction_ChangeLayerIsVisible final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeLayerIsVisible"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
