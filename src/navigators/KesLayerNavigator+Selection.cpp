// Which sublayers are selected and which layer is edited: values inside the
// model, so every change here is an edit answering a new root object.

#include "navigators/KesLayerNavigator.h"

#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"

#include <algorithm>

namespace {

// Membership goes by pointer, so a layer rebuilt with the same content does not count as held.
bool holds(const KesLayerArray &layers, const KesLayer *layer)
{
    return std::any_of(layers.begin(), layers.end(), [layer](const KesLayerPtr &each) { return each.get() == layer; });
}

// At every layer level the child on the path becomes the edited sublayer; at
// the model its scene becomes the only selected and edited one, with no events.
KesObjectPtr markEditingPath(const KesObjectPtr &parentObject, const KesObjectPtr &child)
{
    // The selection at each level is passed on unchanged and only the edited sublayer moves. The
    // child has to be the very object that the parent now holds, or the assertion stops the edit.
    if (const auto layer = kes_cast<KesLayer>(parentObject)) {
        const KesLayerPtr sublayer = kes_cast<KesLayer>(child);
        KES_ASSERT(sublayer && holds(layer->sublayers(), sublayer.get()));
        return layer->replacingSelectedSublayers(layer->selectedSublayers(), sublayer);
    }
    if (const auto model = kes_cast<KesModel>(parentObject)) {
        const KesScenePtr scene = kes_cast<KesScene>(child);
        const KesSceneArray &scenes = model->scenes();
        KES_ASSERT(scene && std::find(scenes.begin(), scenes.end(), scene) != scenes.end());
        return model->replacingSelectedScenes({scene}, scene, {}, nullptr);
    }
    // A parent that is neither a layer nor a model has nothing to mark and goes into the new tree
    // as it is.
    return parentObject;
}

} // namespace

KesObjectPtr KesLayerNavigator::selectSublayers(const KesLayerArray &sublayers) const
{
    // The edited sublayer is handed on as it was, so a new selection does not end the editing of a
    // sublayer.
    return replaceWith(m_layer->replacingSelectedSublayers(sublayers, m_layer->editedSublayer()));
}

KesObjectPtr KesLayerNavigator::selectSublayersPassingTest(const std::function<bool(const KesLayerPtr &sublayer)> &test) const
{
    // Passing sublayers keep their stacking order. When none passes, the empty array clears the
    // selection.
    KesLayerArray passing;
    for (const KesLayerPtr &sublayer : m_layer->sublayers())
        if (test(sublayer)) passing.push_back(sublayer);
    return selectSublayers(passing);
}

KesObjectPtr KesLayerNavigator::toggleSelectedSublayers(const KesLayerArray &sublayers) const
{
    KesLayerArray selection = m_layer->selectedSublayers();
    // Each listed sublayer flips on its own: with A and B selected, toggling B and C leaves A and
    // C. One listed twice flips twice and ends as it began.
    for (const KesLayerPtr &sublayer : sublayers) {
        const auto found = std::find(selection.begin(), selection.end(), sublayer);
        if (found != selection.end()) selection.erase(found);
        else selection.push_back(sublayer);
    }
    return selectSublayers(selection);
}

KesObjectPtr KesLayerNavigator::unselectAndUneditSublayers() const { return replaceWith(m_layer->replacingSelectedSublayers({}, nullptr)); }

// The selection stays as it is. A null sublayer means that no sublayer is edited, which is what
// edit() passes for its own layer.
KesObjectPtr KesLayerNavigator::editSublayer(const KesLayerPtr &sublayer) const
{
    return replaceWith(m_layer->replacingSelectedSublayers(m_layer->selectedSublayers(), sublayer));
}

KesObjectPtr KesLayerNavigator::edit() const
{
    // This layer's edited sublayer is cleared, which makes the layer itself the end of the editing
    // path, while markEditingPath points every layer above it at its child on the way up.
    return replaceWith(m_layer->replacingSelectedSublayers(m_layer->selectedSublayers(), nullptr), markEditingPath);
}

KesObjectPtr KesLayerNavigator::editAndUnselectSublayers() const
{
    const KesObjectPtr edited = edit();
    // This navigator still refers to the tree from before the edit, and selecting through it would
    // answer a root without the editing marks. The second step therefore starts from the
    // equivalent navigator in the new root.
    const auto again = std::dynamic_pointer_cast<const KesLayerNavigator>(equivalentNavigatorWithNewRootObject(edited));
    KES_ASSERT(again != nullptr, "The edited layer is gone from the model its edit made");
    return again->selectSublayers({});
}

KesObjectPtr KesLayerNavigator::editAllParentsAndSelectSublayers(const KesLayerArray &sublayers) const
{
    const KesLayerPtr selecting = m_layer->replacingSelectedSublayers(sublayers, nullptr);
    // The selection goes in first and the root it answers must be a model, since the layer is then
    // searched for from that model.
    const KesModelPtr model = kes_cast<KesModel>(replaceWith(selecting));
    KES_ASSERT(model != nullptr);
    const KesRedovovIDPtr &redovovID = selecting->redovovID();
    // The layer is recognised by its redovovID and not by pointer, so the search does not depend
    // on which object stands for it in the new model.
    const KesNavigatorPtr found = KesModelNavigator::navigatorWithModel(model)->navigatorToObjectThatSatisfiesPredicate([&](const KesObjectPtr &object) {
        const auto *layer = dynamic_cast<const KesLayer *>(object.get());
        return layer && layer->redovovID()->isEqual(redovovID.get());
    });
    const auto layerNavigator = std::dynamic_pointer_cast<const KesLayerNavigator>(found);
    KES_ASSERT(layerNavigator != nullptr, "The layer is gone from the model its selection made");
    // edit() passes the selection on, so the sublayers selected above stay selected while the
    // parents are marked.
    return layerNavigator->edit();
}

KesObjectPtr KesLayerNavigator::replaceSublayersByMapping(const KesLayer::SublayerMapping &mapping, bool transitive) const
{
    return replaceWith(m_layer->replacingSublayersByMapping(mapping, transitive));
}

KesObjectPtr KesLayerNavigator::replaceSelectedSublayersByMapping(const KesLayer::SublayerMapping &mapping) const
{
    const KesLayerArray &selected = m_layer->selectedSublayers();
    return replaceSublayersByMapping(
        [&](const KesLayerPtr &sublayer, const KesLayerPtr &original) {
            // The test looks at the original because the selection holds the pointers from before
            // the mapping. Unselected sublayers are answered as they came, and the mapping is not
            // called for them.
            return holds(selected, original.get()) ? mapping(sublayer, original) : sublayer;
        },
        false);
}

KesObjectPtr KesLayerNavigator::changeAttributes(const ns::DictionaryPtr &changes) const { return replaceWith(m_layer->changingAttributes(changes)); }
