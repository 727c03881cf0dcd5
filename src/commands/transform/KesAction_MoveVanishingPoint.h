#pragma once
// Dragging a perspective scene's vanishing point: the point snaps through
// its field (guides only, which Command inverts; never the pixel grid) and
// the offset between the ray-cast points on the scene's root layer at the
// press and the snapped pointer moves the vanishing point of the press's
// model. A press or step whose ray runs parallel to the scene's plane is
// left out (a press so does nothing). One undo step, "Move Vanishing Point".

#include "editor/KesAction.h"
#include "geometry/KesMagnetTypes.h"

class KesAction_MoveVanishingPoint final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_MoveVanishingPoint"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    static KesMagnetSettings magnetSettingsWithModifierKeys(std::uint64_t modifierKeys);
};
