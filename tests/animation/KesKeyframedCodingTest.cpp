/*
 * Takes keyframed animations through the JSON coder and checks what comes back. One test encodes
 * and decodes a full animation, while the others write the JSON by hand, so they can hold numbers
 * that a normally built animation might not. Whatever decodes is then evaluated at many times
 * through a test context, because reading without an error is not enough: values and velocities
 * must also be finite. Each test registers the animation classes before any coding, so none
 * depends on another having run first.
 */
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
    // Three keyframes need exactly two timing functions. The first time may be -1 because a driver
    // supplies the time; without one, negative times are refused. The index set selects keyframe
    // 2, and no timing function is selected.
    const auto p = KesValueProvider_Keyframed::keyFrameValueProviderWithType(
        KesTypeNumber, driver, {kesNumber(1), kesNumber(2), kesNumber(4)}, {-1, 0.5, 2},
        {KesTimingFunction_Spring::timingFunctionWithPeriod(0.3), KesTimingFunction_Linear::timingFunction()},
        ns::IndexSet::indexSetWithIndexes({2}), nullptr);
    KesError error;
    const auto back = kesRoundTrip<KesValueProvider_Keyframed>(p, &error);
    ASSERT_TRUE(back) << error.message.toStdString();
    // Equality for animation ignores selections, so the selected keyframe has to be checked on its
    // own line below.
    EXPECT_TRUE(back->isEqualForAnimationTo(p.get()));
    EXPECT_TRUE(back->selectedKeyframeIndexes()->containsIndex(2));
    EXPECT_TRUE(back->isHooked());
}

// A stored animation holds numbers as the coder writes them, within the
// single-precision range: keyframe values, times and velocities beyond it
// are refused, and what is read evaluates to finite values and velocities
// everywhere (the difference of two keyframes at ±DBL_MAX is infinite).
TEST(KesKeyframedCoding, NumbersBeyondTheStoredRangeAreRefused)
{
    KesRegisterAnimationClasses();
    // Builds an animation of three keyframes around the given pieces. The two timing functions are
    // fixed, so values and times need three entries each. The velocities go in just before the
    // closing brace and must bring their own leading comma.
    const auto stored = [](const char *values, const char *times, const char *velocities) {
        return QByteArray(R"({"#c":"KesValueProvider_Keyframed","#r":"id0","type":1,"values":)") + values +
               R"(,"timingFunctions":[{"#c":"KesTimingFunction_Spring","period":0.3},{"#c":"KesTimingFunction_Linear"}],"times":)" + times +
               R"(,"selectedKeyframeIndexes":{"#c":"NSIndexSet","indexes":[]},"selectedTimingFunctionIndexes":{"#c":"NSIndexSet","indexes":[]})" +
               velocities + "}";
    };
    // The largest finite single-precision number, with alternating sign. Neighbours differ by
    // about 6.8e38, which a float cannot hold but a double can.
    const char *const edge = "[-3.4028234663852886e38,3.4028234663852886e38,-3.4028234663852886e38]";
    struct Case {
        const char *name;
        QByteArray text;
        bool read;
    };
    // The accepted cases also stress the arithmetic after reading. A change of 6.8e38 within
    // 1e-300 s would be a speed of about 6.8e338, and dividing a velocity of 3.4e38 by a change of
    // 1e-300 gives about 3.4e338. Both overflow a double if computed naively.
    const Case cases[] = {
        {"values at the edge of the range", stored(edge, "[0,1,2]", ""), true},
        {"values and velocities at the edge of the range",
         stored(edge, "[0,1,2]", R"(,"enteringVelocity":3.4028234663852886e38,"exitingVelocity":-3.4028234663852886e38)"), true},
        {"times at the edge of the range", stored("[0,1,2]", "[0,1,3.4028234663852886e38]", ""), true},
        {"values at the edge of the range a moment apart", stored(edge, "[0,1e-300,1]", ""), true},
        {"a tiny change entered at the largest velocity", stored("[0,1e-300,0]", "[0,1,2]", R"(,"enteringVelocity":3.4028234663852886e38)"), true},
        {"values at ±DBL_MAX", stored("[-1.7976931348623157e308,1.7976931348623157e308,0]", "[0,1,2]", ""), false},
        {"a value of 1e300", stored("[0,1e300,0]", "[0,1,2]", ""), false},
        {"a long-form value beyond the range", stored(R"([0,{"#n":-1e300},0])", "[0,1,2]", ""), false},
        {"a time at the largest double", stored("[0,1,2]", "[0,1,1.7976931348623157e308]", ""), false},
        {"an entering velocity beyond the range", stored("[0,1,2]", "[0,1,2]", R"(,"enteringVelocity":1e300)"), false},
        {"an exiting velocity beyond the range", stored("[0,1,2]", "[0,1,2]", R"(,"exitingVelocity":{"#n":-1.7976931348623157e308})"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesError error;
        const auto provider = kesDecodeFirst<KesValueProvider_Keyframed>({c.text}, &error);
        EXPECT_EQ(provider != nullptr, c.read) << error.message.toStdString();
        // A refusal must also say why; a null result alone does not pass.
        if (!c.read) {
            EXPECT_FALSE(error.message.isEmpty());
        }
        // Besides skipping the refused cases, this avoids a null dereference when a case that
        // should be read was not, since EXPECT_EQ does not end the test.
        if (!provider) continue;
        // 1e30 falls inside the last segment of the case whose final time is 3.4e38, and 4e38 lies
        // beyond the last keyframe of every case.
        for (double t : {-1.0, 0.0, 0.001, 0.25, 0.5, 0.999, 1.0, 1.5, 2.0, 1e30, 4e38}) {
            KesTestContext context;
            context.time = t;
            EXPECT_TRUE(std::isfinite(kesDouble(provider->valueInContext(&context)))) << t;
            EXPECT_TRUE(std::isfinite(provider->doubleValueInContext(&context))) << t;
            EXPECT_TRUE(std::isfinite(kesDouble(provider->velocityInContext(&context)))) << t;
        }
    }
}

// A spring stored without a usable period (missing, null, negative,
// denormal, the lowest 64-bit integer) is read as stored and springs with
// the shortest period where it is used: an animation through it evaluates
// to numbers and takes a new keyframe inside it.
TEST(KesKeyframedCoding, ASpringWithoutAUsablePeriodEvaluatesAndTakesKeyframes)
{
    KesRegisterAnimationClasses();
    // Each entry with content starts with a comma, because it is placed straight after the
    // spring's class name. 5e-324 is the smallest positive double, and 1e308 tries the opposite
    // extreme.
    for (const char *period : {"", R"(,"period":null)", R"(,"period":-4)", R"(,"period":5e-324)", R"(,"period":-9223372036854775808)",
                               R"(,"period":0)", R"(,"period":1e308)"}) {
        SCOPED_TRACE(period);
        const QByteArray text = QByteArray(R"({"#c":"KesValueProvider_Keyframed","#r":"id0","type":1,"values":[0,10,-5])") +
                                R"(,"timingFunctions":[{"#c":"KesTimingFunction_Spring")" + period +
                                R"(},{"#c":"KesTimingFunction_Linear"}],"times":[0,1,2])" +
                                R"(,"selectedKeyframeIndexes":{"#c":"NSIndexSet","indexes":[]},"selectedTimingFunctionIndexes":{"#c":"NSIndexSet","indexes":[]}})";
        KesError error;
        const auto provider = kesDecodeFirst<KesValueProvider_Keyframed>({text}, &error);
        ASSERT_TRUE(provider) << error.message.toStdString();
        // All these times lie in the first segment, the one that uses the spring.
        for (double t : {0.0, 0.001, 0.25, 0.5, 0.999}) {
            KesTestContext context;
            context.time = t;
            EXPECT_TRUE(std::isfinite(provider->doubleValueInContext(&context))) << t;
            EXPECT_TRUE(std::isfinite(kesDouble(provider->velocityInContext(&context)))) << t;
        }
        KesTestContext context;
        context.time = 0.5;
        // Time 0.5 splits the spring segment from 0 to 1, so three keyframes become four.
        const auto inserted = provider->insertingNewKeyframeAtTime(0.5, &context);
        ASSERT_TRUE(inserted);
        EXPECT_EQ(inserted->times().size(), 4u);
    }
}
