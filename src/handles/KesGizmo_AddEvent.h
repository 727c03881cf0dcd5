#pragma once
// The round button off the top-right corner of the one selected layer (or of
// a selected scene's root layer) from which the designer adds an event. A
// click opens the menu of causes and effects; a drag pulls a cable from the
// layer to a target: a scene (a transition), a layer (a command) or the
// placeholder of the enclosing symbol at the top of the canvas (a
// notification). At rest the button's centre sits 16.5 view points right of
// and above the layer's top-right corner at every zoom, snapped to half
// points, and is hit strictly within 12.5 view points. Dragged, it slides to
// the press point over the first 20 model units and then follows the pointer
// 2 points above it, shrinking over the first 50 view points outside the
// source scene and giving way to a label that says what the new event will
// do.
//
// Every variant of one layer's button (hovered, dragged, hidden, menu open)
// substitutes for every other and keeps the same layer tree, so the changes
// between them animate on one tree. The tree keeps "offset" on its root,
// "wasHidden" on the image and "wasVisible" on each drag layer between
// renderings. The drag layers (KesGizmo_AddEvent+Drag.cpp) show the source
// outline, the target scene's frame or layer's outline, the placeholder and
// a travelling dashed cable, coloured by the kind of target. Neither drawn
// nor hit in the animation editor.

#include "editor/KesInterface_Requests.h"
#include "handles/KesGizmo.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/text/CTFont.h"

#include <cmath>

class KesGizmo_AddEvent;
using KesGizmo_AddEventPtr = std::shared_ptr<const KesGizmo_AddEvent>;

class KesGizmo_AddEvent final : public KesNavigatorGizmo,
                                public KesGizmoSubstitutable,
                                public KesInterfaceInSceneEditor,
                                public KesInterfaceWithBuildInAnimation,
                                public KesInterfaceWithBuildOutAnimation,
                                public KesGizmoWithContextualMenu {
public:
    // The hit circle's radius in view points (larger than the 17-point artwork).
    static constexpr double circleRadius = 12.5;

    struct Parts {
        KesLayerNavigatorPtr layerNavigator; // the layer the new event will belong to
        KesObjectPtr target;                 // a KesEventTarget under the dragged end, or nullptr
        KesVector2D offset{0, 0};            // model-space drag from the press point to the pointer
        KesPoint2D pointerPosition{NAN, NAN};
        bool isHighlighted = false;
        bool isHidden = false;
        bool isHiddenText = false; // the label off; the placeholder only while it is the target
        KesInterfacePtr substitutedGizmo;
    };

    // The source layer must not be nil ("layerNavigator != nil").
    explicit KesGizmo_AddEvent(const Parts &parts);
    static KesGizmo_AddEventPtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator);
    // Faded out and never hit (while the layer is moved or rotated).
    KesGizmo_AddEventPtr hidden() const;
    // The label suppressed (while the menu of causes or effects is open).
    KesGizmo_AddEventPtr hiddenText() const;
    KesGizmo_AddEventPtr highlightedGizmoWithOffset(KesVector2D offset, KesPoint2D pointerPosition, const KesObjectPtr &target) const;

    const KesLayerNavigatorPtr &layerNavigator() const { return m_parts.layerNavigator; }
    const KesObjectPtr &target() const { return m_parts.target; }
    KesVector2D offset() const { return m_parts.offset; }
    KesPoint2D pointerPosition() const { return m_parts.pointerPosition; }
    bool isHidden() const { return m_parts.isHidden; }
    bool isHiddenText() const { return m_parts.isHiddenText; }
    bool isDragged() const { return !std::isnan(m_parts.pointerPosition.x) && !std::isnan(m_parts.pointerPosition.y); }

    // The label's font ("AvenirNext-DemiBold" at 12).
    static const ct::FontRef &textFont();
    // What the new event will do: "Add Transition to %@" for a scene target,
    // "Send Command to %@" for a layer target, empty otherwise.
    QString visibleText() const;

    // ---- View-space geometry (view points, y down)
    KesPoint3D positionInViewSpaceInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    KesVector2D viewOffsetWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    // The dragged image's scale, 0 … 1.
    double scaleOfImageForTransformer(const KesInteractionSpaceTransformer *transformer, const KesContext &context) const;
    // The placeholder of the enclosing symbol: 240 × 30, centred, 15 below the view's top.
    cg::Rect enclosingSymbolViewFrameInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    // The string's size in the label font, 12 wider.
    cg::Size textSizeForString(const QString &string, const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    // The label's anchor: 4 points above the image's centre, on whole points.
    KesPoint2D textPositionForString(const QString &string, const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    // Where the floating menu goes; the null rectangle with no target.
    cg::Rect viewRectForContextualMenuWithContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;

    // ---- The colours of the drag, by the kind of target
    cg::Color connectionStrokeColor() const;
    cg::Color connectionFillColor() const;
    cg::Color connectionTextColor() const;

    // ---- The drag's geometry (KesGizmo_AddEvent+Drag.cpp)
    // The target scene's frame snapped to device pixels, 4 points outside.
    cg::Rect sceneViewFrameInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    cg::PathRef sourceLayerViewPathInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    // The placeholder's rectangle, a target layer's outline, or nullptr.
    cg::PathRef targetLayerViewPathInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    // The cable's ends, where the line through the two boxes' centres leaves
    // the source outline and meets the target outline; false (both ends
    // NaN) when there is no cable.
    static bool getSourcePoint(KesPoint2D *sourcePoint, KesPoint2D *targetPoint, cg::Rect sourceRect, cg::Rect targetRect,
                               const cg::PathRef &sourceLayerPath, const cg::PathRef &targetLayerPath);
    // The nearest of the points (the first of equal ones); NaN for none.
    static KesPoint2D nearestPointToPoint(KesPoint2D point, const std::vector<KesPoint2D> &points);

    // ---- Fades (0.2 s, ease-out, from the opacity shown)
    static void showLayer(const ca::LayerRef &layer, double delay = 0);
    static void hideLayer(const ca::LayerRef &layer);
    // Fades a recycled layer when the visibility stored under "wasVisible"
    // differs; a new layer starts invisible and stores that it shows
    // nothing, so the next rendering fades it in when it is wanted.
    static void updateLayerVisibility(const ca::LayerRef &layer, bool visible, bool isRecycling, double showDelay = 0);

    // ---- The interface
    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    void addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override
    {
        showLayer(layer);
    }
    void addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override
    {
        hideLayer(layer);
    }
    // The source layer and the target carried into the model; every other field kept.
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    // Every variant of one layer's button: equal layer keys.
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForGizmoSubstitution() const override;
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashOfKey(); }

protected:
    KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const override;

private:
    enum class TargetKind { None, Scene, Layer, EnclosingSymbol };
    TargetKind targetKind() const;
    cg::Color connectionColor(bool isStroke) const;
    KesGizmo_AddEventPtr copyWithParts(const Parts &parts) const;

    ca::LayerRef imageLayerWithScale(double scale, const KesContext &context, const KesInteractionSpaceTransformer *transformer,
                                     const ca::LayerRef &recycledLayer) const;
    // The drag layers (KesGizmo_AddEvent+Drag.cpp).
    ca::LayerRef sceneLayerInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer, const ca::LayerRef &recycledLayer) const;
    ca::LayerRef sourceLayerInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer, const ca::LayerRef &recycledLayer) const;
    ca::LayerRef targetLayerInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer, const ca::LayerRef &recycledLayer) const;
    ca::LayerRef targetConnectionLayerInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer,
                                                const ca::LayerRef &recycledLayer) const;
    ca::LayerRef enclosingSymbolLayerInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer,
                                               const ca::LayerRef &recycledLayer) const;

    Parts m_parts;
};
