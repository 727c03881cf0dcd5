/*
 * Pairs a layer with the navigator above it, so that a chain of navigators spells the path from a
 * scene, or from a detached layer, down to one layer. Steps down make new navigators that hold
 * this one as parent; steps up follow parent(). An edit climbs the chain: each level gives its
 * parent the replaced layer and gets the rebuilt parent object, in which the child is then looked
 * up again. After such a rebuild, navigators are found again by the layer's identifier, since the
 * layer objects may differ. Attribute reads and stored forms are handled here too.
 */
#include "navigators/KesLayerNavigator.h"

#include "geometry/KesAxisAttribute.h"
#include "geometry/KesGeometryTransformable.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "paths/KesPath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "values/KesNumber.h"

#include <algorithm>

namespace {

const QString kLayerKey = QStringLiteral("layer");
const QString kParentKey = QStringLiteral("parent");

} // namespace

// ---- construction and identity

KesLayerNavigatorPtr KesLayerNavigator::navigatorWithLayer(const KesObjectPtr &layer, const KesNavigatorPtr &parent)
{
    KesLayerPtr typed = kes_cast<KesLayer>(layer);
    KES_ASSERT(typed != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesLayer"),
               layer ? layer->className() : QStringLiteral("nil"), QStringLiteral("Can only navigate this class."));
    return std::make_shared<const KesLayerNavigator>(Key{}, std::move(typed), parent);
}

// Resolves the parent's two interfaces once and builds the equality keys from the parent's. The
// parent must therefore be complete already: chains are built from the top down.
KesLayerNavigator::KesLayerNavigator(Key, KesLayerPtr layer, KesNavigatorPtr parent, long indexInParent)
    : KesNavigatorWithReplacableRootObject(std::move(parent)), m_layer(std::move(layer)), m_indexInParent(indexInParent)
{
    // The parameter was moved into the base class and is empty by now, so the parent is read back
    // through the member function; the bare name would mean the parameter.
    const KesNavigatorPtr &up = this->parent();
    if (!up) return;
    // Both pointers are borrowed views of the parent. They stay valid because this navigator holds
    // the parent for as long as it lives, and they stay unset when there is none.
    m_parentSublayers = dynamic_cast<const KesNavigatorWithSublayers *>(up.get());
    m_parentTransform = dynamic_cast<const KesNavigatorWithTransform *>(up.get());
    KES_ASSERT(m_parentSublayers != nullptr && m_parentTransform != nullptr && dynamic_cast<const KesNavigatorWithReplacableRootObject *>(up.get()),
               "A layer navigator's parent must be a scene or layer navigator (is class %@)", up->className());
    // A detached chain of layers has no keys, so neither have the layers below its root.
    const QString parentKey = m_parentSublayers->layerEqualityKey();
    // Null, not empty, marks a chain without keys: an empty but non-null parent key would still
    // give this layer a key.
    if (parentKey.isNull()) return;
    // Keys grow by one segment a level: under a parent key "S", a layer with key "a" gets "S/a",
    // and its sublayer "b" gets "S/a/b". The transition key takes the same segment after the
    // parent's own transition key.
    const QString own = QStringLiteral("/") + m_layer->equalityKey();
    m_layerEqualityKey = parentKey + own;
    m_layerTransitionEqualityKey = m_parentSublayers->layerTransitionEqualityKey() + own;
}

// Takes over the keys of a navigator on the same layer instead of joining the strings again.
// Nothing is checked here: the caller must know that the new parent has the same two keys and
// holds the layer at this index, as navigatorToSameLayerUnderParent does.
KesLayerNavigator::KesLayerNavigator(Key, const KesLayerNavigator &same, KesLayerNavigatorPtr parent, long indexInParent)
    : KesNavigatorWithReplacableRootObject(parent), m_layer(same.m_layer), m_indexInParent(indexInParent), m_parentSublayers(parent.get()),
      m_parentTransform(parent.get()), m_layerEqualityKey(same.m_layerEqualityKey), m_layerTransitionEqualityKey(same.m_layerTransitionEqualityKey)
{
}

// Null both without a parent and under a scene. Callers that must tell these apart test parent()
// first and then take null to mean a scene.
const KesLayer *KesLayerNavigator::parentLayerObject() const
{
    const KesNavigatorPtr &up = parent();
    if (!up) return nullptr;
    const auto *layerParent = dynamic_cast<const KesLayerNavigator *>(up.get());
    return layerParent ? layerParent->m_layer.get() : nullptr;
}

void KesLayerNavigator::assertContext(const KesNavigatorContext &context) const
{
    KES_ASSERT_TEXT(context.isValidForLayer(*m_layer), "[context isValidForLayer: self.layer]", "Sending wrong context to this navigator.");
}

QString KesLayerNavigator::descriptionSegment() const { return QStringLiteral(" >> LAYER ") + m_layer->name(); }

// ---- stored form

void KesLayerNavigator::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeObject(m_layer, kLayerKey);
    coder.encodeObject(parent(), kParentKey);
}

KesObjectPtr KesLayerNavigator::initWithCoder(KesDecoder &decoder)
{
    const KesLayerPtr layer = decoder.decodeObjectOfClass<KesLayer>(kLayerKey, QStringLiteral("KesLayer"));
    const KesObjectPtr parentObject = decoder.decodeObjectForKey(kParentKey);
    // Tested before either object is used, so that an error met while decoding them is the one
    // reported, not a malformed layer or parent that follows from it.
    if (decoder.failed()) return nullptr;
    if (!layer) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A layer navigator without a layer"));
        return nullptr;
    }
    KesNavigatorPtr parent = kes_cast<KesNavigator>(parentObject);
    // Only a scene or layer navigator can hold a layer; anything else is a damaged archive.
    const auto *holder = dynamic_cast<const KesNavigatorWithSublayers *>(parent.get());
    if (!holder) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A layer navigator's parent must be a scene or layer navigator"));
        return nullptr;
    }
    // A stored navigator is a copy to paste: reducing and pasting it walk
    // its chain up through its scene to its model, so each level must hold
    // the layer below it (the parent, decoded first, answers for the rest).
    bool held = false;
    // Compared by pointer: the parent must list the very object that was decoded as the layer, and
    // a copy with the same identifier does not count. The loop ends at the first match.
    for (long i = 0, n = holder->sublayerCount(); i < n && !held; ++i) held = holder->sublayerAtIndex(i) == layer;
    if (!held) {
        decoder.fail(KesCodingError_Malformed, KesFormat("A layer navigator's parent does not hold its layer \"%@\"", layer->name()));
        return nullptr;
    }
    return navigatorWithLayer(layer, parent);
}

// ---- sublayers

KesLayerPtr KesLayerNavigator::sublayerAtIndex(long index) const { return m_layer->sublayers().at(static_cast<std::size_t>(index)); }

long KesLayerNavigator::sublayerCount() const { return static_cast<long>(m_layer->sublayers().size()); }

// With several sublayers of one name, the first in order is returned.
std::size_t KesLayerNavigator::indexOfSublayerWithName(const QString &name) const
{
    const KesLayerArray &sublayers = m_layer->sublayers();
    for (std::size_t i = 0; i < sublayers.size(); ++i)
        if (sublayers[i]->name() == name) return i;
    return notFound;
}

// Looks for the object itself, so a rebuilt layer that merely has the same identifier is notFound;
// navigatorToSublayerWithRedovovID finds that one.
std::size_t KesLayerNavigator::indexOfSublayer(const KesLayer *sublayer) const
{
    const KesLayerArray &sublayers = m_layer->sublayers();
    for (std::size_t i = 0; i < sublayers.size(); ++i)
        if (sublayers[i].get() == sublayer) return i;
    return notFound;
}

// ---- the rebuild

KesObjectPtr KesLayerNavigator::navigatedObjectByReplacingSublayerWithRedovovID(const KesRedovovIDPtr &redovovID, const KesLayerPtr &layer) const
{
    return m_layer->replacingSublayerWithRedovovID(redovovID, layer);
}

// Takes a replacement one level up. The place is found by the identifier of the layer held now,
// not by the replacement's, so the two may differ.
KesObjectPtr KesLayerNavigator::parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const
{
    KesLayerPtr layer = kes_cast<KesLayer>(object);
    KES_ASSERT(layer != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesLayer"),
               object ? object->className() : QStringLiteral("nil"), QStringLiteral("Can only navigate this class."));
    KES_ASSERT(m_parentSublayers != nullptr, "A navigator without a parent has no parent object");
    return m_parentSublayers->navigatedObjectByReplacingSublayerWithRedovovID(m_layer->redovovID(), layer);
}

KesObjectPtr KesLayerNavigator::childInRebuiltParent(const KesObjectPtr &parentObject, const KesObjectPtr &replacement) const
{
    // The replacement's identifier, not this layer's: the rebuilt parent holds the new layer,
    // which may have come with another one.
    const KesRedovovIDPtr redovovID = kes_cast<KesLayer>(replacement)->redovovID();
    // The parent may have adjusted its children on the way (a scene reconciles its tree).
    if (const auto *scene = dynamic_cast<const KesScene *>(parentObject.get())) return scene->rootLayer();
    if (const auto *layer = dynamic_cast<const KesLayer *>(parentObject.get())) {
        KesLayerPtr child = layer->sublayerWithID(redovovID);
        KES_ASSERT(child != nullptr, "The rebuilt parent %@ lost the sublayer it was given", layer->name());
        return child;
    }
    return replacement;
}

KesObjectPtr KesLayerNavigator::navigatedObjectByReplacingAnimationGroup(const KesAnimationGroupPtr &oldGroup, const KesAnimationGroupPtr &newGroup) const
{
    KES_ASSERT(oldGroup == m_layer->animationGroup(), "The specified old animation group is not the current animation group");
    return m_layer->replacingAnimationGroup(newGroup);
}

// ---- re-finding

KesNavigatorPtr KesLayerNavigator::correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const
{
    const auto *withSublayers = dynamic_cast<const KesNavigatorWithSublayers *>(parent.get());
    if (!withSublayers) return nullptr;
    // Tries the remembered place first, which saves the search when the siblings have not moved.
    // The index is tested for its sign before the cast, since a negative one would turn into a
    // huge unsigned number. If the layer stood at 2 and another identifier stands there now, or
    // only two sublayers are left, the search below decides.
    if (const auto *layerParent = dynamic_cast<const KesLayerNavigator *>(parent.get()); layerParent && m_indexInParent >= 0) {
        const KesLayerArray &sublayers = layerParent->m_layer->sublayers();
        if (static_cast<std::size_t>(m_indexInParent) < sublayers.size() &&
            sublayers[static_cast<std::size_t>(m_indexInParent)]->redovovID()->isEqual(m_layer->redovovID().get()))
            return layerParent->navigatorToSublayerAtIndex(m_indexInParent);
    }
    return withSublayers->navigatorToSublayerWithRedovovID(m_layer->redovovID());
}

// An object that is no layer gives null here, where navigatorWithLayer would assert. The result
// has no parent and hence no keys.
KesNavigatorPtr KesLayerNavigator::detachedNavigatorOnObject(const KesObjectPtr &object) const
{
    if (!kes_isKind<KesLayer>(object.get())) return nullptr;
    return navigatorWithLayer(object, nullptr);
}

KesLayerNavigatorPtr KesLayerNavigator::navigatorToLayerWithTheSameRedovovIDInNewRootObject(const KesObjectPtr &rootObject) const
{
    KesModelPtr model = kes_cast<KesModel>(rootObject);
    KES_ASSERT(model != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesModel"),
               rootObject ? rootObject->className() : QStringLiteral("nil"),
               QStringLiteral("Other roots are not supported. Feel free to implement it, since you are here"));
    const KesRedovovIDPtr &wanted = m_layer->redovovID();
    // Scenes and their layers are tried in order and the first match wins. The path is then built
    // anew from the model down, so nothing in it refers to the old root.
    for (const KesScenePtr &scene : model->scenes()) {
        for (const KesLayerPtr &layer : scene->allTransitiveLayers()) {
            if (!layer->redovovID()->isEqual(wanted.get())) continue;
            return KesModelNavigator::navigatorWithModel(model)->navigatorToScene(scene.get())->navigatorToLayer(layer.get());
        }
    }
    return nullptr;
}

// ---- navigation

KesLayerNavigatorPtr KesLayerNavigator::navigatorToParentLayer() const
{
    // Starts above this navigator, so it never returns itself; for a scene's root layer the walk
    // finds nothing and gives null.
    for (KesNavigatorPtr up = parent(); up; up = up->parent())
        if (auto layer = std::dynamic_pointer_cast<const KesLayerNavigator>(up)) return layer;
    return nullptr;
}

KesSceneNavigatorPtr KesLayerNavigator::navigatorToParentScene() const
{
    for (KesNavigatorPtr up = parent(); up; up = up->parent())
        if (auto scene = std::dynamic_pointer_cast<const KesSceneNavigator>(up)) return scene;
    return nullptr;
}

KesModelNavigatorPtr KesLayerNavigator::navigatorToParentModel() const
{
    const KesSceneNavigatorPtr scene = navigatorToParentScene();
    return scene ? std::dynamic_pointer_cast<const KesModelNavigator>(scene->parent()) : nullptr;
}

KesLayerNavigatorPtr KesLayerNavigator::navigatorToSublayerWithRedovovID(const KesRedovovIDPtr &redovovID) const
{
    const KesLayerArray &sublayers = m_layer->sublayers();
    for (std::size_t i = 0; i < sublayers.size(); ++i)
        if (sublayers[i]->redovovID()->isEqual(redovovID.get())) return navigatorToSublayerAtIndex(static_cast<long>(i));
    return nullptr;
}

// The new navigator holds this one as its parent and remembers the index, which
// correspondingNavigatorUnderParent tries first later on.
KesLayerNavigatorPtr KesLayerNavigator::navigatorToSublayerAtIndex(long index) const
{
    KES_ASSERT(index >= 0 && index < sublayerCount(), "Layer index %ld outside of layer's sublayer bounds.", index);
    // Every layer class names this navigator class.
    return std::make_shared<const KesLayerNavigator>(Key{}, m_layer->sublayers()[static_cast<std::size_t>(index)], meLayer(), index);
}

KesLayerNavigatorPtr KesLayerNavigator::navigatorToSameLayerUnderParent(const KesLayerNavigatorPtr &parent, long index) const
{
    // The layer must be the same object at that index, as its keys may be taken over without being
    // computed again.
    KES_ASSERT(parent && index >= 0 && index < parent->sublayerCount() && parent->m_layer->sublayers()[static_cast<std::size_t>(index)] == m_layer,
               "The layer %@ does not stand at index %ld of the parent", m_layer->name(), index);
    // Equal keys of the parents give equal keys below them; a detached chain has none.
    const bool sameKeys = m_parentSublayers && !m_layerEqualityKey.isNull() && m_parentSublayers->layerEqualityKey() == parent->m_layerEqualityKey &&
                          m_parentSublayers->layerTransitionEqualityKey() == parent->m_layerTransitionEqualityKey;
    // With other keys above, or none, the keys must be built from the new parent, which the
    // ordinary constructor does.
    if (!sameKeys) return parent->navigatorToSublayerAtIndex(index);
    return std::make_shared<const KesLayerNavigator>(Key{}, *this, parent, index);
}

KesLayerNavigatorPtr KesLayerNavigator::navigatorToSublayer(const KesLayerPtr &sublayer) const
{
    const std::size_t index = indexOfSublayer(sublayer.get());
    KES_ASSERT(index != notFound, "Layer is not a sublayer: %@", sublayer ? sublayer->description() : QStringLiteral("nil"));
    return navigatorToSublayerAtIndex(static_cast<long>(index));
}

// Follows the edited sublayers down until a layer has none; if this layer has none, the result is
// this navigator itself.
KesLayerNavigatorPtr KesLayerNavigator::navigatorToDeepestEditedLayer() const
{
    KesLayerNavigatorPtr current = meLayer();
    while (const KesLayerPtr &edited = current->m_layer->editedSublayer()) current = navigatorWithLayer(edited, current);
    return current;
}

KesLayerNavigatorArray KesLayerNavigator::navigatorsToSublayers() const
{
    KesLayerNavigatorArray navigators;
    navigators.reserve(m_layer->sublayers().size());
    // Fetched once, so that all the sublayers' navigators share one parent.
    const KesLayerNavigatorPtr self = meLayer();
    const KesLayerArray &sublayers = m_layer->sublayers();
    for (std::size_t i = 0; i < sublayers.size(); ++i) navigators.push_back(std::make_shared<const KesLayerNavigator>(Key{}, sublayers[i], self, long(i)));
    return navigators;
}

KesNavigatorArray KesLayerNavigator::navigatorsSearchedByPredicate() const
{
    const KesLayerNavigatorArray sublayers = navigatorsToSublayers();
    return KesNavigatorArray(sublayers.begin(), sublayers.end());
}

// ---- reading

KesObjectPtr KesLayerNavigator::valueForAttribute(const QString &attributeName, const KesNavigatorContext &context) const
{
    assertContext(context);
    const KesLayerKind kind = m_layer->kind();
    if ((kind == KesLayerKind_Bezier || kind == KesLayerKind_Group)
        && (attributeName == QLatin1String("width") || attributeName == QLatin1String("height"))) {
        // Answered first, so for these two kinds width and height come from the content's bounds
        // and never from the geometry's axis values: bounds of 120 by 40 give 120 for "width".
        const cg::Rect bounds = m_layer->contentBoundsInContext(context, 1.0);
        return KesNumber::numberWithValue(attributeName == QLatin1String("width") ? bounds.size.width : bounds.size.height);
    }
    if (kind == KesLayerKind_Bezier) {
        const auto *bezier = dynamic_cast<const KesGeometryBezier *>(m_layer->geometry().get());
        KES_ASSERT(bezier != nullptr);
        // Null when the path is of another class; the attribute then goes on to the cases below.
        const auto *path = dynamic_cast<const KesPath *>(bezier->path().get());
        const std::vector<QString> computed = KesPath::computedAttributes();
        if (path && std::find(computed.begin(), computed.end(), attributeName) != computed.end())
            return path->computedAttributeValueForName(attributeName);
    }
    const KesAxis axis = KesAxisFromLayerAttribute(attributeName);
    // Attributes on neither of these axes fall through to the layer's own values.
    if (axis == KesAxis_X || axis == KesAxis_Y) {
        const KesAxisAttribute attribute = KesAxisAttributeFromLayerAttribute(attributeName);
        return KesNumber::numberWithValue(m_layer->geometry()->valueForAxisAttribute(attribute, axis, context.layoutContext()));
    }
    return m_layer->valueForAttribute(attributeName, context);
}
