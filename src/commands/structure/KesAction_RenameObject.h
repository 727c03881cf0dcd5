#pragma once
// Command 108 (Rename): the data's "navigator" names a layer or a scene and
// "name" its new name. A layer is renamed in its own scene, or with
// "isTransitive" in every scene a magic move connects it to as well.

#include "editor/KesAction.h"

class KesAction_RenameObject final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_RenameObject"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
