#pragma once
// Command 160 (Import), which the document sends when an import finishes:
// the source model's first scene's layers go into the destination scene
// (at the point, or where they were), its other scenes (or, imported into
// the model, every scene when the first holds layers) become new scenes
// placed beside the others; "shouldDeleteInitialScene" then removes the
// document's untouched first scene. One undo step "Import", "import".
//
// The destination was named when the import started; it is found again in
// the context's model, so changes made meanwhile stay. When its scene is
// gone the import goes into the model.

#include "editor/KesAction.h"

class KesAction_Import final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_Import"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
