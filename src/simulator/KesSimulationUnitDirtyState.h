#pragma once
// The working copy of a running state's inputs. Everything a unit changes
// between two frames (a new scene, a new presentation time, new overrides, a
// custom scene size, a child unit whose context changed) goes in here. Asked
// whether anything changed at an absolute time, it compares itself with the
// running state it was made from, identities first; when something did, the
// unit builds the next running state from it, so contexts are built at most
// once per frame and an idle unit builds nothing.
//
// Scene time: while flowing, the absolute time minus the presentation time
// (the absolute time at which the scene time was 0); while standing, the
// presentation time itself.

#include "simulator/KesSimulationUnitState.h"
#include "simulator/KesSimulatorForward.h"

#include "foundation/KesGeometry2D.h"
#include "model/KesLayer.h"
#include "model/KesScene.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <vector>

class KesContext;
class KesContextSymbolProvider;
class KesSimulationSceneBuilder;
class KesSimulationUnitRunningStateOwner;
using KesContextPtr = std::shared_ptr<const KesContext>;
using KesContextSymbolProviderPtr = std::shared_ptr<const KesContextSymbolProvider>;

class KesSimulationUnitDirtyState final : public KesSimulationUnitState {
public:
    // From the running state (nil for a unit's first one), which it copies.
    explicit KesSimulationUnitDirtyState(const KesSimulationUnitRunningStatePtr &runningState);

    const KesSimulationUnitRunningStatePtr &originalState() const { return m_originalState; }
    const KesScenePtr &scene() const { return m_scene; }
    const std::shared_ptr<const QMap<QString, QString>> &renamedBuildOutLayerNames() const { return m_renamedBuildOutLayerNames; }
    KesSize2D customSceneSize() const { return m_customSceneSize; }
    bool isTimeFlowing() const { return m_isTimeFlowing; }
    double presentationTime() const { return m_presentationTime; }
    bool isTransitionScene() const { return m_isTransitionScene; }
    const std::shared_ptr<const KesLayerArray> &symbolLayers() const { return m_symbolLayers; }
    const std::vector<KesSimulationUnit *> &updatedSymbolUnits() const { return m_updatedSymbolUnits; }
    const KesSimulationOverridePtr &override() const { return m_override; }

    // The builder's results, then a fresh empty override for its scene.
    void configureForInitialSceneBuilder(const KesSimulationSceneBuilder &builder);
    // The builder's scene, rename table, transition flag and symbol layers;
    // the override stays, to be carried over when the context is built.
    void updateWithSceneBuilder(const KesSimulationSceneBuilder &builder);
    // Requires a real start time above 0 ("KesIsReal(startTime)", "startTime > 0").
    void updatePresentationTimeToFlowingSince(double startTime);
    // Requires a real scene time of at least 0 ("KesIsReal(sceneTime)", "sceneTime >= 0").
    void updatePresentationTimeToFixedAt(double sceneTime);
    double sceneTimeForAbsoluteTime(double absoluteTime) const;
    // (NaN, NaN) clears it; a dimension of exactly 0 is refused.
    void customizeSceneSize(KesSize2D size);
    void markUpdatedSymbolUnit(KesSimulationUnit *unit);
    void clearUpdatedSymbolUnits() { m_updatedSymbolUnits.clear(); }
    void updateOverrideForPositionOfLayer(const QString &layerName, KesAxis axis, double value);
    void updateOverrideForScrollOffsetOfLayer(const QString &layerName, KesAxis axis, double value);
    void resetOverridesOfLayer(const QString &layerName);

    bool sceneDidChange() const;
    bool symbolLayersDidChange() const;
    // The change test, in its order: scene, custom size, rename table,
    // flowing, presentation time, transition flag, override, symbol layers,
    // updated children, a relevant move of the scene time, a child rendering.
    bool didChangeForAbsoluteTime(double absoluteTime) const;
    // A scene time that moved (by 1e-4 s or more) while not both past the freeze time.
    bool isChangeInSceneTimeRelevantForAbsoluteTime(double absoluteTime) const;
    // The running context at the time: nil without a scene; the previous
    // context itself when nothing changed.
    KesContextPtr buildContextForTime(double absoluteTime, const KesContextSymbolProviderPtr &symbolProvider) const;
    // ---- symbol units (KesSimulationUnitDirtyState+Symbols.cpp)
    // The child units of the next state, in the order of the symbol layers:
    // the original state's own while the symbol layers did not change.
    std::vector<KesSimulationUnitPtr> buildSymbolUnitsForOwner(KesSimulationUnitRunningStateOwner &owner) const;
    // The unit that plays the layer's symbol: none for a symbol scene the
    // base context lacks or one that holds the layer's own scene; else the
    // original state's unit of the layer's identifier, else the last one of
    // its name (or its name before the transition renamed it) still on the
    // symbol's scene, else a new unit at the symbol's scene.
    KesSimulationUnitPtr symbolUnitForLayer(const KesLayerPtr &layer, KesSimulationUnitRunningStateOwner &owner) const;

private:
    KesSimulationUnitRunningStatePtr m_originalState;
    KesScenePtr m_scene;
    std::shared_ptr<const QMap<QString, QString>> m_renamedBuildOutLayerNames;
    KesSize2D m_customSceneSize{NAN, NAN};
    bool m_isTimeFlowing = false;
    double m_presentationTime = 0;
    bool m_isTransitionScene = false;
    std::shared_ptr<const KesLayerArray> m_symbolLayers;
    std::vector<KesSimulationUnit *> m_updatedSymbolUnits;
    KesSimulationOverridePtr m_override;
};
