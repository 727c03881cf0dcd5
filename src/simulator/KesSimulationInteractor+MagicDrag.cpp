// Magic drags: pressing a layer whose magic-drag cause leads to a magic move
// and dragging it scrubs that transition. The pointer's distance along the
// line the layer travels in the transition becomes the transition's time,
// through a one-axis engine with two pages (the source at 0, the
// destination at the line's length), so that on release the drag glides to
// one of the two scenes and finishes there.

#include "simulator/KesSimulationInteractor.h"

#include "foundation/KesLine2D.h"
#include "foundation/KesMath.h"
#include "interaction/KesCausePointer.h"
#include "interaction/KesEffectDrag.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "platform/core/NSScalars.h"
#include "platform/runloop/KesRunLoop.h"
#include "simulator/KesSimulatorMagicDragInfo.h"

#include <cmath>

namespace {

// Where a settled drag counts as having reached one end, as fractions of the line.
constexpr double kMagicDragSourceEnd = 0.001, kMagicDragDestinationEnd = 0.999;

} // namespace

KesEffectPtr KesSimulationInteractor::magicDragEffectForPointerPosition(KesPoint3D position, const KesLayerPtr &layer) const
{
    if (!layer) return nullptr;
    for (const KesEffectPtr &effect : effectsWithCauseForLayerNamed<KesCausePointerMagicDrag>(layer->name()))
        if (auto magicMove = std::dynamic_pointer_cast<const KesEffectTransition_MagicMove>(effect))
            return KesEffectMagicDrag::effectWithLayerName(layer->name(), {position.x, position.y}, magicMove);
    return nullptr;
}

void KesSimulationInteractor::beginMagicDrag(const KesEffectMagicDrag &effect)
{
    if (m_magicDragInfo || !effect.magicMove() || !effect.layerName() || !m_scene || !m_context) return;
    if (m_draggingInfo) {
        updateInertialEngineForEndedDragging();
        m_draggingInfo.reset();
    }
    const KesEffectTransition_MagicMove &magicMove = *effect.magicMove();
    auto info = std::make_shared<KesSimulatorMagicDragInfo>();
    info->sourceSceneName = m_scene->name();
    info->sourceSceneTime = m_context->timeForClient(m_scene.get());
    info->destinationSceneName = magicMove.targetSceneName();
    info->duration = magicMove.calculateTimeInterval().max;
    const KesSimulationInteractorDelegatePtr unit = delegate();
    if (!unit) return;
    // The unit switches to the transition scene held at time 0, and this interactor with it.
    info->layerName = unit->interactorWillBeginMagicDragFromLayerNamed(*this, *effect.layerName(), magicMove);
    // Known from here on, so that a drag that cannot run still finishes in the destination.
    m_magicDragInfo = info;
    const KesLayerPtr layer = m_scene ? m_scene->layerWithName(info->layerName) : nullptr;
    if (!layer) {
        finishMagicDragInTheDestinationScene(true);
        return;
    }
    const KesPoint2D start = unit->interactorPositionInSceneForLayer(*this, layer, 0);
    const KesPoint2D end = unit->interactorPositionInSceneForLayer(*this, layer, info->duration);
    const KesVector2D travel{end.x - start.x, end.y - start.y};
    const KesPoint2D pointer = effect.pointerPosition();
    const KesPoint2D target{pointer.x + travel.x, pointer.y + travel.y};
    // A layer that does not move in the transition (or whose place is unknown) gives nothing to drag along.
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || KesPoint2DEqual(pointer, target)) {
        finishMagicDragInTheDestinationScene(true);
        return;
    }
    info->line = KesLine2DMake(pointer, target);
    const double length = KesLine2DLength(info->line);
    auto engine = KesInertialEngine::engine(KesRunLoop::main().clock());
    engine->setContentLength(2 * length);
    engine->pageLength = length;
    engine->setVisibleLength(length);
    engine->userInfo = ns::String::string(info->layerName);
    engine->delegate = std::static_pointer_cast<KesInertialEngineDelegate>(weak_from_this().lock());
    engine->beginDragAt(0);
    info->inertialEngine = engine;
}

double KesSimulationInteractor::magicDragDistanceForPointerPosition(KesPoint3D position) const
{
    if (!m_magicDragInfo) return 0;
    const KesLine2D line = m_magicDragInfo->line;
    return KesPoint2DDistance(line.a, KesLine2DClosestPointOnSegment(line, {position.x, position.y}));
}

double KesSimulationInteractor::magicDragTimeForDistance(double distance) const
{
    if (!m_magicDragInfo) return 0;
    const double length = KesLine2DLength(m_magicDragInfo->line);
    if (!(length > 0)) return 0;
    return m_magicDragInfo->duration * KesClampTo(distance / length, 0, 1);
}

void KesSimulationInteractor::updateMagicDragFromInertialEngine()
{
    const KesSimulatorMagicDragInfoPtr info = m_magicDragInfo;
    if (!info || !info->inertialEngine) return;
    const double time = magicDragTimeForDistance(info->inertialEngine->value());
    if (const KesSimulationInteractorDelegatePtr unit = delegate(); unit && std::isfinite(time)) unit->interactorUpdateMagicDragTimeTo(*this, time);
    finishMagicDragIfPossible();
}

void KesSimulationInteractor::updateMagicDragForEndedDragging()
{
    const KesSimulatorMagicDragInfoPtr info = m_magicDragInfo;
    if (!info || !info->inertialEngine) return;
    info->inertialEngine->endDragAndDecelerate(true);
    finishMagicDragIfPossible();
}

void KesSimulationInteractor::finishMagicDragIfPossible()
{
    const KesSimulatorMagicDragInfoPtr info = m_magicDragInfo;
    if (!info || !info->inertialEngine || info->inertialEngine->isDragging()) return;
    const double value = info->inertialEngine->value();
    const double length = info->inertialEngine->visibleLength();
    if (value < kMagicDragSourceEnd * length)
        finishMagicDragInTheDestinationScene(false);
    else if (value > kMagicDragDestinationEnd * length)
        finishMagicDragInTheDestinationScene(true);
}

void KesSimulationInteractor::finishMagicDragInTheDestinationScene(bool inDestination)
{
    // Held until the unit has switched: the engine may be the caller.
    const KesSimulatorMagicDragInfoPtr info = m_magicDragInfo;
    if (!info) return;
    m_magicDragInfo.reset();
    const KesSimulationInteractorDelegatePtr unit = delegate();
    if (!unit) return;
    if (inDestination)
        unit->interactorFinishMagicDragInSceneNamed(*this, info->destinationSceneName, 0, true);
    else
        unit->interactorFinishMagicDragInSceneNamed(*this, info->sourceSceneName, info->sourceSceneTime, false);
}
