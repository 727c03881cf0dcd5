#pragma once
// Command 116 (Cut), in every editor mode: the pack of the active selection
// goes to the general pasteboard and the selection leaves the document, as
// one undo step ("Cut “%@”", "Cut %tu Scenes", "Cut %tu Layers",
// "Cut Path Points"). A selection that gives no pack empties the pasteboard
// and beeps; no active selection does nothing.

#include "editor/KesAction.h"

class KesModel;
using KesModelPtr = std::shared_ptr<const KesModel>;

class KesAction_Cut final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_Cut"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    static void cutSelectedScenesInModel(const KesModelPtr &model, const KesContext &context, KesActionDelegate &delegate);
    static void cutSelectedLayersInModel(const KesModelPtr &model, const KesContext &context, KesActionDelegate &delegate);
    static void cutSelectedPathPointsInModel(const KesModelPtr &model, const KesContext &context, KesActionDelegate &delegate);
};
