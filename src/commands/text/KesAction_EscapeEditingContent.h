#pragma once
// Escape leaves editing the inside of a layer: a path being extended first
// finishes its extension, a path in point editing stops being edited, and a
// text being edited closes ("Change Text").

#include "editor/KesAction.h"

class KesAction_EscapeEditingContent final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_EscapeEditingContent"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
