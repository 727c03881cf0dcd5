#pragma once
// A double click with the Select tool on a text layer directly inside the
// edited layer opens the canvas text editor on it; the triple click of the
// same gesture asks the open editor to select all its text.

#include "editor/KesAction.h"

class KesAction_StartEditingLayerText final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_StartEditingLayerText"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Waits for the release and hands the stream on against the new context.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
