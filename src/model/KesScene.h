#pragma once
// One screen-sized artboard of a document: an immutable value holding the
// scene's logical identity, its name, the tree of layers under its root layer
// ("Scene Background", whose scene geometry is the scene's frame), its
// variables, its timeline state and the parameters through which the scene,
// shown as a symbol elsewhere, exposes attributes of its layers. Scenes are
// equal only when they are the same instance; every change answers a new
// scene or the receiver when nothing changes. A change of the layer tree, the
// timeline state or the parameters goes through a layer diff, so parameters
// follow renamed layers and leave with deleted ones.
//
// Sections: construction, replacing operations, attributes, mapping and
// validation in KesScene.cpp; stored form in KesScene+Coding.cpp; read-only
// questions (layers, times, frame, content, default arguments) in
// KesScene+Convenience.cpp. The transition between two scenes is a subclass
// (KesSceneTransition.h).

#include "animation/KesTimeInterval.h"
#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesRedovovID.h"
#include "foundation/KesResourceContainer.h"
#include "foundation/KesValidator.h"
#include "geometry/KesGeometry.h"
#include "language/KesLanguageModel.h"
#include "model/KesAnimationGroup.h"
#include "model/KesLayer.h"
#include "model/KesLayerEvaluationContext.h"
#include "model/KesModelForward.h"
#include "model/KesParameterScene.h"
#include "platform/geometry/CGGeometry.h"
#include "styles/KesAttributeContainer.h"

#include <atomic>
#include <functional>
#include <optional>

class KesScene;
class KesValidator;
using KesScenePtr = std::shared_ptr<const KesScene>;
using KesSceneArray = std::vector<KesScenePtr>;
using KesParameterArray = std::vector<KesParameterPtr>;
namespace ns { class Dictionary; using DictionaryPtr = std::shared_ptr<const Dictionary>; }

// The name of every scene's root layer.
inline const QString KesSceneRootLayerName = QStringLiteral("Scene Background");

// What a scene asks of the context it is evaluated in: whether the context
// was made for the scene's model. The evaluation context of a model
// implements it.
class KesSceneEvaluationContext : public virtual KesLayerEvaluationContext {
public:
    virtual bool isValidForScene(const KesScene &scene) const = 0;
    // The end time of the animation of the scene a symbol layer shows.
    virtual double symbolAnimationEndTimeForLayer(const KesLayer &symbolLayer) const = 0;
};

class KesScene : public KesLanguageScene,
                 public KesCodable,
                 public KesDuplicable,
                 public KesAttributeContainer,
                 public KesResourceContainer,
                 public KesValidable,
                 public KesSubgeometryTransformer,
                 public KesRedovovIdentity,
                 public KesCosmosIdentity,
                 public KesVisualIdentity,
                 public KesParameterScene {
public:
    struct Parts {
        KesRedovovIDPtr redovovID;
        QString name;
        KesLayerPtr rootLayer;
        KesLibraryPtr library;
        KesAnimationGroupPtr animationGroup;
        bool canBeUsedAsSymbol = true;
        KesParameterArray parameters;
    };

    // ---- construction
    // Asserts that the name is not empty, stores the parts, then asserts validity.
    explicit KesScene(Parts parts);
    static KesScenePtr sceneWithParts(Parts parts);
    // A new scene for a frame whose width and height are both more than 0
    // (asserted with the 1e-4 tolerance): a root layer of the frame holding
    // the layers, a new redovovID, an empty library; usable as a symbol.
    static KesScenePtr sceneWithName(const QString &name, cg::Rect frame, const KesLayerArray &layers, const KesAnimationGroupPtr &animationGroup,
                                     const KesParameterArray &parameters);
    // The same with a new expanded timeline state of no build and no parameters.
    static KesScenePtr sceneWithName(const QString &name, cg::Rect frame, const KesLayerArray &layers);
    // A scene name as the model hands it out: a name that sanitises to the
    // empty text (an imported "???") becomes "Scene 1" before it is numbered.
    static QString nameForSanitizedName(const QString &sanitizedName);

    // ---- fields
    KesRedovovIDPtr redovovID() const override { return m_parts.redovovID; }
    QString name() const override { return m_parts.name; }
    const KesLayerPtr &rootLayer() const { return m_parts.rootLayer; }
    const KesLibraryPtr &library() const { return m_parts.library; }
    const KesAnimationGroupPtr &animationGroup() const { return m_parts.animationGroup; }
    bool canBeUsedAsSymbol() const { return m_parts.canBeUsedAsSymbol; }
    KesParameterArray parameters() const override { return m_parts.parameters; }
    // The same without a copy.
    const KesParameterArray &parameterArray() const { return m_parts.parameters; }
    const Parts &parts() const { return m_parts; }

    // ---- copies
    KesScenePtr copy() const { return me(); }
    // A new instance of the receiver's own class with the very same fields.
    KesScenePtr clone() const { return withParts(clonedParts()); }
    // A new logical scene (always of this class): a new redovovID, the same
    // name and flag, the root layer, library, timeline state and parameters duplicated.
    KesObjectPtr duplicate() const override;
    KesScenePtr duplicateScene() const;

    // ---- replacing operations (the receiver when nothing changes)
    KesScenePtr replacingName(const QString &name) const;
    KesScenePtr replacingCanBeUsedAsSymbol(bool canBeUsedAsSymbol) const;
    KesScenePtr replacingRootLayer(const KesLayerPtr &rootLayer) const;
    KesScenePtr replacingAnimationGroup(const KesAnimationGroupPtr &animationGroup) const;
    KesScenePtr replacingRootLayer(const KesLayerPtr &rootLayer, const KesAnimationGroupPtr &animationGroup) const;
    KesScenePtr replacingParameters(const KesParameterArray &parameters) const;
    // References map layer-attribute references to the redovovIDs of the
    // layers they mean (given only by the merge of versions); nil otherwise.
    KesScenePtr replacingRootLayer(const KesLayerPtr &rootLayer, const KesAnimationGroupPtr &animationGroup, const KesParameterArray &parameters,
                                   const ns::DictionaryPtr &layerAttributeReferenceIDs) const;
    virtual KesScenePtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const;

    // ---- attributes: the one flag "canBeUsedAsSymbol"
    std::vector<KesAttributePtr> attributes() const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesObjectPtr valueForAttribute(const QString &name, const KesSceneEvaluationContext &context) const;
    // Only "canBeUsedAsSymbol" is read (it must be a number); the receiver when the flag stays.
    KesScenePtr changingAttributes(const ns::DictionaryPtr &changes) const;
    KesScenePtr adjustingAttributes(const ns::DictionaryPtr &values, const KesSceneEvaluationContext &context) const;

    // ---- layers, resources, validation
    // The root layer when it has the identifier; deeper layers are the root layer's to find.
    KesLayerPtr sublayerWithID(const KesRedovovIDPtr &redovovID) const;
    KesAnimationGroupPtr animationGroupEquivalentToAnimationGroup(const KesAnimationGroupPtr &group) const;
    bool isStructurallyEquivalentTo(const KesScene &other) const;
    ns::MutableSetPtr allTransitiveResourcesWithMode(KesResourceSetMode mode) const override;
    KesObjectPtr objectReusingTransitiveResources(const ns::Set &resources) const override { return reusingTransitiveResources(resources); }
    KesScenePtr reusingTransitiveResources(const ns::Set &resources) const;
    void validateUsingValidator(KesValidator &validator) const override;
    void assertValidity() const;
    // The first parameter, in order, whose attribute does not exist in the scene; nil when every one resolves.
    KesParameterPtr firstParameterWithoutAttribute() const;

    // ---- the scene as its root layer's parent: the identity, nothing flattened
    ca::Transform3D subgeometryTransformInContext(const KesLayoutContext &context) const override;
    ca::Transform3D invertableSubgeometryTransformInContext(const KesLayoutContext &context) const override;
    bool flattens3DContent() const override { return false; }

    // ---- queries (KesScene+Convenience.cpp)
    // The root layer, then every layer below it: after each layer its last
    // sublayer's subtree, then the second-last one's, and so on.
    KesLayerArray allTransitiveLayers() const { return m_parts.rootLayer->allTransitiveLayers(); }
    // The root layer for its own name; otherwise the first layer of the tree
    // with the name, each sublayer's subtree searched before its next sibling.
    KesLayerPtr layerWithName(const QString &name) const override;
    bool containsResizableLayers() const { return m_parts.rootLayer->containsResizableLayers(); }
    // Whether a layer of the tree holds a symbol. Worked out once: the scene
    // never changes, and unchanged scenes are shared by every later model, so
    // each change of a document asks only its new scenes.
    bool holdsSymbolLayer() const;
    // The layers of kind Symbol, in the order of allTransitiveLayers.
    KesLayerArray allTransitiveLayersCapableOfReceivingMessage() const;
    // A plain scene has one timeline state, whatever the kind of build.
    virtual KesAnimationGroupPtr animationGroupWithKind(KesBuildKind kind) const;
    // The attribute a parameter exposes: its layer's attribute of its
    // attribute name; nil when the layer or the attribute is missing.
    KesAttributePtr attributeForParameter(const KesParameter &parameter) const;
    // ---- times (seconds)
    // The union of the layers' animation intervals; the inverted seed
    // {1000000, -1000000} when no layer is animated.
    KesTimeInterval animationTimeInterval() const;
    // 0 for an empty interval, else its end but not below 0.
    double animationEndTime() const;
    // The latest end including the animations of the symbols shown inside that play them.
    double transitiveAnimationEndTimeInContext(const KesSceneEvaluationContext &context) const;
    // The nearest of the interval's end and the layers' next keyframe times.
    double nextInterestingTimeForTime(double time) const;
    // The latest of the interval's start (at least 0) and the layers' previous keyframe times.
    double previousInterestingTimeForTime(double time) const;

    // ---- frames; the context must be made for the scene's model
    cg::Rect frameInContext(const KesSceneEvaluationContext &context) const;
    // Origin (0, 0) and the size of the frame.
    cg::Rect boundsInContext(const KesSceneEvaluationContext &context) const;
    // The frame read from the root layer's scene geometry, whose position
    // and size must be constant numbers (asserted).
    cg::Rect frameWithoutContext() const;
    cg::Size sizeWithoutContext() const { return frameWithoutContext().size; }
    // Pasted or dropped content of a KesContentType: images, videos, plain
    // text and vector documents go in; other movies and other content do not.
    bool acceptsContentObjectOfType(long type) const;
    // The first parameter, in order, of the name whose attribute has the value type; nil when none.
    KesParameterPtr parameterWithName(const QString &name, KesType type) const;

    // The parameter behind an argument name (its typed prefix split off); nil when none.
    KesParameterPtr parameterForArgumentName(const QString &argumentName) const;
    // The argument a symbol showing the scene gets for the parameter when
    // nothing overrides it: the exposed attribute's value (evaluated in the
    // context, or without one when it is nil), duplicated, under the
    // parameter's argument name, in the group Parameters.
    KesAttributePtr defaultArgumentForParameter(const KesParameterPtr &parameter, const KesEvaluationContext *context) const;
    // One default argument per distinct argument name, from the first parameter that has it, in parameter order.
    std::vector<KesAttributePtr> defaultArgumentsInContext(const KesEvaluationContext *context) const;
    // The default argument of the preferred scene's parameter for the name,
    // else of the first scene in the list that has one (some scene must).
    static KesAttributePtr defaultArgumentForScenes(const KesSceneArray &scenes, const KesScenePtr &preferredScene, const QString &argumentName,
                                                    const KesEvaluationContext *context);

    // ---- stored form (KesScene+Coding.cpp)
    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;
    // A scene that breaks an invariant of the class (no name or an empty one,
    // no root layer "Scene Background" of kind Root, no library or timeline
    // state, a parameter whose attribute does not exist) is a decoding error.
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    // "canBeUsedAsSymbol" YES, "parameters" the empty array, nil for any other key.
    static KesObjectPtr defaultValueForKey(const QString &key, long version);

    QString className() const override { return QStringLiteral("KesScene"); }
    QString description() const override;

    KesLanguageLayerPtr languageRootLayer() const override { return m_parts.rootLayer; }

protected:
    KesScenePtr me() const { return std::static_pointer_cast<const KesScene>(self()); }
    // The fields a clone starts from (a transition's clone resets its name,
    // flag and parameters) and a new instance of the receiver's class with them.
    virtual Parts clonedParts() const { return m_parts; }
    virtual KesScenePtr withParts(Parts parts) const;
    // Decoding shared with the transition: the scene's keys, checked; false after decoder.fail(…).
    static bool decodeParts(KesDecoder &decoder, const KesDefaultProvider &defaults, Parts &parts);
    static void encodeParts(const Parts &parts, KesCoder &coder, const KesDefaultProvider &defaults);
    // The first broken invariant as (condition, message); empty when valid.
    struct ValidityFailure {
        const char *condition;
        QString message;
    };
    static std::optional<ValidityFailure> validityFailure(const Parts &parts);
    static KesAttributePtr attributeForParameter(const KesLayerPtr &rootLayer, const KesParameter &parameter);
    static KesLayerPtr layerWithName(const KesLayerPtr &rootLayer, const QString &name);

    Parts m_parts;
    mutable std::atomic<signed char> m_holdsSymbolLayer{-1};
};
