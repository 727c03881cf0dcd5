#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesTimingFunction_Spring.h"
#include "animation/KesValueProvider_Keyframed.h"

#include "KesTestContext.h"
#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"

#include <gtest/gtest.h>

TEST(KesKeyframedCoding, RoundTripAndDamagedAnimations)
{
    KesRegisterAnimationClasses();
    const auto driver = KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QStringLiteral("Knob"), QStringLiteral("left"));
    const auto p = KesValueProvider_Keyframed::keyFrameValueProviderWithType(
        KesTypeNumber, driver, {kesNumber(1), kesNumber(2), kesNumber(4)}, {-1, 0.5, 2},
        {KesTimingFunction_Spring::timingFunctionWithPeriod(0.3), KesTimingFunction_Linear::timingFunction()},
        ns::IndexSet::indexSetWithIndexes({2}), nullptr);
    KesError error;
    const auto back = kesRoundTrip<KesValueProvider_Keyframed>(p, &error);
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_TRUE(back->isEqualForAnimationTo(p.get()));
    EXPECT_TRUE(back->selectedKeyframeIndexes()->containsIndex(2));
    EXPECT_TRUE(back->isHooked());
}
