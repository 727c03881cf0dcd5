#pragma once
// Command 68 whose data is a boolean number starts or stops playback.
// Settings only; "change_is_playing_with_command".

#include "editor/KesAction.h"

class KesAction_ChangeIsPlayingWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeIsPlayingWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
