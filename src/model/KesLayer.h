#pragma once
// One node of a scene's layer tree: an immutable value holding the layer's
// logical identity, kind, name, prototype behaviour, ordered sublayers with
// their selection and the sublayer being edited, its geometry, its styles,
// the symbol it shows, its flags, opacity and timeline state. Every change
// answers a new layer (or the receiver when nothing changes), so unchanged
// subtrees are shared between versions of a document. Layers are equal only
// when they are the same instance; the equality key (name and kind) pairs
// layers of different trees.
//
// The fields live in one Parts aggregate. The six the layer answers as its
// own attributes (behaviour, the four flags but visibility's order, opacity)
// are listed once in the field table of KesLayer+Attributes.cpp; the parts
// that are objects of their own (geometry, styles, symbol) are asked before it.
// Sections: construction, copies and replacing operations in KesLayer.cpp;
// attributes, mapping, resources, validation and conversion in
// KesLayer+Attributes.cpp; stored form in KesLayer+Coding.cpp; defaults by
// kind in KesLayer+Defaults.cpp.

#include "foundation/KesAxis.h"
#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesRedovovID.h"
#include "foundation/KesResourceContainer.h"
#include "foundation/KesValidator.h"
#include "geometry/KesGeometry.h"
#include "language/KesLanguageModel.h"
#include "model/KesLayer+Geometry.h"
#include "model/KesLayerArray.h"
#include "model/KesLayerKindTraits.h"
#include "model/KesModelForward.h"
#include "styles/KesAttributeContainer.h"
#include "geometry/KesMagnetNavigators.h"
#include "styles/KesThumbnailLayer.h"

#include <cstdint>
#include <typeinfo>
#include <vector>

class KesAttributeVisitor;
class KesFill;
class KesStroke;
class KesText;
class KesShadowContainer;
class KesBlur;
class KesSymbol;
class KesPath;
class KesLayer;
class KesLayerEvaluationContext;
class KesPerspective;
struct KesTimeInterval;
enum KesSymbolContentMode : std::int64_t;
using KesPerspectivePtr = std::shared_ptr<const KesPerspective>;
using KesFillPtr = std::shared_ptr<const KesFill>;
using KesStrokePtr = std::shared_ptr<const KesStroke>;
using KesTextPtr = std::shared_ptr<const KesText>;
using KesShadowContainerPtr = std::shared_ptr<const KesShadowContainer>;
using KesBlurPtr = std::shared_ptr<const KesBlur>;
using KesSymbolPtr = std::shared_ptr<const KesSymbol>;
using KesPathPtr = std::shared_ptr<const KesPath>;
using KesLayerPtr = std::shared_ptr<const KesLayer>;
namespace ns { class Dictionary; using DictionaryPtr = std::shared_ptr<const Dictionary>; }

class KesLayer final : public KesLanguageLayer,
                       public KesCodable,
                       public KesDuplicable,
                       public KesAttributeContainer,
                       public KesResourceContainer,
                       public KesValidable,
                       public KesSubgeometryTransformer,
                       public KesRedovovIdentity,
                       public KesCosmosIdentity,
                       public KesVisualIdentity,
                       public KesThumbnailLayer,
                       public KesMagnetLayer {
public:
    struct Parts {
        KesRedovovIDPtr redovovID;
        KesLayerKind kind = KesLayerKind_Rectangle;
        // A null string is a missing name (only a stored layer can lack one).
        QString name;
        long behavior = KesLayerBehavior_None;
        KesLayerArray sublayers;
        // Members of sublayers, in the order they were selected.
        KesLayerArray selectedSublayers;
        KesLayerPtr editedSublayer;
        KesGeometryPtr geometry;
        KesFillPtr fill;
        KesStrokePtr stroke;
        KesTextPtr text;
        KesShadowContainerPtr outerShadow;
        KesShadowContainerPtr innerShadow;
        KesBlurPtr blur;
        KesSymbolPtr symbol;
        bool isMask = false;
        bool isClipping = false;
        KesValueProviderPtr opacity;
        bool isVisible = false;
        bool isLocked = false;
        KesAnimationGroupPtr animationGroup;
    };

    // ---- construction
    // Asserts that the geometry is present, then runs the validity check.
    explicit KesLayer(Parts parts);
    static KesLayerPtr layerWithParts(Parts parts);
    // A new logical layer (a random redovovID, a constant opacity) with the
    // custom attributes applied by changingAttributes; the parts' redovovID
    // and opacity are not read.
    static KesLayerPtr layerWithKind(Parts parts, double opacity, const ns::DictionaryPtr &customAttributes);
    // Layers with the defaults of a kind (KesLayer+Defaults.cpp).
    static KesLayerPtr layerForKind(KesLayerKind kind, const QString &name);
    static KesLayerPtr layerForKind(KesLayerKind kind, const QString &name, const KesLayerArray &sublayers, const ns::DictionaryPtr &attributes);

    // ---- fields
    KesRedovovIDPtr redovovID() const override { return m_parts.redovovID; }
    KesLayerKind kind() const override { return m_parts.kind; }
    QString name() const override { return m_parts.name; }
    KesLayerBehavior behavior() const { return static_cast<KesLayerBehavior>(m_parts.behavior); }
    const KesLayerArray &sublayers() const { return m_parts.sublayers; }
    const KesLayerArray &selectedSublayers() const { return m_parts.selectedSublayers; }
    const KesLayerPtr &editedSublayer() const { return m_parts.editedSublayer; }
    const KesGeometryPtr &geometry() const { return m_parts.geometry; }
    const KesFillPtr &fill() const override { return m_parts.fill; }
    const KesStrokePtr &stroke() const override { return m_parts.stroke; }
    const KesTextPtr &text() const override { return m_parts.text; }
    const KesShadowContainerPtr &outerShadow() const { return m_parts.outerShadow; }
    const KesShadowContainerPtr &innerShadow() const { return m_parts.innerShadow; }
    const KesBlurPtr &blur() const { return m_parts.blur; }
    const KesSymbolPtr &symbol() const { return m_parts.symbol; }
    bool isMask() const { return m_parts.isMask; }
    bool isClipping() const { return m_parts.isClipping; }
    const KesValueProviderPtr &opacity() const override { return m_parts.opacity; }
    bool isVisible() const override { return m_parts.isVisible; }
    bool isLocked() const { return m_parts.isLocked; }
    const KesAnimationGroupPtr &animationGroup() const { return m_parts.animationGroup; }
    // The name followed by the kind's suffix ("Button##0").
    const QString &equalityKey() const { return m_equalityKey; }
    const Parts &parts() const { return m_parts; }
    bool isSelected(const KesLayer *sublayer) const;

    // ---- copies
    KesLayerPtr copy() const { return me(); }
    // The same redovovID and the very same field values, in a new instance.
    KesLayerPtr clone() const;
    // A new logical layer: new identifiers throughout, every part duplicated,
    // selection and edited sublayer carried over to the duplicates.
    KesObjectPtr duplicate() const override;
    KesLayerPtr duplicateLayer() const;
    // This layer as another kind (a new logical layer): styles the new kind
    // lacks dropped, those only it has empty, the geometry given (of the
    // kind's geometry class; never Root).
    KesLayerPtr duplicateAsKind(KesLayerKind kind, const KesGeometryPtr &geometry) const;

    // ---- replacing operations (the receiver when nothing changes)
    KesLayerPtr replacingName(const QString &name) const;
    KesLayerPtr replacingBehavior(KesLayerBehavior behavior) const;
    KesLayerPtr replacingGeometry(const KesGeometryPtr &geometry) const;
    KesLayerPtr replacingSelectedSublayers(const KesLayerArray &selectedSublayers, const KesLayerPtr &editedSublayer) const;
    // Selection and edited sublayer follow their layers by redovovID. The
    // second takes the list over instead of copying it (a list of thousands
    // of layers, copied on every edit, is most of an edit's cost).
    KesLayerPtr replacingSublayers(const KesLayerArray &sublayers) const;
    KesLayerPtr replacingSublayers(KesLayerArray &&sublayers) const;
    // The same, for a list that bears place by place the identities and
    // names of the shape's sublayers (a merge's tree of one shape): when the
    // shape's are distinct so is the list, which is then not sorted again.
    KesLayerPtr replacingSublayersShapedAs(KesLayerArray &&sublayers, const KesLayer &shape) const;
    KesLayerPtr replacingAnimationGroup(const KesAnimationGroupPtr &animationGroup) const;
    KesLayerPtr replacingFill(const KesFillPtr &fill) const;
    KesLayerPtr replacingStroke(const KesStrokePtr &stroke) const;
    KesLayerPtr replacingText(const KesTextPtr &text) const;
    KesLayerPtr replacingOuterShadow(const KesShadowContainerPtr &outerShadow) const;
    KesLayerPtr replacingInnerShadow(const KesShadowContainerPtr &innerShadow) const;
    KesLayerPtr replacingBlur(const KesBlurPtr &blur) const;
    KesLayerPtr replacingSymbol(const KesSymbolPtr &symbol) const;
    KesLayerPtr replacingIsMask(bool isMask) const;
    KesLayerPtr replacingIsClipping(bool isClipping) const;
    KesLayerPtr replacingIsLocked(bool isLocked) const;
    // The geometry's position edit.
    KesLayerPtr adjustingPosition(KesPoint3D position, const KesLayerEvaluationContext &context) const;

    // ---- edits (KesLayer+Edits.cpp)
    // Every edit that takes a context asserts that it is valid for the layer.
    // One list for a transition: every new layer once in its order, and each
    // old layer whose key (name and kind) the new list lacks at its old place.
    static KesLayerArray mergeOldLayers(const KesLayerArray &oldLayers, const KesLayerArray &newLayers);
    KesLayerPtr flippingOnlySelected(bool onlySelected, KesAxis axis, const KesPlane3D &plane, const KesLayerEvaluationContext &context,
                                     double flatnessScale) const;
    KesLayerArray sublayersByFlippingOnlySelected(bool onlySelected, KesAxis axis, const KesPlane3D &plane, const KesLayerEvaluationContext &context,
                                                  double flatnessScale) const;
    KesLayerPtr adjustingPosition(KesPoint3D position, KesRotation3D rotation, double scale, const KesLayerEvaluationContext &context) const;
    // Resizing about the layer's own anchor.
    KesLayerPtr adjustingPosition(KesPoint3D position, KesSize2D size, const KesLayerEvaluationContext &context, double flatness) const;
    // Resizing about a relative anchor of the content bounds; the position is
    // in the parent's space, into which the transformation maps the layer's.
    KesLayerPtr adjustingPosition(KesPoint3D position, KesSize2D size, KesScale2D relativeAnchor, const ca::Transform3D &transformationToParent,
                                  const KesLayerEvaluationContext &context, double flatness) const;
    KesLayerPtr adjustingAnchor(KesScale2D anchor, const KesLayerEvaluationContext &context) const;
    KesLayerPtr adjustingVanishingPoint(KesScale2D vanishingPoint, const KesLayerEvaluationContext &context) const;
    // A Scroll layer's content resized from one of its eight handles (each coordinate 0 or ±1).
    KesLayerPtr adjustingScrollContentWithResizingRectPoint(KesRectPoint rectPoint, KesVector2D offset, const KesLayerEvaluationContext &context) const;
    KesLayerPtr movingSublayersBy(KesVector3D offset, const KesLayerEvaluationContext &context) const;
    // The layer's own animations (not its sublayers') mapped onto the new interval.
    KesLayerPtr retimingPropertiesFromOldInterval(KesTimeInterval oldInterval, KesTimeInterval newInterval) const;
    KesLayerPtr retimingTransitionsFromOldInterval(KesTimeInterval oldInterval, KesTimeInterval newInterval, bool alsoRetimeAnimationGroup) const;
    // Root layers only (their scene geometry carries the perspective); nil removes it.
    KesLayerPtr replacingPerspective(const KesPerspectivePtr &perspective) const;
    // A Symbol layer as a new Rectangle layer in its place.
    KesLayerPtr detachedRectangleLayerFromSymbolLayer() const;
    // The layer that takes a detached symbol scene's layers; nil for Resize.
    static KesLayerPtr symbolContentLayerWithName(const QString &name, KesSymbolContentMode mode, KesSize2D sceneSize, KesSize2D layerSize);

    // ---- sublayers
    // Whether every sublayer has an identity and no two share one or a
    // non-empty name; remembered per layer object, so asking again is cheap.
    bool hasDistinctSublayers() const;
    // The index of the first direct sublayer with the identifier, or npos.
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t indexOfSubLayerWithRedovovID(const KesRedovovIDPtr &redovovID) const;
    // The first direct sublayer with the identifier (not deeper), or nil.
    KesLayerPtr sublayerWithID(const KesRedovovIDPtr &redovovID) const;
    // The identifier must name a direct sublayer (asserted as an index out of range).
    KesLayerPtr replacingSublayerWithRedovovID(const KesRedovovIDPtr &redovovID, const KesLayerPtr &layer) const;
    // The block gets a sublayer after its insides were mapped and as it was,
    // and answers its replacement: the direct sublayers only, or every layer
    // below, deepest first (opacity and timeline state untouched).
    using SublayerMapping = std::function<KesLayerPtr(const KesLayerPtr &mapped, const KesLayerPtr &original)>;
    KesLayerPtr replacingSublayersByMapping(const SublayerMapping &mapping, bool transitive) const;
    KesAnimationGroupPtr animationGroupEquivalentToAnimationGroup(const KesAnimationGroupPtr &group) const;
    // Same names and, recursively, structurally equivalent sublayers at each index.
    bool isStructurallyEquivalentTo(const KesLayer &other) const;

    // ---- navigation
    // The class of the navigator that edits layers, by name.
    static QString navigatorClass() { return QStringLiteral("KesLayerNavigator"); }
    // A navigator of that class on the layer, without a parent (through the
    // installed KesLayerNavigatorProvider; nullptr while none is installed).
    KesObjectPtr navigator() const;

    // ---- attributes (KesLayer+Attributes.cpp)
    std::vector<KesAttributePtr> attributes() const override;
    // What attributes() lists, in its order, read in place
    // (animation/KesAttributeVisit.h): no descriptor is made.
    void visitAttributes(const KesAttributeVisitor &visitor) const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    // The context must be valid for the layer; a provider is evaluated there.
    KesObjectPtr valueForAttribute(const QString &name, const KesLayerEvaluationContext &context) const;
    // Names no part knows are ignored; the receiver when nothing changes.
    KesLayerPtr changingAttributes(const ns::DictionaryPtr &changes) const;
    KesLayerPtr adjustingAttributes(const ns::DictionaryPtr &values, const KesLayerEvaluationContext &context) const;
    static bool isAttributeCompatibleWithVelocityTransitions(const QString &name);
    KesLayerPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const;
    ns::MutableSetPtr allTransitiveResourcesWithMode(KesResourceSetMode mode) const override;
    KesObjectPtr objectReusingTransitiveResources(const ns::Set &resources) const override { return reusingTransitiveResources(resources); }
    KesLayerPtr reusingTransitiveResources(const ns::Set &resources) const;
    void validateUsingValidator(KesValidator &validator) const override;
    // The layer as a new Bezier layer with the path as its outline.
    KesLayerPtr convertingToBezierWithPath(const KesPathPtr &path, const KesLayerEvaluationContext &context) const;

    // ---- the geometry as its sublayers' parent
    ca::Transform3D subgeometryTransformInContext(const KesLayoutContext &context) const override;
    ca::Transform3D invertableSubgeometryTransformInContext(const KesLayoutContext &context) const override;
    bool flattens3DContent() const override;

    // ---- defaults by kind (KesLayer+Defaults.cpp)
    static double defaultSize() { return 50; }
    static const std::type_info &geometryClassForKind(KesLayerKind kind);
    static KesGeometryPtr defaultGeometryForKind(KesLayerKind kind);
    static KesFillPtr defaultFillForKind(KesLayerKind kind);
    static KesStrokePtr defaultStrokeForKind(KesLayerKind kind);
    static KesTextPtr defaultTextForKind(KesLayerKind kind);
    static KesShadowContainerPtr defaultOuterShadowForKind(KesLayerKind kind);
    static KesShadowContainerPtr defaultInnerShadowForKind(KesLayerKind kind);
    static KesBlurPtr defaultBlurForKind(KesLayerKind kind);
    static KesSymbolPtr defaultSymbolForKind(KesLayerKind kind);

    // ---- stored form (KesLayer+Coding.cpp)
    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;
    // A layer that breaks an invariant of the class (a missing name,
    // sublayers, selection or geometry, a kind outside 0..9, a failed
    // validity check) is a decoding error, never an assertion.
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    static KesObjectPtr defaultValueForKey(const QString &key, long version);

    // The first broken invariant of the validity check as (condition, message); empty when valid.
    struct ValidityFailure {
        const char *condition;
        QString message;
    };
    // A stored layer may lack its sublayers or selection; the geometry's own check is not included.
    static std::optional<ValidityFailure> validityFailure(const Parts &parts, bool hasSublayers = true, bool hasSelection = true);
    void assertValidity() const;

    QString className() const override { return QStringLiteral("KesLayer"); }
    QString description() const override;

    std::vector<KesLanguageLayerPtr> languageSublayers() const override;
    // Plain values only: any other provider is resolved anew in each context.
    KesObjectPtr languageConstantValueForAttribute(const QString &attribute, const KesLanguageEvaluationContext *context) const override;

    // ---- the layer in a context. Every operation that takes a context
    // asserts first that the context is valid for the layer ("Sending wrong
    // context to this layer."), except where a comment says otherwise; values
    // are computed afresh on every call. Sources: KesLayer+Geometry.cpp
    // (transforms, bounds and boxes), KesLayer+Outlines.cpp (outlines, scroll
    // content, paint rectangles, the thumbnail's and the magnets' readings),
    // KesLayer+Queries.cpp (queries, timing, build names). The types they name
    // are declared in model/KesLayer+Geometry.h.

    // ---- in a context: the geometry's answers
    KesPoint3D positionInContext(const KesLayerEvaluationContext &context) const;
    KesSize2D sizeInContext(const KesLayerEvaluationContext &context) const;
    KesSize2D scrollSizeInContext(const KesLayerEvaluationContext &context) const;
    KesSize2D sizeForSublayersInContext(const KesLayerEvaluationContext &context) const;
    KesScale3D scaleInContext(const KesLayerEvaluationContext &context) const;
    // Degrees.
    KesRotation3D rotationInContext(const KesLayerEvaluationContext &context) const;
    KesScale2D anchorInContext(const KesLayerEvaluationContext &context) const;
    KesPoint2D scrollOffsetInContext(const KesLayerEvaluationContext &context) const;
    ca::Transform3D transformInContext(const KesLayerEvaluationContext &context) const;
    ca::Transform3D transformFromAnchorToParentOriginInContext(const KesLayerEvaluationContext &context) const;
    ca::Transform3D transformFromOriginToAnchorInContext(const KesLayerEvaluationContext &context) const;
    // Into the parent layer's space, through its subgeometry transform; depth is
    // dropped when the parent flattens 3D content.
    ca::Transform3D transformFromLayerToParent(const KesLayer &parent, const KesLayerEvaluationContext &context) const;
    // The same through the parent's invertible subgeometry transform, never flattened.
    ca::Transform3D invertableTransformFromLayerToParent(const KesLayer &parent, const KesLayerEvaluationContext &context) const;
    KesScale3D scaleFromLayerToParent(const KesLayer &parent, const KesLayerEvaluationContext &context) const;

    // ---- in a context: bounds and boxes. Groups have no size of their
    // own: their bounds come from their sublayers' outlines, flattened finer as
    // the flatness scale grows. Other kinds answer their geometry exactly.
    // Where the anchor lies in the content bounds, 0 to 1 per axis.
    KesPoint2D normalizedPositionInLayerSpaceInContext(const KesLayerEvaluationContext &context, double flatness) const;
    cg::Rect contentBoundsInContext(const KesLayerEvaluationContext &context, double flatnessScale) const;
    cg::Rect sublayerBoundsInContext(const KesLayerEvaluationContext &context, double flatness) const;
    cg::Rect selectedSublayerBoundsInContext(const KesLayerEvaluationContext &context, double flatness) const;
    // In this layer's space; the null rectangle for no layers.
    cg::Rect boundsOfSublayers(const KesLayerArray &sublayers, const KesLayerEvaluationContext &context, double flatness) const;
    KesBox contentBoxInContext(const KesLayerEvaluationContext &context, double flatnessScale) const;
    KesBox sublayerBoxInContext(const KesLayerEvaluationContext &context, double flatness) const;
    // Each layer's box in its own parent's space; the null box for no layers.
    KesBox boxOfSublayers(const KesLayerArray &sublayers, const KesLayerEvaluationContext &context, double flatness) const;
    // This layer's conversion outline in the sibling's anchor-centred space.
    cg::PathRef projectionOnSiblingLayer(const KesLayer &sibling, const KesLayerEvaluationContext &context) const;
    // Root layers only: the scene's position and size.
    cg::Rect frameInContext(const KesLayerEvaluationContext &context) const;
    // Root layers with a perspective only.
    KesScale2D vanishingPointInContext(const KesLayerEvaluationContext &context) const;
    bool hasPerspective() const;

    // ---- in a context: outlines, scroll content and paint rectangles
    // A group's content bounds as a rectangle, or a single move to (0, 0) when it has none.
    cg::PathRef boundsPathInContext(const KesLayerEvaluationContext &context, double flatnessScale) const;
    // Rectangle, oval, star, polygon, bezier and text layers only.
    cg::PathRef pathForConversionApplyingAnchor(bool applyAnchor, const KesLayerEvaluationContext &context) const;
    KesVector3D offsetOfLayerForAnchorOffset(KesVector3D offset) const;
    // Scroll layers only; the context is not checked by these three.
    cg::Rect scrollContentRectInContext(const KesLayerEvaluationContext &context) const;
    // Page boundaries first, then the content rectangle.
    KesLinePathPtr scrollContentRectWithTransform(const ca::Transform3D &transform, const KesLayerEvaluationContext &context) const;
    KesPoint3D scrollContentPoint(KesRectPoint point, const ca::Transform3D &transform, const KesLayerEvaluationContext &context) const;
    // nullptr when a point of the outline falls behind the viewer.
    KesLinePathPtr outlinePathWithTransform(const ca::Transform3D &transform, double flatnessScale, const KesLayerEvaluationContext &context) const;
    // The outlines of those sublayers that the array holds, in sublayer order;
    // a single point at this layer's position for an empty array.
    KesLinePathPtr outlinePathOfCustomSublayers(const KesLayerArray &sublayers, const ca::Transform3D &transform, double flatnessScale,
                                                const KesLayerEvaluationContext &context) const;
    KesLinePathPtr outlinePathOfRectangle(cg::Rect rectangle, const ca::Transform3D &transform, const KesLayerEvaluationContext &context) const;
    // These three do not check the context.
    cg::Rect strokeBoundsInContext(const KesLayerEvaluationContext &context) const;
    cg::Rect rectOfFillForLayerBounds(cg::Rect layerBounds, cg::Rect fillPathBounds, const KesLayerEvaluationContext &context) const;
    cg::Rect rectOfStrokeForLayerBounds(cg::Rect layerBounds, const cg::PathRef &fillPath, cg::Rect strokePathBounds, KesStrokePlacement placement,
                                        const KesLayerEvaluationContext &context) const;
    KesStrokePlacement effectiveStrokePlacement() const;
    KesStrokePlacement effectiveStrokePlacementForSharpeningGrid() const override;
    double effectiveStrokeWidthForSharpeningGridInContext(const KesLayerEvaluationContext &context) const;

    // ---- in a context: as the thumbnail and the magnet sources read the layer. Their
    // contexts must also be the layer's evaluation context (asserted).
    cg::PathRef geometryBoundsPathInContext(const KesThumbnailContext &context) const override;
    cg::PathRef boundsPathInContext(const KesThumbnailContext &context, double flatnessScale) const override;
    KesMagnetLayerSet magnetSelectedSublayers() const override;
    cg::Rect contentBoundsInContext(const KesEvaluationContext *context, double flatnessScale) const override;
    cg::Rect selectedSublayerBoundsInContext(const KesEvaluationContext *context, double flatness) const override;
    KesPoint3D positionInContext(const KesEvaluationContext *context) const override;
    KesSize2D sizeInContext(const KesEvaluationContext *context) const override;
    KesScale2D anchorInContext(const KesEvaluationContext *context) const override;
    double effectiveStrokeWidthForSharpeningGridInContext(const KesEvaluationContext *context) const override;
    // An angular paint's centre placed in the geometry's content bounds; other
    // paints answer the centre of those bounds.
    KesPoint2D gradientCenterPointWithAttributePrefix(const QString &prefix, const KesEvaluationContext *context) const override;

    // ---- in a context: queries (KesLayer+Queries.cpp)
    // The layer, then each sublayer's subtree from the last sublayer to the first.
    KesLayerArray allTransitiveLayers() const;
    // Depth first when transitive: an earlier sibling's subtree before later siblings.
    KesLayerPtr sublayerWithName(const QString &name, bool transitive) const;
    // The selection in sublayer order.
    KesLayerArray orderedSelectedSublayers() const;
    std::size_t indexForInsertingPastedSublayers() const;
    KesAttributePtr attributeForName(const QString &name) const;
    // Animated number attributes.
    std::vector<KesAttributePtr> attributesSuitableAsMasterHooks() const;
    std::vector<KesAttributePtr> attributesSuitableAsSlaveHooks() const;
    bool hasBlur() const;
    // A bezier layer whose points are being edited.
    bool isContentEdited() const;
    // And the context's model edits this very layer object.
    bool isLayerAndContentEditedInContext(const KesEditedLayerContext &context) const;
    bool isSelectableInEditor() const;
    // The visible fill's paint, then the visible stroke's.
    std::vector<KesPaintPtr> visiblePaints() const;
    bool hasAutomaticVideoPaint() const;
    bool acceptsContentObjectOfType(KesContentType type) const;
    bool containsResizableLayers() const;
    bool containsResizableLayersInSelection() const;
    // At least one of the layers (not their sublayers) has layouts other than the defaults.
    static bool layersAreResizable(const KesLayerArray &layers);
    bool isDraggable() const;
    bool isDraggableX() const;
    bool isDraggableY() const;
    bool isDraggableInAxis(KesAxis axis) const;
    bool isScrollableX() const;
    bool isScrollableY() const;
    bool isScrollable() const;
    bool isScrollableInAxis(KesAxis axis) const;
    bool isPagingX() const;
    bool isPagingY() const;
    // Scroll layers only.
    KesScrollingKind scrollingKind() const;
    bool isCoplanarWithParentInContext(const KesLayerEvaluationContext &context, bool allowTransitiveCheck) const;
    bool isAlwaysCoplanarWithParent() const;
    bool areSublayersAlwaysCoplanarWithParent() const;
    bool requiresUniformResizingInContext(const KesLayerEvaluationContext &context) const;
    bool selectedSublayersRequireUniformResizingInContext(const KesLayerEvaluationContext &context) const;
    bool requiresUniformResizingForSublayers(const KesLayerArray &sublayers, const KesLayerEvaluationContext &context) const;
    // The layer's own animations and automatic videos (not its sublayers'); the
    // inverted interval {1e6, −1e6} when it has none.
    KesTimeInterval animationTimeInterval() const;
    // The nearest keyframe time strictly after the time, or 1e6.
    double nextInterestingTimeForTime(double time) const;
    // The nearest keyframe time strictly before the time, or 0.
    double previousInterestingTimeForTime(double time) const;
    // The suffix of a build kind: empty for none, a null string outside 0..3.
    static QString nameSuffixForBuildKind(long buildKind);
    // The build kind must be 0..3.
    static QString nameWithBuildSuffixOfBuildKind(const QString &name, long buildKind);
    // At most one suffix is removed.
    static QString nameWithoutBuildSuffix(const QString &name);
    // The name without its build suffix when the animation group builds.
    QString displayName() const;

protected:
    KesObjectPtr attributeValue(const QString &attribute, const KesLanguageEvaluationContext &context) const override;
    KesObjectPtr languageValue(const KesObjectPtr &value) const override;

private:
    KesLayerPtr me() const { return std::static_pointer_cast<const KesLayer>(self()); }
    // A new instance of the parts (same redovovID), validity checked.
    static KesLayerPtr withParts(Parts parts);
    KesLayerPtr replacingSublayersTaking(const KesLayerArray &sublayers, KesLayerArray *movable, const KesLayer *shape = nullptr) const;

    Parts m_parts;
    QString m_equalityKey;
};
