#pragma once
// Command 67 with {"recordingMode": 0 or 1} leaves or enters recording.
// Settings only; "change_recording_mode_with_command".

#include "editor/KesAction.h"

class KesAction_ChangeRecordingModeWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeRecordingModeWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
