/*
 * Draws an attribute's name as a pill beside its keyframe mark and answers pointer tests on it.
 * The title and its width are fixed when the label is made; place, colour and layer are worked out
 * on each call from the keyframe, the attribute's provider and the context. The last methods carry
 * a label over to another model and tell which labels stand for the same attribute, whatever row
 * they are in.
 */
#include "timelines/core/gizmos/KesGizmo_AttributeLabel.h"

#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesValueProvider_Preview.h"
#include "artwork/KesArtSheetEditor.h"
#include "editor/KesContext.h"
#include "editor/KesEditorPalette.h"
#include "foundation/KesHash.h"
#include "foundation/KesMath.h"
#include "model/KesModel.h"
#include "model/KesSceneTransition.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesFormat.h"
#include "platform/layers/CALayer.h"

#include <cmath>
#include <typeinfo>

// The title reads the member, since the parameter has been moved from, and the width measures the
// title. Members are initialised in the order they are declared, so attribute, title and width
// must be declared in that order. The 10 added leaves room around the text: a title 42 wide makes
// a label of 52.
KesGizmo_AttributeLabel::KesGizmo_AttributeLabel(KesLayerNavigatorPtr layerNavigator, KesGizmo_KeyframePtr keyframeGizmo, long kind,
                                                 KesTimelinePosition position, KesAttributePtr attribute, bool highlighted,
                                                 KesInterfacePtr substitutedGizmo)
    : m_layerNavigator(std::move(layerNavigator)), m_keyframeGizmo(std::move(keyframeGizmo)), m_kind(kind), m_position(position),
      m_attribute(std::move(attribute)), m_isHighlighted(highlighted), m_substitutedGizmo(std::move(substitutedGizmo)),
      m_title(m_attribute->displayName().toUpper(), ct::BoldSystemFontOfSize(9), KesArtSheetEditor::timelineAttributeTextColor()->rgba()),
      m_width(ct::AttributedStringBoundingSize(m_title, INFINITY).width + 10)
{
}

KesGizmo_AttributeLabelPtr KesGizmo_AttributeLabel::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &layerNavigator,
                                                                            const KesGizmo_KeyframePtr &keyframeGizmo, long kind,
                                                                            KesTimelinePosition position, const KesAttributePtr &attribute)
{
    return std::make_shared<const KesGizmo_AttributeLabel>(layerNavigator, keyframeGizmo, kind, position, attribute, false, nullptr);
}

QString KesGizmo_AttributeLabel::description() const
{
    return KesFormat("<KesGizmo_AttributeLabel: %p: %@>", static_cast<const void *>(this), m_attribute->name());
}

KesTimeInterval KesGizmo_AttributeLabel::timeInterval() const
{
    if (!m_keyframeGizmo) return KesTimeIntervalEmptySeed;
    const KesObjectPtr &value = m_attribute->value();
    if (const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(value.get())) return keyframed->animationTimeInterval();
    if (const auto *preview = dynamic_cast<const KesValueProvider_Preview *>(value.get())) return preview->animationTimeInterval();
    return KesTimeIntervalEmptySeed;
}

cg::Rect KesGizmo_AttributeLabel::viewRectangleInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    const double y = KesTimelinePositionGetY(m_position);
    const KesPoint3D p0 = transformer ? transformer->viewPointForModelPoint({startTime(), y, 0}) : KesPoint3D{0, 0, 0};
    const KesPoint3D p1 = transformer ? transformer->viewPointForModelPoint({endTime(), y + 19, 0}) : KesPoint3D{0, 0, 0};
    const double x0 = KesRound(p0.x), x1 = KesRound(p1.x);
    const double markWidth = m_keyframeGizmo ? m_keyframeGizmo->widthInContext(context) : 0;
    // The label ends 5 short of the mark's left edge. With x0 at 100, a width of 60 and a mark of
    // 10, left is 100 - 60 - 5 - 5 = 30.
    double left = x0 - m_width - markWidth / 2 - 5;
    // Holds the label at the left edge of the interaction area when its start scrolls past: with
    // that edge at 50, the 30 becomes 50.
    left = std::max(left, transformer ? transformer->interactionRect().origin.x : 0.0);
    // Applied last so that the attribute's end wins over that edge: with x1 at 90 the limit is 25,
    // and the label leaves together with the end instead of passing it.
    left = std::min(left, x1 - m_width - 5);
    return cg::Rect(left, p0.y, m_width, p1.y - p0.y).insetBy(0, 4);
}

// The transition is tested first, so recording does not change a label's colour there. Without a
// context the label counts as not recording.
KesArtColorPtr KesGizmo_AttributeLabel::colorInContext(const KesEvaluationContext *context) const
{
    const KesSceneNavigatorPtr scene = m_layerNavigator->navigatorToParentScene();
    if (scene && dynamic_cast<const KesSceneTransition *>(scene->scene().get())) return KesArtSheetEditor::timeColor();
    if (context && context->recordingMode() == KesRecordingMode_Recording) return KesArtSheetEditor::recordColor();
    return KesArtSheetEditor::timelineAttributeBackgroundColor();
}

bool KesGizmo_AttributeLabel::intersectsRect(cg::Rect rect, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    return viewHitRectangleInContext(context, transformer).intersects(rect);
}

// The point comes in model units and is converted, whereas intersectsRect compares its rectangle
// as it stands.
bool KesGizmo_AttributeLabel::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(point) : KesPoint3D{0, 0, 0};
    return viewHitRectangleInContext(context, transformer).contains(cg::Point(view.x, view.y));
}

// The copy keeps layer, kind and attribute, so it equals this label for substitution, and it names
// this label as the one it replaces.
std::vector<KesInterfacePtr> KesGizmo_AttributeLabel::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                            const KesContext *,
                                                                                            const KesInteractionSpaceTransformer *) const
{
    return {std::make_shared<const KesGizmo_AttributeLabel>(m_layerNavigator, m_keyframeGizmo, m_kind, m_position, m_attribute, true,
                                                            std::static_pointer_cast<const KesInterface>(self()))};
}

ca::LayerRef KesGizmo_AttributeLabel::layerInContext(const KesEvaluationContext *evaluationContext, const KesInteractionSpaceTransformer *transformer,
                                                     const ca::LayerRef &recycledLayer) const
{
    const KesContext *context = &contextOf(evaluationContext);
    const cg::Rect rect = viewRectangleInContext(context, transformer);
    // The origin is rounded down and the size up, so x 30.4 becomes 30 and width 60.2 becomes 61,
    // and the layer is not narrower than the measured label.
    const cg::Point origin(std::floor(rect.origin.x), std::floor(rect.origin.y));
    const cg::Size size(std::ceil(rect.size.width), std::ceil(rect.size.height));
    ca::LayerRef layer = recycledLayer;
    const bool isNew = !layer;
    if (isNew) layer = ca::TextLayer::make();
    if (transformer) layer->setContentsScale(transformer->contentsScale());
    // With the anchor at the corner, the position set below is the label's origin and not its
    // centre.
    layer->setAnchorPoint(cg::Point(0, 0));
    layer->setBounds(cg::Rect(0, 0, size.width, size.height));
    if (auto *text = dynamic_cast<ca::TextLayer *>(layer.get())) {
        text->setAttributedString(m_title);
        text->setAlignmentMode(ca::TextAlignment::Center);
    }
    // Scrolling moves a label at once; a change of row glides there.
    if (isNew || KesEqual(layer->position().y, origin.y)) {
        layer->setPosition(origin);
    } else {
        // Starts from the value on screen, so a glide that is interrupted goes on from where the
        // label is seen.
        const ca::AnimationValue from = layer->presentationValueForKeyPath(QStringLiteral("position"));
        ca::AddAnimationForKeyPath(*layer, QStringLiteral("position"), from, origin, 0, 0.2, ca::MediaTimingFunction::easeInOut());
    }
    // Half the height turns the ends into semicircles. It reads the bounds set above, so it must
    // come after them.
    layer->setCornerRadius(layer->bounds().size.height / 2);
    layer->setZPosition(587);
    const ca::AnimationValue fromColor = layer->presentationValueForKeyPath(QStringLiteral("backgroundColor"));
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("backgroundColor"), fromColor, KesEditorPalette::colorOfArtwork(colorInContext(evaluationContext)), 0,
                               0.2, ca::MediaTimingFunction::defaultFunction());
    return layer;
}

// Compares models by identity, so an equal but distinct model does not count.
bool KesGizmo_AttributeLabel::isValidForModel(const KesModel *model) const
{
    const KesModelNavigatorPtr root = m_layerNavigator->navigatorToParentModel();
    return root && model && root->model().get() == model;
}

KesInterfacePtr KesGizmo_AttributeLabel::equivalentInterfaceForModel(const KesModel *model) const
{
    if (!model) return nullptr;
    auto navigator = std::dynamic_pointer_cast<const KesLayerNavigator>(m_layerNavigator->equivalentNavigatorWithNewRootObject(model->self()));
    if (!navigator) return nullptr;
    KesGizmo_KeyframePtr keyframe;
    if (m_keyframeGizmo) {
        keyframe = std::dynamic_pointer_cast<const KesGizmo_Keyframe>(m_keyframeGizmo->equivalentInterfaceForModel(model));
        // Gives up rather than return a label without its keyframe, whose interval would be empty.
        if (!keyframe) return nullptr;
    }
    // If the new layer has no attribute of this name, the old attribute is kept, so the label
    // survives with its title.
    const KesAttributePtr attribute = navigator->layer()->attributeForName(m_attribute->name());
    return std::make_shared<const KesGizmo_AttributeLabel>(navigator, keyframe, m_kind, m_position, attribute ? attribute : m_attribute, m_isHighlighted,
                                                           m_substitutedGizmo);
}

// Position, highlight and keyframe play no part, so a label still matches after its row has moved.
// The exact class is compared first, which makes the static cast valid.
bool KesGizmo_AttributeLabel::isEqualForGizmoSubstitution(const KesInterface *other) const
{
    if (!other || typeid(*other) != typeid(*this)) return false;
    const auto &label = static_cast<const KesGizmo_AttributeLabel &>(*other);
    return m_layerNavigator->layerEqualityKey() == label.m_layerNavigator->layerEqualityKey() && m_kind == label.m_kind &&
           m_attribute->name() == label.m_attribute->name();
}

// Uses the same three parts as the equality above. Equal labels must hash alike, so nothing that
// the equality ignores may be added here.
KesHashValue KesGizmo_AttributeLabel::hashForGizmoSubstitution() const
{
    const KesHashValue hashes[3] = {static_cast<KesHashValue>(qHash(m_layerNavigator->layerEqualityKey())),
                                    KesHashForInteger(static_cast<KesHashValue>(m_kind)), static_cast<KesHashValue>(qHash(m_attribute->name()))};
    return _KesHashCombine(hashes, 3);
}
