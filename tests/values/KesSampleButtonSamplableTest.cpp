#include "values/KesSampleButtonSamplable.h"

#include "foundation/KesEquatableForAnimation.h"
#include "platform/core/NSScalars.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesImage.h"
#include "values/KesNumber.h"
#include "values/KesShadow.h"
#include "values/KesString.h"

#include <gtest/gtest.h>

TEST(KesSampleButtonSamplable, PaintsAndTheNullObjectAreSamplesAndAnswerAnimationEquality)
{
    struct Case {
        const char *name;
        KesObjectPtr object;
        bool samplable;
    };
    const Case cases[] = {
        {"colour", KesColor::red(), true},
        {"gradient", KesGradient::gradientWithColors({KesColor::red(), KesColor::blue()}), true},
        {"image", KesImage::zero(), true},
        {"shadow", KesShadow::zero(), true},
        {"null object", ns::Null::null(), true},
        // Values that animate but are no paint, and platform objects.
        {"number value", KesNumber::zero(), false},
        {"string value", KesString::zero(), false},
        {"platform number", ns::Number::numberWithDouble(1), false},
        {"platform array", std::make_shared<ns::Array>(), false},
        {"nil", nullptr, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KesConformsToSampleButtonSamplable(c.object.get()), c.samplable) << c.name;
        // Every sample can be compared for animation, as the button needs to merge equal ones.
        if (c.samplable) {
            EXPECT_TRUE(KesConformsToEquatableForAnimation(c.object.get())) << c.name;
        }
    }
}
