#include "model/KesModelStatistics.h"

#include "KesTestSupport.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProviderReference.h"
#include "model/KesLayer.h"
#include "platform/core/NSScalars.h"
#include "styles/KesFill.h"
#include "values/KesNumber.h"

namespace {
KesLayerPtr layerOfKind(KesLayerKind kind, const char *name = "L")
{
    return KesLayer::layerForKind(kind, QString::fromUtf8(name), {}, nullptr);
}

KesLayerPtr changed(const KesLayerPtr &layer, std::initializer_list<std::pair<const char *, KesObjectPtr>> pairs)
{
    auto d = ns::MutableDictionary::dictionary();
    for (const auto &pair : pairs) d->setObject(pair.second, QString::fromUtf8(pair.first));
    return layer->changingAttributes(d);
}

KesValueProviderPtr keyframes(int count, KesValueProvider_Keyframed::TimeProvider driver = nullptr)
{
    KesValueProvider_Keyframed::Values values;
    KesValueProvider_Keyframed::Times times;
    KesValueProvider_Keyframed::TimingFunctions functions;
    for (int i = 0; i < count; ++i) {
        values.push_back(KesNumber::numberWithValue(0.25 * i));
        times.push_back(i);
        if (i > 0) functions.push_back(KesTimingFunction_Linear::timingFunction());
    }
    return KesValueProvider_Keyframed::keyFrameValueProviderWithType(KesTypeNumber, std::move(driver), values, times, functions, nullptr, nullptr);
}
} // namespace

TEST(KesLayerStatistics, KeyframeAnimationsCountAsAnimatedOrHookedWithTheirKeyframes)
{
    const auto driver = KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QStringLiteral("Slider"), QStringLiteral("left"));
    const KesLayerPtr plain = layerOfKind(KesLayerKind_Rectangle);
    const KesLayerPtr driven = changed(plain, {{"opacity", keyframes(4, driver)}});
    const KesLayerPtr both = changed(driven, {{"rotationZ", keyframes(3)}});

    const KesLayerStatistics p = KesLayerStatistics::statisticsForLayer(*plain);
    EXPECT_EQ(p.numberOfAnimatedAttributes, 0);
    EXPECT_EQ(p.numberOfHookedAttributes, 0);
    EXPECT_EQ(p.numberOfKeyframes, 0);

    const KesLayerStatistics d = KesLayerStatistics::statisticsForLayer(*driven);
    EXPECT_EQ(d.numberOfHookedAttributes, 1);
    EXPECT_EQ(d.numberOfAnimatedAttributes, 0);
    EXPECT_EQ(d.numberOfKeyframes, 4);

    const KesLayerStatistics b = KesLayerStatistics::statisticsForLayer(*both);
    EXPECT_EQ(b.numberOfHookedAttributes, 1);
    EXPECT_EQ(b.numberOfAnimatedAttributes, 1);
    EXPECT_EQ(b.numberOfKeyframes, 7);
}

TEST(KesLayerStatistics, NamesKindsPaintsBehavioursAndLayouts)
{
    const KesLayerPtr rectangle = layerOfKind(KesLayerKind_Rectangle);
    const KesLayerStatistics r = KesLayerStatistics::statisticsForLayer(*rectangle);
    EXPECT_EQ(r.kind, QStringLiteral("Rectangle"));
    EXPECT_EQ(r.behavior, QStringLiteral("None"));
    EXPECT_EQ(r.fillKind, QStringLiteral("KesPaintColor"));
    EXPECT_FALSE(r.hasOuterShadow);
    EXPECT_FALSE(r.isMask);
    EXPECT_FALSE(r.isLocked);
    EXPECT_FALSE(r.is3D);
    EXPECT_TRUE(r.axisLayoutX.startsWith(QStringLiteral("KesAxis"))) << qPrintable(r.axisLayoutX);
    EXPECT_TRUE(r.axisLayoutY.startsWith(QStringLiteral("KesAxis"))) << qPrintable(r.axisLayoutY);

    // A hidden fill counts as none although it has a paint.
    const KesLayerPtr hidden = rectangle->replacingFill(rectangle->fill()->replacingIsVisible(false));
    ASSERT_TRUE(hidden->fill()->paint());
    EXPECT_EQ(KesLayerStatistics::statisticsForLayer(*hidden).fillKind, QStringLiteral("none"));

    const KesLayerPtr flags = rectangle->replacingIsMask(true)->replacingIsLocked(true)->replacingBehavior(KesLayerBehavior_DraggableXY);
    const KesLayerStatistics f = KesLayerStatistics::statisticsForLayer(*flags);
    EXPECT_TRUE(f.isMask);
    EXPECT_TRUE(f.isLocked);
    EXPECT_EQ(f.behavior, QStringLiteral("Draggable X+Y"));

    const KesLayerPtr tilted = changed(rectangle, {{"rotationX", KesNumber::numberWithValue(30)}});
    EXPECT_TRUE(KesLayerStatistics::statisticsForLayer(*tilted).is3D);

    const KesLayerStatistics root = KesLayerStatistics::statisticsForLayer(*layerOfKind(KesLayerKind_Root));
    EXPECT_EQ(root.kind, QStringLiteral("Root"));
    EXPECT_EQ(root.axisLayoutX, QStringLiteral("none"));
    EXPECT_EQ(root.axisLayoutY, QStringLiteral("none"));
    EXPECT_EQ(root.strokeKind, QStringLiteral("none"));
}
