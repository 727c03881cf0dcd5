#pragma once
// Command 115 (Copy): the pack of the active selection (scenes, else layers,
// else path points) goes to the general pasteboard, "copy". With nothing to
// copy the pasteboard is emptied and the beep sounds. Not in the transition
// editor; never an undo step.

#include "editor/KesAction.h"
#include "storage/KesPastePack.h"

class KesModel;
using KesModelPtr = std::shared_ptr<const KesModel>;

class KesAction_Copy final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_Copy"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // The pack of the model's active selection; nullptr when there is none.
    static KesPastePackPtr createPackFromSelectionInModel(const KesModelPtr &model, const KesContext &context);
};
