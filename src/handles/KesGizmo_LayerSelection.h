#pragma once
// The selection frame: the handle a click or drag inside the selection hits
// (the move command reads it to move the selection), drawn as a 1-point
// frame in the selection colour that thickens to 2 points while hovered.
// `_Single` stands for one selected layer and draws its bounds; `_Multiple`
// stands for the selected sublayers of one edited parent and draws their
// common bounds with an outline of each selected layer. Hovering the frame
// also highlights the transition cables that start from the layer and the
// same layer in the scenes a magic move pairs with this one.
//
// A single selection's frame and the layer's hover outline share one layer
// for recycling, so when a hovered layer becomes selected the frame takes
// over the outline's layer.

#include "foundation/KesLinePath.h"
#include "handles/KesGizmo.h"
#include "navigators/KesLayerNavigator.h"

class KesGizmo_LayerSelection;
using KesGizmo_LayerSelectionPtr = std::shared_ptr<const KesGizmo_LayerSelection>;

class KesGizmo_LayerSelection : public KesNavigatorGizmo,
                                public KesGizmoSubstitutable,
                                public virtual KesInterfaceRecyclable,
                                public KesInterfaceInSceneEditor,
                                public KesInterfaceWithCursor {
public:
    KesLayerNavigatorPtr layerNavigator() const;
    KesGizmo_LayerSelectionPtr highlightedGizmo() const;

    // Model (scene) space; nullptr for no outline.
    virtual KesLinePathPtr boundsPathInModelSpaceInContext(const KesContext &context, double flatness) const = 0;
    virtual KesLinePathPtr outlinePathInModelSpaceInContext(const KesContext &context, double flatness) const = 0;

    // The I-beam while the layer is a Text layer whose text is being edited on the canvas.
    KesCursorPtr cursorInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    // Hidden while playing and in every run-loop type but the editor's (0).
    bool isHiddenInRunloop(long runloopType, const KesModelSettings *settings) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForGizmoSubstitution() const override { return hashOfKey(); }
    // Also equal to the hover outline of the same layer path (for the single selection).
    bool isEqualForLayerRecyclation(const KesInterface *other) const override;
    KesHashValue hashForLayerRecyclation() const override { return hashOfKey(); }

protected:
    KesGizmo_LayerSelection(KesLayerNavigatorPtr navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo);
    virtual KesGizmo_LayerSelectionPtr makeCopy(const KesLayerNavigatorPtr &navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo) const = 0;
    KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const override;
};

class KesGizmo_LayerSelection_Single final : public KesGizmo_LayerSelection {
public:
    KesGizmo_LayerSelection_Single(KesLayerNavigatorPtr navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo)
        : KesGizmo_LayerSelection(std::move(navigator), isHighlighted, std::move(substitutedGizmo)) {}
    static KesGizmo_LayerSelectionPtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator);

    // Where the layer is hit: with click-through selection, the layer itself and not its sublayers.
    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    // The layer's bounds; no outline.
    KesLinePathPtr boundsPathInModelSpaceInContext(const KesContext &context, double flatness) const override;
    KesLinePathPtr outlinePathInModelSpaceInContext(const KesContext &context, double flatness) const override;

protected:
    KesGizmo_LayerSelectionPtr makeCopy(const KesLayerNavigatorPtr &navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo) const override;
};

// On the edited parent whose selected sublayers it stands for.
class KesGizmo_LayerSelection_Multiple final : public KesGizmo_LayerSelection {
public:
    KesGizmo_LayerSelection_Multiple(KesLayerNavigatorPtr navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo)
        : KesGizmo_LayerSelection(std::move(navigator), isHighlighted, std::move(substitutedGizmo)) {}
    static KesGizmo_LayerSelectionPtr gizmoWithParentLayerNavigator(const KesLayerNavigatorPtr &navigator);

    // Where any selected sublayer (with its own sublayers) is hit.
    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    // The selected sublayers' common bounds, carried from the parent's space into the scene.
    KesLinePathPtr boundsPathInModelSpaceInContext(const KesContext &context, double flatness) const override;
    // The outline of every selected sublayer.
    KesLinePathPtr outlinePathInModelSpaceInContext(const KesContext &context, double flatness) const override;

protected:
    KesGizmo_LayerSelectionPtr makeCopy(const KesLayerNavigatorPtr &navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo) const override;
};
