#pragma once
// The hover feedback of whatever lies under the pointer, recomputed on every
// pointer move, release and modifier change: the highlighted handle (an
// outline on the layer a click would select when the pointer is over no
// handle), the cursor of the hovered handle (rotation on a resize corner
// with Command, along the curve on a path segment, adding a point with
// Option), the point-editing hint and the appending preview of a path being
// extended. With the Zoom tool only the outline of what a Shift-zoom frames
// shows, and only while Shift is held; with a creating tool the snapped
// creation marker and its guides replace the hover feedback. The event is
// consumed. The registry places the class twice: early, for plain moves,
// and last, for the release a drag command hands on when its drag ends.

#include "editor/KesAction.h"

class KesAction_RefreshHovers final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_RefreshHovers"); }
    // Pointer moves, pointer releases and modifier changes.
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // A creating tool's preview: the context's interfaces followed by the
    // snapped first point's guides and marker; nothing for a tool that
    // creates nothing.
    static void refreshToolHoverInContext(const KesContext &context, KesActionDelegate &delegate, const KesSystemEventStreamPtr &stream);
};
