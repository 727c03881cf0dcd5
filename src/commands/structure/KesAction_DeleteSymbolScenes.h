#pragma once
// The answer of the dialog for deleting scenes used as symbols: command 225
// deletes the named scenes as they are, command 226 first turns every Symbol
// instance of them into ordinary layers. One undo step, no usage event. A
// name that no longer names a scene (the document changed meanwhile) is
// skipped; with none left nothing happens.

#include "editor/KesAction.h"
#include "foundation/KesUniversalID.h"
#include "model/KesScene.h"

class KesAction_DeleteSymbolScenes final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_DeleteSymbolScenes"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // The same rule as the Delete key's.
    static KesRedovovIDPtr sceneIDForJumpingAfterDeletedScenes(const KesSceneArray &scenes, const KesContext &context);
};
