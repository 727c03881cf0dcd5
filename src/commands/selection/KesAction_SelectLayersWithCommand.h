#pragma once
// Command 7 selects the given layers of one parent, as the layer browser, the
// driver editor's layer menu and the canvas's contextual menu ask: the data
// is a dictionary of "selectedLayers" (a set of layers) and "parentNavigator"
// (their parent's layer navigator). The parent and its ancestors become the
// edited path; the model becomes the undo base.

#include "editor/KesAction.h"

class KesAction_SelectLayersWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_SelectLayersWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
