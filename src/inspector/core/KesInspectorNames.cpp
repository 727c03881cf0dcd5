/*
 * Gathers the names of the selected layers or scenes into one multivalue and prepares names for
 * display. The selection comes from the model's navigators, and text() turns the resulting
 * multivalue into a plain string.
 */
#include "inspector/core/KesInspectorNames.h"
#include "inspector/core/KesInspectorSelection.h"

#include "model/KesLayer.h"
#include "model/KesScene.h"
#include "model/KesSceneTransition.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

// combinedWithValue returns the combined multivalue, so its result must be assigned back.
// Navigators of other kinds are passed over; with no model the multivalue stays as created.
KesMultivaluePtr KesInspectorNames::multiLayerName(const KesModelPtr &model)
{
    KesMultivaluePtr names = KesMultivalue::multivalueWithNSString();
    if (!model) return names;
    for (const KesNavigatorPtr &navigator : KesInspectorSelection::navigatorsForModel(model))
        if (const auto layer = std::dynamic_pointer_cast<const KesLayerNavigator>(navigator); layer && layer->layer())
            names = names->combinedWithValue(ns::str(layer->layer()->displayName()));
    return names;
}

// Combines the stored scene names; the default name is not translated here but in shownSceneName.
KesMultivaluePtr KesInspectorNames::multiSceneName(const KesModelPtr &model)
{
    KesMultivaluePtr names = KesMultivalue::multivalueWithNSString();
    if (!model) return names;
    for (const KesNavigatorPtr &navigator : KesInspectorSelection::navigatorsForModel(model))
        if (const auto scene = std::dynamic_pointer_cast<const KesSceneNavigator>(navigator); scene && scene->scene())
            names = names->combinedWithValue(ns::str(scene->scene()->name()));
    return names;
}

// Gives a null QString when there is no multivalue or its value is not a string.
QString KesInspectorNames::text(const KesMultivaluePtr &multivalue)
{
    const auto string = multivalue ? kes_cast<ns::String>(multivalue->value()) : nullptr;
    return string ? string->text() : QString();
}

// Only an exact match with the default name is replaced; any other name comes back unchanged.
QString KesInspectorNames::shownSceneName(const QString &name)
{
    return name == KesSceneTransition::defaultName() ? KesSceneTransition::visibleName() : name;
}

// Only composes the text around the typed name; it neither checks the name nor renames anything.
QString KesInspectorNames::notAvailableMessage(const QString &typed)
{
    return KesFormat("The name \"%@\" is not available. Renamed to the next available name", typed);
}
