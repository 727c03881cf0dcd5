#pragma once
// Selecting scenes on the canvas by click, modifier click and rubber band.
// A press on a title area selects that scene (Shift or Command toggles it);
// a press on a layer of the edited scene belongs to layer selection and
// leaves the scenes alone; a press on a scene's body selects it (a modifier
// click never deselects the only selected scene there); a press on empty
// canvas clears the scenes and runs a rubber band over every scene frame
// it touches, toggling against the starting selection with a modifier. No
// undo step: the model becomes the undo base. A modifier click that changed
// the selection ends the walk; otherwise the stream goes on, so a press on
// a title area starts the move in the same press.

#include "editor/KesAction.h"
#include "model/KesModel.h"

class KesAction_SelectScene final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_SelectScene"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // The selection updated by the scenes: toggled (the symmetric difference,
    // kept in order, new members appended) or, without toggling, the scenes alone.
    static KesSceneArray selectionUpdatedByScenes(const KesSceneArray &selection, const KesSceneArray &scenes, bool toggle);
    // The same members, whatever their order.
    static bool isSameSceneSet(const KesSceneArray &a, const KesSceneArray &b);
};
