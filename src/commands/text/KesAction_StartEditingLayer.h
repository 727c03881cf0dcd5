#pragma once
// A double click with the Select tool enters the layer under the pointer
// when it has sublayers, or is a scroll layer even when empty: its sublayers
// become the level being edited. Adds no version of its own.

#include "editor/KesAction.h"

class KesAction_StartEditingLayer final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_StartEditingLayer"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Hands the double click on when a layer inside the entered one is under the pointer.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
