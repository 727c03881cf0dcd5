#pragma once
// Layers that move in a running prototype: a 300 × 200 scroll area at the
// origin (horizontally by three pages or by points over 900, vertically by
// points over 600), draggable cards, and the clock steps that let the
// inertial engines tick.

#include "KesSimulatorInteractorDoubles.h"

#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryScrollRect.h"
#include "platform/runloop/KesRunLoop.h"
#include "simulator/KesSimulationOverride.h"
#include "simulator/KesSimulatorLayerDraggingInfo.h"
#include "simulator/KesSimulatorMagicDragInfo.h"

namespace kes_simulator_test {

inline KesLayerPtr scrollArea(const char *name, bool pagedX, double left = 0, double top = 0)
{
    using SAL = KesAxisSizableLayout_AnchoredLeading;
    const auto n = [](double value) { return KesNumber::numberWithValue(value); };
    const KesAxisScrollPtr x = pagedX ? KesAxisScrollWithPaging::scrollWithHorizontalPageCount(3, n(1)) : KesAxisScrollWithDimension::scrollWithWidth(n(900), n(0));
    const KesAxisScrollPtr y = KesAxisScrollWithDimension::scrollWithHeight(n(600), n(0));
    const auto geometry = std::make_shared<KesGeometryScrollRect>(SAL::layoutForX(n(left), n(300)), SAL::layoutForY(n(top), n(200)), n(0), n(0), n(0), n(0),
                                                                  n(1), x, y);
    return KesLayer::layerForKind(KesLayerKind_Scroll, QString::fromUtf8(name))->replacingGeometry(geometry);
}

inline KesLayerPtr card(const char *name, double left, double top, KesLayerBehavior behavior = KesLayerBehavior_DraggableXY)
{
    return rect(name, left, top, 40, 40)->replacingBehavior(behavior);
}

inline KesSystemEventPtr scrollEvent(long phase, double x, double y, double dx, double dy)
{
    const KesMutableSystemEventPtr event = KesSystemEvent::eventWithType(KesSystemEventType_Scroll, nullptr, nullptr);
    event->setPointerPosition({x, y, 0});
    event->setGesturePhase(phase);
    event->setScrollOffset({dx, dy});
    return event;
}

// Where the running prototype shows the layer.
inline KesPoint3D positionOf(const KesSimulationUnitPtr &unit, const char *name)
{
    const KesLayerPtr layer = unit->runningScene()->layerWithName(qs(name));
    return layer ? layer->positionInContext(*unit->runningContext()) : KesPoint3DBad;
}
inline KesPoint2D scrollOffsetOf(const KesSimulationUnitPtr &unit, const char *name)
{
    const KesLayerPtr layer = unit->runningScene()->layerWithName(qs(name));
    return layer ? layer->scrollOffsetInContext(*unit->runningContext()) : KesPoint2D{NAN, NAN};
}

} // namespace kes_simulator_test
