#pragma once
// The second press of a double click on a playhead's head, in the animation,
// transition or driver timeline: the value editor is asked for, the time's
// for the timelines' head, the master value's for the driver's. It comes
// before the playhead drags and ends the walk, so that press starts no drag.
// No undo step, no usage event.

#include "editor/KesAction.h"

class KesAction_EditPlayhead final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_EditPlayhead"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
