#pragma once
// Command 106 from the timeline inspector: {"attributeName": "time",
// "startTime", "duration" or "timingFunction"; "attributeValue": a number
// or a timing function} applied to the timeline selection of the edited
// scene (animation and driver modes) or of the edited transition
// (transition mode). A scene time below 0 becomes 0; a driver's value may be
// negative. Continuous events only set the model; the final one registers
// "Change Time", "Change Start Time", "Change Duration" or "Change Timing
// Function" and sends "adjust_timeline_attribute_value". A request without
// a value (the null marker) changes nothing. Another name, or the normal UI
// mode, is an internal error of the sender. Ends the walk.

#include "editor/KesAction.h"

class KesAction_AdjustTimelineAttributeValue final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_AdjustTimelineAttributeValue"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
