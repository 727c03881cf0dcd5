#pragma once
// Drivers for the driver view and drivers controller tests: attribute
// navigators into a one-scene model, the scene selected and edited, and
// contexts whose settings list empty masters (drivers without slaves).

#include "KesTimelineFixtures.h"

#include "editor/KesContext.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "navigators/KesLayerNavigator.h"

#include <utility>
#include <vector>

namespace kes_hook_test {

using namespace kes_timeline;

// The model of the scene "S" with these layers, the scene selected and edited.
inline KesModelPtr editedModel(const KesLayerArray &layers)
{
    const KesModelPtr model = kes_test_document::model({scene("S", layers)});
    return modelOf(KesModelNavigator::navigatorWithModel(model)->selectAndEditScene(model->scenes()[0], true));
}

// The same with the root's sublayers of these names selected.
inline KesModelPtr selecting(const KesModelPtr &model, const std::vector<const char *> &names)
{
    KesLayerArray selected;
    for (const char *name : names) selected.push_back(layerNamed(model, name));
    const KesLayerNavigatorPtr root = sceneNavigator(model)->navigatorToRootLayer();
    return modelOf(root->replaceWith(root->layer()->replacingSelectedSublayers(selected, nullptr)));
}

inline KesLayerAttributeNavigatorPtr attributeNavigator(const KesModelPtr &model, const char *layer, const char *attribute)
{
    const KesLayerNavigatorPtr layerNavigator = sceneNavigator(model)->navigatorToRootLayer()->navigatorToTransitiveSublayer(layerNamed(model, layer));
    return layerNavigator ? layerNavigator->navigatorToAttribute(QString::fromUtf8(attribute)) : nullptr;
}

// A context of the model whose settings list the (layer, attribute) masters as empty.
inline KesContextPtr contextWithEmptyMasters(const KesModelPtr &model, const std::vector<std::pair<const char *, const char *>> &masters = {},
                                             KesModelSettingsPtr settings = KesModelSettings::modelSettings())
{
    std::vector<KesSettingsNavigatorPtr> entries;
    for (const auto &[layer, attribute] : masters) entries.push_back(KesMasterHookSettingsEntry::entryWithNavigator(attributeNavigator(model, layer, attribute)));
    if (!entries.empty()) settings = settings->addingEmptyMasterHooks(entries);
    return KesContext::emptyContext()->replacingModel(model, settings, KesContext::emptyContext()->interfaces());
}

// Every driver of the context, empty masters included.
inline std::vector<KesSceneNavigator::KesHook> hooksOf(const KesContextPtr &context)
{
    return sceneNavigator(context->model())->hooksIncludingEmptyMasterHooks(KesMasterHookSettingsEntry::navigatorsOfEntries(context->settings()->emptyMasterHooks()));
}

} // namespace kes_hook_test
