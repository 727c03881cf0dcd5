#pragma once
// Supplies the scene each symbol layer of a running prototype shows: the
// running scene of the symbol's own child unit, in that unit's running
// context (its own scene time, overrides and nested symbols), found by the
// theseus identifier of the symbol layer. Asked without a layer, it answers
// as the document does (the symbol scene of that name in the base context),
// which is what the sizes of symbol scenes and the checks for usable symbol
// scenes ask. Made for each running state, never changed.

#include "editor/KesContext.h"
#include "platform/core/NSCollections.h"

class KesSimulationSymbolProvider;
using KesSimulationSymbolProviderPtr = std::shared_ptr<const KesSimulationSymbolProvider>;

class KesSimulationSymbolProvider final : public KesObject, public KesContextSymbolProvider {
public:
    // The base context is required ("baseContext != nil"); the layer
    // contexts (KesRedovovID → KesContext) are copied, nil meaning none.
    static KesSimulationSymbolProviderPtr providerWithBaseContext(const KesContextPtr &baseContext, const ns::DictionaryPtr &layerContexts);
    KesSimulationSymbolProvider(const KesContextPtr &baseContext, const ns::DictionaryPtr &layerContexts);

    const KesContextPtr &baseContext() const { return m_baseContext; }
    const ns::DictionaryPtr &contextsByLayerID() const { return m_contextsByLayerID; }

    // With a layer: that layer's context and the first scene of its model,
    // NO when it has none. Without one: the base context's answer.
    bool getSymbolScene(KesScenePtr *scene, KesContextPtr *baseContext, const QString &sceneName, const KesRedovovIDPtr &layerID) const override;
    // The child's context carries the symbol scene's own time.
    bool shouldRespectBaseContextTime() const override { return true; }
    // The very same base context and equal layer contexts.
    bool isEqualToSymbolProvider(const KesContextSymbolProvider *other) const override;

    QString className() const override { return QStringLiteral("KesSimulationSymbolProvider"); }
    // One "identifier: context" line per layer; diagnostics only.
    QString description() const override;

private:
    KesContextPtr m_baseContext;
    ns::DictionaryPtr m_contextsByLayerID;
};
