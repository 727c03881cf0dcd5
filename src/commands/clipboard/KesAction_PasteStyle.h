#pragma once
// Command 118 (Paste Style), not in the transition editor: the first copied
// layer of a layers pack, then the root layer of the first copied scene of a
// scenes pack, lend their fill, stroke, text style, outer shadow and blur to
// the selected layers, or their fill to the selected scenes. One undo step
// "Paste Style" and "paste_layers", even when the pasteboard holds no pack.

#include "editor/KesAction.h"

class KesLayer;
using KesLayerPtr = std::shared_ptr<const KesLayer>;
class KesModel;
using KesModelPtr = std::shared_ptr<const KesModel>;

class KesAction_PasteStyle final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_PasteStyle"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // The model with the source's style on its active selection: every part
    // the source's kind carries on the selected layers (each target taking
    // what its own kind carries), else the fill on the selected scenes' root
    // layers; the model itself otherwise.
    static KesModelPtr modelByApplyingStyleOfLayer(const KesModelPtr &model, const KesLayerPtr &source);
};
