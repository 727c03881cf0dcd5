#include "model/KesScene.h"

#include "geometry/KesGeometryScene.h"
#include "model/KesAnimationGroup.h"
#include "platform/core/KesAssert.h"
#include "values/KesNumber.h"

// ---- layers

KesLayerPtr KesScene::layerWithName(const KesLayerPtr &rootLayer, const QString &name)
{
    if (!rootLayer) return nullptr;
    if (rootLayer->name() == name) return rootLayer;
    return rootLayer->sublayerWithName(name, true);
}

KesLayerPtr KesScene::layerWithName(const QString &name) const { return layerWithName(m_parts.rootLayer, name); }

KesLayerArray KesScene::allTransitiveLayersCapableOfReceivingMessage() const
{
    KesLayerArray result;
    for (KesLayerPtr &layer : allTransitiveLayers())
        if (layer->kind() == KesLayerKind_Symbol) result.push_back(std::move(layer));
    return result;
}

KesAnimationGroupPtr KesScene::animationGroupWithKind(KesBuildKind) const { return m_parts.animationGroup; }

KesAttributePtr KesScene::attributeForParameter(const KesSceneParameterSource &parameter) const
{
    return attributeForParameter(m_parts.rootLayer, parameter);
}

// ---- frame

cg::Rect KesScene::frameWithoutContext() const
{
    const KesGeometryPtr &geometry = m_parts.rootLayer->geometry();
    KES_ASSERT_TEXT(kes_isKind<KesGeometryScene>(geometry.get()), "[geometry isKindOfClass: KesGeometryScene.class]", "Object must be of class %@ (is class %@). %@",
                    QStringLiteral("KesGeometryScene"), geometry ? geometry->className() : QStringLiteral("nil"), QString());
    const auto &scene = static_cast<const KesGeometryScene &>(*geometry);
    const auto number = [](const KesValueProviderPtr &provider, const char *condition) {
        KES_ASSERT_TEXT(kes_isKind<KesNumber>(provider.get()), condition, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesNumber"),
                        provider ? provider->className() : QStringLiteral("nil"), QString());
        return static_cast<const KesNumber &>(*provider).doubleValue();
    };
    const double x = number(scene.x(), "[x isKindOfClass: [KesNumber class]]");
    const double y = number(scene.y(), "[y isKindOfClass: [KesNumber class]]");
    const double w = number(scene.width(), "[w isKindOfClass: [KesNumber class]]");
    const double h = number(scene.height(), "[h isKindOfClass: [KesNumber class]]");
    return cg::Rect(cg::Point(x, y), cg::Size(w, h));
}

// ---- content and parameters

bool KesScene::acceptsContentObjectOfType(long type) const
{
    switch (type) {
    case 0: return false; // other
    case 1: return true;  // supported image
    case 2: return true;  // supported video
    case 3: return false; // other movie
    case 4: return true;  // plain text
    case 5: return true;  // vector document
    }
    KES_FAIL("%@: Unexpected enum %@ value of %ld. %@", QStringLiteral("type"), QStringLiteral("KesContentType"), type, QString());
}

KesSceneParameterSourcePtr KesScene::parameterWithName(const QString &name, KesType type) const
{
    for (const KesSceneParameterSourcePtr &parameter : m_parts.parameters) {
        if (parameter->name() != name) continue;
        const KesAttributePtr attribute = attributeForParameter(*parameter);
        if (attribute && attribute->type() == type) return parameter;
    }
    return nullptr;
}
