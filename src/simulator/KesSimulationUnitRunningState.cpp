/*
 * Freezes a dirty state into the picture a unit shows at one absolute time. The constructor gets
 * the child units first, wraps their contexts in a symbol provider and has the dirty state build
 * the context from it; the accessors then read model, scene, size, time and override back out of
 * that context, with fallbacks when it is null.
 */
#include "simulator/KesSimulationUnitRunningState.h"

#include "editor/KesContext.h"
#include "model/KesModelSettings.h"
#include "simulator/KesSimulationOverride.h"
#include "simulator/KesSimulationUnit.h"
#include "simulator/KesSimulationUnitDelegate.h"
#include "simulator/KesSimulationUnitDirtyState.h"

KesSimulationUnitRunningState::KesSimulationUnitRunningState(const KesSimulationUnitDirtyState &dirtyState, KesSimulationUnitRunningStateOwner &owner)
{
    m_absoluteTime = owner.absoluteTime();
    m_symbolLayers = dirtyState.symbolLayers();
    m_symbolUnits = dirtyState.buildSymbolUnitsForOwner(owner);
    const KesContextSymbolProviderPtr provider = buildSymbolProviderWithSymbolUnits(m_symbolUnits, owner.baseContext());
    m_context = dirtyState.buildContextForTime(m_absoluteTime, provider);
    m_sourceScene = m_context ? dirtyState.scene() : nullptr;
    m_renamedBuildOutLayerNames = dirtyState.renamedBuildOutLayerNames();
    m_customSceneSize = dirtyState.customSceneSize();
    // A scene that did not change keeps its end time, even if its size did; the original state is
    // present in that branch, since without one the scene counts as changed.
    if (dirtyState.sceneDidChange()) {
        const KesScenePtr shown = scene();
        m_animationEndTime = shown ? shown->animationEndTime() : 0;
    } else {
        m_animationEndTime = dirtyState.originalState()->animationEndTime();
    }
    m_transitiveAnimationEndTime = m_animationEndTime;
    for (const KesSimulationUnitPtr &unit : m_symbolUnits) {
        // The longest animation wins: an own end of 1.5 with children ending at 0.8 and 3 gives 3.
        const double end = unit->transitiveAnimationEndTime();
        if (end > m_transitiveAnimationEndTime) m_transitiveAnimationEndTime = end;
    }
    m_isTransitionScene = dirtyState.isTransitionScene();
    m_isTimeFlowing = dirtyState.isTimeFlowing();
    m_presentationTime = dirtyState.presentationTime();
}

KesModelPtr KesSimulationUnitRunningState::model() const { return m_context ? m_context->model() : nullptr; }

KesScenePtr KesSimulationUnitRunningState::scene() const
{
    const KesModelPtr shown = model();
    return shown && !shown->scenes().empty() ? shown->scenes().front() : nullptr;
}

KesSize2D KesSimulationUnitRunningState::sceneSize() const
{
    const KesScenePtr shown = scene();
    if (!shown) return {0, 0};
    // Includes a custom size, because buildContextForTime wrote it into the root layer of the
    // scene shown.
    const cg::Size size = shown->sizeWithoutContext();
    return {size.width, size.height};
}

double KesSimulationUnitRunningState::sceneTime() const
{
    const KesScenePtr shown = scene();
    return shown ? m_context->settings()->timeForSceneName(shown->name()) : 0;
}

KesSimulationOverridePtr KesSimulationUnitRunningState::override() const
{
    // Null also when the context's override is of another type.
    return m_context ? std::dynamic_pointer_cast<const KesSimulationOverride>(m_context->override()) : nullptr;
}
