#include "animation/KesTimingFunction_Custom.h"
#include "animation/KesTimingFunction_Jump.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesTimingFunction_Spring.h"

#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

KesObjectPtr roundTrip(const KesObjectPtr &object, QByteArray *json = nullptr)
{
    KesRegisterAnimationClasses();
    KesError error;
    const QByteArray data = KesJSONCoder::jsonDataForObject(object, &error);
    EXPECT_FALSE(data.isEmpty()) << error.message.toStdString();
    if (json) *json = data;
    KesError readError;
    KesObjectPtr decoded = KesJSONDecoder::objectFromJSONData(data, &readError);
    EXPECT_TRUE(decoded) << readError.message.toStdString() << " in " << data.toStdString();
    return decoded;
}

KesObjectPtr decode(const char *json)
{
    KesRegisterAnimationClasses();
    KesError error;
    return KesJSONDecoder::objectFromJSONData(QByteArray(json), &error);
}

} // namespace

TEST(KesTimingFunctionCoding, NamedCurvesDecodeToTheirSharedInstances)
{
    const std::vector<KesTimingFunctionPtr> shared = {
        KesTimingFunction_Linear::timingFunction(), KesTimingFunction_EaseIn::timingFunction(), KesTimingFunction_EaseOut::timingFunction(),
        KesTimingFunction_EaseInEaseOut::timingFunction(), KesTimingFunction_Natural::timingFunction(), KesTimingFunction_Jump::timingFunction()};
    for (const auto &f : shared) {
        QByteArray json;
        EXPECT_EQ(roundTrip(f, &json).get(), f.get()) << json.toStdString();
        EXPECT_FALSE(json.contains("controlPoint")) << json.toStdString();
    }
}

TEST(KesTimingFunctionCoding, ParametersRoundTrip)
{
    const auto custom = KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.25, 0.1}, {0.6, 0.95}, QStringLiteral("Mine"));
    EXPECT_TRUE(roundTrip(custom)->isEqual(custom.get()));
    const auto unlabelled = KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.25, 0.1}, {0.6, 0.95});
    const auto back = std::dynamic_pointer_cast<const KesTimingFunction_Custom>(roundTrip(unlabelled));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->label().has_value());
    const auto spring = KesTimingFunction_Spring::timingFunctionWithPeriod(0.35);
    EXPECT_TRUE(roundTrip(spring)->isEqual(spring.get()));
    for (const auto &adaptive : {KesTimingFunction_AdaptiveVelocity::timingFunctionWithStartVelocity(2, 0.5),
                                 KesTimingFunction_AdaptiveVelocity::timingFunctionWithStartVelocity(NAN, 1)}) {
        EXPECT_TRUE(roundTrip(adaptive)->isEqual(adaptive.get())) << adaptive->description().toStdString();
    }
}

// Doubles read from a document are brought into the ranges the functions need.
TEST(KesTimingFunctionCoding, StoredParametersAreClampedOnRead)
{
    const auto spring = std::dynamic_pointer_cast<const KesTimingFunction_Spring>(
        decode(R"({"#c": "KesTimingFunction_Spring", "period": 0.01})"));
    ASSERT_TRUE(spring);
    EXPECT_EQ(spring->period(), 0.05);
    const auto negative = std::dynamic_pointer_cast<const KesTimingFunction_Spring>(
        decode(R"({"#c": "KesTimingFunction_Spring", "period": -4})"));
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->period(), 0.05);

    const auto custom = std::dynamic_pointer_cast<const KesTimingFunction_Custom>(decode(
        R"({"#c": "KesTimingFunction_Custom", "controlPoint1X": 1.7, "controlPoint1Y": -3, "controlPoint2X": 0.5, "controlPoint2Y": 12})"));
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->controlPoint1().x, 1);
    EXPECT_EQ(custom->controlPoint1().y, 0);
    EXPECT_EQ(custom->controlPoint2().y, 1);
    EXPECT_FALSE(custom->label().has_value());
    EXPECT_TRUE(std::isfinite(custom->valueAtTime(0.5, 1, 0, 0)));
}
