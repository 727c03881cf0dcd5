// Which symbol layers of the next running state get child units, and which
// child units they are: a symbol that stays on screen keeps its unit (and
// with it its own time, scene and hovers); a build-out copy a transition
// scene made of it is known by its old name while the unit still shows the
// symbol's scene; anything else starts afresh at the symbol's scene.

#include "simulator/KesSimulationUnitDirtyState.h"

#include "editor/KesContext.h"
#include "foundation/KesUniversalID.h"
#include "model/KesSymbol.h"
#include "simulator/KesSimulationUnit.h"
#include "simulator/KesSimulationUnitDelegate.h"
#include "simulator/KesSimulationUnitRunningState.h"

std::vector<KesSimulationUnitPtr> KesSimulationUnitDirtyState::buildSymbolUnitsForOwner(KesSimulationUnitRunningStateOwner &owner) const
{
    if (!symbolLayersDidChange()) return m_originalState ? m_originalState->symbolUnits() : std::vector<KesSimulationUnitPtr>();
    std::vector<KesSimulationUnitPtr> units;
    if (!m_symbolLayers) return units;
    for (const KesLayerPtr &layer : *m_symbolLayers)
        if (KesSimulationUnitPtr unit = symbolUnitForLayer(layer, owner)) units.push_back(std::move(unit));
    return units;
}

KesSimulationUnitPtr KesSimulationUnitDirtyState::symbolUnitForLayer(const KesLayerPtr &layer, KesSimulationUnitRunningStateOwner &owner) const
{
    const KesContextPtr baseContext = owner.baseContext();
    const std::optional<QString> sceneName = layer && layer->symbol() ? layer->symbol()->sceneName() : std::nullopt;
    if (!baseContext || !sceneName || !baseContext->hasSymbolicableSceneForName(*sceneName)) return nullptr;
    if (baseContext->isSymbolRecursiveForLayer(*layer)) return nullptr;

    // The name the layer had before the transition scene renamed it.
    std::optional<QString> oldName;
    if (m_renamedBuildOutLayerNames)
        for (auto it = m_renamedBuildOutLayerNames->cbegin(); it != m_renamedBuildOutLayerNames->cend(); ++it)
            if (it.value() == layer->name()) {
                oldName = it.key();
                break;
            }

    const KesRedovovIDPtr &layerID = layer->redovovID();
    KesSimulationUnitPtr chosen, candidate;
    if (m_originalState)
        for (const KesSimulationUnitPtr &unit : m_originalState->symbolUnits()) {
            const KesRedovovIDPtr &unitID = unit->layerID();
            if (unitID && layerID && (unitID == layerID || unitID->isEqual(layerID.get()))) {
                chosen = unit;
                break;
            }
            const bool sameName = unit->layerName() && (*unit->layerName() == layer->name() || (oldName && *unit->layerName() == *oldName));
            if (!sameName) continue;
            const KesScenePtr shown = unit->runningScene();
            if (shown && shown->name() == *sceneName) candidate = unit;
        }
    KesSimulationUnitPtr unit = chosen ? chosen : candidate;
    if (!unit) {
        unit = KesSimulationUnit::unitWithDelegate(owner.delegateForSymbolUnits(), owner.absoluteTime(), layer);
        unit->updateBaseContext(baseContext, sceneName);
    }
    if (unit->layerID() != layerID) unit->migrateToSymbolLayer(layer);
    return unit;
}
