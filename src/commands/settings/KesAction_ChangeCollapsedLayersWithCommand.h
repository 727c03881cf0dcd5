#pragma once
// Command 210, sent by the layer browser with the whole new set of collapsed
// rows' layer identities: the set replaces the old one. Settings only.

#include "editor/KesAction.h"

class KesAction_ChangeCollapsedLayersWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeCollapsedLayersWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
