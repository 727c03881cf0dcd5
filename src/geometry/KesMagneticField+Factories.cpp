/*
 * Picks the magnets and the grid that one interaction may snap to, and packs them into a field.
 * The larger factories copy what they need from the transformer into a Reach, gather magnets from
 * layers, scenes, paths and constraint sources into one list, then hand the list, a grid or none,
 * and the transformer to magneticFieldWithMagnets. Where X itself is edited, its neighbours come
 * from a walk that starts at X's parent and excludes X; where something is put inside X, the walk
 * starts at X. List order counts, since getMagnetizedOffset keeps the first of equally short
 * offsets.
 */
#include "geometry/KesMagneticField.h"

#include "geometry/KesMagnetSources.h"
#include "geometry/KesMagnet_Path.h"
#include "values/KesStrokeGeometry.h"

#include <algorithm>

namespace {

using Magnets = std::vector<KesMagnetPtr>;
using LayerNavigatorPtr = KesMagneticField::LayerNavigatorPtr;
using LayerSet = KesMagneticField::LayerSet;

constexpr long kBezierTool = 3;
// getMagnetizedOffset lets only candidates of the top priority compete, so a magnet made with this
// value shuts out lower ones while it attracts. A crossing sums its parents' priorities and can
// still outrank it: 100 with a guide of 10 makes 110.
constexpr double kConstraintPriority = 100;

// The kinds the factories ask of layers.
constexpr KesLayerMagnetKind kEdgesAndCenterLines = 31;
// Read as bits, the masks build on each other: 15 is the four lowest bits, 31 adds 16, 63 adds 32
// to 31, and 415 adds 128 and 256 to 31. 479 is 415 plus 64, or 511 without the 32 that 63 has.
constexpr KesLayerMagnetKind kEdges = 15;
constexpr KesLayerMagnetKind kEdgesCenterLinesAndAnchor = 63;
constexpr KesLayerMagnetKind kEdgesCenterLinesAndPathPoints = 415;
constexpr KesLayerMagnetKind kAllButTheAnchor = 479;
constexpr KesSceneMagnetKind kSceneEdgesAndCenterLines = 3;

// Moves the pointers over in order and leaves nulls behind in the source, hence the rvalue
// parameter: callers pass a temporary or a list they are done with.
void append(Magnets &to, Magnets &&from)
{
    for (KesMagnetPtr &m : from) to.push_back(std::move(m));
}

// What a field reads of its transformer; without one the interaction rectangle is empty.
struct Reach {
    cg::Rect interactionRect = cg::Rect::zero();
    double flatnessScale = 0;
    // Copies the two values and keeps no pointer, so a Reach stays usable after the factory has
    // moved its transformer away. Without a transformer the flatness scale stays 0.
    explicit Reach(const KesInteractionSpaceTransformer *t)
    {
        if (!t) return;
        interactionRect = t->interactionRect();
        flatnessScale = t->flatnessScale();
    }
};

Magnets layerMagnets(const LayerNavigatorPtr &navigator, KesLayerMagnetKind kind, const Reach &reach, const KesEvaluationContext *context)
{
    return KesMagnetSources::magnetsForVisibleRect(navigator, reach.interactionRect, kind, reach.flatnessScale, context);
}

// The layer navigator only serves to find the scene it belongs to; without a navigator there are
// no scene magnets.
Magnets sceneMagnets(const LayerNavigatorPtr &navigator, KesSceneMagnetKind kind, const Reach &reach, const KesEvaluationContext *context)
{
    if (!navigator) return {};
    return KesMagnetSources::magnetsForVisibleRect(navigator->magnetNavigatorToParentScene(), reach.interactionRect, kind, context);
}

// The layer's own path points, or nothing when it has no path. The three flags are adjacent bools,
// so a swapped pair still compiles; check their order at each call.
Magnets pathPointMagnets(const LayerNavigatorPtr &navigator, bool ignoreSelected, bool ignoreRound, bool ignoreSimpleLineDirection,
                         const Reach &reach, const KesEvaluationContext *context)
{
    const KesMagnetPathNavigatorPtr path = navigator ? navigator->magnetNavigatorToPath() : nullptr;
    if (!path) return {};
    return path->magnetsForVisibleRect(reach.interactionRect, ignoreSelected, ignoreRound, ignoreSimpleLineDirection, nullptr, context);
}

// The layers a move carries along. A missing navigator or layer gives an empty set, which excludes
// nothing from a walk and leads to the default sharpening grid.
LayerSet selectedSublayersOf(const LayerNavigatorPtr &navigator)
{
    const KesMagnetLayer *layer = navigator ? navigator->magnetLayer() : nullptr;
    return layer ? layer->magnetSelectedSublayers() : LayerSet{};
}

// A set of one layer or of none, never one holding null. The factories use it both to keep X out
// of a walk and to let X's stroke choose the grid.
LayerSet layerOf(const LayerNavigatorPtr &navigator)
{
    const KesMagnetLayer *layer = navigator ? navigator->magnetLayer() : nullptr;
    return layer ? LayerSet{layer} : LayerSet{};
}

// A point of X's layer space in root parent space.
KesPoint2D rootParentPoint(const LayerNavigatorPtr &navigator, KesPoint3D point, const KesEvaluationContext *context)
{
    // Dereferences the navigator unchecked, so the caller must have tested it. The transform is
    // applied in 3D and z is dropped only afterwards, so a depth in the point can still influence
    // x and y.
    return KesPoint2DFromPoint3D(KesPoint3DApplyTransform(point, navigator->transformToRootParentInContext(context)));
}

std::shared_ptr<const KesMagnet_Grid> pixelGrid() { return KesMagnet_Grid::magnetWithSize({1, 1}, {0, 0}); }

} // namespace

// ---- helpers

std::vector<LayerNavigatorPtr> KesMagneticField::navigatorsToSublayersOfLayerNavigator(const LayerNavigatorPtr &navigator, bool transitive,
                                                                                        const LayerSet &exceptLayers)
{
    std::vector<LayerNavigatorPtr> result;
    if (!navigator) return result;
    for (const LayerNavigatorPtr &sublayer : navigator->magnetNavigatorsToSublayers()) {
        if (!sublayer) continue;
        // Skipping happens before the descent, so an excluded layer takes its whole subtree with
        // it. With A holding B and C, followed by D, excluding C lists A, B, D, while excluding A
        // lists D alone. A layer comes before its own sublayers.
        if (std::find(exceptLayers.begin(), exceptLayers.end(), sublayer->magnetLayer()) != exceptLayers.end()) continue;
        result.push_back(sublayer);
        if (transitive)
            for (LayerNavigatorPtr &n : navigatorsToSublayersOfLayerNavigator(sublayer, true, exceptLayers)) result.push_back(std::move(n));
    }
    return result;
}

Magnets KesMagneticField::magnetsOfAllTransitiveSublayersOfLayerNavigator(const LayerNavigatorPtr &navigator, unsigned long kind,
                                                                          const LayerSet &except,
                                                                          const KesInteractionSpaceTransformer *transformer,
                                                                          const KesEvaluationContext *context)
{
    const Reach reach(transformer);
    Magnets magnets;
    // Factories pass the parent of X here without testing it, so a layer without a parent simply
    // adds no neighbours.
    if (!navigator) return magnets;
    // Every sublayer lies in the navigator's scene, whose frame decides for all of them.
    const KesMagnetSceneNavigatorPtr scene = navigator->magnetNavigatorToParentScene();
    // Tested before the walk, so a scene out of view costs no visit to its layers. A navigator
    // without a scene also yields nothing.
    if (!scene || !scene->magnetScene() || !scene->frameWithoutContext().intersects(reach.interactionRect)) return magnets;
    // A layer out of view is only tested, from its transform: no navigator is made for it.
    // The walk may answer a layer's bounds from an earlier walk (the press of
    // the last move): they are what layerOffersMagnetsInVisibleRect and the
    // navigator's outline would answer.
    navigator->visitTransitiveSublayers(except, context, [&](const KesMagnetLayerNavigator::WalkedSublayer &sublayer) {
        // The content bounds are the first, coarse test; the outline and the navigator are asked
        // for only once a visible layer has passed it.
        if (!sublayer.layer().isVisible() || !sublayer.contentBoundsInRootParent(context).intersects(reach.interactionRect)) return;
        const cg::Rect outline = sublayer.outlineBoundsInRootParent(context);
        append(magnets, KesMagnetSources::magnetsOfLayerInVisibleRect(sublayer.navigator(), sublayer.layer(), sublayer.transformToRootParent(),
                                                                      reach.interactionRect, kind, context, &outline));
    }, &reach.interactionRect);
    return magnets;
}

// A null except leaves out no scene. Context and transformer stand in the opposite order here from
// the sublayer version above.
Magnets KesMagneticField::magnetsOfAllScenesOfModelNavigator(const ModelNavigatorPtr &navigator, const SceneSet *except,
                                                             const KesEvaluationContext *context,
                                                             const KesInteractionSpaceTransformer *transformer)
{
    if (!navigator) return {};
    const Reach reach(transformer);
    Magnets magnets;
    for (const SceneNavigatorPtr &scene : navigator->magnetNavigatorsToScenes()) {
        if (!scene) continue;
        // Scenes are matched by the pointer magnetScene() returns, not by content, so the set must
        // hold pointers from the same model.
        if (except && std::find(except->begin(), except->end(), scene->magnetScene()) != except->end()) continue;
        append(magnets, KesMagnetSources::magnetsForVisibleRect(scene, reach.interactionRect, kSceneEdgesAndCenterLines, context));
    }
    return magnets;
}

std::shared_ptr<const KesMagnet_Grid> KesMagneticField::sharpeningGridForMovingOrResizingSelectedLayers(const LayerSet &layers,
                                                                                                        const KesEvaluationContext *context)
{
    // Width 0 with Center is what an empty set ends up with, and also a set whose one entry is
    // null.
    double width = 0;
    KesStrokePlacement placement = KesStrokePlacement_Center;
    if (layers.size() == 1 && layers.front()) {
        // One layer lets its stroke choose the grid. A width of 0.5 gives half-unit steps offset
        // by 0.25 whatever the placement; any other width gives unit steps, shifted according to
        // the width only if the placement is Center.
        width = layers.front()->effectiveStrokeWidthForSharpeningGridInContext(context);
        placement = layers.front()->effectiveStrokePlacementForSharpeningGrid();
    } else if (layers.size() > 1) {
        // The width stays 0 here, and sharpeningGridForAlignmentStrokeWidth then sharpens for a
        // line width of 0 under either placement, so several layers get the same grid as none.
        placement = KesStrokePlacement_Inside;
    }
    return sharpeningGridForAlignmentStrokeWidth(width, placement, {0, 0});
}

// ---- moving and placing layers

KesMagneticFieldPtr KesMagneticField::magneticFieldForMovingSelectionInLayerNavigator(const LayerNavigatorPtr &X, cg::Rect selectionRect,
                                                                                      bool includeSelectionMagnets,
                                                                                      bool duplicatesSelection, TransformerPtr transformer,
                                                                                      const KesEvaluationContext *context)
{
    const Reach reach(transformer.get());
    // Used twice: to keep the moving layers out of the walk, so that they are not drawn to their
    // own edges, and to choose the grid at the end.
    const LayerSet selected = selectedSublayersOf(X);
    Magnets magnets = magnetsOfAllTransitiveSublayersOfLayerNavigator(X, kEdgesAndCenterLines, includeSelectionMagnets ? LayerSet{} : selected,
                                                                      transformer.get(), context);
    // The walk covers only what lies below X, so the edges and centre lines of X, the container of
    // the moving layers, are added separately.
    append(magnets, layerMagnets(X, kEdgesAndCenterLines, reach, context));
    append(magnets, sceneMagnets(X, kSceneEdgesAndCenterLines, reach, context));
    // The limits that hold the move to its start apply to every move. The start rectangle offers
    // further magnets only when the selection is duplicated.
    append(magnets, KesMagnetSources::limitingMagnetsForMovingSelectionRect(X, selectionRect));
    if (duplicatesSelection) append(magnets, KesMagnetSources::magnetsForMovingSelectionRect(X, selectionRect));
    return magneticFieldWithMagnets(std::move(magnets), sharpeningGridForMovingOrResizingSelectedLayers(selected, context),
                                    std::move(transformer), context);
}

KesMagneticFieldPtr KesMagneticField::magneticFieldForPlacingSymbolInLayerNavigator(const LayerNavigatorPtr &X, TransformerPtr transformer,
                                                                                    const KesEvaluationContext *context)
{
    const Reach reach(transformer.get());
    // Nothing is excluded and no limits are added: there is no start rectangle that the placement
    // could be held to.
    Magnets magnets = magnetsOfAllTransitiveSublayersOfLayerNavigator(X, kEdgesAndCenterLines, {}, transformer.get(), context);
    append(magnets, layerMagnets(X, kEdgesAndCenterLines, reach, context));
    append(magnets, sceneMagnets(X, kSceneEdgesAndCenterLines, reach, context));
    // The symbol is not passed in, so the grid follows the layers currently selected in X and not
    // the symbol's own stroke.
    return magneticFieldWithMagnets(std::move(magnets), sharpeningGridForMovingOrResizingSelectedLayers(selectedSublayersOf(X), context),
                                    std::move(transformer), context);
}

// ---- creating scenes and layers

KesMagneticFieldPtr KesMagneticField::magneticFieldForInitialCreationPointInModelNavigator(const ModelNavigatorPtr &navigator,
                                                                                           TransformerPtr transformer,
                                                                                           const KesEvaluationContext *context)
{
    const Reach reach(transformer.get());
    Magnets magnets = KesMagnetSources::magnetsForVisibleRect(navigator, reach.interactionRect);
    // The null set keeps every scene of the model as a target, since none of them is being moved.
    append(magnets, magnetsOfAllScenesOfModelNavigator(navigator, nullptr, context, transformer.get()));
    return magneticFieldWithMagnets(std::move(magnets), pixelGrid(), std::move(transformer), context);
}

KesMagneticFieldPtr KesMagneticField::magneticFieldForFinalCreationPointInModelNavigator(const ModelNavigatorPtr &navigator, KesPoint3D,
                                                                                         TransformerPtr transformer,
                                                                                         const KesEvaluationContext *context)
{
    // The start point is unnamed because it has no influence: in a model the second point gets the
    // same field as the first, whereas the layer version below adds limits relative to the start.
    return magneticFieldForInitialCreationPointInModelNavigator(navigator, std::move(transformer), context);
}

KesMagneticFieldPtr KesMagneticField::magneticFieldForInitialCreationPointInLayerNavigator(const LayerNavigatorPtr &X,
                                                                                           TransformerPtr transformer,
                                                                                           const KesEvaluationContext *context)
{
    const Reach reach(transformer.get());
    // Unlike the field for placing a symbol, this one does not ask for the edges of X itself, only
    // for those of its sublayers and the scene.
    Magnets magnets = magnetsOfAllTransitiveSublayersOfLayerNavigator(X, kEdgesAndCenterLines, {}, transformer.get(), context);
    append(magnets, sceneMagnets(X, kSceneEdgesAndCenterLines, reach, context));
    return magneticFieldWithMagnets(std::move(magnets), pixelGrid(), std::move(transformer), context);
}

KesMagneticFieldPtr KesMagneticField::magneticFieldForFinalCreationPointInLayerNavigator(const LayerNavigatorPtr &X, long tool,
                                                                                         KesPoint3D initialCreationPoint,
                                                                                         TransformerPtr transformer,
                                                                                         const KesEvaluationContext *context)
{
    const Reach reach(transformer.get());
    Magnets magnets = magnetsOfAllTransitiveSublayersOfLayerNavigator(X, kEdgesAndCenterLines, {}, transformer.get(), context);
    append(magnets, sceneMagnets(X, kSceneEdgesAndCenterLines, reach, context));
    // Both branches need a navigator, and rootParentPoint dereferences it. Without X no limit ties
    // the final point to the first.
    if (X) {
        // The bezier source takes a bare point and no navigator, so the point is converted to root
        // parent space first. The other source receives X together with the point in X's layer
        // space.
        if (tool == kBezierTool)
            append(magnets, KesMagnetSources::limitingMagnetsForPlacingBezierControlPointNextToPoint(
                                rootParentPoint(X, initialCreationPoint, context)));
        else
            append(magnets, KesMagnetSources::limitingMagnetsForLayerCreationAtPoint(X, initialCreationPoint, context));
    }
    return magneticFieldWithMagnets(std::move(magnets), pixelGrid(), std::move(transformer), context);
}

// ---- bezier points

KesMagneticFieldPtr KesMagneticField::magneticFieldForAppendingControlPointInLayerNavigator(const LayerNavigatorPtr &X,
                                                                                            TransformerPtr transformer,
                                                                                            const KesEvaluationContext *context)
{
    const Reach reach(transformer.get());
    // Starting at the parent brings in the layers beside X. X is excluded from that walk, and its
    // path points are added by pathPointMagnets instead, with flags chosen for this interaction.
    const LayerNavigatorPtr parent = X ? X->magnetNavigatorToParentLayer() : nullptr;
    Magnets magnets =
        magnetsOfAllTransitiveSublayersOfLayerNavigator(parent, kEdgesCenterLinesAndPathPoints, layerOf(X), transformer.get(), context);
    append(magnets, sceneMagnets(X, KesSceneMagnetKind_Edges, reach, context));
    // Selected points stay available as targets, since appending does not move them; only the last
    // flag, for the simple line direction, is set.
    append(magnets, pathPointMagnets(X, false, false, true, reach, context));
    const KesMagnetPathNavigatorPtr path = X ? X->magnetNavigatorToPath() : nullptr;
    // The limits are relative to one point, so they exist only while exactly one is selected; with
    // none or several the new point is free. A path implies a non-null X, which makes the
    // dereference below valid.
    if (path && path->isSingleControlPointSelected()) {
        const KesPoint2D p = path->singleSelectedControlPointPosition();
        append(magnets, KesMagnetSources::limitingMagnetsForPlacingBezierControlPointNextToPoint(
                            KesPoint2DApplyTransform3D(p, X->transformToRootParentInContext(context))));
    }
    return magneticFieldWithMagnets(std::move(magnets), sharpeningGridForMovingOrResizingSelectedLayers(layerOf(X), context),
                                    std::move(transformer), context);
}

KesMagneticFieldPtr KesMagneticField::magneticFieldForInsertingControlPointIntoPath(cg::PathRef path, const LayerNavigatorPtr &X,
                                                                                    TransformerPtr transformer,
                                                                                    const KesEvaluationContext *context)
{
    const Reach reach(transformer.get());
    // The path magnet is put first. Its Hidden status is available under any settings and reaches
    // without bound, and once a mandatory magnet is in force the non-mandatory candidates are
    // dropped, so a guide cannot win on its own and pull the point off the path. If the path is
    // null this constraint is absent and the guides compete as usual.
    Magnets magnets;
    // Hidden, so the new point always lands on the path.
    if (path) magnets.push_back(KesMagnet_Path::magnetWithPath(std::move(path), kConstraintPriority, nullptr, KesMagnetStatus_Hidden));
    const LayerNavigatorPtr parent = X ? X->magnetNavigatorToParentLayer() : nullptr;
    append(magnets,
           magnetsOfAllTransitiveSublayersOfLayerNavigator(parent, kEdgesCenterLinesAndPathPoints, layerOf(X), transformer.get(), context));
    // The same flags as for appending, but the scene's edges are not asked for in this field.
    append(magnets, pathPointMagnets(X, false, false, true, reach, context));
    return magneticFieldWithMagnets(std::move(magnets), sharpeningGridForMovingOrResizingSelectedLayers(layerOf(X), context),
                                    std::move(transformer), context);
}

KesMagneticFieldPtr KesMagneticField::magneticFieldForPlacingHandleOfControlPointInLayerNavigator(const LayerNavigatorPtr &,
                                                                                                  KesPoint2D controlPoint,
                                                                                                  TransformerPtr transformer,
                                                                                                  const KesEvaluationContext *context)
{
    // Only the limits around the control point count: no guides, and a null grid, so the handle is
    // not rounded to pixels. The point is used unconverted and must already be in root parent
    // space, as the other callers of this source supply it.
    return magneticFieldWithMagnets(KesMagnetSources::limitingMagnetsForPlacingBezierControlPointNextToPoint(controlPoint), nullptr,
                                    std::move(transformer), context);
}

KesMagneticFieldPtr KesMagneticField::magneticFieldForMovingControlPointSelectionInLayerNavigator(const LayerNavigatorPtr &X,
                                                                                                  TransformerPtr transformer,
                                                                                                  const KesEvaluationContext *context)
{
    const Reach reach(transformer.get());
    const LayerNavigatorPtr parent = X ? X->magnetNavigatorToParentLayer() : nullptr;
    Magnets magnets =
        magnetsOfAllTransitiveSublayersOfLayerNavigator(parent, kEdgesCenterLinesAndPathPoints, layerOf(X), transformer.get(), context);
    // From X itself only the anchor is asked for. Its edges are left out, as the points being
    // moved are what shapes them.
    append(magnets, layerMagnets(X, KesLayerMagnetKind_AnchorPoint, reach, context));
    append(magnets, sceneMagnets(X, KesSceneMagnetKind_Edges, reach, context));
    // Selected points are ignored here, or the moving points would be offered as targets to
    // themselves.
    append(magnets, pathPointMagnets(X, true, false, false, reach, context));
    // The limits start from the rectangle around all selected points, already in root parent
    // space, so a group is held to its start as one selection.
    if (const KesMagnetPathNavigatorPtr path = X ? X->magnetNavigatorToPath() : nullptr)
        append(magnets,
               KesMagnetSources::limitingMagnetsForMovingSelectionRect(X, path->boundsOfSelectedControlPointsInRootParentInContext(context)));
    return magneticFieldWithMagnets(std::move(magnets), sharpeningGridForMovingOrResizingSelectedLayers(layerOf(X), context),
                                    std::move(transformer), context);
}

KesMagneticFieldPtr KesMagneticField::magneticFieldForMovingPathPointHandleInLayerNavigator(const LayerNavigatorPtr &X,
                                                                                            TransformerPtr transformer,
                                                                                            const KesEvaluationContext *context)
{
    const KesMagnetPathNavigatorPtr path = X ? X->magnetNavigatorToPath() : nullptr;
    // All magnets come from the path navigator. Without a path the list is empty and the field can
    // still snap to the grid.
    return magneticFieldWithMagnets(path ? path->magnetsForMovingSelectedHandleInContext(context) : Magnets{},
                                    sharpeningGridForMovingOrResizingSelectedLayers(layerOf(X), context), std::move(transformer), context);
}

// ---- gradients

KesMagneticFieldPtr KesMagneticField::magneticFieldForAngularGradientStopsInLayerNavigator(const LayerNavigatorPtr &X,
                                                                                           const QString &attributePrefix,
                                                                                           TransformerPtr transformer,
                                                                                           const KesEvaluationContext *context)
{
    // Only limiting magnets and no grid, so guides and pixel rounding leave the stops alone. The
    // prefix tells the source which attributes to read the gradient from.
    return magneticFieldWithMagnets(KesMagnetSources::limitingMagnetsForAngularGradientStopsWithAttributePrefix(X, attributePrefix, context),
                                    nullptr, std::move(transformer), context);
}

KesMagneticFieldPtr KesMagneticField::magneticFieldForMovingGradientPointInLayerNavigator(const LayerNavigatorPtr &X,
                                                                                          TransformerPtr transformer,
                                                                                          const KesEvaluationContext *context)
{
    const Reach reach(transformer.get());
    // The targets are the rectangle points of X alone, not those of its neighbours, and the null
    // grid adds no rounding.
    return magneticFieldWithMagnets(layerMagnets(X, KesLayerMagnetKind_RectPoints, reach, context), nullptr, std::move(transformer), context);
}

// ---- scenes

KesMagneticFieldPtr KesMagneticField::magneticFieldForMovingScenesOfNavigators(const std::vector<SceneNavigatorPtr> &navigators,
                                                                               bool duplicatesSelection, TransformerPtr transformer,
                                                                               const KesEvaluationContext *context)
{
    SceneSet moving;
    // The union must start from null, not zero, because a zero rectangle would pull in the origin.
    // Frames from x 100 to 150 and 200 to 250 should have their centre at 175; starting from zero
    // it would be 125.
    cg::Rect frames = cg::Rect::null();
    for (const SceneNavigatorPtr &n : navigators) {
        if (!n || !n->magnetScene()) continue;
        moving.push_back(n->magnetScene());
        frames = frames.unionWith(n->frameInContext(context));
    }
    // The first navigator speaks for all of them, so they are expected to share one model. If it
    // is null no scene magnets are added, though the centre lines below can still come from the
    // others.
    const ModelNavigatorPtr model = navigators.empty() || !navigators.front() ? nullptr : navigators.front()->magnetNavigatorToParentModel();
    // When duplicating, null is passed so that the originals stay available as targets; otherwise
    // the moving scenes must not attract themselves.
    Magnets magnets = magnetsOfAllScenesOfModelNavigator(model, duplicatesSelection ? nullptr : &moving, context, transformer.get());
    // Without a frame there is no centre to hold the move to.
    if (!frames.isNull()) {
        // Two Limiting lines are never crossed with each other, and these two have equal priority,
        // so the shorter offset wins. A centre dragged 30 across and 4 down is pulled back by 4
        // onto the horizontal line, which keeps the move straight unless a crossing with another
        // magnet outranks it.
        magnets.push_back(KesMagnet_Line::magnetWithLine(KesLine2DRectVerticalCenterLine(frames), KesMagnetLineKind_VerticalCenterLine,
                                                         true, kConstraintPriority, nullptr, KesMagnetStatus_Limiting));
        magnets.push_back(KesMagnet_Line::magnetWithLine(KesLine2DRectHorizontalCenterLine(frames), KesMagnetLineKind_HorizontalCenterLine,
                                                         true, kConstraintPriority, nullptr, KesMagnetStatus_Limiting));
    }
    return magneticFieldWithMagnets(std::move(magnets), pixelGrid(), std::move(transformer), context);
}

KesMagneticFieldPtr KesMagneticField::magneticFieldForResizingSceneNavigator(const SceneNavigatorPtr &navigator, KesRectPoint rectPoint,
                                                                             TransformerPtr transformer, const KesEvaluationContext *context)
{
    // Returned early because the navigator is dereferenced from here on; the resulting field has
    // the pixel grid and no magnets.
    if (!navigator) return magneticFieldWithMagnets({}, pixelGrid(), std::move(transformer), context);
    SceneSet self;
    if (navigator->magnetScene()) self.push_back(navigator->magnetScene());
    Magnets magnets = magnetsOfAllScenesOfModelNavigator(navigator->magnetNavigatorToParentModel(), &self, context, transformer.get());
    const LayerNavigatorPtr root = navigator->magnetNavigatorToRootLayer();
    // Each axis is asked separately, so a corner with both coordinates positive gets the right and
    // the bottom edges of the layers inside the scene. A zero or negative coordinate adds no
    // content magnets on that axis.
    if (rectPoint.x > 0)
        append(magnets, magnetsOfAllTransitiveSublayersOfLayerNavigator(root, KesLayerMagnetKind_RightEdge, {}, transformer.get(), context));
    if (rectPoint.y > 0)
        append(magnets, magnetsOfAllTransitiveSublayersOfLayerNavigator(root, KesLayerMagnetKind_BottomEdge, {}, transformer.get(), context));
    append(magnets, KesMagnetSources::hiddenAndLimitingMagnetsForResizing(navigator, rectPoint, context));
    return magneticFieldWithMagnets(std::move(magnets), pixelGrid(), std::move(transformer), context);
}

// ---- resizing, anchors, vanishing points, rotation

KesMagneticFieldPtr KesMagneticField::magneticFieldForResizingLayerNavigator(const LayerNavigatorPtr &X, KesRectPoint point, bool fromCenter,
                                                                             bool isMultiselection, TransformerPtr transformer,
                                                                             const KesEvaluationContext *context)
{
    const Reach reach(transformer.get());
    const LayerNavigatorPtr parent = X ? X->magnetNavigatorToParentLayer() : nullptr;
    // The parent contributes its edges without centre lines (15), while the layers beside X
    // contribute both (31) in the walk that follows.
    Magnets magnets = layerMagnets(parent, kEdges, reach, context);
    append(magnets, magnetsOfAllTransitiveSublayersOfLayerNavigator(parent, kEdgesAndCenterLines, layerOf(X), transformer.get(), context));
    append(magnets, sceneMagnets(X, KesSceneMagnetKind_Edges, reach, context));
    // Whether the resize runs from the centre or covers several layers matters only to this
    // source; the magnets gathered above are the same either way.
    append(magnets, KesMagnetSources::hiddenAndLimitingMagnetsForResizing(X, point, fromCenter, isMultiselection, context, reach.flatnessScale));
    return magneticFieldWithMagnets(std::move(magnets), sharpeningGridForMovingOrResizingSelectedLayers(layerOf(X), context),
                                    std::move(transformer), context);
}

KesMagneticFieldPtr KesMagneticField::magneticFieldForMovingAnchorOfLayerNavigator(const LayerNavigatorPtr &X, TransformerPtr transformer,
                                                                                   const KesEvaluationContext *context)
{
    const Reach reach(transformer.get());
    const LayerNavigatorPtr parent = X ? X->magnetNavigatorToParentLayer() : nullptr;
    Magnets magnets =
        magnetsOfAllTransitiveSublayersOfLayerNavigator(parent, kEdgesCenterLinesAndAnchor, layerOf(X), transformer.get(), context);
    // X offers everything except its anchor, which is the thing being dragged and would otherwise
    // attract itself. The neighbours' anchors are included in the walk above.
    append(magnets, layerMagnets(X, kAllButTheAnchor, reach, context));
    append(magnets, sceneMagnets(X, KesSceneMagnetKind_Edges, reach, context));
    return magneticFieldWithMagnets(std::move(magnets), sharpeningGridForMovingOrResizingSelectedLayers(layerOf(X), context),
                                    std::move(transformer), context);
}

KesMagneticFieldPtr KesMagneticField::magneticFieldForMovingVanishingPointOfLayerNavigator(const LayerNavigatorPtr &X,
                                                                                           TransformerPtr transformer,
                                                                                           const KesEvaluationContext *context)
{
    const Reach reach(transformer.get());
    // X serves only to reach its scene: no layer magnets are gathered, and no grid rounds the
    // point.
    return magneticFieldWithMagnets(sceneMagnets(X, kSceneEdgesAndCenterLines, reach, context), nullptr, std::move(transformer), context);
}

KesMagneticFieldPtr KesMagneticField::magneticFieldForRotatingLayerNavigator(const LayerNavigatorPtr &X, bool isMultiselection,
                                                                             KesRectPoint corner, TransformerPtr transformer,
                                                                             const KesEvaluationContext *context)
{
    // Only the flatness scale is used here. Rotation takes its limits from the layer and the
    // corner, whatever part of the canvas is in view.
    const Reach reach(transformer.get());
    return magneticFieldWithMagnets(
        KesMagnetSources::limitingMagnetsRotatingLayerInContext(X, context, isMultiselection, corner, reach.flatnessScale), nullptr,
        std::move(transformer), context);
}
