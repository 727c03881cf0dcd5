#include "commands/paths/KesEditedPath.h"

#include "editor/KesContext.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"

KesPathNavigatorPtr KesEditedPathNavigatorInContext(const KesContext &context)
{
    if (!context.model()) return nullptr;
    const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(context.model())->navigatorToDeepestEditedLayer();
    if (!edited || edited->layer()->kind() != KesLayerKind_Bezier) return nullptr;
    KesPathNavigatorPtr path = edited->navigatorToPath();
    return path && path->path()->isEdited() ? path : nullptr;
}
