// The model's questions that need navigators: the deepest edited layer, the
// navigator to an object, the selected transition, which kind of selection
// is active, what the inspector shows, and the events listed for objects.
// The model sits below the navigators, so its navigator entry points are
// answered by its root navigator.

#include "interaction/KesEvent.h"
#include "navigators/KesEventNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesPathNavigator.h"
#include "navigators/KesSceneNavigator.h"

// Nil when no scene is edited, so the selection queries below have to test the result before they
// use it.
KesLayerNavigatorPtr KesModelNavigator::navigatorToDeepestEditedLayer() const
{
    const KesSceneNavigatorPtr scene = navigatorToEditedScene();
    return scene ? scene->navigatorToDeepestEditedLayer() : nullptr;
}

KesNavigatorPtr KesModelNavigator::navigatorToObject(const KesObject *object) const
{
    // The object is found by pointer, so an equal copy from another version of the model is not a
    // match.
    return navigatorToObjectThatSatisfiesPredicate([object](const KesObjectPtr &candidate) { return candidate.get() == object; });
}

KesEventNavigatorPtr KesModelNavigator::navigatorToSelectedTransition() const
{
    // Two selected events give nil even if the model reports a transition effect, because the
    // inspector needs a single event to point at.
    if (m_model->selectedEvents().size() != 1 || !m_model->selectedTransitionEffect()) return nullptr;
    return KesEventNavigator::navigatorWithEvent(m_model->selectedEvents().front(), meModel());
}

// With scenes selected but none edited, the scenes are the active selection. With one edited, they
// are active only while its root layer is the deepest edited layer and has no selected sublayers;
// selecting a layer or entering a group hands the selection over to the layers.
bool KesModelNavigator::isActiveSceneSelection() const
{
    if (m_model->selectedScenes().empty()) return false;
    if (!m_model->editedScene()) return true;
    const KesLayerNavigatorPtr deepest = navigatorToDeepestEditedLayer();
    return deepest && kes_isKind<KesSceneNavigator>(deepest->parent().get()) && deepest->layer()->selectedSublayers().empty();
}

bool KesModelNavigator::isActiveLayerSelection() const
{
    const KesLayerNavigatorPtr deepest = navigatorToDeepestEditedLayer();
    return deepest && !deepest->layer()->selectedSublayers().empty();
}

bool KesModelNavigator::isActivePathPointSelection() const
{
    const KesLayerNavigatorPtr deepest = navigatorToDeepestEditedLayer();
    // Contours count only while the Bezier layer's own content is being edited; selecting the
    // layer as a whole is not enough.
    if (!deepest || deepest->layer()->kind() != KesLayerKind_Bezier || !deepest->layer()->isContentEdited()) return false;
    const KesPathNavigatorPtr path = deepest->navigatorToPath();
    return path && !path->path()->selectedContours().isEmpty();
}

KesNavigatorArray KesModelNavigator::inspectorSelectionNavigators() const
{
    // The order of these tests is the precedence: a selected transition hides everything else,
    // then come the scenes, then a layer whose content is edited, and last the selected sublayers.
    if (KesEventNavigatorPtr transition = navigatorToSelectedTransition()) return {transition};
    const KesLayerNavigatorPtr deepest = navigatorToDeepestEditedLayer();
    // An edited root layer with nothing selected in it stands for its scene, so the scenes are
    // shown instead. A deeper container with no selection does not get this treatment and yields
    // an empty list.
    if (!deepest || (deepest->layer()->kind() == KesLayerKind_Root && deepest->layer()->selectedSublayers().empty())) {
        const KesSceneNavigatorArray scenes = navigatorsToSelectedScenes();
        return KesNavigatorArray(scenes.begin(), scenes.end());
    }
    if (deepest->layer()->isContentEdited()) return {deepest};
    // The selected sublayers in their order, each reached by its index (a
    // lookup of each would walk the sublayers once per selected one).
    const KesLayerArray &all = deepest->layer()->sublayers();
    const KesLayerArray selected = deepest->layer()->orderedSelectedSublayers();
    KesNavigatorArray sublayers;
    sublayers.reserve(selected.size());
    std::size_t next = 0;
    // Both lists are walked in step, which needs the selected ones in sublayer order. With
    // sublayers a, b, c, d and b, d selected, index 1 matches b, index 3 matches d, and the loop
    // ends as next reaches 2.
    for (std::size_t i = 0; i < all.size() && next < selected.size(); ++i)
        if (all[i] == selected[next]) {
            sublayers.push_back(deepest->navigatorToSublayerAtIndex(long(i)));
            ++next;
        }
    return sublayers;
}

KesModelEventSourceArray KesModelNavigator::eventsForObjects(const std::vector<KesObjectPtr> &objects) const
{
    KesModelEventSourceArray events;
    // Events form the outer loop, so the result follows the model's event order and not the order
    // of the objects.
    for (const KesModelEventSourcePtr &event : m_model->events()) {
        const auto *typed = dynamic_cast<const KesEvent *>(event.get());
        for (const KesObjectPtr &object : objects) {
            // The break keeps an event from being listed again for a second scene or layer. A
            // scene the event does not show for falls through to the equality test at the end.
            if (kes_isKind<KesScene>(object.get()) && typed && typed->showsForObject(object.get())) {
                events.push_back(event);
                break;
            }
            if (kes_isKind<KesLayer>(object.get())) {
                const auto layer = kes_cast<KesLayerNavigator>(navigatorToObject(object.get()));
                const KesSceneNavigatorPtr scene = layer ? layer->navigatorToParentScene() : nullptr;
                // The layer's scene must also match by name, so an event of another scene is not
                // listed for this layer.
                if (scene && typed && event->sceneName() == scene->scene()->name() && typed->showsForObject(object.get())) {
                    events.push_back(event);
                    break;
                }
                continue;
            }
            if (KesIsEqual(object.get(), event.get())) events.push_back(event);
        }
    }
    return events;
}
