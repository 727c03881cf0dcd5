#pragma once
// The canvas's Delete key and the Delete command (2): removes, by priority,
// the selected events, the selected gradient stop of the one selected
// layer's open Fill or Stroke popover, the selected path points, the
// selected scenes or the selected layers, as one undo step. Selected scenes
// that unselected scenes show through Symbol instances are withheld: the
// others go, and a dialog request names the withheld ones, whose answer
// comes back as command 225 or 226 (KesAction_DeleteSymbolScenes).

#include "editor/KesAction.h"
#include "foundation/KesUniversalID.h"
#include "model/KesScene.h"

class KesAction_DeleteSelectionInSceneEditor final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_DeleteSelectionInSceneEditor"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // The scene to show after the scenes are deleted: the scene jumped from
    // when the top of the jump stack (of more than one entry) is one of them;
    // nullptr otherwise.
    static KesRedovovIDPtr sceneIDForJumpingAfterDeletedScenes(const KesSceneArray &scenes, const KesContext &context);
    // The model after deleting the scenes, with the scene jumped from
    // selected and edited, the camera focused on it and the jump stack
    // popped, when the jump rule names one; the model as given otherwise.
    static KesModelPtr showingSceneJumpedFromAfterDeletingScenes(const KesSceneArray &scenes, const KesModelPtr &model, const KesContext &context,
                                                                 KesActionDelegate &delegate);
};
