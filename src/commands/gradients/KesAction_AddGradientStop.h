#pragma once
// A double click on the gradient guide adds a colour stop where the pointer
// meets the gradient's axis; a point off the axis (no finite location) adds
// none. Answers the updated stream either way.

#include "editor/KesAction.h"

class KesAction_AddGradientStop final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_AddGradientStop"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
