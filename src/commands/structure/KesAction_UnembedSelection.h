#pragma once
// Command 4 (Unembed) without data: every selected container of the edited
// layer is replaced by its sublayers, which keep their place on the canvas.
// Inside a Group the sublayers are first made fit for it (default layouts,
// no mask). One undo step "Unembed Layers".

#include "editor/KesAction.h"

class KesAction_UnembedSelection final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_UnembedSelection"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
