#include "navigators/KesLayerNavigator.h"

#include "model/KesScene.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"

KesLayerNavigatorPtr KesLayerNavigator::navigatorWithLayer(const KesLayerPtr &layer, const KesNavigatorPtr &parent)
{
    KES_ASSERT_CLASS(layer, KesLayer, QStringLiteral("KesLayer"));
    KES_ASSERT(!parent || dynamic_cast<const KesNavigatorWithSublayers *>(parent.get()) != nullptr,
               "Object must be of class %@ (is class %@). %@", QStringLiteral("KesNavigatorWithSublayers"), parent->className(), QString());
    return std::make_shared<const KesLayerNavigator>(Key{}, layer, parent);
}

KesLayerNavigator::KesLayerNavigator(Key, KesLayerPtr layer, KesNavigatorPtr parent)
    : KesNavigatorWithReplacableRootObject(std::move(parent))
    , m_layer(std::move(layer))
{
    const QString slash = QStringLiteral("/");
    if (const KesNavigatorWithSublayers *above = parentWithSublayers()) {
        m_layerEqualityKey = above->layerEqualityKey() + slash + m_layer->equalityKey();
        m_layerTransitionEqualityKey = above->layerTransitionEqualityKey() + slash + m_layer->equalityKey();
    } else {
        m_layerEqualityKey = slash + m_layer->equalityKey();
        m_layerTransitionEqualityKey = m_layerEqualityKey;
    }
}

KesModelNavigatorPtr KesLayerNavigator::navigatorToParentModel() const
{
    for (const KesNavigator *level = parent().get(); level; level = level->parent().get())
        if (const auto *scene = dynamic_cast<const KesSceneNavigator *>(level)) return scene->navigatorToParentModel();
    return nullptr;
}

KesLayerNavigatorPtr KesLayerNavigator::navigatorToParentLayer() const
{
    return std::dynamic_pointer_cast<const KesLayerNavigator>(parent());
}

// ---- the rebuild

KesObjectPtr KesLayerNavigator::parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const
{
    KES_ASSERT_CLASS(object, KesLayer, QStringLiteral("KesLayer"));
    return parentWithSublayers()->navigatedObjectByReplacingSublayerWithRedovovID(m_layer->redovovID(), std::static_pointer_cast<const KesLayer>(object));
}

KesObjectPtr KesLayerNavigator::childInRebuiltParent(const KesObjectPtr &parentObject, const KesObjectPtr &replacement) const
{
    const KesRedovovIDPtr redovovID = std::static_pointer_cast<const KesLayer>(replacement)->redovovID();
    KesLayerPtr found;
    if (const auto scene = kes_cast<KesScene>(parentObject)) found = scene->sublayerWithID(redovovID);
    else if (const auto layer = kes_cast<KesLayer>(parentObject)) found = layer->sublayerWithID(redovovID);
    KES_ASSERT(found != nullptr, "%@ doesn't contain sublayer with redovovID: %@.", KesDescribe(parentObject), KesDescribe(redovovID.get()));
    return found;
}

KesObjectPtr KesLayerNavigator::navigatedObjectByReplacingSublayerWithRedovovID(const KesRedovovIDPtr &redovovID, const KesLayerPtr &layer) const
{
    return m_layer->replacingSublayerWithRedovovID(redovovID, layer);
}

KesObjectPtr KesLayerNavigator::navigatedObjectByReplacingAnimationGroup(const KesAnimationGroupPtr &, const KesAnimationGroupPtr &newGroup) const
{
    return m_layer->replacingAnimationGroup(newGroup);
}

// ---- sublayers and re-finding

KesLayerPtr KesLayerNavigator::sublayerAtIndex(long index) const
{
    KES_ASSERT(index >= 0 && index < sublayerCount(), "Index %ld out of range of %ld sublayers", index, sublayerCount());
    return m_layer->sublayers()[static_cast<std::size_t>(index)];
}

KesLayerNavigatorPtr KesLayerNavigator::navigatorToSublayerWithRedovovID(const KesRedovovIDPtr &redovovID) const
{
    const KesLayerPtr sublayer = m_layer->sublayerWithID(redovovID);
    return sublayer ? navigatorToSublayer(sublayer) : nullptr;
}

KesNavigatorPtr KesLayerNavigator::correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const
{
    const auto *withSublayers = dynamic_cast<const KesNavigatorWithSublayers *>(parent.get());
    return withSublayers ? withSublayers->navigatorToSublayerWithRedovovID(m_layer->redovovID()) : nullptr;
}

KesNavigatorPtr KesLayerNavigator::detachedNavigatorOnObject(const KesObjectPtr &object) const
{
    KES_ASSERT_CLASS(object, KesLayer, QStringLiteral("KesLayer"));
    return navigatorWithLayer(std::static_pointer_cast<const KesLayer>(object), nullptr);
}

KesNavigatorArray KesLayerNavigator::navigatorsSearchedByPredicate() const
{
    KesNavigatorArray navigators;
    navigators.reserve(m_layer->sublayers().size());
    for (const KesLayerPtr &sublayer : m_layer->sublayers()) navigators.push_back(navigatorToSublayer(sublayer));
    return navigators;
}

// ---- stored form

void KesLayerNavigator::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeObject(m_layer, QStringLiteral("layer"));
    coder.encodeObject(parent(), QStringLiteral("parent"));
}

KesObjectPtr KesLayerNavigator::initWithCoder(KesDecoder &decoder)
{
    const KesLayerPtr layer = decoder.decodeObjectOfClass<KesLayer>(QStringLiteral("layer"), QStringLiteral("KesLayer"));
    const KesObjectPtr parent = decoder.decodeObjectForKey(QStringLiteral("parent"));
    if (decoder.failed()) return nullptr;
    const auto parentNavigator = kes_cast<KesNavigator>(parent);
    if (!layer || (parent && !dynamic_cast<const KesNavigatorWithSublayers *>(parent.get()))) {
        decoder.fail(1, QStringLiteral("A layer navigator needs its layer and a parent with sublayers"));
        return nullptr;
    }
    if (const auto *above = dynamic_cast<const KesNavigatorWithSublayers *>(parent.get())) {
        // The chain must lead to this very layer (as the rebuild asserts).
        const KesLayerNavigatorPtr found = above->navigatorToSublayerWithRedovovID(layer->redovovID());
        if (!found || found->layer() != layer) {
            decoder.fail(1, QStringLiteral("A layer navigator whose layer is not in its parent"));
            return nullptr;
        }
    }
    return navigatorWithLayer(layer, parentNavigator);
}
