/*
 * Draws and hit-tests the frame around selected layers and answers hovering over it. The base
 * class does the shared work: its layerInContext asks the subclass for a bounds path and an
 * optional outline path in model space, maps both to view space and sets them on a shape layer.
 * The single variant frames its navigator's own layer and has no outline, while the multiple
 * variant holds the parent's navigator and frames its selected sublayers. Hovering leaves a gizmo
 * as it is and yields a highlighted copy through makeCopy, which is then drawn with a thicker
 * line.
 */
#include "handles/KesGizmo_LayerSelection.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "handles/KesGizmo_SceneTransition.h"
#include "handles/KesSelectedSublayersGeometry.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesEditedTextSettingsEntry.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesCursor.h"

#include <algorithm>

namespace {

// The frame's width while hovered and at rest.
double kesSelectionLineWidth(bool highlighted) { return highlighted ? 2.0 : 1.0; }

// Animates "lineWidth" to the width when the width stored under "KesLineWidth" differs, and stores it.
void kesSelectionAnimateLineWidth(ca::ShapeLayer &layer, double width)
{
    static const QString key = QStringLiteral("KesLineWidth");
    // The stored number is the width last animated to, not the one on screen, so repeated updates
    // with the same target don't restart a running animation. A layer without a stored number
    // counts as 0, so its first width, 1 or 2, is always animated.
    const auto stored = std::dynamic_pointer_cast<const ns::Number>(layer.valueForKey(key));
    if (KesEqual(stored ? stored->doubleValue() : 0, width)) return;
    // Starting from the width now on screen avoids a jump when hovering ends midway: at 1.6 on the
    // way to 2, the line goes from 1.6 back to 1. Without a presentation number the layer's own
    // lineWidth is the start.
    const ca::AnimationValue shown = layer.presentationValueForKeyPath(QStringLiteral("lineWidth"));
    ca::AddAnimationForKeyPath(layer, QStringLiteral("lineWidth"), shown.isNumber() ? shown.number() : layer.lineWidth(), width, 0.2,
                               ca::MediaTimingFunction::easeInOut());
    layer.setValueForKey(key, ns::Number::numberWithDouble(width));
}

} // namespace

KesGizmo_LayerSelection::KesGizmo_LayerSelection(KesLayerNavigatorPtr navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo)
    : KesNavigatorGizmo(std::move(navigator), isHighlighted, std::move(substitutedGizmo), "layerNavigator != nil",
                        "LayerNavigator shouldn't be nil in KesGizmo_LayerSelection")
{
}

// The unchecked cast relies on the constructor, which takes nothing but a KesLayerNavigator.
KesLayerNavigatorPtr KesGizmo_LayerSelection::layerNavigator() const { return std::static_pointer_cast<const KesLayerNavigator>(navigator()); }

// The copy carries this gizmo as the one it substitutes.
KesGizmo_LayerSelectionPtr KesGizmo_LayerSelection::highlightedGizmo() const { return makeCopy(layerNavigator(), true, selfInterface()); }

KesInterfacePtr KesGizmo_LayerSelection::copyWithNavigator(const KesNavigatorPtr &navigator) const
{
    // A navigator of another class becomes nullptr here, which breaks the constructor's condition
    // that the navigator isn't nil.
    return makeCopy(std::dynamic_pointer_cast<const KesLayerNavigator>(navigator), isHighlighted(), substitutedGizmo());
}

bool KesGizmo_LayerSelection::isHiddenInRunloop(long runloopType, const KesModelSettings *settings) const
{
    // Shown only in runloop type 0, and there only while the model isn't playing; null settings
    // count as not playing.
    return runloopType != 0 || (settings && settings->isPlaying());
}

bool KesGizmo_LayerSelection::isEqualForLayerRecyclation(const KesInterface *other) const
{
    if (isEqualByClassKeyAndFields(other)) return true;
    // A hovered layer that becomes selected: the frame takes over the outline's layer.
    if (!other || typeid(*this) != typeid(KesGizmo_LayerSelection_Single) || typeid(*other) != typeid(KesGizmo_LayerOutline)) return false;
    // The exact typeid test above is what makes this static cast valid. The keys must match so
    // that the frame takes over the outline of the same layer, not of some other hovered one.
    return static_cast<const KesGizmo_LayerOutline &>(*other).layerEqualityKey() == layerEqualityKey();
}

KesCursorPtr KesGizmo_LayerSelection::cursorInContext(const KesEvaluationContext *evaluation, const KesInteractionSpaceTransformer *) const
{
    const KesContext &context = contextOf(evaluation);
    // Without settings nothing counts as edited, and the result is nullptr instead of a cursor.
    const KesLayerNavigatorPtr edited = context.settings() ? KesEditedTextSettingsEntry::navigatorOfEntry(context.settings()->editedText().get()) : nullptr;
    // Navigators are compared by their equality key, since the edited entry may hold a different
    // navigator object for the same layer.
    if (!edited || layerNavigator()->layer()->kind() != KesLayerKind_Text || edited->layerEqualityKey() != layerEqualityKey()) return nullptr;
    return KesCursor::IBeamCursor();
}

std::vector<KesInterfacePtr> KesGizmo_LayerSelection::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos,
                                                                                            KesPoint3D, const KesContext *,
                                                                                            const KesInteractionSpaceTransformer *) const
{
    const KesLayerNavigatorPtr navigator = layerNavigator();
    std::vector<KesInterfacePtr> feedback =
        KesGizmo_SceneTransition::highlightedTransitionCables(existingGizmos, KesGizmoSceneNameOfLayer(*navigator), navigator->layer()->name());
    const KesModelNavigatorPtr model = navigator->navigatorToParentModel();
    // Matching layers are looked up through the parent model's events, so without a parent model
    // the feedback is just the transition cables and this gizmo's own highlight.
    if (model) {
        const std::vector<KesInterfacePtr> partners =
            KesGizmo_LayerOutlineSecondary::highlightedGizmosForMatchingLayersToLayer(navigator, model->model()->events());
        feedback.insert(feedback.end(), partners.begin(), partners.end());
    }
    feedback.push_back(highlightedGizmo());
    return feedback;
}

ca::LayerRef KesGizmo_LayerSelection::layerInContext(const KesEvaluationContext *evaluation, const KesInteractionSpaceTransformer *transformer,
                                                     const ca::LayerRef &recycledLayer) const
{
    const KesContext &context = contextOf(evaluation);
    const double flatness = transformer->flatnessScale(), scale = transformer->contentsScale();
    const cg::Color color = KesEditorPalette::colorOfArtwork(KesArtSheetEditor::selectionColor());
    const double width = kesSelectionLineWidth(isHighlighted());
    // A recycled layer of another class casts to null and is replaced by a new one. One that fits
    // may still carry another gizmo's look, so the properties below are set every time.
    ca::ShapeLayerRef root = std::dynamic_pointer_cast<ca::ShapeLayer>(recycledLayer);
    if (!root) root = ca::ShapeLayer::make();
    const KesLinePathPtr bounds = boundsPathInModelSpaceInContext(context, flatness);
    const KesLinePathPtr outline = outlinePathInModelSpaceInContext(context, flatness);
    // Sharpening comes after the mapping to view space and depends on the line width, so each path
    // must be given the width it is stroked with.
    const auto inView = [&](const KesLinePathPtr &path, double lineWidth) -> cg::PathRef {
        if (!path) return nullptr;
        return path->viewPathForModelPathUsingTransformer(*transformer)->sharpenedForLineWidth(lineWidth)->path();
    };
    root->setContentsScale(scale);
    root->setStrokeColor(color);
    root->setFillColor(std::nullopt);
    root->setZPosition(400);
    if (outline) {
        // A lookup that returns the root itself is rejected, because a layer can't be its own
        // sublayer.
        ca::ShapeLayerRef outlineLayer = std::dynamic_pointer_cast<ca::ShapeLayer>(ca::SublayerWithName(*root, QStringLiteral("outline")));
        if (!outlineLayer || outlineLayer == root) outlineLayer = ca::NewWithName<ca::ShapeLayer>(QStringLiteral("outline"));
        outlineLayer->setStrokeColor(color);
        outlineLayer->setFillColor(std::nullopt);
        outlineLayer->setContentsScale(scale);
        outlineLayer->setPath(inView(outline, width));
        kesSelectionAnimateLineWidth(*outlineLayer, width);
        // The frame stays 1 point; its only sublayer is the outline.
        for (const ca::LayerRef &sublayer : std::vector<ca::LayerRef>(root->sublayers()))
            if (sublayer != outlineLayer) sublayer->removeFromSuperlayer();
        // The loop above walks a copy of the sublayers because removing one changes the root's
        // list. A reused outline layer is already in place and isn't added again.
        if (outlineLayer->superlayer() != root.get()) root->addSublayer(outlineLayer);
        root->setLineWidth(1.0);
    } else {
        // With no outline the frame itself shows the hover, going from 1 to 2 points. Sublayers
        // left on a recycled root, such as an earlier outline, are dropped.
        kesSelectionAnimateLineWidth(*root, width);
        root->removeAllSublayers();
    }
    // Set after both branches because it reads the root's line width: with an outline that is 1
    // even while hovered, as only the outline thickens.
    root->setPath(inView(bounds, root->lineWidth()));
    return root;
}

// ---- One selected layer

KesGizmo_LayerSelectionPtr KesGizmo_LayerSelection_Single::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator)
{
    return std::make_shared<const KesGizmo_LayerSelection_Single>(navigator, false, nullptr);
}

KesGizmo_LayerSelectionPtr KesGizmo_LayerSelection_Single::makeCopy(const KesLayerNavigatorPtr &navigator, bool isHighlighted,
                                                                    KesInterfacePtr substitutedGizmo) const
{
    return std::make_shared<const KesGizmo_LayerSelection_Single>(navigator, isHighlighted, std::move(substitutedGizmo));
}

bool KesGizmo_LayerSelection_Single::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    const KesContext &kesContext = contextOf(context);
    const bool clickThrough = kesContext.settings() && kesContext.settings()->clickThroughSelection();
    // The fourth argument is true unless click-through selection is on; missing settings count as
    // off. The multiple variant passes true regardless of that setting.
    return layerNavigator()->containsPoint(point, transformer->flatnessScale(), kesContext, !clickThrough, false);
}

KesLinePathPtr KesGizmo_LayerSelection_Single::boundsPathInModelSpaceInContext(const KesContext &context, double flatness) const
{
    return layerNavigator()->boundsPathInRootParentSpaceInContext(context, flatness);
}

KesLinePathPtr KesGizmo_LayerSelection_Single::outlinePathInModelSpaceInContext(const KesContext &, double) const { return nullptr; }

// ---- The selected sublayers of an edited parent

KesGizmo_LayerSelectionPtr KesGizmo_LayerSelection_Multiple::gizmoWithParentLayerNavigator(const KesLayerNavigatorPtr &navigator)
{
    return std::make_shared<const KesGizmo_LayerSelection_Multiple>(navigator, false, nullptr);
}

KesGizmo_LayerSelectionPtr KesGizmo_LayerSelection_Multiple::makeCopy(const KesLayerNavigatorPtr &navigator, bool isHighlighted,
                                                                      KesInterfacePtr substitutedGizmo) const
{
    return std::make_shared<const KesGizmo_LayerSelection_Multiple>(navigator, isHighlighted, std::move(substitutedGizmo));
}

bool KesGizmo_LayerSelection_Multiple::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    // The box only rules points out. With a box from x = 10 to 50, a point at 51.5 misses at once,
    // while one at 50.5 still goes on to the layers. A null box means a miss, but no box at all
    // means that the layers must be asked.
    const KesContext &kesContext = contextOf(context);
    // Far from every selected layer (the common miss of a large selection) no layer need be asked.
    if (const std::optional<cg::Rect> box = KesSelectedSublayersHitBox(layerNavigator(), kesContext, transformer->flatnessScale())) {
        constexpr double margin = 1; // flattening and the edges of the paths
        if (box->isNull() || point.x < box->minX() - margin || point.x > box->maxX() + margin || point.y < box->minY() - margin ||
            point.y > box->maxY() + margin)
            return false;
    }
    // The search stops at the first selected sublayer that is hit, and an empty selection gives
    // false.
    const KesLayerNavigatorArray selected = layerNavigator()->navigatorsToSelectedSublayers();
    return std::any_of(selected.begin(), selected.end(), [&](const KesLayerNavigatorPtr &sublayer) {
        return sublayer->containsPoint(point, transformer->flatnessScale(), kesContext, true, false);
    });
}

KesLinePathPtr KesGizmo_LayerSelection_Multiple::boundsPathInModelSpaceInContext(const KesContext &context, double flatness) const
{
    const KesLayerNavigatorPtr parent = layerNavigator();
    const cg::Rect bounds = KesSelectedSublayersGeometryOf(parent->layer(), context, flatness).sublayerBounds;
    // The bounds are in the parent's space. Turning them into a path before the transform lets the
    // frame of a rotated parent tilt with it, where a transformed rectangle would have to stay
    // upright.
    return KesLinePath::linePathWithRect(bounds)->transformedBy(parent->transformToRootParentInContext(context));
}

KesLinePathPtr KesGizmo_LayerSelection_Multiple::outlinePathInModelSpaceInContext(const KesContext &context, double flatness) const
{
    const KesLayerNavigatorPtr parent = layerNavigator();
    const KesLayerPtr &layer = parent->layer();
    // The parent's transform is passed in, so the outline arrives in the same space as the bounds
    // path and layerInContext can map both alike.
    return layer->outlinePathOfCustomSublayers(layer->selectedSublayers(), parent->transformToRootParentInContext(context), flatness, context);
}
