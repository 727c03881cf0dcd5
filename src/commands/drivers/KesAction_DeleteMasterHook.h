#pragma once
// A press on a driver's delete control in the driver editor (its master
// title, when it can be deleted). What goes is decided by the model, so one
// press always deletes: a driver with slaves is unhooked, every slave
// keeping its current value as a constant ("Delete Driver",
// "delete_driver"); a driver without slaves only leaves the editor's empty
// master hooks, with no undo step and no usage event. Either way every
// entry of those empty master hooks equivalent to the master leaves with
// it, so no copy left behind by connecting or disconnecting asks for a
// second press. Released off the control, nothing changes.

#include "editor/KesAction.h"

class KesAction_DeleteMasterHook final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_DeleteMasterHook"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
