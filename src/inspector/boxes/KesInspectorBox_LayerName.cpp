/*
 * Accepts layers only and supplies the shared name box with the name to show and the navigator to
 * rename.
 */
#include "inspector/boxes/KesInspectorBox_LayerName.h"
#include "inspector/core/KesInspectorSelection.h"

#include "editor/KesContext.h"
#include "inspector/core/KesInspectorNames.h"
#include "navigators/KesModelNavigator.h"

bool KesInspectorBox_LayerName::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *) const
{
    return kes_isKind<KesLayer>(object.get());
}

KesMultivaluePtr KesInspectorBox_LayerName::multiName() const
{
    // Without a context the name is asked for with a null model.
    return KesInspectorNames::multiLayerName(KesInspectorBox::context() ? KesInspectorBox::context()->model() : nullptr);
}

KesNavigatorPtr KesInspectorBox_LayerName::renamedNavigator() const
{
    // Needs a context and a selected layer. When several are selected, the first navigator is
    // returned.
    const KesNavigatorArray navigators = KesInspectorSelection::navigatorsForModel(KesInspectorBox::context()->model());
    KES_ASSERT(!navigators.empty() && std::dynamic_pointer_cast<const KesLayerNavigator>(navigators.front()) != nullptr,
               "The layer name box renames a selected layer");
    return navigators.front();
}
