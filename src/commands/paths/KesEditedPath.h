#pragma once
// The path in point editing, as the path commands ask for it: the deepest
// edited layer of the context's model, when it is a bezier layer whose path
// is edited, and that path's navigator.

#include "navigators/KesPathNavigator.h"

#include <QString>

#include <functional>

class KesContext;

// nullptr unless the deepest edited layer is a bezier layer whose path is edited.
KesPathNavigatorPtr KesEditedPathNavigatorInContext(const KesContext &context);

class KesActionDelegate;
class KesSystemEvent;

// Whether the event is exactly a Command event of that number, whatever its data.
bool KesIsCommandEventNumbered(const KesSystemEvent &event, long command);

// The one step of a point command: the operation of the deepest edited
// layer's path navigator gives the model, which is registered under the
// title (an empty title makes it the undo base instead), and the usage event
// is sent. Without a bezier layer to edit nothing changes and nothing is
// recorded.
void KesRunPathPointOperation(const KesContext &context, KesActionDelegate &delegate,
                              const std::function<KesObjectPtr(const KesPathNavigator &)> &operation, const QString &undoTitle,
                              const QString &usageEvent);
