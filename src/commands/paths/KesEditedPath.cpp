/*
 * Holds the lookups and the common run step of the path commands. The lookups start from the
 * context's model and go down to its deepest edited layer, answering null or false when something
 * on the way is absent. The two run functions apply an operation to a navigator, give the
 * resulting model to the delegate, settle the undo state and send the usage event, in that order.
 */
#include "commands/paths/KesEditedPath.h"

#include "editor/KesAction.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesUsageEvents.h"
#include "handles/KesBezierGizmo.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"

KesPathNavigatorPtr KesEditedPathNavigatorInContext(const KesContext &context)
{
    if (!context.model()) return nullptr;
    const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(context.model())->navigatorToDeepestEditedLayer();
    if (!edited || edited->layer()->kind() != KesLayerKind_Bezier) return nullptr;
    KesPathNavigatorPtr path = edited->navigatorToPath();
    // A bezier layer can be the deepest edited one while its path is not in point editing; that
    // case gives null too.
    return path && path->path()->isEdited() ? path : nullptr;
}

bool KesIsCommandEventNumbered(const KesSystemEvent &event, long command)
{
    return event.type() == KesSystemEventType_Command && event.command() == command;
}

// Does not test whether the path is being edited; a command that depends on it has to check in
// canExecuteEventStream.
void KesRunPathPointOperation(const KesContext &context, KesActionDelegate &delegate,
                              const std::function<KesObjectPtr(const KesPathNavigator &)> &operation, const QString &undoTitle,
                              const QString &usageEvent)
{
    const KesLayerNavigatorPtr edited = context.model() ? KesModelNavigator::navigatorWithModel(context.model())->navigatorToDeepestEditedLayer() : nullptr;
    const KesPathNavigatorPtr path = edited ? edited->navigatorToPath() : nullptr;
    const KesModelPtr model = path ? kes_cast<KesModel>(operation(*path)) : nullptr;
    // A null result returns before the delegate is called, so neither the undo state changes nor a
    // usage event goes out.
    if (!model) return;
    delegate.setModel(model);
    if (undoTitle.isEmpty()) delegate.makeCurrentModelBaseForUndo();
    else delegate.registerUndoWithName(undoTitle);
    KesSendUsageEvent(usageEvent);
}

KesLayerNavigatorPtr KesDeepestEditedLayerInContext(const KesContext &context)
{
    return context.model() ? KesModelNavigator::navigatorWithModel(context.model())->navigatorToDeepestEditedLayer() : nullptr;
}

// Each step that fails falls back: no equivalent layer in the context's model keeps the gizmo's
// own layer navigator, and no path there returns the gizmo's own path navigator. The result may
// therefore still belong to the earlier model.
KesPathNavigatorPtr KesPathNavigatorOfGizmoInContext(const KesBezierGizmo &gizmo, const KesContext &context)
{
    KesLayerNavigatorPtr L = gizmo.pathNavigator()->layerNavigator();
    if (!L) return gizmo.pathNavigator();
    if (const auto current = std::dynamic_pointer_cast<const KesLayerNavigator>(L->equivalentNavigatorWithNewRootObject(context.model()))) L = current;
    const KesPathNavigatorPtr path = L->navigatorToPath();
    return path ? path : gizmo.pathNavigator();
}

bool KesDeepestEditedLayerHasSelectedSublayers(const KesContext &context, std::size_t atLeast)
{
    const KesLayerNavigatorPtr edited = KesDeepestEditedLayerInContext(context);
    // Without an edited layer the answer is false, even for atLeast 0.
    return edited && edited->layer()->selectedSublayers().size() >= atLeast;
}

void KesRunSelectedSublayersOperation(const KesContext &context, KesActionDelegate &delegate,
                                      const std::function<KesObjectPtr(const KesLayerNavigator &)> &operation, const QString &undoTitle,
                                      const QString &usageEvent)
{
    const KesLayerNavigatorPtr edited = KesDeepestEditedLayerInContext(context);
    KES_ASSERT(edited != nullptr, "Requires an edited layer");
    const KesModelPtr model = kes_cast<KesModel>(operation(*edited));
    // Unlike KesRunPathPointOperation, a null result skips only setModel; the registration and the
    // usage event still happen.
    if (model) delegate.setModel(model);
    delegate.registerUndoWithName(undoTitle);
    KesSendUsageEvent(usageEvent);
}
