/*
 * Sets perspective on or off for the selected scenes from a command with number data, as an edit
 * of the model. The check comes first; execution then relies on the command it matched.
 */
#pragma once

#include "editor/KesAction.h"

class KesAction_TogglePerspectiveWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_TogglePerspectiveWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Consumes the stream: no later action reads this command.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
