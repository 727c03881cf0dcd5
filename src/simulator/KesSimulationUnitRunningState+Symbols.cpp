// The running state's side of its child units: the symbol provider through
// which its context shows each child's running scene, and the pointer
// carried from the scene shown into a child's scene.

#include "simulator/KesSimulationUnitRunningState.h"

#include "editor/KesContext.h"
#include "foundation/KesUniversalID.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "simulator/KesSimulationSymbolProvider.h"
#include "simulator/KesSimulationUnit.h"

// Contexts are keyed by layer identifier, so a child that has no running context or no identifier
// is left out of the dictionary.
KesContextSymbolProviderPtr KesSimulationUnitRunningState::buildSymbolProviderWithSymbolUnits(const std::vector<KesSimulationUnitPtr> &symbolUnits,
                                                                                              const KesContextPtr &baseContext)
{
    auto contexts = ns::MutableDictionary::dictionary();
    for (const KesSimulationUnitPtr &unit : symbolUnits) {
        const KesContextPtr context = unit->runningContext();
        if (context && unit->layerID()) contexts->setObject(context, unit->layerID());
    }
    return KesSimulationSymbolProvider::providerWithBaseContext(baseContext, contexts);
}

// Finds the child's layer by name in the scene shown, then walks from the model through the scene
// and its root layer down to it. The result is null when there is no scene, the unit has no layer
// name or the scene has no such layer.
KesLayerNavigatorPtr KesSimulationUnitRunningState::navigatorToSymbolUnit(const KesSimulationUnit &unit) const
{
    const KesScenePtr shown = scene();
    if (!shown || !unit.layerName()) return nullptr;
    const KesLayerPtr layer = shown->rootLayer()->sublayerWithName(*unit.layerName(), true);
    if (!layer) return nullptr;
    const KesSceneNavigatorPtr sceneNavigator = KesModelNavigator::navigatorWithModel(model())->navigatorToScene(shown.get());
    return sceneNavigator ? sceneNavigator->navigatorToRootLayer()->navigatorToTransitiveSublayer(layer) : nullptr;
}

// Casts a ray through the position, given in the root's parent space, and returns where it meets
// the child's layer in symbol content coordinates. Callers cannot tell the (0, 0, 0) of a missing
// layer from a real hit at the origin.
KesPoint3D KesSimulationUnitRunningState::pointerPosition(KesPoint3D position, const KesSimulationUnit &unit) const
{
    const KesLayerNavigatorPtr navigator = navigatorToSymbolUnit(unit);
    if (!navigator) return {0, 0, 0};
    // A navigator exists only if a scene was found, and that scene came from m_context, so the
    // dereference holds.
    return navigator->intersectionPointWithRayCastThroughRootParentSpacePoint(position, KesLayerSpace_SymbolContent, *m_context);
}
