/*
 * Shows which layer is under the pointer by outlining it with its name above, and outlines its
 * magic-move partners in other scenes in a second colour. A plain outline draws nothing; hovering
 * makes highlighted copies, and only these produce a layer. The hover method gathers partner
 * outlines, transition cables and the layer's own highlight. The secondary class reuses the
 * drawing and differs in its colour and in makeCopy, which keeps copies in the same class.
 */
#include "handles/KesGizmo_LayerOutline.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "handles/KesGizmo_LayerSelection.h"
#include "handles/KesGizmo_SceneTransition.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "interaction/KesEvent.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/text/CTAttributedString.h"

#include <QtCore/QHash>

#include <algorithm>

// A layer without a parent scene gives a null string.
QString KesGizmoSceneNameOfLayer(const KesLayerNavigator &navigator)
{
    const KesSceneNavigatorPtr scene = navigator.navigatorToParentScene();
    return scene ? scene->scene()->name() : QString();
}

KesGizmo_LayerOutline::KesGizmo_LayerOutline(KesLayerNavigatorPtr navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo)
    : KesNavigatorGizmo(std::move(navigator), isHighlighted, std::move(substitutedGizmo), "layerNavigator != nil",
                        "LayerNavigator shouldn't be nil in KesGizmo_LayerOutline"),
      m_keyHash(hashOfKey())
{
}

// Builds a plain outline from a place instead of a navigator. It starts unhighlighted and
// substitutes nothing; a highlighted one comes from highlightedGizmo, which asks for the layer
// navigator.
KesGizmo_LayerOutline::KesGizmo_LayerOutline(std::shared_ptr<const KesLayerPlace> place)
    : KesNavigatorGizmo(std::move(place), false, nullptr), m_keyHash(hashOfKey())
{
}

KesGizmo_LayerOutlinePtr KesGizmo_LayerOutline::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator)
{
    return std::make_shared<const KesGizmo_LayerOutline>(navigator, false, nullptr);
}

KesGizmo_LayerOutlinePtr KesGizmo_LayerOutline::plainGizmoAtPlace(const std::shared_ptr<const KesLayerPlace> &place)
{
    return std::make_shared<const KesGizmo_LayerOutline>(place);
}

// Goes through makeCopy rather than constructing directly, so a secondary outline highlights as a
// secondary outline and keeps its colour.
KesGizmo_LayerOutlinePtr KesGizmo_LayerOutline::highlightedGizmo() const { return makeCopy(layerNavigator(), true, selfInterface()); }

KesLayerNavigatorPtr KesGizmo_LayerOutline::layerNavigator() const { return std::static_pointer_cast<const KesLayerNavigator>(navigator()); }

cg::Color KesGizmo_LayerOutline::color() const { return KesEditorPalette::colorOfArtwork(KesArtSheetEditor::selectionColor()); }

KesGizmo_LayerOutlinePtr KesGizmo_LayerOutline::makeCopy(const KesLayerNavigatorPtr &navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo) const
{
    return std::make_shared<const KesGizmo_LayerOutline>(navigator, isHighlighted, std::move(substitutedGizmo));
}

KesInterfacePtr KesGizmo_LayerOutline::copyWithNavigator(const KesNavigatorPtr &navigator) const
{
    return makeCopy(std::dynamic_pointer_cast<const KesLayerNavigator>(navigator), isHighlighted(), substitutedGizmo());
}

bool KesGizmo_LayerOutline::isHiddenInRunloop(long runloopType, const KesModelSettings *settings) const
{
    // Any run loop type other than 0 hides the outline, with or without settings; in type 0 only
    // playback does.
    return runloopType != 0 || (settings && settings->isPlaying());
}

// Besides an equal outline, this accepts the layer of a single selection with the same
// layerEqualityKey, so the outline can take over the selection's layer. The exact type test on
// this object keeps secondary outlines out of that second case.
bool KesGizmo_LayerOutline::isEqualForLayerRecyclation(const KesInterface *other) const
{
    if (isEqualByClassKeyAndFields(other)) return true;
    if (!other || typeid(*this) != typeid(KesGizmo_LayerOutline) || typeid(*other) != typeid(KesGizmo_LayerSelection_Single)) return false;
    return static_cast<const KesGizmo_LayerSelection &>(*other).layerEqualityKey() == layerEqualityKey();
}

void KesGizmo_LayerOutline::addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *,
                                                       const KesInteractionSpaceTransformer *) const
{
    // A plain outline has no layer of its own to show, so only a highlighted one fades.
    if (isHighlighted()) addFadeInAnimation(layer);
}

void KesGizmo_LayerOutline::addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *,
                                                        const KesInteractionSpaceTransformer *) const
{
    if (isHighlighted()) addFadeOutAnimation(layer);
}

std::vector<KesInterfacePtr> KesGizmo_LayerOutline::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos,
                                                                                          KesPoint3D, const KesContext *,
                                                                                          const KesInteractionSpaceTransformer *) const
{
    const KesLayerNavigatorPtr navigator = layerNavigator();
    std::vector<KesInterfacePtr> feedback;
    // Without a parent model there are no partner outlines, but the cables and the layer's own
    // highlight are still gathered.
    if (const KesModelNavigatorPtr model = navigator->navigatorToParentModel())
        feedback = KesGizmo_LayerOutlineSecondary::highlightedGizmosForMatchingLayersToLayer(navigator, model->model()->events());
    const std::vector<KesInterfacePtr> cables =
        KesGizmo_SceneTransition::highlightedTransitionCables(existingGizmos, KesGizmoSceneNameOfLayer(*navigator), navigator->layer()->displayName());
    feedback.insert(feedback.end(), cables.begin(), cables.end());
    // A locked layer cannot be picked on the canvas, so it gets no highlight of its own.
    if (!navigator->layer()->isLocked()) feedback.push_back(highlightedGizmo());
    return feedback;
}

ca::LayerRef KesGizmo_LayerOutline::layerInContext(const KesEvaluationContext *evaluation, const KesInteractionSpaceTransformer *transformer,
                                                   const ca::LayerRef &recycledLayer) const
{
    if (!isHighlighted()) return nullptr;
    const KesContext &context = contextOf(evaluation);
    ca::ShapeLayerRef root = std::dynamic_pointer_cast<ca::ShapeLayer>(recycledLayer);
    // The recycled layer may come from another kind of gizmo, so it is reused only if it is a
    // shape layer whose first sublayer is a text layer. Otherwise both are made anew, with the
    // label at index 0, where the next draw looks for it.
    ca::TextLayerRef label = root ? std::dynamic_pointer_cast<ca::TextLayer>(root->sublayerAtIndex(0)) : nullptr;
    if (!root || !label) {
        root = ca::ShapeLayer::make();
        label = ca::TextLayer::make();
        root->addSublayer(label);
    }
    const double scale = transformer->contentsScale();
    const cg::Color stroke = color();
    root->setFillColor(std::nullopt);
    root->setStrokeColor(stroke);
    root->setLineWidth(3.0);
    const KesLinePathPtr outline = layerNavigator()->outlinePathInRootParentSpaceInContext(context, transformer->flatnessScale());
    // The path is converted to view space before stroking, so the line stays 3 points wide at
    // every zoom.
    const KesLinePathPtr inView = outline ? outline->viewPathForModelPathUsingTransformer(*transformer)->sharpenedForLineWidth(3.0) : nullptr;
    // Setting null matters on a recycled layer: it clears the earlier outline when the layer has
    // none now.
    root->setPath(inView ? inView->path() : nullptr);
    root->setZPosition(400);
    root->setLineJoin(ca::LineJoin::Bevel);
    root->setContentsScale(scale);

    const QString name = layerNavigator()->layer()->displayName();
    // The scene background gets an outline but an empty label.
    label->setString(name == QStringLiteral("Scene Background") ? QString(QLatin1String("")) : name);
    // The label's bottom centre sits on the outline's top centre (y grows downwards).
    const cg::Rect box = inView ? inView->boundingBox() : cg::Rect::zero();
    // With the anchor point at (0.5, 1) and bounds of 150 by 16, a box at (100, 40) that is 50
    // wide puts the label's position at (125, 40), so it covers x 50 to 200 and y 24 to 40.
    // Rounding keeps the text on whole points.
    label->setPosition(cg::Point(KesRound(box.origin.x + box.size.width / 2), KesRound(box.origin.y)));
    label->setBounds(cg::Rect(0, 0, 150, 16));
    label->setAnchorPoint({0.5, 1.0});
    label->setAlignmentMode(ca::TextAlignment::Center);
    label->setFontSize(11);
    label->setFont(ct::SemiboldSystemFontOfSize(11));
    label->setForegroundColor(stroke);
    // Names too long for the 150 points are cut at the end with an ellipsis.
    label->setTruncationMode(ca::TextTruncation::End);
    label->setContentsScale(scale);
    return root;
}

// ---- The outlines of magic-move partners

KesGizmo_LayerOutlinePtr KesGizmo_LayerOutlineSecondary::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator)
{
    return std::make_shared<const KesGizmo_LayerOutlineSecondary>(navigator, false, nullptr);
}

KesGizmo_LayerOutlinePtr KesGizmo_LayerOutlineSecondary::makeCopy(const KesLayerNavigatorPtr &navigator, bool isHighlighted,
                                                                  KesInterfacePtr substitutedGizmo) const
{
    return std::make_shared<const KesGizmo_LayerOutlineSecondary>(navigator, isHighlighted, std::move(substitutedGizmo));
}

cg::Color KesGizmo_LayerOutlineSecondary::color() const { return KesEditorPalette::colorOfArtwork(KesArtSheetEditor::subselectionColor()); }

// Works in two passes: the events give the names of scenes joined to this one by a magic move,
// then each scene is searched for the matching layer. The result is empty when the layer has no
// parent model.
std::vector<KesInterfacePtr> KesGizmo_LayerOutlineSecondary::highlightedGizmosForMatchingLayersToLayer(const KesLayerNavigatorPtr &navigator,
                                                                                                       const KesModelEventSourceArray &events)
{
    const QString sceneName = KesGizmoSceneNameOfLayer(*navigator);
    // Each partner scene once, in the order the events name it.
    QStringList names;
    for (const KesModelEventSourcePtr &source : events) {
        const auto *event = dynamic_cast<const KesEvent *>(source.get());
        // A source that isn't a KesEvent, or an event whose effect is missing or of another kind,
        // ends up null here and is skipped.
        const auto *magicMove = event ? dynamic_cast<const KesEffectTransition_MagicMove *>(event->effect().get()) : nullptr;
        if (!magicMove) continue;
        // A transition counts from both ends: for an event in A that targets B, a layer in A finds
        // partners in B, and the next line lets a layer in B find them in A. Events in both
        // directions still add the other scene once.
        if (event->sceneName() == sceneName && !names.contains(magicMove->targetSceneName())) names.append(magicMove->targetSceneName());
        if (magicMove->targetSceneName() == sceneName && !names.contains(event->sceneName())) names.append(event->sceneName());
    }
    std::vector<KesInterfacePtr> outlines;
    const KesModelNavigatorPtr model = navigator->navigatorToParentModel();
    if (!model) return outlines;
    for (const QString &name : names) {
        const KesSceneNavigatorPtr scene = model->navigatorToSceneWithName(name);
        // A scene that no longer resolves from its name yields no partner and is passed over.
        const KesLayerNavigatorPtr partner = scene ? scene->navigatorToLayerWithName(navigator->layer()->name()) : nullptr;
        // A shared name isn't enough; the transition keys must agree too, or a layer that merely
        // has the same name would be outlined.
        if (partner && partner->layerTransitionEqualityKey() == navigator->layerTransitionEqualityKey())
            outlines.push_back(gizmoWithLayerNavigator(partner)->highlightedGizmo());
    }
    return outlines;
}
