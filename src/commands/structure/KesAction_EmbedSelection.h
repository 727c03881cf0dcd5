#pragma once
// Command 3 (Embed) with a number, the kind of the new container (0
// Rectangle, 6 Group, 7 Scroll): the edited layer's selected sublayers move
// into a new layer of that kind framed around them, keeping their place on
// the canvas. One undo step "Embed Layers".

#include "editor/KesAction.h"

class KesAction_EmbedSelection final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_EmbedSelection"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
