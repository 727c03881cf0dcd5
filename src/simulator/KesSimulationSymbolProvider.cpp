/*
 * Answers symbol scene lookups from a fixed table of contexts keyed by layer identifier, and
 * passes lookups that give no layer on to the base context. The table is copied on construction,
 * so later changes to the caller's dictionary do not reach a provider already in use.
 */
#include "simulator/KesSimulationSymbolProvider.h"

#include "foundation/KesDescription.h"
#include "foundation/KesUniversalID.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

KesSimulationSymbolProviderPtr KesSimulationSymbolProvider::providerWithBaseContext(const KesContextPtr &baseContext,
                                                                                   const ns::DictionaryPtr &layerContexts)
{
    return std::make_shared<const KesSimulationSymbolProvider>(baseContext, layerContexts);
}

KesSimulationSymbolProvider::KesSimulationSymbolProvider(const KesContextPtr &baseContext, const ns::DictionaryPtr &layerContexts)
    : m_baseContext(baseContext), m_contextsByLayerID(layerContexts ? layerContexts->copy() : ns::Dictionary::dictionary())
{
    // Lookups without a layer dereference the base context unchecked, so it has to be there from
    // the start.
    KES_ASSERT_TEXT(baseContext != nullptr, "baseContext != nil");
}

bool KesSimulationSymbolProvider::getSymbolScene(KesScenePtr *scene, KesContextPtr *baseContext, const QString &sceneName,
                                                 const KesRedovovIDPtr &layerID) const
{
    if (!layerID) return m_baseContext->getSymbolScene(scene, baseContext, sceneName, nullptr);
    // A layer missing from the table is a failed lookup, with no fallback to the base context. The
    // scene name plays no part once a layer is given.
    const auto context = kes_cast<KesContext>(m_contextsByLayerID->objectForKey(layerID.get()));
    if (!context) return false;
    // A context whose model is null or has no scenes still counts as found: the scene comes back
    // null and the result is true. Either out pointer may be null when the caller does not want
    // that part.
    if (scene) *scene = context->model() && !context->model()->scenes().empty() ? context->model()->scenes().front() : nullptr;
    if (baseContext) *baseContext = context;
    return true;
}

bool KesSimulationSymbolProvider::isEqualToSymbolProvider(const KesContextSymbolProvider *other) const
{
    const auto *provider = dynamic_cast<const KesSimulationSymbolProvider *>(other);
    // The base contexts are compared by pointer, the tables by pointer first and then by content.
    if (!provider || provider->m_baseContext != m_baseContext) return false;
    return provider->m_contextsByLayerID == m_contextsByLayerID || provider->m_contextsByLayerID->isEqual(m_contextsByLayerID.get());
}

QString KesSimulationSymbolProvider::description() const
{
    std::vector<KesObjectPtr> components;
    m_contextsByLayerID->forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) {
        components.push_back(ns::String::string(QStringLiteral("%1: %2").arg(KesDescribe(key), KesDescribe(value))));
    });
    return KesDescription::descriptionOfObject(this, components, true);
}
