#pragma once
// Rearrange Scenes (command 12), the layer browser's drop of scenes, with a
// dictionary: "sourceNavigator" and "destinationNavigator" (model
// navigators), "index" in the destination's scene list and
// "shouldDeleteSource". With YES the destination's scenes that are the
// source's selected scenes (by identity) move as one block to the index
// ("Rearrange Scenes"); with NO copies of the source's selected scenes are
// imported there ("Import Scenes").

#include "editor/KesAction.h"

class KesAction_RearrangeScenesWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_RearrangeScenesWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
