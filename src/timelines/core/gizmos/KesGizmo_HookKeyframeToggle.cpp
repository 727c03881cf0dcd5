/*
 * Draws and hit-tests the round button beside a slave title, and decides from the slave's
 * keyframes whether it shows a plus or a minus. The button stores no position of its own: its
 * rectangle is derived from the title gizmo, and both drawing and hit-testing go through that one
 * rectangle. The face is not stored either, since layerInContext asks isAddingInContext afresh on
 * each call. Instances are not modified after construction, so hovering and moving to a newer
 * model both build new toggles. The slave's value has to be a keyframed provider throughout, and a
 * hooked one by the time the face is worked out.
 */
#include "timelines/core/gizmos/KesGizmo_HookKeyframeToggle.h"

#include "animation/KesValueProvider_Keyframed.h"
#include "editor/KesEditorPalette.h"
#include "foundation/KesHash.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/geometry/CGPath.h"
#include "platform/layers/CALayer.h"

#include <typeinfo>

namespace {

// Gives null when the attribute's value is of another provider class, which the constructor
// asserts against and equivalentInterfaceForModel treats as having no equivalent. The pointer is
// borrowed from the attribute's value, so it must not be kept beyond the call.
const KesValueProvider_Keyframed *keyframedOf(const KesLayerAttributeNavigator &navigator)
{
    return dynamic_cast<const KesValueProvider_Keyframed *>(navigator.attribute()->value().get());
}

} // namespace

KesGizmo_HookKeyframeToggle::KesGizmo_HookKeyframeToggle(KesLayerAttributeNavigatorPtr hookNavigator, KesGizmo_HookTitlePtr titleGizmo, bool highlighted,
                                                         KesInterfacePtr substitutedGizmo)
    : m_hookNavigator(std::move(hookNavigator)), m_titleGizmo(std::move(titleGizmo)), m_isHighlighted(highlighted),
      m_substitutedGizmo(std::move(substitutedGizmo))
{
    // The checks read the members because the parameters have already been moved from. This one
    // comes first since the next dereferences the navigator.
    KES_ASSERT(m_hookNavigator && m_titleGizmo);
    KES_ASSERT(keyframedOf(*m_hookNavigator) != nullptr, "Hook Slave Attribute navigator should be KesValueProvider_Keyframed");
}

KesGizmo_HookKeyframeTogglePtr KesGizmo_HookKeyframeToggle::gizmoWithHookNavigator(const KesLayerAttributeNavigatorPtr &hookNavigator,
                                                                                    const KesGizmo_HookTitlePtr &titleGizmo)
{
    return std::make_shared<const KesGizmo_HookKeyframeToggle>(hookNavigator, titleGizmo, false, nullptr);
}

cg::Rect KesGizmo_HookKeyframeToggle::viewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    // A title at x 20 that is 100 wide puts the button at x 124, level with the title's top.
    const cg::Rect title = m_titleGizmo->viewRectangleWithTransformer(transformer);
    return cg::Rect(title.origin.x + title.size.width + 4, title.origin.y, 13, 13);
}

bool KesGizmo_HookKeyframeToggle::isAddingInContext(const KesEvaluationContext *context) const
{
    const KesValueProvider_Keyframed *keyframed = keyframedOf(*m_hookNavigator);
    KES_ASSERT(keyframed && keyframed->isHooked(), "Keyframe value provider should be hooked here");
    // The provider supplies the time itself from the context, so the lookup happens on the same
    // scale as its keyframes.
    return !keyframed->hasKeyframeAtTime(keyframed->timeInContext(context));
}

KesArtColorPtr KesGizmo_HookKeyframeToggle::backgroundColorForAdding() const
{
    // The minus face uses this colour too, through backgroundColorForRemoving, so a hover dims
    // both faces alike.
    return m_isHighlighted ? toggleColor()->withAlpha(0.7) : toggleColor();
}

bool KesGizmo_HookKeyframeToggle::containsPoint(KesPoint3D point, const KesContext *, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(point) : KesPoint3D{0, 0, 0};
    return viewRectangleWithTransformer(transformer).contains(cg::Point(view.x, view.y));
}

std::vector<KesInterfacePtr> KesGizmo_HookKeyframeToggle::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                                const KesContext *,
                                                                                                const KesInteractionSpaceTransformer *) const
{
    // The hover copy names this toggle as the one it stands in for, and shares its navigator and
    // title, so it lies exactly over the original.
    return {std::make_shared<const KesGizmo_HookKeyframeToggle>(m_hookNavigator, m_titleGizmo, true, std::static_pointer_cast<const KesInterface>(self()))};
}

ca::LayerRef KesGizmo_HookKeyframeToggle::layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                                         const ca::LayerRef &recycledLayer) const
{
    const bool adding = isAddingInContext(context);
    const double scale = transformer ? transformer->contentsScale() : 1;
    ca::LayerRef layer = recycledLayer;
    // A recycled layer is expected to carry its glyph as the first sublayer. If there is none, or
    // it is not a shape layer, a new glyph is added below.
    std::shared_ptr<ca::ShapeLayer> glyph = layer ? std::dynamic_pointer_cast<ca::ShapeLayer>(layer->sublayerAtIndex(0)) : nullptr;
    if (!layer) layer = ca::Layer::make();
    if (!glyph) {
        glyph = ca::ShapeLayer::make();
        layer->addSublayer(glyph);
    }
    // Everything from here on is set for new and recycled layers alike, because a recycled layer
    // may still show the other face, the other highlight or an older position.
    layer->setContentsScale(scale);
    layer->setAnchorPoint(cg::Point(0, 0));
    layer->setFrame(viewRectangleWithTransformer(transformer));
    layer->setBackgroundColor(KesEditorPalette::colorOfArtwork(adding ? backgroundColorForAdding() : backgroundColorForRemoving()));
    // Read after the frame is set, so the 13-point width gives a radius of 6.5 and the square
    // becomes a circle.
    layer->setCornerRadius(layer->bounds().size.width / 2);
    layer->setZPosition(590);
    cg::MutablePath path;
    // The strokes are drawn around the glyph's origin, which is then placed at 6.5, 6.5, the
    // middle of the button. The bar thus runs from 3.5 to 9.5, and the plus merely adds the
    // upright.
    path.moveTo(cg::Point(-3, 0));
    path.lineTo(cg::Point(3, 0));
    if (adding) {
        path.moveTo(cg::Point(0, -3));
        path.lineTo(cg::Point(0, 3));
    }
    glyph->setContentsScale(scale);
    glyph->setPosition(cg::Point(6.5, 6.5));
    glyph->setPath(path.copy());
    glyph->setStrokeColor(ca::ColorMakeSRGB(0, 0, 0, 1));
    glyph->setLineWidth(1);
    glyph->setFillColor(std::nullopt);
    return layer;
}

bool KesGizmo_HookKeyframeToggle::isValidForModel(const KesModel *model) const
{
    // Compares by identity: an equal but newer model does not count, and the toggle has to be
    // carried over by equivalentInterfaceForModel.
    const KesModelNavigatorPtr root = m_hookNavigator->navigatorToParentModel();
    return root && model && root->model().get() == model;
}

KesInterfacePtr KesGizmo_HookKeyframeToggle::equivalentInterfaceForModel(const KesModel *model) const
{
    if (!model) return nullptr;
    auto navigator = std::dynamic_pointer_cast<const KesLayerAttributeNavigator>(m_hookNavigator->equivalentNavigatorWithNewRootObject(model->self()));
    if (!navigator) return nullptr;
    // An unhooked slave gets no toggle in the new list either.
    const KesValueProvider_Keyframed *keyframed = keyframedOf(*navigator);
    if (!keyframed || !keyframed->isHooked()) return nullptr;
    // The title must come from the same model as the navigator, as the button's rectangle is read
    // from it. If the title has no equivalent, neither does the button.
    auto title = std::dynamic_pointer_cast<const KesGizmo_HookTitle>(m_titleGizmo->equivalentInterfaceForModel(model));
    if (!title) return nullptr;
    return std::make_shared<const KesGizmo_HookKeyframeToggle>(navigator, title, m_isHighlighted, m_substitutedGizmo);
}

bool KesGizmo_HookKeyframeToggle::isEqualForGizmoSubstitution(const KesInterface *other) const
{
    // The exact class is compared first, which makes the static cast below valid. Highlight and
    // title are left out of the comparison, so a hover copy equals its original.
    if (!other || typeid(*other) != typeid(*this)) return false;
    return m_hookNavigator->isEquivalentTo(*static_cast<const KesGizmo_HookKeyframeToggle &>(*other).m_hookNavigator);
}

KesHashValue KesGizmo_HookKeyframeToggle::hashForGizmoSubstitution() const
{
    // Built only from the layer's key and the attribute's name, never from the highlight, so that
    // a toggle and its hover copy hash alike as their equality demands.
    const KesHashValue hashes[2] = {static_cast<KesHashValue>(qHash(m_hookNavigator->parentLayer()->layerEqualityKey())),
                                    static_cast<KesHashValue>(qHash(m_hookNavigator->attribute()->name()))};
    return _KesHashCombine(hashes, 2);
}
