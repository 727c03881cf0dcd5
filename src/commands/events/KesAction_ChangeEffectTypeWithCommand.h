#pragma once
// Command 84 with {"event", "effectClass", "snapshotStyle", "layerName"}
// (the effect pop-up) replaces the event's effect by one of the class named
// by "effectClass"; without "layerName" no layer is passed, without
// "snapshotStyle" the style is 0.
// One undo step "Change Event Effect"; "change_event_effect".

#include "editor/KesAction.h"

class KesAction_ChangeEffectTypeWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeEffectTypeWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
