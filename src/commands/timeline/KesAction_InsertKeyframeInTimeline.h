#pragma once
// The release of a double click on a timeline row or a segment, in the
// animation timeline or the driver editor: a keyframe is inserted into that
// row's attribute at the pointer's time, holding the value the attribute has
// there. Scene time stays at 0 or later; a driven attribute's master value
// may be negative. One undo step, "Insert Keyframe"; "insert_keyframe". Ends
// the walk.

#include "editor/KesAction.h"

class KesAction_InsertKeyframeInTimeline final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_InsertKeyframeInTimeline"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
