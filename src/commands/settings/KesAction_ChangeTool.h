#pragma once
// Chooses the editor tool: command 100 with the tool's number (never the
// Symbol tool), command 99 with the name of a symbol's scene for the Symbol
// tool, and Escape, which returns a tool other than Select to Select unless
// the Escape belongs to point editing. A tool that is neither Bezier nor a
// viewing tool ends point editing first, without an undo step. Settings
// only; "change_tool" with {"tool": the tool's name}.

#include "editor/KesAction.h"

class KesAction_ChangeTool final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeTool"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
