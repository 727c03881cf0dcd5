#pragma once
// Command 80 with a picked target: the add-event menus' items name the
// event's scene ("fromScene"), its cause and its target, and with a symbol
// layer or the enclosing symbol the command or notification to send. The
// event is added at the end of the model's events: "command" makes a Send
// Command effect to the target layer (also when "notification" is there
// too), "notification" a notification, otherwise a transition to the target
// scene, which becomes the selected event and which the camera shows with
// its source scene if they are not in view. A Magic Drag transition whose
// layer the target scene lacks, or holds at the same place, is added all the
// same, with an error bubble saying why it will not move. "Add Event",
// "add_event_with_command". Data that names no scene of the model, no
// cause, or a target scene gone from the model adds nothing.

#include "editor/KesAction.h"

#include <QtCore/QStringList>

class KesAction_AddEventWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_AddEventWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // Adds the event the data describes and registers its undo step; false
    // when the data adds nothing. The event-target tool's press calls it too.
    static bool addEventWithEventData(const KesObjectPtr &eventData, const KesSystemEventStreamPtr &stream, const KesContext *context,
                                      KesActionDelegate &delegate);
    // The camera request to show the union of the named scenes' frames, only
    // if needed; null when none of them is in the model.
    static KesInterfacePtr interfaceForFocusingScenes(const QStringList &sceneNames, const KesModelPtr &model);
};
