#pragma once
// Command 11 (Rearrange Layers): the layer browser's drop of the selected
// sublayers of "sourceNavigator" onto "destinationNavigator" at "index".
// With "shouldDeleteSource" the layers move: reordered within their own
// parent, else transferred to the other parent ("Rearrange Layers"); without
// it duplicates are imported there and selected ("Import Layers"). Layers that
// arrive in a Group first lose their resizing layouts and mask flag.

#include "editor/KesAction.h"

class KesAction_RearrangeLayersWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_RearrangeLayersWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
