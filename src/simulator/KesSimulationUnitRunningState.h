#pragma once
// What a simulation unit shows: the evaluation context of its scene at one
// absolute time, holding the simulation override and the symbol provider,
// with the unit's child units and the animation end times that decide how
// long it keeps rendering. Immutable once built.
//
// Invariant: the context's model holds exactly one scene, the one shown;
// every other scene's time in its settings is 0; its interfaces are empty.

#include "simulator/KesSimulationUnitState.h"
#include "simulator/KesSimulatorForward.h"

#include "foundation/KesGeometry2D.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"

#include <QtCore/QMap>
#include <vector>

class KesContext;
class KesContextSymbolProvider;
class KesLayerNavigator;
class KesSimulationUnitRunningStateOwner;
using KesLayerNavigatorPtr = std::shared_ptr<const KesLayerNavigator>;
using KesContextPtr = std::shared_ptr<const KesContext>;
using KesContextSymbolProviderPtr = std::shared_ptr<const KesContextSymbolProvider>;

class KesSimulationUnitRunningState final : public KesSimulationUnitState {
public:
    // Built from the dirty state at the owner's absolute time.
    KesSimulationUnitRunningState(const KesSimulationUnitDirtyState &dirtyState, KesSimulationUnitRunningStateOwner &owner);

    // ---- symbol units (KesSimulationUnitRunningState+Symbols.cpp)
    // The provider of the children's running contexts, by the identifiers of
    // their layers (reading a child's context builds its running state).
    static KesContextSymbolProviderPtr buildSymbolProviderWithSymbolUnits(const std::vector<KesSimulationUnitPtr> &symbolUnits,
                                                                          const KesContextPtr &baseContext);
    // The navigator to the unit's symbol layer in the scene shown; nil without one.
    KesLayerNavigatorPtr navigatorToSymbolUnit(const KesSimulationUnit &unit) const;
    // A point of the scene shown carried into the unit's symbol scene; (0, 0, 0)
    // when the unit's layer is not shown.
    KesPoint3D pointerPosition(KesPoint3D position, const KesSimulationUnit &unit) const;

    double absoluteTime() const { return m_absoluteTime; }
    const KesContextPtr &context() const { return m_context; }
    // The scene the state was built for, before the custom size was applied:
    // what the next dirty state starts from, so clearing the size restores it.
    const KesScenePtr &sourceScene() const { return m_sourceScene; }
    KesSize2D customSceneSize() const { return m_customSceneSize; }
    const std::shared_ptr<const KesLayerArray> &symbolLayers() const { return m_symbolLayers; }
    const std::vector<KesSimulationUnitPtr> &symbolUnits() const { return m_symbolUnits; }
    const std::shared_ptr<const QMap<QString, QString>> &renamedBuildOutLayerNames() const { return m_renamedBuildOutLayerNames; }
    double animationEndTime() const { return m_animationEndTime; }
    double transitiveAnimationEndTime() const { return m_transitiveAnimationEndTime; }
    bool isTransitionScene() const { return m_isTransitionScene; }
    bool isTimeFlowing() const { return m_isTimeFlowing; }
    double presentationTime() const { return m_presentationTime; }

    KesModelPtr model() const;
    // The first scene of the model; nil without a context.
    KesScenePtr scene() const;
    KesSize2D sceneSize() const;
    double sceneTime() const;
    KesSimulationOverridePtr override() const;
    double freezeTime() const { return m_transitiveAnimationEndTime + 0.25; }
    bool isFrozen() const { return sceneTime() >= freezeTime(); }

private:
    double m_absoluteTime = 0;
    KesContextPtr m_context;
    KesScenePtr m_sourceScene;
    KesSize2D m_customSceneSize{NAN, NAN};
    std::shared_ptr<const KesLayerArray> m_symbolLayers;
    std::vector<KesSimulationUnitPtr> m_symbolUnits;
    std::shared_ptr<const QMap<QString, QString>> m_renamedBuildOutLayerNames;
    double m_animationEndTime = 0;
    double m_transitiveAnimationEndTime = 0;
    bool m_isTransitionScene = false;
    bool m_isTimeFlowing = false;
    double m_presentationTime = 0;
};
