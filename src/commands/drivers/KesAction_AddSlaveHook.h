#pragma once
// A press on the driver editor's add row, outside its layer-name part: the
// menu "Connect '<layer>' attribute:" of the attributes of that layer the
// driver can drive, in display order with their section titles, each
// choice sending command 71 ("add_slave_hook_menu"). Attributes already
// driven, and those that would make the master drive itself through a
// loop, are left out; a visible automatic video fill's (then stroke's)
// video time comes first.

#include "editor/KesAction.h"

class KesAction_AddSlaveHook final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_AddSlaveHook"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
