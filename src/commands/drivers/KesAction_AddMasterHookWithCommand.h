#pragma once
// Command 70 with an attribute name: an empty driver of that attribute of the
// one selected layer of the deepest edited layer. The driver exists only in
// the editor's settings (its empty master hooks) until a slave is connected,
// so there is no model change and no undo step; "add_master_hook" with
// {"attribute": name}. Not executed unless exactly one layer is selected.

#include "editor/KesAction.h"

class KesAction_AddMasterHookWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_AddMasterHookWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
