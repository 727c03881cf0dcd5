#pragma once
// The snapping engine of every canvas drag. A field holds the magnets
// gathered for one drag (their order breaks every tie), an optional grid
// applied after them, the view/model transformer and the evaluation context.
// Given an iron it answers the offset that snaps it and the interfaces to
// show: ghosts of the mandatory magnets in force, the guides the snapped iron
// touches, and measurement lines to the nearest neighbours. All coordinates
// are model coordinates.

#include "geometry/KesMagnet.h"

enum KesStrokePlacement : long;
class KesMagnetLayer;
class KesMagnetLayerNavigator;
class KesMagnetModelNavigator;
class KesMagnetSceneNavigator;
class KesScene;

#include <cstdint>
#include <unordered_map>
#include <vector>

class KesMagneticField;
using KesMagneticFieldPtr = std::shared_ptr<const KesMagneticField>;

class KesMagneticField : public KesObject {
public:
    static KesMagneticFieldPtr magneticFieldWithMagnets(std::vector<KesMagnetPtr> magnets,
                                                        std::shared_ptr<const KesMagnet_Grid> grid,
                                                        std::shared_ptr<const KesInteractionSpaceTransformer> transformer,
                                                        const KesEvaluationContext *context);
    KesMagneticField(std::vector<KesMagnetPtr> magnets, std::shared_ptr<const KesMagnet_Grid> grid,
                     std::shared_ptr<const KesInteractionSpaceTransformer> transformer, const KesEvaluationContext *context);

    const std::vector<KesMagnetPtr> &magnets() const { return m_magnets; }
    const std::shared_ptr<const KesMagnet_Grid> &grid() const { return m_grid; }
    const std::shared_ptr<const KesInteractionSpaceTransformer> &transformer() const { return m_transformer; }
    const KesEvaluationContext *context() const { return m_context; }

    // The request's bits combined with the model's snap settings: a cleared
    // guide or grid bit inverts the model's choice for that request.
    static KesMagnetSettings effectiveSettingsForSettings(KesMagnetSettings settings, KesSnapSettings defaultSnapSettings);
    static bool isMagnetAvailableWithSettings(const KesMagnet &magnet, KesMagnetSettings effectiveSettings);

    // The snapping operation; either out pointer may be null.
    void getMagnetizedOffset(KesVector2D *offset, std::vector<KesInterfacePtr> *interfaces, const KesIronPtr &iron,
                             KesMagnetSettings settings, KesSnapSettings modelSnapSettings) const;
    void getMagnetizedOffsetOfPoint(KesVector2D *offset, std::vector<KesInterfacePtr> *interfaces, KesPoint2D point,
                                    KesMagnetLineKind compatibleLineKinds, KesMagnetSettings settings,
                                    KesSnapSettings modelSnapSettings) const;
    void getMagnetizedOffsetOfRect(KesVector2D *offset, std::vector<KesInterfacePtr> *interfaces, cg::Rect rect,
                                   KesMagnetSettings settings, KesSnapSettings modelSnapSettings) const;

    KesPoint3D magnetizedPoint(KesPoint3D point, KesMagnetLineKind compatibleLineKinds, std::vector<KesInterfacePtr> *interfaces,
                               KesMagnetSettings settings, KesSnapSettings modelSnapSettings) const;
    KesPoint3D magnetizedPositionWhenMovingRect(cg::Rect rect, KesPoint3D oldPosition, KesPoint3D newPosition,
                                                std::vector<KesInterfacePtr> *interfaces, KesMagnetSettings settings,
                                                KesSnapSettings modelSnapSettings) const;
    cg::Rect magnetizedRectWhenMovingRect(cg::Rect rect, KesPoint3D oldPosition, KesPoint3D newPosition,
                                          std::vector<KesInterfacePtr> *interfaces, KesMagnetSettings settings,
                                          KesSnapSettings modelSnapSettings) const;
    KesPoint3D magnetizedPositionWhenMovingPoint(KesPoint2D point, KesPoint3D oldPosition, KesPoint3D newPosition,
                                                 std::vector<KesInterfacePtr> *interfaces, KesMagnetSettings settings,
                                                 KesSnapSettings modelSnapSettings) const;

    // Measurement lines from the iron's bounds to the nearest neighbour on each side.
    std::vector<KesInterfacePtr> additionalInterfacesForIron(const KesIron &iron, const std::vector<KesMagnetPtr> &attractedMagnets,
                                                             KesMagnetSettings effectiveSettings) const;

    // The grid that keeps a stroke of this width and placement on whole (or half) pixels.
    static std::shared_ptr<const KesMagnet_Grid> sharpeningGridForAlignmentStrokeWidth(double strokeWidth,
                                                                                      KesStrokePlacement placement,
                                                                                      KesVector2D offset);

    // ---- the field of each kind of drag
    // Each gathers its magnets in a fixed order (which breaks ties), a grid (or none), and keeps the
    // transformer and the context. X is the layer navigator given; IR and FS are the transformer's
    // interaction rectangle and flatness scale. The drags that hold a layer's stroke on whole (or half)
    // pixels use the sharpening grid of the layers they move; creation uses the 1×1 pixel grid.
    using TransformerPtr = std::shared_ptr<const KesInteractionSpaceTransformer>;
    using LayerNavigatorPtr = std::shared_ptr<const KesMagnetLayerNavigator>;
    using SceneNavigatorPtr = std::shared_ptr<const KesMagnetSceneNavigator>;
    using ModelNavigatorPtr = std::shared_ptr<const KesMagnetModelNavigator>;
    using LayerSet = std::vector<const KesMagnetLayer *>;
    using SceneSet = std::vector<const KesScene *>;

    // X holds the selection. Without includeSelectionMagnets the selected layers (and their content)
    // offer nothing; a duplicating move adds the magnets of the selection rectangle last.
    static KesMagneticFieldPtr magneticFieldForMovingSelectionInLayerNavigator(const LayerNavigatorPtr &navigator, cg::Rect selectionRect,
                                                                               bool includeSelectionMagnets, bool duplicatesSelection,
                                                                               TransformerPtr transformer,
                                                                               const KesEvaluationContext *context);
    static KesMagneticFieldPtr magneticFieldForPlacingSymbolInLayerNavigator(const LayerNavigatorPtr &navigator, TransformerPtr transformer,
                                                                             const KesEvaluationContext *context);
    static KesMagneticFieldPtr magneticFieldForInitialCreationPointInModelNavigator(const ModelNavigatorPtr &navigator,
                                                                                    TransformerPtr transformer,
                                                                                    const KesEvaluationContext *context);
    // The initial point takes no part.
    static KesMagneticFieldPtr magneticFieldForFinalCreationPointInModelNavigator(const ModelNavigatorPtr &navigator,
                                                                                  KesPoint3D initialCreationPoint,
                                                                                  TransformerPtr transformer,
                                                                                  const KesEvaluationContext *context);
    static KesMagneticFieldPtr magneticFieldForInitialCreationPointInLayerNavigator(const LayerNavigatorPtr &navigator,
                                                                                    TransformerPtr transformer,
                                                                                    const KesEvaluationContext *context);
    // The bezier tool (3) limits the next point to 45-degree steps from the first; other tools keep
    // the new layer square. The initial point is in X's layer space.
    static KesMagneticFieldPtr magneticFieldForFinalCreationPointInLayerNavigator(const LayerNavigatorPtr &navigator, long tool,
                                                                                  KesPoint3D initialCreationPoint,
                                                                                  TransformerPtr transformer,
                                                                                  const KesEvaluationContext *context);
    // X is the bezier layer.
    static KesMagneticFieldPtr magneticFieldForAppendingControlPointInLayerNavigator(const LayerNavigatorPtr &navigator,
                                                                                     TransformerPtr transformer,
                                                                                     const KesEvaluationContext *context);
    // The path (root parent space) holds the new point with a hidden magnet of priority 100.
    static KesMagneticFieldPtr magneticFieldForInsertingControlPointIntoPath(cg::PathRef path, const LayerNavigatorPtr &navigator,
                                                                             TransformerPtr transformer,
                                                                             const KesEvaluationContext *context);
    static KesMagneticFieldPtr magneticFieldForPlacingHandleOfControlPointInLayerNavigator(const LayerNavigatorPtr &navigator,
                                                                                           KesPoint2D controlPoint,
                                                                                           TransformerPtr transformer,
                                                                                           const KesEvaluationContext *context);
    static KesMagneticFieldPtr magneticFieldForAngularGradientStopsInLayerNavigator(const LayerNavigatorPtr &navigator,
                                                                                    const QString &attributePrefix,
                                                                                    TransformerPtr transformer,
                                                                                    const KesEvaluationContext *context);
    // Without duplicatesSelection the moving scenes offer nothing; two constraint lines through the
    // centre of the moving frames hold the move to horizontal or vertical.
    static KesMagneticFieldPtr magneticFieldForMovingScenesOfNavigators(const std::vector<SceneNavigatorPtr> &navigators,
                                                                        bool duplicatesSelection, TransformerPtr transformer,
                                                                        const KesEvaluationContext *context);
    // A handle to the right (below) also offers the right (bottom) edges of the scene's layers.
    static KesMagneticFieldPtr magneticFieldForResizingSceneNavigator(const SceneNavigatorPtr &navigator, KesRectPoint rectPoint,
                                                                      TransformerPtr transformer, const KesEvaluationContext *context);
    static KesMagneticFieldPtr magneticFieldForResizingLayerNavigator(const LayerNavigatorPtr &navigator, KesRectPoint point,
                                                                      bool fromCenter, bool isMultiselection, TransformerPtr transformer,
                                                                      const KesEvaluationContext *context);
    static KesMagneticFieldPtr magneticFieldForMovingAnchorOfLayerNavigator(const LayerNavigatorPtr &navigator, TransformerPtr transformer,
                                                                            const KesEvaluationContext *context);
    static KesMagneticFieldPtr magneticFieldForMovingVanishingPointOfLayerNavigator(const LayerNavigatorPtr &navigator,
                                                                                    TransformerPtr transformer,
                                                                                    const KesEvaluationContext *context);
    static KesMagneticFieldPtr magneticFieldForRotatingLayerNavigator(const LayerNavigatorPtr &navigator, bool isMultiselection,
                                                                      KesRectPoint corner, TransformerPtr transformer,
                                                                      const KesEvaluationContext *context);
    static KesMagneticFieldPtr magneticFieldForMovingControlPointSelectionInLayerNavigator(const LayerNavigatorPtr &navigator,
                                                                                           TransformerPtr transformer,
                                                                                           const KesEvaluationContext *context);
    static KesMagneticFieldPtr magneticFieldForMovingPathPointHandleInLayerNavigator(const LayerNavigatorPtr &navigator,
                                                                                     TransformerPtr transformer,
                                                                                     const KesEvaluationContext *context);
    static KesMagneticFieldPtr magneticFieldForMovingGradientPointInLayerNavigator(const LayerNavigatorPtr &navigator,
                                                                                   TransformerPtr transformer,
                                                                                   const KesEvaluationContext *context);

    // The sublayer navigators in order, depth first, each parent before its children; an excluded
    // layer is skipped with its whole subtree.
    static std::vector<LayerNavigatorPtr> navigatorsToSublayersOfLayerNavigator(const LayerNavigatorPtr &navigator, bool transitive,
                                                                                const LayerSet &exceptLayers);
    static std::vector<KesMagnetPtr> magnetsOfAllTransitiveSublayersOfLayerNavigator(const LayerNavigatorPtr &navigator,
                                                                                     unsigned long kind, const LayerSet &except,
                                                                                     const KesInteractionSpaceTransformer *transformer,
                                                                                     const KesEvaluationContext *context);
    // Edges and centre lines of every scene not in the set (nullptr excludes nothing).
    static std::vector<KesMagnetPtr> magnetsOfAllScenesOfModelNavigator(const ModelNavigatorPtr &navigator, const SceneSet *except,
                                                                        const KesEvaluationContext *context,
                                                                        const KesInteractionSpaceTransformer *transformer);
    // One layer's stroke decides; several layers snap to whole pixels.
    static std::shared_ptr<const KesMagnet_Grid> sharpeningGridForMovingOrResizingSelectedLayers(const LayerSet &layers,
                                                                                                 const KesEvaluationContext *context);

    QString className() const override { return QStringLiteral("KesMagneticField"); }

private:
    // A unit of a snapping step: one magnet, or the line magnets that are
    // equal in everything but their origin (line, kind, reach, priority,
    // status, ghost). A unit attracts, offsets and crosses as its first
    // member does, so a step tests it once; its members, in the field's
    // order, are what the step lists, each with its own origin.
    struct Unit {
        std::size_t first;
        std::uint32_t memberBegin, memberEnd; // in m_members
    };
    void mergeEqualLines();
    // The indexed lines a step must test, by coordinate: those within reach
    // of the bounds; false (every unit to be tested) where the bounds or the
    // reach are not finite.
    struct IndexedLine;
    struct IndexedRange {
        const IndexedLine *begin = nullptr, *end = nullptr;
    };
    bool indexedLinesNear(cg::Rect bounds, double reach, IndexedRange &horizontal, IndexedRange &vertical) const;

    std::vector<KesMagnetPtr> m_magnets;
    std::shared_ptr<const KesMagnet_Grid> m_grid;
    std::shared_ptr<const KesInteractionSpaceTransformer> m_transformer;
    const KesEvaluationContext *m_context;

    std::vector<Unit> m_units;
    std::vector<std::size_t> m_members;

    // Units of infinite axis-parallel lines of one finite reach (in view
    // points), sorted by their coordinate: a step visits only those within reach.
    struct IndexedLine {
        double coordinate;
        std::size_t unit;
    };
    double m_indexedViewDistance = 0;
    std::vector<IndexedLine> m_horizontalLines, m_verticalLines;
    // Per unit, what a step asks of an indexed line, held together so that
    // testing the hundreds of lines in reach touches no magnet: its axis
    // (none for a unit that is not indexed), coordinate, kind and status.
    struct UnitLine {
        enum Axis : unsigned char { None, Vertical, Horizontal } axis = None;
        KesMagnetLineKind kind = 0;
        KesMagnetStatus status = KesMagnetStatus_Guide;
        double coordinate = 0;
    };
    std::vector<UnitLine> m_unitLines;
    std::vector<std::size_t> m_unindexed;
    // The bounds of the magnets' origins in the field's context, as the
    // measurement lines ask them step after step of a drag (the field's
    // context and transformer stay, so an origin answers the same); each
    // origin is held, so that its address names no other.
    mutable std::unordered_map<const KesMagnetOrigin *, std::pair<KesMagnetOriginPtr, cg::Rect>> m_originBounds;
};
