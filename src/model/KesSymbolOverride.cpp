/*
 * Builds the values that replace a scene's own when the scene is shown through a symbol, and
 * answers lookups for them. Both kinds of override are made by an overrideForScene that walks the
 * scene's parameters, finds the symbol's argument for each and evaluates it in the outer context.
 * One kind keys the results by parameter name and answers for parametrized providers; the other
 * keys them by layer and then attribute name. Both also carry the root layer's geometry, and a nil
 * answer means the override has no value for that request. The first kind sets its members only at
 * construction, while the second lets its scene name and table be replaced under a mutex.
 */
#include "model/KesSymbolOverride.h"

#include "animation/KesParametrizedValueProvider.h"
#include "foundation/KesDescription.h"
#include "model/KesParameter.h"
#include "model/KesScene.h"
#include "model/KesSymbol.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

#include <unordered_map>

namespace {

// The root layer placed at the origin with the instance's size.
ns::MutableDictionaryPtr rootLayerValues(KesSize2D size)
{
    // Each call makes a new dictionary, so the attributes override can write parameter values into
    // its own. A 200 by 100 size gives left 0, top 0, width 200, height 100.
    auto values = ns::MutableDictionary::dictionary();
    values->setObject(KesNumber::numberWithValue(0), QStringLiteral("left"));
    values->setObject(KesNumber::numberWithValue(0), QStringLiteral("top"));
    values->setObject(KesNumber::numberWithValue(size.width), QStringLiteral("width"));
    values->setObject(KesNumber::numberWithValue(size.height), QStringLiteral("height"));
    return values;
}

// The symbol's argument for the parameter (by its typed name in the scene), or nil.
KesAttributePtr argumentForParameter(const KesParameter &parameter, const KesScene &scene, const KesSymbol &symbol)
{
    const std::optional<QString> argumentName = parameter.argumentNameInScene(scene);
    return argumentName ? symbol.argumentWithName(*argumentName) : nullptr;
}

// The argument's value evaluated in the outer context; nil when it is no provider or gives nothing.
KesValuePtr evaluatedArgument(const KesAttributePtr &argument, const KesEvaluationContext *context)
{
    if (!argument) return nullptr;
    const auto provider = kes_cast<KesValueProvider>(argument->value());
    return provider ? provider->valueInContext(context) : nullptr;
}

// A null dictionary gives nil, so a failed layer lookup can be passed straight in.
KesValuePtr valueIn(const ns::DictionaryPtr &dictionary, const QString &key)
{
    return dictionary ? kes_cast<KesValue>(dictionary->objectForKey(key)) : nullptr;
}

// Tests for null, not for emptiness: an empty but non-null name still goes into the set.
QSet<QString> setOfName(const QString &name) { return name.isNull() ? QSet<QString>{} : QSet<QString>{name}; }

KesObjectPtr nameComponent(const QString &name) { return name.isNull() ? nullptr : KesObjectPtr(ns::String::string(name)); }

// Gives the override its own dictionary, out of reach of later changes to the caller's, and turns
// null into an empty one.
ns::DictionaryPtr copyOf(const ns::DictionaryPtr &dictionary) { return dictionary ? dictionary->copy() : ns::Dictionary::dictionary(); }

} // namespace

// ---- value providers

KesSymbolOverrideForValueProviders::KesSymbolOverrideForValueProviders(QString sceneName, const ns::DictionaryPtr &valuesForSceneAttributes,
                                                                       const ns::DictionaryPtr &valuesForParameters)
    : m_sceneName(std::move(sceneName)), m_valuesForSceneAttributes(copyOf(valuesForSceneAttributes)), m_valuesForParameters(copyOf(valuesForParameters))
{
}

KesSymbolOverrideForValueProvidersPtr KesSymbolOverrideForValueProviders::overrideForScene(const KesScene &scene, KesSize2D size, const KesSymbol &symbol,
                                                                                           const KesEvaluationContext *context)
{
    auto parameters = ns::MutableDictionary::dictionary();
    for (const KesParameterPtr &parameter : scene.parameterArray()) {
        // The name is the key below and is dereferenced there, so a parameter without one has to
        // be skipped first.
        if (!parameter->name()) continue;
        const KesAttributePtr argument = argumentForParameter(*parameter, scene, symbol);
        // A default argument leaves the scene's own provider in force.
        if (!argument || symbol.isDefaultArgument(argument.get())) continue;
        // An argument that evaluates to nothing leaves no entry, so the later lookup for that
        // parameter gives nil.
        if (KesValuePtr value = evaluatedArgument(argument, context)) parameters->setObject(std::move(value), *parameter->name());
    }
    return std::make_shared<const KesSymbolOverrideForValueProviders>(scene.name(), rootLayerValues(size), parameters);
}

KesValuePtr KesSymbolOverrideForValueProviders::valueForAttribute(const QString &attributeName, const QString &layerName, const QString &sceneName) const
{
    // QString compares null and empty strings as equal, so the explicit null tests keep them
    // apart. Two null names match here.
    const bool sameScene = sceneName.isNull() ? m_sceneName.isNull() : (!m_sceneName.isNull() && sceneName == m_sceneName);
    if (!sameScene || layerName != KesSceneRootLayerName) return nullptr;
    return valueIn(m_valuesForSceneAttributes, attributeName);
}

KesValuePtr KesSymbolOverrideForValueProviders::valueForValueProvider(const KesValueProvider *provider) const
{
    // The cast gives null for a null provider or one of another kind, and both end in nil.
    const auto *parametrized = dynamic_cast<const KesParametrizedValueProvider *>(provider);
    return parametrized ? valueIn(m_valuesForParameters, parametrized->parameterName()) : nullptr;
}

QSet<QString> KesSymbolOverrideForValueProviders::affectedSceneNames() const { return setOfName(m_sceneName); }

QString KesSymbolOverrideForValueProviders::description() const
{
    return KesDescription::descriptionOfObject(this, {nameComponent(m_sceneName), m_valuesForParameters}, true);
}

// ---- attributes

KesSymbolOverrideForAttributes::KesSymbolOverrideForAttributes(const KesScene &scene, ns::DictionaryPtr layerAttributeValues)
    : KesSymbolOverrideForAttributes(scene.name(), std::move(layerAttributeValues))
{
}

// The table is kept as passed, not copied, so whoever still holds it must not alter it: the mutex
// guards the pointer, not the contents.
KesSymbolOverrideForAttributes::KesSymbolOverrideForAttributes(QString symbolScene, ns::DictionaryPtr layerAttributeValues)
    : m_symbolScene(std::move(symbolScene)), m_layerAttributeValues(std::move(layerAttributeValues))
{
}

KesSymbolOverrideForAttributesPtr KesSymbolOverrideForAttributes::overrideForScene(const KesScene &scene, KesSize2D size, const KesSymbol &symbol,
                                                                                   const KesEvaluationContext *context)
{
    auto table = ns::MutableDictionary::dictionary();
    // The inner dictionaries stay writable while the table is built.
    std::unordered_map<QString, ns::MutableDictionaryPtr> inners;
    const QString &rootName = scene.rootLayer()->name();
    // The map and the table share the same inner dictionary, so later writes through the map show
    // up in the table.
    table->setObject(inners[rootName] = rootLayerValues(size), rootName);
    // Order matters when two parameters target the same layer and attribute: the later one
    // replaces the earlier value, or removes it if it gives nothing.
    for (const KesParameterPtr &parameter : scene.parameterArray()) {
        if (!parameter->layerName() || !parameter->attributeName()) continue;
        const QString &layerName = *parameter->layerName();
        ns::MutableDictionaryPtr &inner = inners[layerName];
        // Indexing the map adds a null pointer for a layer not met before, which marks it as
        // needing a dictionary. A layer whose parameters all give nothing keeps an empty one,
        // which answers nil like an absent layer.
        if (!inner) {
            inner = ns::MutableDictionary::dictionary();
            table->setObject(inner, layerName);
        }
        // Applied after the root layer's values, so a parameter on the root's geometry wins, or removes it when it gives nothing.
        if (KesValuePtr value = evaluatedArgument(argumentForParameter(*parameter, scene, symbol), context))
            inner->setObject(std::move(value), *parameter->attributeName());
        else
            inner->removeObjectForKey(ns::String::string(*parameter->attributeName()).get());
    }
    return std::make_shared<KesSymbolOverrideForAttributes>(scene, table);
}

QString KesSymbolOverrideForAttributes::symbolScene() const
{
    std::lock_guard lock(m_mutex);
    return m_symbolScene;
}

void KesSymbolOverrideForAttributes::setSymbolScene(const QString &symbolScene)
{
    std::lock_guard lock(m_mutex);
    m_symbolScene = symbolScene;
}

ns::DictionaryPtr KesSymbolOverrideForAttributes::layerAttributeValues() const
{
    // Only the pointer is fetched under the lock. A reader keeps its table alive and unchanged by
    // the setter, which swaps in another table instead of editing this one.
    std::lock_guard lock(m_mutex);
    return m_layerAttributeValues;
}

void KesSymbolOverrideForAttributes::setLayerAttributeValues(ns::DictionaryPtr layerAttributeValues)
{
    std::lock_guard lock(m_mutex);
    m_layerAttributeValues = std::move(layerAttributeValues);
}

KesValuePtr KesSymbolOverrideForAttributes::valueForAttribute(const QString &attributeName, const QString &layerName, const QString &sceneName) const
{
    // One copy of the name serves both the null test and the comparison, so a concurrent setter
    // cannot change it between them.
    const QString scene = symbolScene();
    // A null scene name matches nothing here, not even another null, unlike in the provider
    // override.
    if (sceneName.isNull() || scene.isNull() || sceneName != scene) return nullptr;
    const ns::DictionaryPtr table = layerAttributeValues();
    return valueIn(table ? kes_cast<ns::Dictionary>(table->objectForKey(layerName)) : nullptr, attributeName);
}

QSet<QString> KesSymbolOverrideForAttributes::affectedSceneNames() const { return setOfName(symbolScene()); }

QString KesSymbolOverrideForAttributes::description() const
{
    // Reads through the getters so that each member is fetched under the lock.
    return KesDescription::descriptionOfObject(this, {nameComponent(symbolScene()), layerAttributeValues()}, true);
}
