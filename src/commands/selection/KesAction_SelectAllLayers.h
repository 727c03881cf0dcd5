#pragma once
// Select All (command 9) inside an edited scene: every visible, unlocked
// direct sublayer of the deepest edited layer becomes selected; the model
// becomes the undo base. While a path is in point editing the path's own
// command takes it instead.

#include "editor/KesAction.h"

class KesAction_SelectAllLayers final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_SelectAllLayers"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
