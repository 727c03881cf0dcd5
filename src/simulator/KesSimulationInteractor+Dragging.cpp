// Dragging layers and scrolling their content, with the pointer, with scroll
// gestures and with wheel steps. Each layer dragged or scrolled so far keeps
// a pair of inertial engines (one per axis) that add momentum, rubber band
// and paging; they report their values back here, and the unit stores them
// as drag-position or scroll-offset overrides. One drag or scroll runs at a
// time.

#include "simulator/KesSimulationInteractor.h"

#include "editor/KesSystemEvent.h"
#include "foundation/KesWeakTimer.h"
#include "interaction/KesEffectDrag.h"
#include "interaction/KesEffectNull.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "platform/runloop/KesRunLoop.h"
#include "simulator/KesSimulatorLayerDraggingInfo.h"
#include "simulator/KesSimulatorMagicDragInfo.h"

#include <cmath>

namespace {

// A wheel scroll ends this long after its last step.
constexpr double kDiscreteScrollEndDelay = 0.2;
// Scrolls glide far and bounce softly; dragged layers stop soon and bounce hard.
constexpr double kScrollDeceleration = 0.998, kScrollBouncing = 9;
constexpr double kDragDeceleration = 0.98, kDragBouncing = 25;
// Below this cosine between the pointer's ray and the drag plane's normal the
// ray runs along the plane.
constexpr double kDragPlaneGrazingCosine = 1e-6;

bool kesDraggingIsFinite(KesPoint3D p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The engine carries its layer's name in userInfo, put there by makeInertialEngineForDraggingInfo,
// because the engine callback passes only the engine and a value. A missing userInfo, or one that
// is not a string object, gives an empty name.
QString kesDraggingLayerNameOf(const KesInertialEngine &engine)
{
    const auto *name = dynamic_cast<const ns::String *>(engine.userInfo.get());
    return name ? name->text() : QString();
}

} // namespace

// The navigator is built anew from the current model on each call, so a drag holds only a layer
// name and not a pointer into the model. The result is null when the scene, context, model or
// layer is missing, and callers treat that as nothing to drag.
KesLayerNavigatorPtr KesSimulationInteractor::navigatorToLayerNamed(const QString &name) const
{
    if (!m_scene || !m_context || !m_context->model()) return nullptr;
    const KesLayerPtr layer = m_scene->layerWithName(name);
    if (!layer) return nullptr;
    const KesSceneNavigatorPtr sceneNavigator = KesModelNavigator::navigatorWithModel(m_context->model())->navigatorToScene(m_scene.get());
    return sceneNavigator ? sceneNavigator->navigatorToRootLayer()->navigatorToTransitiveSublayer(layer) : nullptr;
}

// ---- starting

KesSimulatorLayerDraggingInfoPtr KesSimulationInteractor::draggingInfoForPointerPosition(KesPoint3D position, const KesLayerNavigatorPtr &navigator,
                                                                                         bool discrete) const
{
    if (!navigator || !m_context) return nullptr;
    const KesLayerPtr &layer = navigator->layer();
    // The cheap test of the layer's flags comes before the ray cast. The hit it guards is in the
    // layer's own space.
    if (!layer->isDraggable() && !layer->isScrollable()) return nullptr;
    const KesPoint3D hit = navigator->intersectionPointWithRayCastThroughRootParentSpacePoint(position, *m_context);
    if (KesPoint3DIsBad(hit)) return nullptr;
    // Dragging wins: a layer that is both draggable and scrollable gets a dragging info, and a
    // scroll gesture therefore passes over it.
    return layer->isDraggable() ? draggingInfoForDragging(navigator, hit, discrete) : draggingInfoForScrolling(navigator, hit, discrete);
}

KesSimulatorLayerDraggingInfoPtr KesSimulationInteractor::draggingInfoForPointerPosition(KesPoint3D position, const KesLayerNavigatorArray &navigators,
                                                                                         bool discrete) const
{
    // The first navigator in array order that gives an info wins, and the rest are not tried.
    for (const KesLayerNavigatorPtr &navigator : navigators)
        if (KesSimulatorLayerDraggingInfoPtr info = draggingInfoForPointerPosition(position, navigator, discrete)) return info;
    return nullptr;
}

KesSimulatorLayerDraggingInfoPtr KesSimulationInteractor::draggingInfoForDragging(const KesLayerNavigatorPtr &navigator, KesPoint3D hit, bool discrete) const
{
    const KesLayerPtr &layer = navigator->layer();
    // A layer's position is expressed in its parent's space, so the grabbed point is converted to
    // that space too. The plane through it with normal z is where later pointer rays are
    // intersected, and the layer's position at this moment is kept as the base for the movement.
    const KesPoint3D inParent = KesPoint3DApplyTransform(hit, navigator->transformFromLayerToParentInContext(*m_context));
    return std::make_shared<KesSimulatorLayerDraggingInfo>(discrete, false, layer->name(), layer->positionInContext(*m_context),
                                                           KesPlane3D{inParent, {0, 0, 1}});
}

KesSimulatorLayerDraggingInfoPtr KesSimulationInteractor::draggingInfoForScrolling(const KesLayerNavigatorPtr &navigator, KesPoint3D hit, bool discrete) const
{
    const KesLayerPtr &layer = navigator->layer();
    const KesPoint2D offset = layer->scrollOffsetInContext(*m_context);
    // The grabbed point stays in the layer's own space here, unlike in a drag, because the later
    // hits it is compared with are in that space as well. The scroll offset takes the place of the
    // position, with z unused.
    return std::make_shared<KesSimulatorLayerDraggingInfo>(discrete, true, layer->name(), KesPoint3D{offset.x, offset.y, 0}, KesPlane3D{hit, {0, 0, 1}});
}

void KesSimulationInteractor::beginDragging(const KesSimulatorLayerDraggingInfoPtr &info)
{
    // The info must be stored before the engines are updated, as that step reads the layer's name
    // and starting point from it. Clearing the gesture mark makes this an ordinary drag; a scroll
    // gesture sets the mark again afterwards.
    m_draggingInfo = info;
    m_gestureScroll.reset();
    updateInertialEngineForBeginDragging();
}

// ---- following the pointer

KesPoint3D KesSimulationInteractor::overridenPositionOfDraggedLayerForPointerPosition(KesPoint3D position) const
{
    const KesSimulatorLayerDraggingInfoPtr info = m_draggingInfo;
    if (!info) return KesPoint3DBad;
    const KesLayerNavigatorPtr navigator = navigatorToLayerNamed(info->layerName);
    if (!navigator) return KesPoint3DBad;
    // The pointer is a line along z, given by two points one unit apart. Moving both into the
    // parent's space accounts for the transforms of the ancestors; a parent without a transform
    // leaves the ray as it is.
    KesLine3D ray{position, {position.x, position.y, position.z + 1}};
    if (const auto *parent = dynamic_cast<const KesNavigatorWithTransform *>(navigator->parent().get()))
        ray = parent->transformRayFromRootParentInContext(ray, *m_context);
    // An unusable ray gives the position the layer had when the drag began, whereas the other
    // failures here give the bad point.
    if (KesLine3DIsBad(ray)) return info->initialPoint;
    // A ray parallel to the drag plane meets it nowhere, and one that is
    // nearly so meets it too far away to mean anything: the layer stays where it is.
    const KesVector3D direction = KesVector3DNormalize(KesVector3DDifference(ray.b, ray.a));
    // The comparison is negated so that a NaN cosine is rejected too: NaN is not greater than the
    // limit, and the test then succeeds.
    if (!(std::fabs(KesVector3DDotProduct(direction, info->workingPlane.normal)) > kDragPlaneGrazingCosine)) return KesPoint3DBad;
    const KesPoint3D intersection = KesPlane3DIntersectionWithLine(ray, info->workingPlane);
    if (!kesDraggingIsFinite(intersection)) return KesPoint3DBad;
    // The layer moves by as much as the pointer moved on the plane, so the grabbed point stays
    // under it. Grabbed at (30, 40), now at (50, 45), the delta is (20, 5), and a layer that
    // started at (100, 200) goes to (120, 205).
    KesVector3D deltaInParentSpace = KesVector3DDifference(intersection, info->workingPlane.p);
    KES_ASSERT_TEXT(KesEqual(deltaInParentSpace.z, 0), "KesEqual(deltaInParentSpace.z, 0)", "You are holding it wrong. This must not have Z value: %@",
                    NSStringFromKesVector3D(deltaInParentSpace));
    // Both points lie on a plane of constant z, so what is left in z is rounding. Dropping it
    // keeps the layer's own z unchanged.
    deltaInParentSpace.z = 0;
    return KesPoint3DAddVector(info->initialPoint, deltaInParentSpace);
}

// The new offset is the starting offset plus the grabbed point less the current hit. With a
// starting offset of 100, grabbed at 80 and now at 50, the offset becomes 130. Working from the
// start of the drag keeps errors from adding up over many moves.
KesPoint3D KesSimulationInteractor::overridenOffsetOfScrolledLayerForPointerPosition(KesPoint3D position) const
{
    const KesSimulatorLayerDraggingInfoPtr info = m_draggingInfo;
    if (!info) return KesPoint3DBad;
    const KesLayerNavigatorPtr navigator = navigatorToLayerNamed(info->layerName);
    if (!navigator) return KesPoint3DBad;
    const KesPoint3D hit = navigator->intersectionPointWithRayCastThroughRootParentSpacePoint(position, *m_context);
    if (!kesDraggingIsFinite(hit)) return KesPoint3DBad;
    // The content follows the pointer: the offset grows as the pointer moves towards the origin.
    return {info->initialPoint.x + info->workingPlane.p.x - hit.x, info->initialPoint.y + info->workingPlane.p.y - hit.y, info->initialPoint.z};
}

void KesSimulationInteractor::performFollowPointerEffect(const KesEffectFollowPointer &effect)
{
    const std::optional<QString> &name = effect.layerName();
    if (!name) return;
    // A magic drag has an engine of its own, which follows a distance instead of a point. It is
    // served independently of the ordinary drag below, and each is matched by layer name.
    if (const KesSimulatorMagicDragInfoPtr magic = m_magicDragInfo; magic && magic->layerName == *name)
        magic->inertialEngine->updateDraggedPositionTo(magicDragDistanceForPointerPosition(effect.pointerPosition()));
    if (const KesSimulatorLayerDraggingInfoPtr info = m_draggingInfo; info && info->layerName == *name) {
        const KesPoint3D point = info->isScrolling ? overridenOffsetOfScrolledLayerForPointerPosition(effect.pointerPosition())
                                                   : overridenPositionOfDraggedLayerForPointerPosition(effect.pointerPosition());
        // A point that could not be computed is skipped, so the engines keep the last position
        // they were given.
        if (kesDraggingIsFinite(point)) updateInertialEngineForMovedDraggingToPoint(point);
    }
}

// The effect carries a relative step, not an absolute offset. It is applied only while the layer
// it names is the one being dragged or scrolled, so an effect for another layer changes nothing.
void KesSimulationInteractor::performScrollEffect(const KesEffectScroll &effect)
{
    const KesSimulatorLayerDraggingInfoPtr info = m_draggingInfo;
    if (!info || effect.layerName() != info->layerName) return;
    const KesVector2D offset = effect.scrollOffset();
    if (std::isfinite(offset.x) && std::isfinite(offset.y)) updateInertialEngineForMovedDraggingByInverseVector(offset);
}

// ---- scroll gestures and wheel steps

KesEffectArray KesSimulationInteractor::findEffectsToPerformForGestureSystemEvent(const KesSystemEvent &event)
{
    if (event.type() != KesSystemEventType_Scroll) return {};
    // Only a scroll this gesture began follows its deltas and its end: a
    // gesture that began while the pointer dragged is ignored until the drag ends.
    const bool gestureScrolls = m_draggingInfo && m_gestureScroll.lock() == m_draggingInfo;
    switch (event.gesturePhase()) {
    case KesSystemEventGesturePhase_Begin: {
        if (m_draggingInfo) return {};
        KesEffectArray effects = beginScrollingWithGestureSystemEvent(event, false);
        // The mark is set after the call because beginDragging clears it. If no layer could be
        // scrolled there is no info to mark, and the later deltas and the end of this gesture are
        // dropped.
        if (m_draggingInfo) m_gestureScroll = m_draggingInfo;
        return effects;
    }
    case KesSystemEventGesturePhase_Changed:
        if (!gestureScrolls) return {};
        // The delta is not applied here: it is returned as an effect, and performScrollEffect
        // passes it to the engines.
        return {KesEffectScroll::effectWithLayerName(m_draggingInfo->layerName, event.scrollOffset())};
    case KesSystemEventGesturePhase_End:
        if (!gestureScrolls) return {};
        // The engines must be released before the info is cleared, since the layer's name in the
        // info is what finds them.
        updateInertialEngineForEndedDragging();
        m_draggingInfo.reset();
        m_gestureScroll.reset();
        return {};
    case KesSystemEventGesturePhase_Instant: {
        // A wheel step may join only a scroll that wheel steps began; a pointer drag or a
        // continuous gesture keeps control.
        if (m_draggingInfo && !m_draggingInfo->isDiscrete) return {};
        // Each accepted step restarts the delay. Steps at 0, 0.1 and 0.25 seconds therefore make
        // one scroll, which ends at about 0.45 seconds.
        if (m_discreteScrollTimer) m_discreteScrollTimer->invalidate();
        m_discreteScrollTimer.reset();
        if (const KesSimulationInteractorPtr self = weak_from_this().lock())
            m_discreteScrollTimer = KesWeakTimer::scheduledTimerWithTimeInterval<KesSimulationInteractor>(
                kDiscreteScrollEndDelay, self, &KesSimulationInteractor::finishDiscreteScroll, nullptr, false, true);
        // The first step looks for a layer, and later ones stay with it even if the pointer has
        // moved off it. When no layer is found the timer still fires, but it then has no drag to
        // end.
        if (!m_draggingInfo) return beginScrollingWithGestureSystemEvent(event, true);
        return {KesEffectScroll::effectWithLayerName(m_draggingInfo->layerName, event.scrollOffset())};
    }
    default:
        // The platform's momentum is ignored: the engines make their own after the end.
        return {};
    }
}

KesEffectArray KesSimulationInteractor::beginScrollingWithGestureSystemEvent(const KesSystemEvent &event, bool discrete)
{
    const KesPoint3D position = event.pointerPosition();
    const KesSimulationInteractorDelegatePtr unit = delegate();
    const KesSystemEventPtr shared = std::static_pointer_cast<const KesSystemEvent>(event.self());
    for (const KesLayerNavigatorPtr &navigator : navigatorsToLayersUnderPointerPosition(position, 1)) {
        const QString name = navigator->layer()->name();
        // The child gets the event before this layer is considered for scrolling. Once a child
        // takes it the search ends, and the returned effect stands for the work done there.
        if (unit && unit->interactorPropagateSystemEventToChildForLayerName(*this, shared, name)) return {KesEffectPerformedByChildInteractor::effect()};
        // A layer that would be dragged does not stop the search.
        const KesSimulatorLayerDraggingInfoPtr info = draggingInfoForPointerPosition(position, navigator, discrete);
        if (!info || !info->isScrolling) continue;
        beginDragging(info);
        // The opening event's own delta is returned as an effect, so the first movement is not
        // lost.
        return {KesEffectScroll::effectWithLayerName(name, event.scrollOffset())};
    }
    return {};
}

void KesSimulationInteractor::finishDiscreteScroll()
{
    if (m_discreteScrollTimer) m_discreteScrollTimer->invalidate();
    m_discreteScrollTimer.reset();
    // As at the end of a gesture, the engines are let go while the info still names their layer.
    updateInertialEngineForEndedDragging();
    m_draggingInfo.reset();
    m_gestureScroll.reset();
}

// ---- the engines

std::shared_ptr<KesInertialEngine2D> KesSimulationInteractor::makeInertialEngineForDraggingInfo(const KesSimulatorLayerDraggingInfo &info) const
{
    const KesLayerNavigatorPtr navigator = navigatorToLayerNamed(info.layerName);
    if (!navigator) return nullptr;
    const KesLayerPtr &layer = navigator->layer();
    const KesTimeSourcePtr &clock = KesRunLoop::main().clock();
    auto pair = KesInertialEngine2D::engine(clock);
    pair->isScrolling = info.isScrolling;
    // A scroll gives the engines the layer's size and its content size. A drag leaves the visible
    // length at 0 and passes the size of the allowed movement as the content. The page length is
    // the visible length on a paging axis and 0 otherwise.
    KesSize2D visible{0, 0}, content{0, 0}, page{0, 0};
    if (info.isScrolling) {
        visible = layer->sizeInContext(*m_context);
        content = layer->scrollSizeInContext(*m_context);
        page = {layer->isPagingX() ? visible.width : 0, layer->isPagingY() ? visible.height : 0};
    } else {
        content = navigator->draggableMovementSizeInContext(*m_context);
    }
    const auto configure = [&](KesInertialEngine &engine, double visibleLength, double contentLength, double pageLength) {
        engine.deceleration = info.isScrolling ? kScrollDeceleration : kDragDeceleration;
        engine.bouncing = info.isScrolling ? kScrollBouncing : kDragBouncing;
        // Lengths before the delegate: setting them clamps the value, which is no movement.
        engine.setContentLength(contentLength);
        engine.setVisibleLength(visibleLength);
        engine.pageLength = pageLength;
        engine.userInfo = ns::String::string(info.layerName);
        // The cast removes const because this method is const while the engines' reports change
        // the interactor. The shared pointer exists only if the interactor is itself held by one;
        // otherwise the delegate is null.
        engine.delegate = std::static_pointer_cast<KesInertialEngineDelegate>(std::const_pointer_cast<KesSimulationInteractor>(weak_from_this().lock()));
    };
    configure(*pair->x, visible.width, content.width, page.width);
    configure(*pair->y, visible.height, content.height, page.height);
    return pair;
}

void KesSimulationInteractor::updateInertialEngineForBeginDragging()
{
    const KesSimulatorLayerDraggingInfoPtr info = m_draggingInfo;
    if (!info || !m_scene) return;
    const KesLayerPtr layer = m_scene->layerWithName(info->layerName);
    if (!layer) return;
    // Indexing the map creates an empty entry when the layer has none, and the reference lets the
    // new pair be stored straight into it.
    std::shared_ptr<KesInertialEngine2D> &stored = m_inertialEnginesPerLayer[info->layerName];
    // A layer keeps its engines, with the lengths of its first drag in this scene.
    if (!stored) stored = makeInertialEngineForDraggingInfo(*info);
    const std::shared_ptr<KesInertialEngine2D> pair = stored;
    if (!pair) {
        // The empty entry is removed at once, because the code that walks or looks up the map uses
        // the pairs without testing for null.
        m_inertialEnginesPerLayer.erase(info->layerName);
        return;
    }
    // The starting point is the position for a drag and the offset for a scroll. An axis on which
    // the layer can be neither dragged nor scrolled is not started.
    if (layer->isDraggableX() || layer->isScrollableX()) pair->x->beginDragAt(info->initialPoint.x);
    if (layer->isDraggableY() || layer->isScrollableY()) pair->y->beginDragAt(info->initialPoint.y);
}

void KesSimulationInteractor::updateInertialEngineForMovedDraggingToPoint(KesPoint3D point)
{
    if (!m_draggingInfo) return;
    const auto found = m_inertialEnginesPerLayer.find(m_draggingInfo->layerName);
    if (found == m_inertialEnginesPerLayer.end()) return;
    // This copy keeps the pair alive through both calls, even if its map entry goes away while an
    // engine reports a value.
    const std::shared_ptr<KesInertialEngine2D> pair = found->second;
    pair->x->updateDraggedPositionTo(point.x);
    pair->y->updateDraggedPositionTo(point.y);
}

void KesSimulationInteractor::updateInertialEngineForMovedDraggingByInverseVector(KesVector2D vector)
{
    if (!m_draggingInfo) return;
    const auto found = m_inertialEnginesPerLayer.find(m_draggingInfo->layerName);
    if (found == m_inertialEnginesPerLayer.end()) return;
    const std::shared_ptr<KesInertialEngine2D> pair = found->second;
    // The sign is reversed because the offset grows as the content moves towards the origin: a
    // delta of 10 lowers the offset by 10.
    pair->x->updateDraggedPositionBy(-vector.x);
    pair->y->updateDraggedPositionBy(-vector.y);
}

// Callers must clear the dragging info only after this call. The pair stays in the map, so it can
// go on reporting values once the drag is over and be used again by the layer's next drag.
void KesSimulationInteractor::updateInertialEngineForEndedDragging()
{
    if (!m_draggingInfo) return;
    const auto found = m_inertialEnginesPerLayer.find(m_draggingInfo->layerName);
    if (found == m_inertialEnginesPerLayer.end()) return;
    const std::shared_ptr<KesInertialEngine2D> pair = found->second;
    pair->x->endDragAndDecelerate(true);
    pair->y->endDragAndDecelerate(true);
}

void KesSimulationInteractor::inertialEngine(KesInertialEngine *engine, double value)
{
    if (!engine) return;
    const QString name = kesDraggingLayerNameOf(*engine);
    if (const KesSimulatorMagicDragInfoPtr magic = m_magicDragInfo) {
        // While a magic drag runs, other layers' engines stop moving their layers.
        if (magic->layerName == name) updateMagicDragFromInertialEngine();
        return;
    }
    const auto found = m_inertialEnginesPerLayer.find(name);
    // A report for a layer without stored engines, or a value that is not finite, never reaches
    // the delegate.
    if (found == m_inertialEnginesPerLayer.end() || !std::isfinite(value)) return;
    const std::shared_ptr<KesInertialEngine2D> pair = found->second;
    // The engine is recognised by its address: if it is not the pair's x engine, it is taken as
    // the y engine.
    const KesAxis axis = engine == pair->x.get() ? KesAxis_X : KesAxis_Y;
    const KesSimulationInteractorDelegatePtr unit = delegate();
    if (!unit) return;
    // The kind comes from the pair and not from the dragging info, since reports can arrive during
    // the glide, after the info has been cleared.
    if (pair->isScrolling)
        unit->interactorUpdateScrollOffsetOfLayerNamed(*this, name, axis, value);
    else
        unit->interactorUpdateDragPositionOfLayerNamed(*this, name, axis, value);
}

// One axis still moving is enough, on whichever layer, so this can be true with no drag in
// progress. The engine of a magic drag is kept outside the map and is asked separately.
bool KesSimulationInteractor::isInertialEngineRunning() const
{
    for (const auto &[name, pair] : m_inertialEnginesPerLayer)
        if (!pair->x->isIdle() || !pair->y->isIdle()) return true;
    return m_magicDragInfo && m_magicDragInfo->inertialEngine && !m_magicDragInfo->inertialEngine->isIdle();
}
