#pragma once
// What a simulation interactor asks of the unit that owns it. The effect
// delegate carries out what changes the unit's scene or overrides and
// answers where a layer stands; the cluster delegate routes events, pointer
// positions, commands and notifications to and from the units of nested
// symbols (each answer YES when a nested unit found something to do).

#include "editor/KesEditorForward.h"
#include "foundation/KesAxis.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesGeometry3D.h"
#include "model/KesLayer.h"

#include <QtCore/QString>
#include <memory>

class KesEffectTransition;
class KesEffectTransition_MagicMove;
class KesEffectCommand;
class KesSimulationInteractor;

class KesSimulationInteractorEffectDelegate {
public:
    virtual ~KesSimulationInteractorEffectDelegate() = default;
    virtual void interactorPerformTransitionEffect(KesSimulationInteractor &interactor, const KesEffectTransition &effect) = 0;
    virtual void interactorUpdateScrollOffsetOfLayerNamed(KesSimulationInteractor &interactor, const QString &layerName, KesAxis axis, double value) = 0;
    virtual void interactorUpdateDragPositionOfLayerNamed(KesSimulationInteractor &interactor, const QString &layerName, KesAxis axis, double value) = 0;
    virtual KesPoint2D interactorPositionInSceneForLayer(KesSimulationInteractor &interactor, const KesLayerPtr &layer, double sceneTime) = 0;
    virtual QString interactorWillBeginMagicDragFromLayerNamed(KesSimulationInteractor &interactor, const QString &layerName,
                                                               const KesEffectTransition_MagicMove &magicMove) = 0;
    virtual void interactorUpdateMagicDragTimeTo(KesSimulationInteractor &interactor, double time) = 0;
    virtual void interactorFinishMagicDragInSceneNamed(KesSimulationInteractor &interactor, const QString &sceneName, double sceneTime,
                                                       bool didFinishInDestination) = 0;
    virtual QString loggingIdentifier() const = 0;
    virtual bool isRoot() const = 0;
};

class KesSimulationInteractorClusterDelegate {
public:
    virtual ~KesSimulationInteractorClusterDelegate() = default;
    virtual bool interactorPropagateSystemEventToAllChildren(KesSimulationInteractor &interactor, const KesSystemEventPtr &event) = 0;
    virtual bool interactorPropagateSystemEventToChildForLayerName(KesSimulationInteractor &interactor, const KesSystemEventPtr &event,
                                                                  const QString &layerName) = 0;
    virtual bool interactorPropagatePointerPositionToAllChildren(KesSimulationInteractor &interactor, KesPoint3D position) = 0;
    virtual void interactorDispatchNotificationToParent(KesSimulationInteractor &interactor, const QString &notification) = 0;
    virtual void interactorDispatchCommandToChildNamed(KesSimulationInteractor &interactor, const QString &command, const QString &layerName) = 0;
};

// Both roles at once: what the interactor's delegate is.
class KesSimulationInteractorDelegate : public KesSimulationInteractorEffectDelegate, public KesSimulationInteractorClusterDelegate {
};
using KesSimulationInteractorDelegatePtr = std::shared_ptr<KesSimulationInteractorDelegate>;
using KesSimulationInteractorDelegateWeakPtr = std::weak_ptr<KesSimulationInteractorDelegate>;
