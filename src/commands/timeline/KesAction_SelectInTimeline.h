#pragma once
// A press of the primary button in the animation timeline or the driver
// editor: a click on a keyframe, a segment or a group bar selects it (a click
// on a member of the selection keeps the whole selection, so it can be
// dragged), Shift toggles it, and a double click on a lone keyframe asks for
// its value editor (no model change, no usage event, the walk ends). A press
// on anything else clears the selection at once (Shift keeps it) and starts a
// rubber band that selects, or with Shift toggles against the selection of
// the press, every selectable handle it touches; each band step starts again
// from the press, so shrinking the band gives back what it left.
//
// Selecting is no undo step: the new model becomes the undo base.
// "select_in_timeline" (the driver editor too). The stream goes on, updated.
// A press on the driver editor's add row is left to a later command.
//
// The transition timeline's variant (KesAction_SelectInTransitionTimeline)
// is the same loop with other class hooks: its test and how a set of
// handles is written into the model.

#include "editor/KesAction.h"
#include "editor/KesPointerTarget.h"

#include <vector>

class KesAction_SelectInTimeline : public KesAction {
public:
    // Handles in the order of the view's list, each once.
    using Selection = std::vector<KesPointerTargetPtr>;

    static QString className() { return QStringLiteral("KesAction_SelectInTimeline"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Hands on the updated stream; ends the walk when it asked for a value editor.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // ---- Class hooks
    // The model with exactly these keyframes, segments and bars of the edited
    // scene selected (everything else of its timeline unselected).
    static KesModelPtr newModelFromModel(const KesModelPtr &model, const Selection &selection);
    static QString usageEventName() { return QStringLiteral("select_in_timeline"); }

    // Whether the handle takes part in timeline selection (keyframes, segments, bars).
    static bool isSelectableGizmo(const KesPointerTarget *gizmo);
    // Whether a selectable handle is selected; false for any other.
    static bool isGizmoSelected(const KesPointerTarget *gizmo);

protected:
    template <class Hooks>
    static KesSystemEventStreamPtr executeEventStreamWithHooks(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
