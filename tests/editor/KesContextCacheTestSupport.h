// What the context cache's tests share: small values and references,
// an override of one layer's opacity, a symbol provider that finds no
// scene, and the render identities of an object.
#pragma once

#include "KesContextTestModels.h"

#include "animation/KesValueProviderReference.h"
#include "values/KesNumber.h"

namespace kes_context_cache_test {


inline KesLayerPtr withID(const KesLayerPtr &layer, const KesRedovovIDPtr &id)
{
    KesLayer::Parts parts = layer->parts();
    parts.redovovID = id;
    return KesLayer::layerWithParts(parts);
}

inline KesValueProviderPtr number(double value) { return KesNumber::numberWithValue(value); }
inline KesValueProviderPtr opacityOf(const char *layer) { return KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QString::fromUtf8(layer), QStringLiteral("opacity")); }

// Replaces the opacity of one layer of one scene.
class OpacityOverride final : public KesContextOverride {
public:
    OpacityOverride(QString scene, QString layer, double value) : m_scene(std::move(scene)), m_layer(std::move(layer)), m_value(KesNumber::numberWithValue(value)) {}
    KesValuePtr valueForAttribute(const QString &attribute, const QString &layer, const QString &scene) const override
    {
        return attribute == "opacity" && layer == m_layer && scene == m_scene ? m_value : nullptr;
    }
    KesValuePtr valueForValueProvider(const KesValueProvider *) const override { return nullptr; }
    QSet<QString> affectedSceneNames() const override { return {m_scene}; }

private:
    QString m_scene, m_layer;
    KesValuePtr m_value;
};

class NoSceneProvider final : public KesContextSymbolProvider {
public:
    bool getSymbolScene(KesScenePtr *, KesContextPtr *, const QString &, const KesRedovovIDPtr &) const override { return false; }
    bool shouldRespectBaseContextTime() const override { return false; }
    bool isEqualToSymbolProvider(const KesContextSymbolProvider *other) const override { return other == this; }
};

inline KesContextPtr contextOf(const KesModelPtr &model) { return KesContext::emptyContext()->replacingModel(model); }

// The render identities of an object in a context.
struct IDs {
    KesVisualIDPtr visual;
    KesPathIDPtr path;
    KesGeometryIDPtr geometry;
};
inline IDs idsOf(const KesContext &context, const KesObject *object)
{
    return {context.cache()->visualIDForObject(object), context.cache()->pathIDForLayer(object), context.cache()->geometryIDForLayer(object)};
}


} // namespace kes_context_cache_test
