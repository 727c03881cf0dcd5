#pragma once
// Dragging the selected scenes by a title area: the common frame of the
// selected scenes snaps through the scenes' field and every step moves the
// scenes of the press's model by the snapped offset; with Option the step
// starts from copies of the selected scenes inserted at the model's
// insertion index and selected, so the copies move. A click without a drag
// and without Shift makes that scene the only selected and edited one, as
// the undo step "Select Scene". Run-loop type 5 while the scenes move.

#include "editor/KesAction.h"
#include "geometry/KesMagnetTypes.h"

class KesAction_MoveScene final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_MoveScene"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // What the scene drags snap with: guides unless Command is held, the
    // limiting magnets with Shift, the grid as the document sets it, and no
    // measurement lines.
    static KesMagnetSettings magnetSettingsWithModifierKeys(std::uint64_t modifierKeys);
};
