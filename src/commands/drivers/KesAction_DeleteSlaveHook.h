#pragma once
// A press on a driven attribute's delete control in the driver editor. The
// attribute keeps, as a constant, the value it had at the press ("Delete
// Driver Attribute", "delete_slave_hook"). When it was the driver's last
// slave, the driver stays in the editor, empty (an empty master hook of the
// settings), in the same step. Released off the control, nothing changes.

#include "editor/KesAction.h"

class KesAction_DeleteSlaveHook final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_DeleteSlaveHook"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
