/*
 * Collects edits to a copy of a running state's inputs and turns them into the next context. The
 * setters touch only the copy; the change tests then measure it against m_originalState, and
 * buildContextForTime uses the same tests to decide how much of the old context it can keep. A
 * missing original state counts as a changed scene, so the code after that test may dereference
 * it.
 */
#include "simulator/KesSimulationUnitDirtyState.h"

#include "editor/KesContext.h"
#include "foundation/KesMath.h"
#include "model/KesModelSettings.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "simulator/KesSimulationOverride.h"
#include "simulator/KesSimulationSceneBuilder.h"
#include "simulator/KesSimulationUnit.h"
#include "simulator/KesSimulationUnitRunningState.h"
#include "values/KesNumber.h"

#include <algorithm>

KesSimulationUnitDirtyState::KesSimulationUnitDirtyState(const KesSimulationUnitRunningStatePtr &runningState) : m_originalState(runningState)
{
    if (!runningState) return;
    // Takes the scene as it was before a custom size was applied, since sceneDidChange compares
    // with that one; the resized copy would look like a new scene.
    m_scene = runningState->sourceScene();
    m_renamedBuildOutLayerNames = runningState->renamedBuildOutLayerNames();
    m_isTimeFlowing = runningState->isTimeFlowing();
    m_presentationTime = runningState->presentationTime();
    m_isTransitionScene = runningState->isTransitionScene();
    m_override = runningState->override();
    m_symbolLayers = runningState->symbolLayers();
    m_customSceneSize = runningState->customSceneSize();
}

void KesSimulationUnitDirtyState::configureForInitialSceneBuilder(const KesSimulationSceneBuilder &builder)
{
    updateWithSceneBuilder(builder);
    // Must follow the update, because the fresh override is made for the scene just taken from the
    // builder.
    m_override = KesSimulationOverride::overrideWithScene(m_scene);
}

void KesSimulationUnitDirtyState::updateWithSceneBuilder(const KesSimulationSceneBuilder &builder)
{
    m_scene = builder.scene();
    // Each call wraps the table in a new pointer, so didChangeForAbsoluteTime has to compare the
    // contents once the pointers differ.
    m_renamedBuildOutLayerNames = std::make_shared<const QMap<QString, QString>>(builder.renamedBuildOutLayerNames());
    m_isTransitionScene = builder.isTransitionScene();
    m_symbolLayers = std::make_shared<const KesLayerArray>(builder.symbolLayers());
}

void KesSimulationUnitDirtyState::updatePresentationTimeToFlowingSince(double startTime)
{
    KES_ASSERT_TEXT(KesIsReal(startTime), "KesIsReal(startTime)");
    KES_ASSERT_TEXT(startTime > 0, "startTime > 0");
    m_isTimeFlowing = true;
    // This is an absolute time here but a scene time in updatePresentationTimeToFixedAt, so the
    // flag and the value have to be set together.
    m_presentationTime = startTime;
}

void KesSimulationUnitDirtyState::updatePresentationTimeToFixedAt(double sceneTime)
{
    KES_ASSERT_TEXT(KesIsReal(sceneTime), "KesIsReal(sceneTime)");
    KES_ASSERT_TEXT(sceneTime >= 0, "sceneTime >= 0");
    m_isTimeFlowing = false;
    m_presentationTime = sceneTime;
}

double KesSimulationUnitDirtyState::sceneTimeForAbsoluteTime(double absoluteTime) const
{
    // Flowing since 100, an absolute time of 102.5 gives scene time 2.5; standing at 2.5, the
    // result is 2.5 whatever the absolute time. Nothing is clamped, so a time before the start
    // comes out negative.
    return m_isTimeFlowing ? absoluteTime - m_presentationTime : m_presentationTime;
}

void KesSimulationUnitDirtyState::customizeSceneSize(KesSize2D size)
{
    // NaN differs from 0, so the (NaN, NaN) pair that clears the size passes both checks.
    KES_ASSERT_TEXT(size.width != 0, "customSceneSize.width != 0");
    KES_ASSERT_TEXT(size.height != 0, "customSceneSize.height != 0");
    m_customSceneSize = size;
}

void KesSimulationUnitDirtyState::markUpdatedSymbolUnit(KesSimulationUnit *unit)
{
    if (std::find(m_updatedSymbolUnits.begin(), m_updatedSymbolUnits.end(), unit) == m_updatedSymbolUnits.end()) m_updatedSymbolUnits.push_back(unit);
}

void KesSimulationUnitDirtyState::updateOverrideForPositionOfLayer(const QString &layerName, KesAxis axis, double value)
{
    const KesContextPtr context = m_originalState ? m_originalState->context() : nullptr;
    // The update needs the context on screen, so a position set before there is a running context
    // is dropped.
    if (!m_override || !context) return;
    // The result replaces the pointer and the running state keeps its own override, which is how
    // the pointer comparison in didChangeForAbsoluteTime notices the change.
    m_override = m_override->updatingPositionOfLayer(layerName, axis, value, *context);
}

void KesSimulationUnitDirtyState::updateOverrideForScrollOffsetOfLayer(const QString &layerName, KesAxis axis, double value)
{
    const KesContextPtr context = m_originalState ? m_originalState->context() : nullptr;
    if (!m_override || !context) return;
    m_override = m_override->updatingScrollOffsetOfLayer(layerName, axis, value, *context);
}

void KesSimulationUnitDirtyState::resetOverridesOfLayer(const QString &layerName)
{
    if (m_override) m_override = m_override->resetLayer(layerName);
}

// Compares pointers, so an equal scene built separately counts as changed.
bool KesSimulationUnitDirtyState::sceneDidChange() const { return !m_originalState || m_scene != m_originalState->sourceScene(); }

bool KesSimulationUnitDirtyState::symbolLayersDidChange() const
{
    const auto &original = m_originalState ? m_originalState->symbolLayers() : nullptr;
    if (m_symbolLayers == original) return false;
    if (!original || !m_symbolLayers) return true;
    // A builder update makes a new array even for the same symbols; equal contents let
    // buildSymbolUnitsForOwner keep the existing child units.
    return *original != *m_symbolLayers;
}

bool KesSimulationUnitDirtyState::didChangeForAbsoluteTime(double absoluteTime) const
{
    if (sceneDidChange()) return true;
    const KesSimulationUnitRunningState &original = *m_originalState;
    if (!KesSize2DEqual(m_customSceneSize, original.customSceneSize())) return true;
    const auto &renames = original.renamedBuildOutLayerNames();
    if (m_renamedBuildOutLayerNames != renames && (!renames || !m_renamedBuildOutLayerNames || *renames != *m_renamedBuildOutLayerNames)) return true;
    if (m_isTimeFlowing != original.isTimeFlowing()) return true;
    if (!KesEqual(m_presentationTime, original.presentationTime())) return true;
    if (m_isTransitionScene != original.isTransitionScene()) return true;
    if (m_override != original.override()) return true;
    if (symbolLayersDidChange()) return true;
    if (!m_updatedSymbolUnits.empty()) return true;
    if (isChangeInSceneTimeRelevantForAbsoluteTime(absoluteTime)) return true;
    for (const KesSimulationUnitPtr &unit : original.symbolUnits())
        if (unit->needsRendering()) return true;
    return false;
}

bool KesSimulationUnitDirtyState::isChangeInSceneTimeRelevantForAbsoluteTime(double absoluteTime) const
{
    if (sceneDidChange()) return true;
    // Without a scene there is no time to show.
    if (!m_scene) return false;
    const double a = sceneTimeForAbsoluteTime(absoluteTime);
    const double b = m_originalState->sceneTime();
    const double c = m_originalState->freezeTime();
    if (KesEqual(a, b)) return false;
    // Past the freeze time the picture stands still. With a freeze time of 2, going from 2.5 to 3
    // is no change, but 1.9 to 2.5 is, and so is jumping back from 3 to 1. Both comparisons are
    // strict, so leaving exactly 2 still counts.
    if (b > c && a > c) return false;
    return true;
}

KesContextPtr KesSimulationUnitDirtyState::buildContextForTime(double absoluteTime, const KesContextSymbolProviderPtr &symbolProvider) const
{
    const KesContextPtr base = m_originalState && m_originalState->context() ? m_originalState->context() : KesContext::emptyContext();
    // The provider is compared as well, because the old context may be returned only if it shows
    // the same child contexts. An unchanged state implies an original state, so the return below
    // can dereference it.
    if (!didChangeForAbsoluteTime(absoluteTime) && base->symbolProvider() && base->symbolProvider()->isEqualToSymbolProvider(symbolProvider.get()))
        return m_originalState->context();
    KesScenePtr scene = m_scene;
    if (!scene) return nullptr;
    // The same scene at the same size: the scene on screen, and its model, stay.
    const bool sameSizedScene = m_originalState && !sceneDidChange() && KesSize2DEqual(m_customSceneSize, m_originalState->customSceneSize());
    if (sameSizedScene && m_originalState->scene()) {
        // Keeps the scene already on screen, which may be a resized copy of m_scene; making
        // another copy would give a new pointer and force a new model below.
        scene = m_originalState->scene();
    } else if (!KesSize2DIsBad(m_customSceneSize)) {
        const cg::Size own = scene->sizeWithoutContext();
        // A 375 by 667 scene with a custom size of 414 by 736 gets a copy with a resized root
        // layer, while m_scene stays the source. A custom size equal to the scene's own needs no
        // copy.
        if (!KesSize2DEqual(m_customSceneSize, KesSize2D{own.width, own.height})) {
            auto changes = ns::MutableDictionary::dictionary();
            changes->setObject(KesNumber::numberWithValue(m_customSceneSize.width), QStringLiteral("width"));
            changes->setObject(KesNumber::numberWithValue(m_customSceneSize.height), QStringLiteral("height"));
            scene = scene->replacingRootLayer(scene->rootLayer()->changingAttributes(changes));
        }
    }
    KesModelPtr model = base->model();
    // The model holds just this one scene, which is why the running state can take the first scene
    // as the one shown.
    if (!m_originalState || scene != m_originalState->scene()) model = KesModel::modelWithScenes({scene}, {});
    const double sceneTime = sceneTimeForAbsoluteTime(absoluteTime);
    // The order matters: all times are zeroed first, then this scene's time is entered under its
    // name, where the running state's sceneTime reads it back.
    const KesModelSettingsPtr settings = base->settings()
                                             ->replacingTimeForAllScenes(0)
                                             ->replacingTime(sceneTime, scene->name())
                                             ->replacingSymbolsOverrideParametrizedValueProviders(m_isTransitionScene);
    const KesInterfaceArrayPtr &noInterfaces = KesEmptyInterfaceArray();
    if (sceneDidChange()) {
        // Converting the override needs a context that already holds the new scene, so one is
        // built with the old override first and has it replaced at the end.
        const KesContextPtr context = base->replacingModel(model, settings, noInterfaces, base->override(), symbolProvider);
        KesSimulationOverridePtr override = m_override ? m_override : KesSimulationOverride::overrideWithScene(scene);
        // The converted override is not stored in m_override; it lives in the returned context,
        // from which the next dirty state picks it up through the running state.
        override = override->convertingToScene(scene, *context)->updatingVideoTimesForScene(scene, absoluteTime);
        return context->replacingOverride(override);
    }
    const KesSimulationOverridePtr override = m_override ? m_override->updatingVideoTimesForScene(scene, absoluteTime) : nullptr;
    return base->replacingModel(model, settings, noInterfaces, override, symbolProvider);
}
