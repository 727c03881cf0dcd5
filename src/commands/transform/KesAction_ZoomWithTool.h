#pragma once
// The Zoom tool: a click zooms in, an Option-click or a secondary click
// zooms out, a Shift-click frames what lies under the pointer (the visible
// layer, else the scene, else all scenes); a drag shows a rubber band and
// its release frames the band. Option during a drag or at its release
// cancels, as does a band under 1 unit on a side or a secondary release
// after a drag. Only a camera request is left in the interfaces: no undo
// step, no usage event.

#include "editor/KesAction.h"
#include "foundation/KesGeometry3D.h"
#include "platform/geometry/CGGeometry.h"

class KesAction_ZoomWithTool final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ZoomWithTool"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // The rectangle the two points span, of positive size whichever corners they are (z ignored).
    static cg::Rect rectFromPoint(KesPoint3D a, KesPoint3D b);
};
