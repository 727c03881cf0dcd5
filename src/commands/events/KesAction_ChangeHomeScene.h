#pragma once
// A press on a transition group's home marker. Dragged more than 10 model
// units, every other scene of the group shows its candidate outline and the
// one under the pointer its selected one; released over such a scene, that
// scene becomes the group's first, its home ("Change Home Scene",
// "change_home_scene"). Released anywhere else nothing changes and the
// press's interfaces and settings come back. A click (never beyond 10
// units) opens the menu "Change Home Scene To:" of the group's other scenes
// ("show_change_home_scene_menu").

#include "editor/KesAction.h"

class KesAction_ChangeHomeScene final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeHomeScene"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Replaces the interfaces with the marker's menu alone: a header, a separator and one item per other scene of its group, in model order.
    static void showEventMenuWithGizmo(const KesInterfacePtr &marker, KesActionDelegate &delegate);
};
