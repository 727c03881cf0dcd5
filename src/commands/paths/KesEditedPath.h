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
class KesBezierGizmo;
class KesSystemEvent;

// The model's deepest edited layer, nullptr without one.
KesLayerNavigatorPtr KesDeepestEditedLayerInContext(const KesContext &context);

// The handle's path navigator on the context's model (the handle may come
// from the hit test of an earlier model of the same document).
KesPathNavigatorPtr KesPathNavigatorOfGizmoInContext(const KesBezierGizmo &gizmo, const KesContext &context);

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

// Whether the deepest edited layer has at least that many selected sublayers.
bool KesDeepestEditedLayerHasSelectedSublayers(const KesContext &context, std::size_t atLeast);

// The one step of a command on the deepest edited layer's selection: its
// navigator's operation gives the model, registered under the title, and the
// usage event is sent. Registering an unchanged model adds no version.
void KesRunSelectedSublayersOperation(const KesContext &context, KesActionDelegate &delegate,
                                      const std::function<KesObjectPtr(const KesLayerNavigator &)> &operation, const QString &undoTitle,
                                      const QString &usageEvent);
