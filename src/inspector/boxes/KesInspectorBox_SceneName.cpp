/*
 * Adapts the shared name box to scenes: the shown name is gathered from the context's model, and a
 * rename goes to a scene navigator. Without a context the name lookup receives a null model.
 */
#include "inspector/boxes/KesInspectorBox_SceneName.h"
#include "inspector/core/KesInspectorSelection.h"

#include "editor/KesContext.h"
#include "inspector/core/KesInspectorNames.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"

bool KesInspectorBox_SceneName::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *) const
{
    return kes_isKind<KesScene>(object.get());
}

KesMultivaluePtr KesInspectorBox_SceneName::multiName() const
{
    return KesInspectorNames::multiSceneName(KesInspectorBox::context() ? KesInspectorBox::context()->model() : nullptr);
}

QString KesInspectorBox_SceneName::shownName(const QString &name) const { return KesInspectorNames::shownSceneName(name); }

KesNavigatorPtr KesInspectorBox_SceneName::renamedNavigator() const
{
    // Needs a context. With several scenes selected, the first navigator is returned, and it must
    // be a scene navigator.
    const KesNavigatorArray navigators = KesInspectorSelection::navigatorsForModel(KesInspectorBox::context()->model());
    KES_ASSERT(!navigators.empty() && std::dynamic_pointer_cast<const KesSceneNavigator>(navigators.front()) != nullptr,
               "The scene name box renames a selected scene");
    return navigators.front();
}
