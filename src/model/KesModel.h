#pragma once
// The root of the immutable document tree: the scenes of a document in
// document order, every interaction (event) of every scene, and the editing
// state that travels with the document (the selected scenes or events, the
// scene or event being edited). Every edit answers a new model; old values
// stay valid and are what undo steps and stored versions hold. A model is
// equal only to itself; membership tests compare scenes and events by identity.
//
// Every change of scenes or events runs one pipeline (replacingScenes): a
// scene diff pairs old and new scenes by logical identity, renames reach the
// events, scene names are made consistent within transition groups and the
// scenes of each transition group are given one size.
//
// Sections: construction, replacing, mapping and validation in KesModel.cpp;
// stored form in KesModel+Coding.cpp; naming rules in KesModel+Names.cpp
// (scenes are found by name and layers addressed by name inside their scene,
// so every operation that creates, pastes, imports or renames one first turns
// the wanted name into a free one; names compare exactly, letter case counts);
// lookups and transition groups in KesModel+Convenience.cpp; one size per
// transition group in KesModel+SceneSizing.cpp.

#include "foundation/KesAxis.h"
#include "foundation/KesCoding.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesRedovovID.h"
#include "foundation/KesResourceContainer.h"
#include "foundation/KesValidator.h"
#include "language/KesLanguageModel.h"
#include "model/KesModelEventSource.h"
#include "model/KesModelSettings+Model.h"
#include "model/KesScene.h"
#include "platform/core/NSCollections.h"
#include "platform/geometry/CGGeometry.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

class KesModel;
class KesSceneDiff;
class KesEventDiff;
using KesModelPtr = std::shared_ptr<const KesModel>;

class KesModel final : public KesLanguageModel,
                       public KesCodable,
                       public KesResourceContainer,
                       public KesValidable,
                       public KesRedovovIdentity,
                       public KesCosmosIdentity,
                       public KesParameterSceneLookup,
                       public KesSettingsModel {
public:
    // A set of scenes that transitions link, directly or through other
    // scenes; members in the order they were found.
    using SceneGroup = KesSceneArray;
    using SceneGroups = std::vector<SceneGroup>;
    // Scene (by identity) -> the scene that replaces it.
    using SceneReplacements = std::unordered_map<const KesScene *, KesScenePtr>;

    struct Parts {
        KesRedovovIDPtr redovovID;
        KesSceneArray scenes;
        // Members of scenes, in the order they were selected.
        KesSceneArray selectedScenes;
        KesScenePtr editedScene;
        KesModelEventSourceArray events;
        KesModelEventSourceArray selectedEvents;
        KesModelEventSourcePtr editedEvent;
    };

    // ---- construction
    // Asserts that the edited scene and every selected scene are among the
    // scenes, that every event is present and every selected event is one of
    // them, then that transitions between one pair of scenes that are equal
    // for sharing are one object. Sets the time stamp to now.
    explicit KesModel(Parts parts);
    static KesModelPtr modelWithRedovovID(Parts parts);
    // The same with a new random identity (the parts' identity is not read).
    static KesModelPtr modelWithScenes(Parts parts);
    // The scenes without selection, then the events through the replacing
    // pipeline (renames, transition groups and sizes included).
    static KesModelPtr modelWithScenes(const KesSceneArray &scenes, const KesModelEventSourceArray &events);
    static KesModelPtr empty();

    // ---- fields
    KesRedovovIDPtr redovovID() const override { return m_parts.redovovID; }
    const KesSceneArray &scenes() const { return m_parts.scenes; }
    const KesSceneArray &selectedScenes() const { return m_parts.selectedScenes; }
    const KesScenePtr &editedScene() const { return m_parts.editedScene; }
    const KesModelEventSourceArray &events() const { return m_parts.events; }
    const KesModelEventSourceArray &selectedEvents() const { return m_parts.selectedEvents; }
    const KesModelEventSourcePtr &editedEvent() const { return m_parts.editedEvent; }
    const Parts &parts() const { return m_parts; }
    // Seconds since 1 January 2001, 00:00:00 UTC: when this value was made.
    double timeStamp() const { return m_timeStamp; }
    // The one field that can be set (the merge of versions and the reading of
    // stored versions restamp models before they are shared).
    void setTimeStamp(double timeStamp) const { m_timeStamp = timeStamp; }
    // The identifier's text; the merge orders models of equal stamps by it.
    QString uniqueIdentifier() const;

    // ---- copies
    KesModelPtr copy() const { return me(); }
    // The same identity and contents in a new object with a new time stamp.
    KesModelPtr clone() const;
    KesModelPtr simulatingChange() const { return clone(); }

    // ---- replacing (the receiver when nothing changes)
    // Never an edited scene and an edited event, nor selected scenes and
    // selected events, at the same time (asserted).
    KesModelPtr replacingSelectedScenes(const KesSceneArray &selectedScenes, const KesScenePtr &editedScene,
                                        const KesModelEventSourceArray &selectedEvents, const KesModelEventSourcePtr &editedEvent) const;
    KesModelPtr replacingScenes(const KesSceneArray &scenes) const;
    KesModelPtr replacingEvents(const KesModelEventSourceArray &events) const;
    KesModelPtr replacingScenes(const KesSceneArray &scenes, const KesModelEventSourceArray &events) const;
    // The reference dictionaries come from the three-way merge of versions.
    struct References {
        ns::DictionaryPtr eventReferenceIDs, causeReferenceIDs, effectReferenceIDs, transitionSourceReferenceIDs, transitionTargetReferenceIDs;
    };
    KesModelPtr replacingScenes(const KesSceneArray &scenes, const KesModelEventSourceArray &events, const References &references) const;
    KesModelPtr cloningAndEnsuringConsistentSceneDimensionsInTransitionGroupByApplyingSceneDiff(const KesSceneDiff &sceneDiff,
                                                                                                const KesEventDiff &eventDiff,
                                                                                                const SceneGroups &groups) const;
    // Scenes mapped bottom-up (events are not mapped), then the pipeline.
    KesModelPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const;
    // Only the scenes reach the block, or with transitive also their layers.
    KesModelPtr replacingScenesByMapping(const KesTransitiveMapping &mapping, bool transitive) const;

    // ---- resources and validation
    ns::MutableSetPtr allTransitiveResourcesWithMode(KesResourceSetMode mode) const override;
    KesObjectPtr objectReusingTransitiveResources(const ns::Set &resources) const override { return reusingTransitiveResources(resources); }
    KesModelPtr reusingTransitiveResources(const ns::Set &resources) const;
    void validate() const {}
    void validateUsingValidator(KesValidator &validator) const override;
    // Transitions between one source and one target scene that are equal for
    // sharing must be one object ("Two transitions between scenes '%@' and
    // '%@' should be merged").
    static void validateTransitionEffectsOfEvents(const KesModelEventSourceArray &events);

    // ---- names (KesModel+Names.cpp)
    // The text without the nine characters a scene name may not hold
    // (\ ? % * | " < > :); nothing takes their place, a slash stays.
    static QString sanitizedSceneNameForName(const QString &name);
    // The proposal when it is free; otherwise its stem (the proposal without
    // its trailing run of ASCII digits and spaces, possibly empty) followed by
    // " 2", " 3" and so on, the first that is free.
    static QString availableNameForProposedName(const QString &proposedName, const QSet<QString> &takenNames);
    // One available name per proposal, in order; each handed-out name joins
    // the taken set, so later proposals of the call avoid it.
    static QStringList availableLayerNamesForProposedNames(const QStringList &proposedNames, QSet<QString> &takenLayerNames);
    // The same with every proposal sanitised first; a proposal that sanitises
    // to nothing (an imported "???") is named "Scene 1" before numbering, as
    // a scene name may not be empty.
    static QStringList availableSceneNamesForProposedNames(const QStringList &proposedNames, QSet<QString> &takenSceneNames);
    // Taken: the names of all scenes of the model.
    QStringList availableSceneNamesForProposedNames(const QStringList &proposedNames) const;
    QString availableSceneNameForProposedName(const QString &proposedName) const;
    // Taken: the names of every layer of the given scenes.
    QStringList availableLayerNamesForProposedNames(const QStringList &proposedNames, const KesSceneArray &scenes) const;
    // A layer being created must be free in the whole document; an existing
    // layer's new name only within its scene.
    QString availableLayerNameForProposedName(const QString &proposedName, const KesScenePtr &scene, bool forCreatingNewLayer) const;

    // ---- queries (KesModel+Convenience.cpp)
    KesScenePtr sceneWithName(const QString &name) const;
    const KesParameterScene *parameterSceneWithName(const QString &name) const override { return sceneWithName(name).get(); }
    KesScenePtr sceneWithID(const KesRedovovIDPtr &redovovID) const;
    KesModelEventSourcePtr eventWithID(const KesRedovovIDPtr &redovovID) const;
    KesLayerArray allLayers() const;
    bool isEmpty() const { return m_parts.scenes.empty(); }
    // Name -> scene; names must be unique (asserted).
    static std::unordered_map<QString, KesScenePtr> scenesByName(const KesSceneArray &scenes);
    KesModelEventSourceArray transitionsFromScene(const KesScene &scene) const;
    KesModelEventSourceArray transitionsToScene(const KesScene &scene) const;
    // Scene -> the scenes transitions link it with; scenes without links have no entry.
    static std::unordered_map<const KesScene *, KesSceneArray> mappingOfConnectedScenes(const KesSceneArray &scenes,
                                                                                        const KesModelEventSourceArray &events);
    // The connected components of the transition links; every scene is in
    // exactly one. Groups come in the order of their first scene and list
    // their scenes in document order.
    static SceneGroups sceneTransitionGroupsForScenes(const KesSceneArray &scenes, const KesModelEventSourceArray &events);
    static SceneGroup sceneTransitionGroupForScene(const KesScenePtr &scene, const KesSceneArray &scenes, const KesModelEventSourceArray &events);
    SceneGroups sceneTransitionGroups() const { return sceneTransitionGroupsForScenes(m_parts.scenes, m_parts.events); }
    SceneGroup transitionGroupForScene(const KesScenePtr &scene) const;
    // The first scene of the scene's group in document order.
    KesScenePtr homeSceneForScene(const KesScenePtr &scene) const;
    // The source scene of the first transition event whose source and target
    // are both in the group and differ in size; nil when none.
    static KesScenePtr sourceSceneOfAnyTransitionEvent(const KesModelEventSourceArray &events, const SceneGroup &group);

    KesSceneArray scenesWithIDs(const std::vector<KesRedovovIDPtr> &redovovIDs) const;
    // This model's scenes of the given scenes' identifiers; the argument
    // itself when every match is the very scene given.
    KesSceneArray scenesInModelEquivalentToScenes(const KesSceneArray &scenes) const;
    // The scene the symbol layer shows, when it can be used as a symbol.
    KesScenePtr symbolSceneForSymbolLayer(const KesLayer &symbolLayer) const;
    // The effect of a selected event when it is a transition.
    KesModelEffectSourcePtr selectedTransitionEffect() const;
    // The first event whose effect is interchangeable with the given one.
    KesModelEventSourcePtr transitionEffectEqualForEffectInstanceSharingWith(const KesModelEffectSource &effect) const;
    // Groups ordered by their first scenes, each in document order.
    std::vector<KesSceneArray> orderedSceneTransitionGroups() const { return sceneTransitionGroups(); }
    KesSceneArray orderedSelectedScenes() const;
    KesModelEventSourceArray orderedSelectedEvents() const;
    // The edited scene first, the others in their order.
    KesSceneArray prioritySceneList() const;
    // After the last selected scene; at the end without a selection.
    std::size_t indexForInsertingPastedScenes() const;
    // -1, 0 or 1 by document position; a scene outside the model counts as position 0.
    std::function<int(const KesScene &, const KesScene &)> comparatorForSortingScenes() const;
    // The zero rectangle without scenes.
    cg::Rect scenesBoundsWithoutContext() const;
    // The null rectangle without selected scenes.
    cg::Rect selectedScenesBoundsWithoutContext() const;
    cg::Size sizeForNewScene() const;
    // Right of the near rectangle or below it, 50 apart from every scene,
    // whichever lies nearer its centre (right on a tie).
    KesPoint2D bestPositionForSize(KesSize2D size, cg::Rect nearRect) const;
    KesPoint2D bestPositionForSize(KesSize2D size, cg::Rect nearRect, KesAxis axis) const;
    bool acceptsContentObjectOfType(long type) const;

    // ---- what an evaluation context needs (KesModel+References.cpp)
    // The first thing an evaluation context could not be built over, as a
    // message; empty when none: a layer object or axis layout in two places,
    // two layers of one identity, a reference to a layer, attribute or
    // variable its scene does not have, or a loop of references. Models read
    // or received from elsewhere are refused with it. Scenes sharing most of
    // their layer trees with scenes found sound a little earlier (a merge
    // beside its ancestor) are checked by what differs; the answer and its
    // message are those of the walk over every layer.
    enum class EvaluationCheckRoad { EveryLayer, BesideSoundScenes };
    static QString evaluationProblemOfScenes(const KesSceneArray &scenes, EvaluationCheckRoad *road = nullptr);
    // The walk over every layer; scenes it finds sound are remembered for
    // later checks when asked.
    static QString evaluationProblemOfScenesWalkingEveryLayer(const KesSceneArray &scenes, bool rememberSound = false);
    QString evaluationProblem() const { return evaluationProblemOfScenes(m_parts.scenes); }

    // ---- what the editor's settings read (KesModel+Settings.cpp)
    std::vector<QString> sceneNames() const override;
    std::vector<KesRedovovIDPtr> sceneIDs() const override;
    bool hasSceneWithID(const KesRedovovID &sceneID) const override;
    std::vector<KesRedovovIDPtr> selectedSceneIDs() const override;
    KesLayerArray deepestEditedLayers() const override;
    std::vector<KesRedovovIDPtr> allLayerIDs() const override;
    bool hasSelectedTransition() const override { return selectedTransitionEffect() != nullptr; }

    // ---- one size per transition group (KesModel+SceneSizing.cpp)
    static SceneReplacements replacementScenesToEnsureConsistentDimensionsInTransitionGroups(const SceneGroups &groups,
                                                                                           const KesSceneArray &scenes,
                                                                                           const KesModelEventSourceArray &events,
                                                                                           const KesSceneArray &oldScenes);
    // Identifier (its text) -> scene; a later scene of one identifier wins.
    static std::unordered_map<QString, KesScenePtr> scenesByIDs(const KesSceneArray &scenes);
    static KesScenePtr dominantSceneOrNilForSizeOfTransitionGroup(const SceneGroup &group,
                                                                  const std::unordered_map<QString, KesScenePtr> &oldScenesByIDs);
    // Per axis: how far the origin moved per unit of size change (0 leading
    // edge kept, -0.5 centre kept, -1 trailing edge kept).
    static KesRelativePoint calculateResizingAnchorFromRect(cg::Rect oldRect, cg::Rect newRect);
    static cg::Rect resizeRect(cg::Rect rect, cg::Size size, KesRelativePoint anchor);

    // ---- stored form (KesModel+Coding.cpp)
    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;
    // A model that breaks an invariant a later assertion would hit is a
    // decoding error (see the .cpp); other validation reports are logged.
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    QString className() const override { return QStringLiteral("KesModel"); }
    // A tree: the selected and edited scene, every scene, the selected and
    // edited event, every event.
    QString description() const override;
    std::vector<KesLanguageScenePtr> languageScenes() const override;

private:
    // Only the model's own operations can name it (stored values and clones given new values, unchecked).
    struct Decoded {};

public:
    KesModel(Parts parts, double timeStamp, Decoded);

private:
    KesModelPtr me() const { return std::static_pointer_cast<const KesModel>(self()); }
    KesModelPtr withParts(Parts parts) const;

    Parts m_parts;
    mutable double m_timeStamp = 0;
};
