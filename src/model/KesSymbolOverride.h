#pragma once
// The two overrides that make a symbol scene show one Symbol layer: the
// scene's root layer takes the position 0, 0 and the size the instance lays
// the scene out at, and the scene's parameters take the instance's argument
// values. Every value held was evaluated in the outer context, the one the
// Symbol layer itself is evaluated in.
//
// The value-provider form replaces the scene's parametrized providers and
// leaves default arguments out, so the scene keeps its own values there; the
// attribute form replaces the exposed attributes by layer and attribute name
// for every argument, default or not.

#include "foundation/KesGeometry2D.h"
#include "values/KesContextOverride.h"

#include <mutex>

namespace ns {
class Dictionary;
using DictionaryPtr = std::shared_ptr<const Dictionary>;
} // namespace ns
class KesEvaluationContext;
class KesScene;
class KesSymbol;
class KesSymbolOverrideForValueProviders;
class KesSymbolOverrideForAttributes;
using KesSymbolOverrideForValueProvidersPtr = std::shared_ptr<const KesSymbolOverrideForValueProviders>;
// Settable after it is made, so handed out mutable.
using KesSymbolOverrideForAttributesPtr = std::shared_ptr<KesSymbolOverrideForAttributes>;

class KesSymbolOverrideForValueProviders final : public KesContextOverride {
public:
    // The root layer's "left"/"top" 0 and "width"/"height" the size; an entry
    // per parameter whose argument is not a default one and evaluates in the
    // context (nil allowed) to a value.
    static KesSymbolOverrideForValueProvidersPtr overrideForScene(const KesScene &scene, KesSize2D size, const KesSymbol &symbol,
                                                                  const KesEvaluationContext *context);
    // Stores copies of both tables (nil reads as empty).
    KesSymbolOverrideForValueProviders(QString sceneName, const ns::DictionaryPtr &valuesForSceneAttributes, const ns::DictionaryPtr &valuesForParameters);

    const QString &sceneName() const { return m_sceneName; }
    const ns::DictionaryPtr &valuesForSceneAttributes() const { return m_valuesForSceneAttributes; }
    const ns::DictionaryPtr &valuesForParameters() const { return m_valuesForParameters; }

    // Only the root layer of the own scene (a null name on both sides counts as equal).
    KesValuePtr valueForAttribute(const QString &attributeName, const QString &layerName, const QString &sceneName) const override;
    // A parametrized provider's value under its parameter name; nil for other providers.
    KesValuePtr valueForValueProvider(const KesValueProvider *provider) const override;
    QSet<QString> affectedSceneNames() const override;
    QString className() const override { return QStringLiteral("KesSymbolOverrideForValueProviders"); }
    QString description() const override;

private:
    const QString m_sceneName;
    const ns::DictionaryPtr m_valuesForSceneAttributes;
    const ns::DictionaryPtr m_valuesForParameters;
};

class KesSymbolOverrideForAttributes final : public KesContextOverride {
public:
    // The root layer's four geometry values, then every parameter's argument
    // value (defaults too) under its layer and attribute name; a parameter
    // without an argument or value leaves no entry under its attribute name.
    static KesSymbolOverrideForAttributesPtr overrideForScene(const KesScene &scene, KesSize2D size, const KesSymbol &symbol,
                                                              const KesEvaluationContext *context);
    // Keeps the scene's name and the table itself, not a copy.
    KesSymbolOverrideForAttributes(const KesScene &scene, ns::DictionaryPtr layerAttributeValues);
    KesSymbolOverrideForAttributes(QString symbolScene, ns::DictionaryPtr layerAttributeValues);

    QString symbolScene() const;
    void setSymbolScene(const QString &symbolScene);
    ns::DictionaryPtr layerAttributeValues() const;
    void setLayerAttributeValues(ns::DictionaryPtr layerAttributeValues);

    // Nil unless the scene name is a string equal to the own scene's.
    KesValuePtr valueForAttribute(const QString &attributeName, const QString &layerName, const QString &sceneName) const override;
    KesValuePtr valueForValueProvider(const KesValueProvider *) const override { return nullptr; }
    QSet<QString> affectedSceneNames() const override;
    QString className() const override { return QStringLiteral("KesSymbolOverrideForAttributes"); }
    QString description() const override;

private:
    mutable std::mutex m_mutex;
    QString m_symbolScene;
    ns::DictionaryPtr m_layerAttributeValues;
};
