#include "model/KesModelStatistics.h"

#include "animation/KesAttribute.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "foundation/KesAxis.h"
#include "geometry/KesAxisLayout.h"
#include "geometry/KesGeometry.h"
#include "model/KesLayer.h"
#include "model/KesLayerKind.h"
#include "styles/KesFill.h"
#include "styles/KesPaint.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "values/KesValueProvider.h"

namespace {
const QString &none()
{
    static const QString text = QStringLiteral("none");
    return text;
}

template <class Style>
QString paintKindOf(const std::shared_ptr<const Style> &style)
{
    if (!style || !style->paint() || !style->isVisible()) return none();
    return style->paint()->className();
}

QString axisLayoutName(const KesGeometry &geometry, KesAxis axis)
{
    const KesAxisLayoutPtr layout = geometry.axisLayoutForAxis(axis);
    return layout ? layout->className() : none();
}
} // namespace

KesLayerStatistics KesLayerStatistics::statisticsForLayer(const KesLayer &layer)
{
    KesLayerStatistics statistics;
    // Only an attribute's own value counts; providers nested inside other
    // values are not looked into.
    for (const KesAttributePtr &attribute : layer.attributes()) {
        if (!KesIsValueProvider(attribute->value())) continue;
        const auto keyframed = kes_cast<KesValueProvider_Keyframed>(attribute->value());
        if (!keyframed) continue;
        if (keyframed->isHooked())
            ++statistics.numberOfHookedAttributes;
        else
            ++statistics.numberOfAnimatedAttributes;
        statistics.numberOfKeyframes += static_cast<std::int64_t>(keyframed->values().size());
    }
    statistics.fillKind = paintKindOf(layer.fill());
    statistics.strokeKind = paintKindOf(layer.stroke());
    statistics.hasOuterShadow = layer.outerShadow() && layer.outerShadow()->isVisible();
    statistics.isMask = layer.isMask();
    statistics.isLocked = layer.isLocked();
    statistics.behavior = NSStringFromKesLayerBehavior(layer.behavior());
    statistics.kind = NSStringFromKesLayerKind(layer.kind());
    statistics.is3D = !layer.geometry()->isAlwaysCoplanarWithParent();
    statistics.axisLayoutX = axisLayoutName(*layer.geometry(), KesAxis_X);
    statistics.axisLayoutY = axisLayoutName(*layer.geometry(), KesAxis_Y);
    return statistics;
}
