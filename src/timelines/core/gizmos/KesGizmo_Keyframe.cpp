/*
 * Turns one keyframe of a layer's attribute into a mark that can be drawn, hit, hovered and
 * carried over to another model. Everything starts from the fields: the attribute leads to its
 * keyframed provider, the index picks a value from it, and that value sets the size of both the
 * hit rectangle and the drawn mark. Objects are never changed in place; hovering, snapping and
 * moving to a new model each copy the fields and pass them to copyWithFields, which the subclass
 * implements. The equality and hash at the end decide which gizmos may share a layer, and
 * layerInContext relies on that when it is handed a recycled one.
 */
#include "timelines/core/gizmos/KesGizmo_Keyframe.h"

#include "animation/KesValueProviderReference.h"
#include "artwork/KesArtSheetEditor.h"
#include "editor/KesInterface_Hint.h"
#include "foundation/KesHash.h"
#include "foundation/KesMath.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "timelines/core/gizmos/KesKeyframeCALayer.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

#include <typeinfo>

// The fields are moved in first because keyframeValueProvider reads the attribute from them. An
// attribute that is nil or not keyframed passes the check; with three keyframes, index 2 passes
// and index 3 fails.
KesGizmo_Keyframe::KesGizmo_Keyframe(Fields fields) : m_fields(std::move(fields))
{
    const KesValueProvider_KeyframedPtr keyframed = keyframeValueProvider();
    KES_ASSERT_TEXT(keyframed == nullptr || m_fields.index < keyframed->times().size(),
                    "self.keyframeValueProvider == nil || index < self.keyframeValueProvider.times.count", "");
}

KesInterfacePtr KesGizmo_Keyframe::selfInterface() const { return std::static_pointer_cast<const KesInterface>(self()); }

// The base has no time to give, so a concrete subclass must override this: keyframeCenter, and
// through it drawing and hit testing, takes its x from here.
double KesGizmo_Keyframe::time() const
{
    KES_ABSTRACT(this);
    return 0;
}

KesValueProvider_KeyframedPtr KesGizmo_Keyframe::keyframeValueProvider() const
{
    return m_fields.attribute ? std::dynamic_pointer_cast<const KesValueProvider_Keyframed>(m_fields.attribute->value()) : nullptr;
}

// The index is checked against the values here, while the constructor checks it against the times,
// so a provider with fewer values than times yields nil instead of an access past the end.
KesValueProviderPtr KesGizmo_Keyframe::valueProvider() const
{
    const KesValueProvider_KeyframedPtr keyframed = keyframeValueProvider();
    return keyframed && m_fields.index < keyframed->values().size() ? keyframed->values()[m_fields.index] : nullptr;
}

KesValuePtr KesGizmo_Keyframe::valueInContext(const KesContext *context) const
{
    const KesValueProviderPtr provider = valueProvider();
    return provider ? provider->valueInContext(context) : nullptr;
}

KesArtColorPtr KesGizmo_Keyframe::color() const
{
    if (m_fields.aligned) return KesArtSheetEditor::guideColor();
    if (m_fields.selected || m_fields.highlighted) return KesArtSheetEditor::selectionColor();
    return KesArtSheetEditor::keyframeColor();
}

// Only the centre goes through the transformer; the size is used as it comes from the mark's
// bounds, so zooming the timeline moves the mark without stretching its hit area. A mark 10 wide
// centred at view x 100 covers 95 to 105.
cg::Rect KesGizmo_Keyframe::keyframeRectInViewSpaceInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D centre = transformer ? transformer->viewPointForModelPoint(keyframeCenter()) : KesPoint3D{0, 0, 0};
    const cg::Size size = KesKeyframeCALayer::boundsForValue(valueInContext(context), attributeKind()).size;
    return cg::Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
}

double KesGizmo_Keyframe::widthInContext(const KesContext *context) const
{
    return KesKeyframeCALayer::boundsForValue(valueInContext(context), attributeKind()).size.width;
}

bool KesGizmo_Keyframe::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(point) : KesPoint3D{0, 0, 0};
    return keyframeRectInViewSpaceInContext(context, transformer).contains(cg::Point(view.x, view.y));
}

// The rectangle is expected in view space already, unlike the point given to containsPoint, which
// is converted from model space first.
bool KesGizmo_Keyframe::intersectsRect(cg::Rect rect, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    return keyframeRectInViewSpaceInContext(context, transformer).intersects(rect);
}

KesInterfacePtr KesGizmo_Keyframe::alignedGizmo() const
{
    Fields fields = m_fields;
    // The highlight must be cleared because layerInContext darkens the fill of any highlighted
    // gizmo, which would tint the guide colour of a snapped mark.
    fields.highlighted = false;
    fields.aligned = true;
    fields.substitutedGizmo = selfInterface();
    return copyWithFields(std::move(fields));
}

KesInterfacePtr KesGizmo_Keyframe::highlightedGizmo() const
{
    Fields fields = m_fields;
    fields.highlighted = true;
    fields.substitutedGizmo = selfInterface();
    return copyWithFields(std::move(fields));
}

// Must only be called with a keyframed attribute, since the provider is used unchecked; the hover
// method tests this first. For a driven keyframe time() is a value of the driver, not seconds, so
// it is formatted by the driver attribute's kind, while the keyframe's own value uses this
// attribute's kind. If the scene, the driver layer or its attribute cannot be found, the driver
// value is formatted as a position.
QString KesGizmo_Keyframe::hookedHintMessage(const KesContext *context) const
{
    const KesValueProvider_KeyframedPtr keyframed = keyframeValueProvider();
    const auto &driver = keyframed->timeProvider();
    const QString driverLayer = driver->layerName().value_or(QString());
    const QString driverAttribute = driver->attributeName().value_or(QString());
    // The driver attribute as found by name on the layer of that name in the keyframe's scene.
    KesAttributeKind driverKind = KesAttributeKind_Position;
    const KesSceneNavigatorPtr scene = m_fields.layerNavigator->navigatorToParentScene();
    if (const KesLayerPtr layer = scene ? scene->scene()->layerWithName(driverLayer) : nullptr) {
        if (const KesAttributePtr attribute = layer->attributeForName(driverAttribute)) driverKind = attribute->kind();
    }
    const KesValuePtr value = valueInContext(context);
    QString valueText = QStringLiteral("this keyframe's value.");
    if (const auto *number = dynamic_cast<const KesNumber *>(value.get())) valueText = KesAttributeStringFromValue(attributeKind(), number->doubleValue());
    if (const auto *string = dynamic_cast<const KesString *>(value.get())) valueText = string->value();
    return KesFormat("As **%@ ▸ %@** approaches **%@**,\n**%@ ▸ %@** will change towards **%@**.\n**Double-click** to edit keyframe value.",
                     driverLayer, KesAttribute::displayNameForAttributeName(driverAttribute), KesAttributeStringFromValue(driverKind, time()),
                     m_fields.layerNavigator->layer()->name(), KesAttribute::displayNameForAttributeName(m_fields.attribute->name()), valueText);
}

std::vector<KesInterfacePtr> KesGizmo_Keyframe::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                      const KesContext *context,
                                                                                      const KesInteractionSpaceTransformer *) const
{
    const KesValueProvider_KeyframedPtr keyframed = keyframeValueProvider();
    const KesInterfacePtr hint = keyframed && keyframed->isHooked() ? KesInterface_Hint::hintWithMessage(hookedHintMessage(context), 0)
                                                                    : KesInterface_Hint::hintForKeyframe();
    return {KesGizmo_LayerOutlineSecondary::gizmoWithLayerNavigator(m_fields.layerNavigator)->highlightedGizmo(), highlightedGizmo(), hint};
}

ca::LayerRef KesGizmo_Keyframe::layerInContext(const KesEvaluationContext *evaluationContext, const KesInteractionSpaceTransformer *transformer,
                                               const ca::LayerRef &recycledLayer) const
{
    const KesContext *context = &contextOf(evaluationContext);
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(keyframeCenter()) : KesPoint3D{0, 0, 0};
    const cg::Point position(KesRound(view.x) + 0.5, view.y);
    // A nil recycled layer or one of another class gives nil from the cast, and a new layer is
    // made.
    KesKeyframeCALayerRef layer = std::dynamic_pointer_cast<KesKeyframeCALayer>(recycledLayer);
    const bool isNew = !layer;
    if (isNew) layer = KesKeyframeCALayer::layer();
    // The darkening is applied to the layer's fill only; color() itself stays undarkened for other
    // callers.
    const KesArtColorPtr fill = m_fields.highlighted ? color()->blended(0.1, *KesArtColor::black()) : color();
    layer->setFillColor(fill);
    layer->setValue(valueInContext(context), attributeKind());
    // Only a change of y animates. A drag along the time axis keeps y and must follow at once, and
    // a new layer has no earlier place to start from. View x 100.2 becomes 100.5; y is not
    // rounded.
    if (isNew || KesEqual(layer->position().y, position.y)) {
        layer->setPosition(position);
    } else {
        // Read before the position is set, so the glide starts where the mark stands on screen,
        // even midway through an earlier glide.
        const ca::AnimationValue from = layer->presentationValueForKeyPath(QStringLiteral("position"));
        layer->setPosition(position);
        ca::AddAnimationForKeyPath(*layer, QStringLiteral("position"), from, position, 0, 0.2, ca::MediaTimingFunction::easeInOut());
    }
    layer->setZPosition(580);
    if (transformer) layer->setContentsScale(transformer->contentsScale());
    return layer;
}

// Compares identity, not content: an equal but separate model object fails, and the gizmo must
// then be carried over with equivalentInterfaceForModel.
bool KesGizmo_Keyframe::isValidForModel(const KesModel *model) const
{
    const KesModelNavigatorPtr root = m_fields.layerNavigator->navigatorToParentModel();
    return root && model && root->model().get() == model;
}

// Finds the same layer through the navigator, the attribute by name and the keyframe by index, and
// gives nil when any of them is gone. The index is not matched against the old time: after
// keyframe 0 is removed, a gizmo with index 1 stands for what used to be keyframe 2. All other
// fields, such as the selection and the row position, are carried over as they were.
KesInterfacePtr KesGizmo_Keyframe::equivalentInterfaceForModel(const KesModel *model) const
{
    if (!model) return nullptr;
    auto navigator = std::dynamic_pointer_cast<const KesLayerNavigator>(m_fields.layerNavigator->equivalentNavigatorWithNewRootObject(model->self()));
    if (!navigator) return nullptr;
    const KesAttributePtr attribute = navigator->layer()->attributeForName(m_fields.attribute->name());
    const auto keyframed = attribute ? std::dynamic_pointer_cast<const KesValueProvider_Keyframed>(attribute->value()) : nullptr;
    // Needed before copying because the constructor asserts the same bound: index 2 with only two
    // keyframes left returns nil here.
    if (!keyframed || keyframed->times().size() <= m_fields.index) return nullptr;
    Fields fields = m_fields;
    fields.layerNavigator = navigator;
    fields.attribute = attribute;
    return copyWithFields(std::move(fields));
}

// The exact type check makes the static cast valid. Highlight, alignment and row position are
// deliberately not compared; leaving out the position is what lets a recycled layer arrive with an
// old y and glide to the new row. Providers are compared by pointer, so a replaced value counts as
// a different keyframe even if it is equal in content.
bool KesGizmo_Keyframe::isEqualForGizmoSubstitution(const KesInterface *other) const
{
    if (!other || typeid(*other) != typeid(*this)) return false;
    const auto &keyframe = static_cast<const KesGizmo_Keyframe &>(*other);
    return m_fields.kind == keyframe.m_fields.kind && m_fields.attribute->name() == keyframe.m_fields.attribute->name() &&
           m_fields.index == keyframe.m_fields.index && m_fields.selected == keyframe.m_fields.selected &&
           m_fields.adjacentTimingFunctionSelected == keyframe.m_fields.adjacentTimingFunctionSelected &&
           m_fields.layerNavigator->layerEqualityKey() == keyframe.m_fields.layerNavigator->layerEqualityKey() &&
           valueProvider() == keyframe.valueProvider();
}

// Hashes only fields that the equality compares, so equal gizmos always hash alike; adding the
// highlight here would break layer sharing with hover copies. The value provider is left out, so
// two gizmos differing only in it collide and the equality tells them apart. The count passed
// below must match the array.
KesHashValue KesGizmo_Keyframe::hashForGizmoSubstitution() const
{
    const KesHashValue hashes[6] = {KesHashForInteger(static_cast<KesHashValue>(m_fields.kind)),
                                    static_cast<KesHashValue>(qHash(m_fields.attribute->name())),
                                    KesHashForInteger(m_fields.index),
                                    KesHashForInteger(m_fields.selected ? 1 : 0),
                                    KesHashForInteger(m_fields.adjacentTimingFunctionSelected ? 1 : 0),
                                    static_cast<KesHashValue>(qHash(m_fields.layerNavigator->layerEqualityKey()))};
    return _KesHashCombine(hashes, 6);
}
