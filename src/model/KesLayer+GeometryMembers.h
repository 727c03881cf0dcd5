// Included inside the body of KesLayer (model/KesLayer.h), in its public
// section: the layer in a context. Every operation that takes a context
// asserts first that the context is valid for the layer ("Sending wrong
// context to this layer."), except where a comment says otherwise. Values are
// computed afresh on every call; nothing is cached. Sources:
// KesLayer+Geometry.cpp (transforms, bounds and boxes), KesLayer+Outlines.cpp
// (outlines, scroll content, paint rectangles, the thumbnail's and the
// magnets' readings), KesLayer+Queries.cpp (queries, timing, build names).
// Types used here are declared in model/KesLayer+Geometry.h.

// ---- geometry in context: the geometry's answers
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

// ---- geometry in context: bounds and boxes. Groups have no size of their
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

// ---- outlines, scroll content and paint rectangles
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

// ---- as the thumbnail and the magnet sources read the layer. Their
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

// ---- queries (KesLayer+Queries.cpp)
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
