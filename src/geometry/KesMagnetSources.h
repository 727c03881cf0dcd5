#pragma once
// The magnets that the document offers a drag: the edges and centre lines of
// scene frames and layers, layer anchors and rectangle points, the points of
// bezier paths, and the limiting lines that hold particular drags (a resize
// to its proportions, a new layer square, a move, a rotation or a gradient
// stop to 45-degree steps). Every magnet is in root parent space, has
// priority 1, and, when it is a line, is infinite. Offered magnets have the
// guide status, limiting ones the limiting status; each remembers the
// navigator it came from as its origin, except where a drag's own rectangle
// or point makes it.

#include "geometry/KesMagnetNavigators.h"

#include <vector>

class KesMagnetSources {
public:
    // ---- the model: it offers nothing of its own.
    static std::vector<KesMagnetPtr> magnetsForVisibleRect(const KesMagnetModelNavigatorPtr &navigator, const cg::Rect &visibleRect);

    // ---- scenes
    // Edges (left, right, top, bottom) and centre lines (vertical, horizontal) of a frame that meets the rectangle.
    static std::vector<KesMagnetPtr> magnetsForVisibleRect(const KesMagnetSceneNavigatorPtr &navigator, const cg::Rect &visibleRect,
                                                           KesSceneMagnetKind kind, const KesEvaluationContext *context);
    // The line through the dragged handle and the opposite one.
    static std::vector<KesMagnetPtr> hiddenAndLimitingMagnetsForResizing(const KesMagnetSceneNavigatorPtr &navigator,
                                                                         KesRectPoint resizingPoint,
                                                                         const KesEvaluationContext *context);

    // ---- layers
    // A visible layer's edges and centre lines (of the bounding box of its outline), anchor point,
    // its own nine rectangle points, and a bezier layer's path points; nothing when the layer or its
    // scene lies outside the rectangle. The flatness scale does not change the answer.
    static std::vector<KesMagnetPtr> magnetsForVisibleRect(const KesMagnetLayerNavigatorPtr &navigator, const cg::Rect &visibleRect,
                                                           KesLayerMagnetKind kind, double flatnessScale,
                                                           const KesEvaluationContext *context);
    // Whether a layer with this transform into root parent space offers magnets in the rectangle
    // (its scene aside): visible, its content bounds meeting the rectangle.
    // The magnets magnetsForVisibleRect answers for a layer known to offer them in the rectangle,
    // its scene meeting it too, with the navigator's transform into root parent space; the bounding
    // box of the navigator's outline there, when given, is not asked of the navigator again.
    static std::vector<KesMagnetPtr> magnetsOfLayerInVisibleRect(const KesMagnetLayerNavigatorPtr &navigator, const KesMagnetLayer &layer,
                                                                 const ca::Transform3D &toRootParent, const cg::Rect &visibleRect,
                                                                 KesLayerMagnetKind kind, const KesEvaluationContext *context,
                                                                 const cg::Rect *outlineBounds = nullptr);
    static bool layerOffersMagnetsInVisibleRect(const KesMagnetLayer &layer, const ca::Transform3D &toRootParent, const cg::Rect &visibleRect,
                                                const KesEvaluationContext *context);
    // For a proportional resize: the diagonal (corner handle) or centre line (edge handle) through the
    // dragged handle and the opposite one or, from the centre, the centre (corner handles only).
    static std::vector<KesMagnetPtr> hiddenAndLimitingMagnetsForResizing(const KesMagnetLayerNavigatorPtr &navigator,
                                                                         KesRectPoint resizingPoint, bool fromCenter,
                                                                         bool isMultiselection, const KesEvaluationContext *context,
                                                                         double flatnessScale);
    // The two diagonals through the creation point (in the navigator's layer space) that keep a new layer square.
    static std::vector<KesMagnetPtr> limitingMagnetsForLayerCreationAtPoint(const KesMagnetLayerNavigatorPtr &navigator, KesPoint3D point,
                                                                            const KesEvaluationContext *context);
    // The selection rectangle's centre lines; with the guide status and one selected sublayer, its six
    // lines with that sublayer as origin.
    static std::vector<KesMagnetPtr> magnetsForMovingSelectionRect(const KesMagnetLayerNavigatorPtr &navigator, const cg::Rect &selectionRect,
                                                                   KesMagnetStatus status = KesMagnetStatus_Guide);
    // The centre lines that hold a move to horizontal or vertical.
    static std::vector<KesMagnetPtr> limitingMagnetsForMovingSelectionRect(const KesMagnetLayerNavigatorPtr &navigator,
                                                                           const cg::Rect &selectionRect);
    // Lines through the point at 0, 90, 45 and 135 degrees.
    static std::vector<KesMagnetPtr> limitingMagnetsForPlacingBezierControlPointNextToPoint(KesPoint2D point);
    // Lines at 0, 90, 45 and 135 degrees through the centre of the fill's or stroke's gradient.
    static std::vector<KesMagnetPtr> limitingMagnetsForAngularGradientStopsWithAttributePrefix(const KesMagnetLayerNavigatorPtr &navigator,
                                                                                               const QString &prefix,
                                                                                               const KesEvaluationContext *context);
    // Four lines 45 degrees apart through the rotation centre, starting in the dragged corner's
    // direction (one layer) or the selection's diagonal (several layers).
    static std::vector<KesMagnetPtr> limitingMagnetsRotatingLayerInContext(const KesMagnetLayerNavigatorPtr &navigator,
                                                                           const KesEvaluationContext *context, bool isMultiselection,
                                                                           KesRectPoint corner, double flatness);
};
