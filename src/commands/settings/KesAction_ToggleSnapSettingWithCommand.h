#pragma once
// Command 185 flips the snapping bits its number carries (1 guides, 2 the
// pixel grid), the others kept. Settings only.

#include "editor/KesAction.h"

class KesAction_ToggleSnapSettingWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ToggleSnapSettingWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
