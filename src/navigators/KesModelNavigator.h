#pragma once
// The root of every navigator chain: a whole KesModel. It hands out the
// navigators to scenes, makes the edits of the scene list, the scene
// selection and the scene-level attributes, finds the scene or layer under a
// point of the canvas, and is the parent step through which scene navigators
// rebuild the model. Every operation answers a new model (or the receiver's
// own when nothing changes) and leaves the navigator on the old one.
//
// Sections: construction, lookups, navigators, mapping helpers and the
// rebuild in KesModelNavigator.cpp; selection, scene list, geometry and fills
// in KesModelNavigator+Scenes.cpp; symbols made from and dissolved into
// layers in KesModelNavigator+Symbols.cpp; layers moved between scenes,
// scenes brought in from other models and copying scenes in
// KesModelNavigator+Transfer.cpp.

#include "foundation/KesCoding.h"
#include "interaction/KesInteractionForward.h"
#include "foundation/KesGeometry2D.h"
#include "geometry/KesMagnetNavigators.h"
#include "model/KesModel.h"
#include "model/KesNavigatorWithCopyPaste.h"
#include "navigators/KesNavigator.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class KesFill;
class KesSceneNavigator;
using KesFillPtr = std::shared_ptr<const KesFill>;
using KesSceneNavigatorPtr = std::shared_ptr<const KesSceneNavigator>;
using KesSceneNavigatorArray = std::vector<KesSceneNavigatorPtr>;
class KesEventNavigator;
using KesEventNavigatorPtr = std::shared_ptr<const KesEventNavigator>;
using KesEventNavigatorArray = std::vector<KesEventNavigatorPtr>;
// Old event -> new event, in the order given.
using KesEventReplacements = std::vector<std::pair<KesModelEventSourcePtr, KesModelEventSourcePtr>>;

class KesModelNavigator : public KesNavigatorWithReplacableRootObject,
                          public KesCodable,
                          public KesMagnetModelNavigator,
                          public KesNavigatorWithCopyPaste {
    struct Key {};

public:
    // The lookups' answer when nothing is found.
    static constexpr std::size_t notFound = static_cast<std::size_t>(-1);

    // ---- construction and identity
    // The model must not be nil ("KesModelNavigator model shouldn't be nil").
    static KesModelNavigatorPtr navigatorWithModel(const KesModelPtr &model);
    KesModelNavigator(Key, KesModelPtr model);

    const KesModelPtr &model() const { return m_model; }
    KesObjectPtr navigatedObject() const override { return m_model; }
    // The navigator itself.
    KesModelNavigatorPtr navigatorToParentModel() const { return meModel(); }
    // The navigator itself, whatever it is given.
    KesNavigatorPtr equivalentNavigatorWithNewParent(const KesNavigatorPtr &parent) const override;
    // The model given, validated (the map never reaches the model itself).
    KesObjectPtr replaceWith(const KesObjectPtr &object, const KesParentMap &parentMap) const override;
    using KesNavigator::replaceWith;

    // ---- lookups: an index into scenes or events, or notFound
    std::size_t indexOfSceneWithRedovovID(const KesRedovovIDPtr &redovovID) const;
    // Names compare exactly.
    std::size_t indexOfSceneWithName(const QString &name) const;
    // The very same object.
    std::size_t indexOfScene(const KesScene *scene) const;
    std::size_t indexOfEventWithRedovovID(const KesRedovovIDPtr &redovovID) const;

    // ---- navigators to scenes (each of the scene's navigator class)
    // The index must be below the number of scenes ("Scene index is out of bounds").
    KesSceneNavigatorPtr navigatorToSceneWithIndex(std::size_t index) const;
    // The first scene of the name; none is an internal error.
    KesSceneNavigatorPtr navigatorToSceneWithName(const QString &name) const;
    // That very scene object; one of another model is an internal error.
    KesSceneNavigatorPtr navigatorToScene(const KesScene *scene) const;
    // nullptr when the model has no scene of the identity.
    KesSceneNavigatorPtr navigatorToSceneWithRedovovID(const KesRedovovIDPtr &redovovID) const;
    // nullptr when no scene is edited.
    KesSceneNavigatorPtr navigatorToEditedScene() const;
    KesSceneNavigatorArray navigatorsToScenes() const;
    // In list order.
    KesSceneNavigatorArray navigatorsToSelectedScenes() const;

    // ---- mapping helpers
    // The callable gets a scene and the same scene of the current model.
    using SceneMapping = std::function<KesScenePtr(const KesScenePtr &scene, const KesScenePtr &original)>;
    KesModelPtr replaceScenesByMapping(const SceneMapping &mapping) const;
    // Only the selected scenes reach the callable.
    KesModelPtr replaceSelectedScenesByMapping(const SceneMapping &mapping) const;
    // Every layer of every scene, deepest first: the layer with its sublayers
    // already replaced and the layer as it was.
    KesModelPtr replaceSublayersByTransitiveMapping(const KesLayer::SublayerMapping &mapping) const;
    // The parent step of scene navigators.
    KesModelPtr replaceSceneWithRedovovID(const KesRedovovIDPtr &redovovID, const KesScenePtr &scene) const;

    // ---- selection and editing (KesModelNavigator+Scenes.cpp)
    KesModelPtr replaceSelectedScenes(const KesSceneArray &selectedScenes, const KesScenePtr &editedScene, const KesModelEventSourceArray &selectedEvents,
                                      const KesModelEventSourcePtr &editedEvent, bool resetLayerSelection) const;
    KesModelPtr editScene(const KesScenePtr &scene) const;
    KesModelPtr stopEditingScene() const;
    KesModelPtr selectAndEditScene(const KesScenePtr &scene, bool resetLayerSelection) const;
    // In the given order; the member edited when there is exactly one.
    KesModelPtr selectScenes(const KesSceneArray &scenes) const;

    // ---- scene list (KesModelNavigator+Scenes.cpp)
    // A new empty scene appended under a free name, selected and edited.
    KesModelPtr addSceneWithProposedName(const QString &proposedName, cg::Rect frame) const;
    // The same scenes in another order (no scene added or dropped).
    KesModelPtr rearrangeScenes(const KesSceneArray &scenes) const;
    KesModelPtr deleteSelectedScenes() const;
    // Every scene given: the first scene alone stays.
    KesModelPtr deleteScenes(const KesSceneArray &scenes) const;
    // The only scene stays.
    KesModelPtr deleteScene(const KesScenePtr &scene) const;
    KesModelPtr makeHomeScene(const KesScenePtr &scene) const;

    // ---- geometry and attributes of scenes (KesModelNavigator+Scenes.cpp)
    KesModelPtr moveSelectedScenesByOffset(KesVector2D offset, const KesNavigatorContext &context) const;
    // The scenes moved together so that their common stored bounds start at the origin.
    KesModelPtr movingScenes(const KesSceneArray &scenes, KesPoint2D origin, const KesNavigatorContext &context) const;
    // The scene's own attribute, else its root layer's.
    KesModelPtr adjustAttribute(const QString &attributeName, const KesObjectPtr &value, const KesNavigatorContext &context) const;
    KesModelPtr togglePerspectiveOfSelectedScenesTo(bool perspective) const;

    // ---- fills (KesModelNavigator+Scenes.cpp)
    KesModelPtr applyFillOnSelectedScenes(const KesFillPtr &fill) const;
    // One fill per layer, at the same position.
    KesModelPtr applyFills(const std::vector<KesFillPtr> &fills, const KesLayerArray &layers) const;
    // Each given layer's fill stops showing; the fill keeps its record and paint.
    KesModelPtr removeFillsFromLayers(const KesLayerArray &layers) const;

    // ---- events (KesModelNavigator+Events.cpp)
    // A new event of the scene without cause or effect, appended: the first
    // step of adding an event, which the event's navigator then completes.
    KesModelPtr addEventWithSceneName(const QString &sceneName) const;
    KesModelPtr addEvent(const KesModelEventSourcePtr &event) const;
    KesModelPtr deleteSelectedEvents() const;
    KesModelPtr deleteEvent(const KesModelEventSourcePtr &event) const;
    // A non-empty set clears the scene selection; an empty one keeps it.
    KesModelPtr selectEvents(const KesModelEventSourceArray &events) const;
    KesModelPtr selectAndEditEvent(const KesModelEventSourcePtr &event) const;
    KesModelPtr stopEditingEvent() const;
    // Each old event replaced by its new one; every other event that held an
    // old event's effect gets the new effect too when it may take the old
    // one's place (equal for sharing). Old events sharing one effect must be
    // given one new effect (asserted).
    KesModelPtr replaceEventsWhileMaintainingEffectInstanceSharing(const KesEventReplacements &replacements) const;
    // The event's keyboard cause (asserted) of the same class with the new key and modifiers.
    KesModelPtr updateEvent(const KesModelEventSourcePtr &event, char16_t key, std::uint64_t modifierKeys) const;
    // The event's timer cause (asserted) with the new delay, not repeating.
    KesModelPtr updateEventWithDelay(const KesModelEventSourcePtr &event, double delay) const;
    // The index must be below the number of events ("Event index is out of bounds").
    KesEventNavigatorPtr navigatorToEventWithIndex(std::size_t index) const;
    // One of the model's events (asserted).
    KesEventNavigatorPtr navigatorToEvent(const KesModelEventSourcePtr &event) const;
    // nullptr when the model has no event of the identity.
    KesEventNavigatorPtr navigatorToEventWithRedovovID(const KesRedovovIDPtr &redovovID) const;
    KesEventNavigatorArray navigatorsToEvents() const;
    // The first event of the scene (exact name) without cause and effect; none is an internal error.
    KesEventNavigatorPtr navigatorToEmptyEventWithSceneName(const QString &sceneName) const;
    // The model with the events replaced, unvalidated: the event navigators' parent step.
    KesModelPtr modelByReplacingEventsWhileMaintainingEffectInstanceSharing(const KesEventReplacements &replacements) const;

    // ---- what the model answers through navigators (KesModelNavigator+Queries.cpp)
    // The edited scene's deepest edited layer; nullptr without an edited scene.
    KesLayerNavigatorPtr navigatorToDeepestEditedLayer() const;
    // The navigator to that very object (scenes and layers); nullptr when it is not in the model.
    KesNavigatorPtr navigatorToObject(const KesObject *object) const;
    // The one selected event when its effect is a transition; else nullptr.
    KesEventNavigatorPtr navigatorToSelectedTransition() const;
    // Scenes are selected and no layer inside the edited one is.
    bool isActiveSceneSelection() const;
    bool isActiveLayerSelection() const;
    // What the inspector shows: the selected transition, else the selected
    // scenes, the edited layer whose content is edited, or the selected sublayers.
    KesNavigatorArray inspectorSelectionNavigators() const;
    // The events, in event order, listed for any of the objects: scenes and
    // layers they show for, and the events themselves.
    KesModelEventSourceArray eventsForObjects(const std::vector<KesObjectPtr> &objects) const;

    // ---- symbols (KesModelNavigator+Symbols.cpp)
    // The selected sublayers of the edited scene's deepest edited layer
    // become one Symbol layer in their place, showing a new scene that holds
    // copies of them; the model unchanged without an edited scene or selection.
    KesModelPtr extractSelectedLayersIntoSymbolInContext(const KesNavigatorContext &context) const;
    // Gets a Symbol layer's identity and the name of the scene it shows.
    using KesSymbolLayerPredicate = std::function<bool(const KesRedovovIDPtr &layerID, const std::optional<QString> &sceneName)>;
    // Every Symbol layer passing the predicate becomes a Rectangle layer
    // holding copies of the layers of the scene it shows, nested symbols that
    // pass too; a symbol whose scene is missing or shows its own scene is
    // removed. Symbols nested a thousand deep (a loop the recursion check
    // cannot see) leave the model unchanged, with the alert sound.
    KesModelPtr detachSymbolsMatchingPredicate(const KesSymbolLayerPredicate &predicate, const KesNavigatorContext &context) const;

    // ---- transfer, importing scenes, copy and paste (KesModelNavigator+Transfer.cpp)
    // Layers of one parent moved under the destination at the index: within
    // one scene they keep their identities and their place on the canvas;
    // into another scene they arrive as duplicates with free names, their
    // geometry values unchanged, selected when asked.
    KesModelPtr transferLayers(const KesLayerArray &layers, const KesLayerPtr &destination, long index, bool selectTransferred,
                               const KesNavigatorContext &context) const;
    // A model of only the selected scenes, in list order, and their events.
    KesModelNavigatorPtr navigatorByDeletingAllExceptSelectedScenesAndTheirEvents() const;
    // Duplicates of the source's selected scenes under free names, inserted
    // at the index (clamped), with duplicates of their events; with
    // selectImported they become the selection.
    KesModelPtr importSelectedScenesFromModelNavigator(const KesModelNavigator &source, std::size_t index, bool selectImported) const;
    // The copy-paste role: a selected scene to copy; the reduced navigator
    // above; one PNG image per selected scene that renders (twice its size).
    bool canBeCopyPasted() const override;
    KesNavigatorWithCopyPastePtr navigatorForCopyPaste() const override;
    std::vector<KesContentObjectPtr> additionalCopyPasteItemsInContext(const KesSceneEvaluationContext &context) const override;
    KesObjectPtr copyPasteNavigatorObject() const override { return self(); }

    // ---- hit tests on the canvas (point in model space)
    // The edited scene when it holds the point, else the first scene in list order that does.
    KesSceneNavigatorPtr navigatorToSceneAtPoint(KesPoint3D point, const KesNavigatorContext &context) const;

    // ---- as snapping reads it
    const KesModel *magnetModel() const override { return m_model.get(); }
    std::vector<KesMagnetSceneNavigatorPtr> magnetNavigatorsToScenes() const override;

    // ---- stored form: the model under "model"
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    QString className() const override { return QStringLiteral("KesModelNavigator"); }

protected:
    KesNavigatorPtr correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const override;
    KesNavigatorPtr detachedNavigatorOnObject(const KesObjectPtr &object) const override;
    KesNavigatorArray navigatorsSearchedByPredicate() const override;
    QString descriptionSegment() const override { return QStringLiteral(">> MODEL"); }

private:
    KesModelNavigatorPtr meModel() const { return std::static_pointer_cast<const KesModelNavigator>(self()); }
    // The root step over a new scene list.
    KesModelPtr withScenes(const KesSceneArray &scenes) const;
    // The context must be made for this model.
    void assertContext(const KesNavigatorContext &context) const;

    KesModelPtr m_model;
};
