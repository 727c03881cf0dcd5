#pragma once
// Commands 105 and 111 (the inspector's, the symbol boxes', the contextual
// menu's and the driver editor's value changes): every entry of the data's
// "attributes" is set in turn, each on the model the previous one made. 105
// changes the selected layers of the edited layer (beside a path in point
// editing), or the selected scenes when nothing inside a scene's root is
// selected; 111 changes a driver attribute of the edited scene's layer named
// "layerName". A continuous change sets the model only; the final change of
// the gesture registers the one step, titled by "actionName", else by the
// attribute's display name, else "Change Attributes".

#include "editor/KesAction.h"

class KesAction_AdjustAttributeValue final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_AdjustAttributeValue"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
