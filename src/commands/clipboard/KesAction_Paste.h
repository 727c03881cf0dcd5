#pragma once
// Command 117 (Paste), not in the transition editor: the general
// pasteboard's scenes pack, else its layers pack (into the edited layer of
// the edited scene), else its path-points pack and whatever foreign content
// it holds, handed on as an import request. One undo step with the copied
// name or count ("Paste “%@”", "Paste %tu Scenes", "Paste %tu Layers",
// "Paste Path Points", "Paste Bezier Layer").

#include "editor/KesAction.h"
#include "platform/geometry/CGGeometry.h"
#include "storage/KesPastePack.h"

class KesAction_Paste final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_Paste"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // The copies after the selected scenes, placed beside the selection and
    // brought into view when needed.
    static void pasteScenePack(const KesPastePack_Scenes &pack, const KesContext &context, cg::Rect visibleRect, KesActionDelegate &delegate);
    // Into the deepest edited layer: over the selection plus (10, 10) when
    // there was one, moved into the visible part of the scene when outside it.
    static void pasteLayerPack(const KesPastePack_Layers &pack, const KesContext &context, cg::Rect visibleRect, KesActionDelegate &delegate);
    // Into the edited path, else as a new Bezier layer of the edited layer;
    // beeps without an edited layer.
    static void pastePathPointPack(const KesPastePack_PathPoints &pack, const KesContext &context, cg::Rect visibleRect, KesActionDelegate &delegate);
};
