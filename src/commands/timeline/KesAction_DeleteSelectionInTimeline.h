#pragma once
// The release of a delete key (Backspace, Delete or Forward Delete) in a
// timeline or the driver editor deletes that view's selection: the
// timeline's keyframes, segments and animations; the driver editor's driven
// keyframes and attributes, where a master left without driven attributes
// stays listed (it joins the settings' empty masters); the transition
// timeline's builds. With nothing selected it only beeps: no step, no usage
// event. Otherwise one undo step, "Delete Selection in Timeline";
// "delete_selection_in_timeline". Ends the walk.

#include "editor/KesAction.h"

class KesAction_DeleteSelectionInTimeline final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_DeleteSelectionInTimeline"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
