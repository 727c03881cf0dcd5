/*
 * Places, hit-tests and draws the home marker, and matches markers of the same transition group so
 * that one can take over another's layer. A gizmo isn't changed once built: hovering, dragging and
 * re-targeting each copy m_parts, alter a few fields and build a new object. The hit test and the
 * drawing share one resting position, to which only the drawing adds the drag offset. Between
 * draws the state lives on the recycled root layer, which keeps the last offset and scene ID;
 * layerInContext compares these with the new ones to choose between a jump and a glide.
 */
#include "handles/KesGizmo_Home.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesInterface_Hint.h"
#include "foundation/KesGeometry3D.h"
#include "foundation/KesHash.h"
#include "foundation/KesValueBoxing.h"
#include "model/KesModelSettings.h"
#include "navigators/KesSceneNavigator.h"

#include <typeinfo>

namespace {

// Compares redovovIDs rather than pointers, so two distinct scene objects with equal IDs count as
// the same scene. An empty group holds nothing.
bool homeGroupHoldsScene(const KesSceneArray &group, const KesScene &scene)
{
    for (const KesScenePtr &member : group)
        if (KesIsEqual(member->redovovID().get(), scene.redovovID().get())) return true;
    return false;
}

} // namespace

KesGizmo_Home::KesGizmo_Home(const Parts &parts)
    : KesNavigatorGizmo(parts.layerNavigator, parts.isHighlighted, parts.substitutedGizmo, "layerNavigator != nil",
                        "LayerNavigator shouldn't be nil in KesGizmo_Home")
    , m_parts(parts)
{
}

KesGizmo_HomePtr KesGizmo_Home::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator, const KesSceneArray &transitionGroup)
{
    return std::make_shared<const KesGizmo_Home>(Parts{.layerNavigator = navigator,
                                                       .transitionGroup = transitionGroup,
                                                       .offset = {0, 0},
                                                       .pointerPosition = {NAN, NAN},
                                                       .isHighlighted = false,
                                                       .substitutedGizmo = nullptr});
}

KesGizmo_HomePtr KesGizmo_Home::highlightedGizmoWithOffset(KesVector2D offset, KesPoint2D pointerPosition) const
{
    // The offset replaces the previous one and isn't added to it, so callers pass the whole
    // displacement.
    Parts parts = m_parts;
    parts.offset = offset;
    parts.pointerPosition = pointerPosition;
    parts.isHighlighted = true;
    parts.substitutedGizmo = selfInterface();
    return std::make_shared<const KesGizmo_Home>(parts);
}

KesInterfacePtr KesGizmo_Home::copyWithNavigator(const KesNavigatorPtr &navigator) const
{
    Parts parts = m_parts;
    // The cast gives null for a navigator that isn't a layer navigator; the constructor then hands
    // that null to the base class along with its message.
    parts.layerNavigator = std::dynamic_pointer_cast<const KesLayerNavigator>(navigator);
    return std::make_shared<const KesGizmo_Home>(parts);
}

// Compares the groups as sets, so {A, B} equals {B, A}. Both loops are needed: {A, B} against {A,
// B, C} passes the first and fails the second at C.
bool KesGizmo_Home::isEqualForGizmoSubstitution(const KesInterface *other) const
{
    if (!other || typeid(*other) != typeid(*this)) return false;
    const KesSceneArray &a = m_parts.transitionGroup, &b = static_cast<const KesGizmo_Home &>(*other).m_parts.transitionGroup;
    for (const KesScenePtr &scene : a)
        if (!homeGroupHoldsScene(b, *scene)) return false;
    for (const KesScenePtr &scene : b)
        if (!homeGroupHoldsScene(a, *scene)) return false;
    return true;
}

KesHashValue KesGizmo_Home::hashForGizmoSubstitution() const
{
    // Only the type and the group's size go in, because equality ignores the order of scenes and
    // an order-dependent hash would split equal groups. Different groups of one size collide and
    // are told apart by the equality test.
    const KesHashValue hashes[2] = {static_cast<KesHashValue>(typeid(*this).hash_code()), KesHashForInteger(m_parts.transitionGroup.size())};
    return _KesHashCombine(hashes, 2);
}

void KesGizmo_Home::showLayer(const ca::LayerRef &layer)
{
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 0, 1, 0.2, ca::MediaTimingFunction::easeOut());
}

void KesGizmo_Home::hideLayer(const ca::LayerRef &layer)
{
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 1, 0, 0.2, ca::MediaTimingFunction::easeOut());
}

KesPoint3D KesGizmo_Home::positionInViewSpaceInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    const cg::Rect bounds = m_parts.layerNavigator->layer()->contentBoundsInContext(context, 1.0);
    const KesPoint3D corner = KesPoint3DApplyTransform(KesPoint3DFromPoint2D(KesCGRectPointAtRectPoint({-1, -1}, bounds)),
                                                       m_parts.layerNavigator->transformToRootParentInContext(context));
    // The corner is converted to view space before the shift, so the marker keeps its distance at
    // every zoom. A corner at view (100, 50) gives (83.5, 59) before sharpening. The drag offset
    // is deliberately absent here.
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(corner) : KesPoint3D{0, 0, 0};
    return KesPoint3DSharpenedForLineWidth({view.x - 16.5, view.y + 9, view.z}, 1);
}

// Maps the offset and the origin and subtracts, which removes the canvas translation and leaves
// the scaling. At zoom 2 with a pan of (30, 40), an offset of (10, 5) maps to (50, 50) and the
// origin to (30, 40), giving (20, 10).
KesVector2D KesGizmo_Home::viewOffsetWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    if (!transformer) return {0, 0};
    const KesPoint3D a = transformer->viewPointForModelPoint({m_parts.offset.x, m_parts.offset.y, 0});
    const KesPoint3D o = transformer->viewPointForModelPoint({0, 0, 0});
    return {a.x - o.x, a.y - o.y};
}

bool KesGizmo_Home::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    if (context->settings()->uiMode() == KesUIMode_Animation) return false;
    const KesPoint3D pointer = transformer ? transformer->viewPointForModelPoint(point) : KesPoint3D{0, 0, 0};
    return KesPoint3DDistanceXY(pointer, positionInViewSpaceInContext(*context, transformer)) < circleRadius;
}

std::vector<KesInterfacePtr> KesGizmo_Home::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D, const KesContext *,
                                                                                  const KesInteractionSpaceTransformer *) const
{
    // Passes the current offset on, so hovering a displaced marker doesn't send it back.
    return {highlightedGizmoWithOffset(m_parts.offset, m_parts.pointerPosition), KesInterface_Hint::hintForHome()};
}

ca::LayerRef KesGizmo_Home::layerInContext(const KesEvaluationContext *evaluation, const KesInteractionSpaceTransformer *transformer,
                                           const ca::LayerRef &recycledLayer) const
{
    const KesContext &context = contextOf(evaluation);
    if (context.settings()->uiMode() == KesUIMode_Animation) return nullptr;
    const KesPoint3D p = positionInViewSpaceInContext(context, transformer);
    if (KesPoint3DIsBad(p)) return nullptr;
    const KesVector2D shift = viewOffsetWithTransformer(transformer);
    const cg::Point target(p.x + shift.x, p.y + shift.y);
    const double scale = transformer ? transformer->contentsScale() : 1;

    const ca::LayerRef root = recycledLayer ? recycledLayer : ca::TransformLayer::make();
    root->setZPosition(466);
    // The image is found by name inside the recycled root; when it is absent, a new one is made
    // and isNew later attaches it.
    ca::LayerRef image = recycledLayer ? ca::SublayerWithName(*recycledLayer, QStringLiteral("image")) : nullptr;
    const bool isNew = !image;
    if (!image) image = ca::NewWithName(QStringLiteral("image"));
    const KesArtImagePtr art = KesArtSheetEditor::imageOfHome(isHighlighted());
    image->setContents(art->bitmapForScale(scale));
    image->setAnchorPoint(cg::Point(0.5, 0.5));
    image->setBounds(cg::Rect(0, 0, art->size().width, art->size().height));
    image->setZPosition(500);
    image->setContentsScale(scale);

    // These must be read before the end of the method, where the same keys are overwritten with
    // the current values.
    const auto storedOffset = std::dynamic_pointer_cast<const ns::Value>(root->valueForKey(QStringLiteral("offset")));
    const KesObjectPtr storedScene = root->valueForKey(QStringLiteral("oldSceneRedovovID"));
    const KesSceneNavigatorPtr scene = m_parts.layerNavigator->navigatorToParentScene();
    const KesObjectPtr sceneID = scene ? KesObjectPtr(scene->scene()->redovovID()) : nullptr;
    const bool sameOffset = storedOffset && KesVector2DEqual(kes::KesVector2DValue(*storedOffset), m_parts.offset);
    // A new or highlighted marker is placed at once, and so is one whose offset and scene are
    // unchanged, as when only the view has scrolled. Otherwise it glides: a plain marker with
    // offset (0, 0) on a layer last drawn at (40, 0) slides back.
    if (isNew || isHighlighted() || (sameOffset && KesIsEqual(storedScene, sceneID))) {
        ca::TransactionRun(false, [&] { image->setPosition(target); });
    } else {
        // Starts from the position on screen, so a glide interrupted by another continues from
        // where the image is seen.
        const ca::AnimationValue shown = image->presentationValueForKeyPath(QStringLiteral("position"));
        ca::AddAnimationForKeyPath(*image, QStringLiteral("position"), shown, target, 0.2, ca::MediaTimingFunction::easeOut());
    }
    root->setValueForKey(QStringLiteral("offset"), kes::valueWithKesVector2D(m_parts.offset));
    root->setValueForKey(QStringLiteral("oldSceneRedovovID"), sceneID);
    if (isNew) root->addSublayer(image);
    return root;
}
