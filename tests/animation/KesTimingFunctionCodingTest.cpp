/*
 * Checks that timing functions survive being written as JSON and read back. One helper writes,
 * reads and writes again and hands back the object read; the other reads a literal document, so
 * that parameters outside the normal range can enter without passing through an initialiser. Both
 * register the animation classes first. The tests then hold three things apart: what is stored,
 * what a duplicate or a replaced copy makes of it, and what evaluation answers.
 */
#include "animation/KesTimingFunction_Custom.h"
#include "animation/KesTimingFunction_Jump.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesTimingFunction_Spring.h"

#include "KesTestStoredForms.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares the two written texts, which catches a value that changes on reading, and returns the
// object read so the caller can compare it with its source. The optional json receives the first
// text.
KesObjectPtr roundTrip(const KesObjectPtr &object, QByteArray *json = nullptr)
{
    // The classes must be known before a document is read, as its "#c" entry names the class to
    // make. The helpers run many times in a process, so registering again has to be harmless.
    KesRegisterAnimationClasses();
    const KesJSONRoundTrip r = kesWriteReadWrite(object);
    EXPECT_TRUE(r.object) << r.error.message.toStdString() << " in " << r.first.toStdString();
    EXPECT_EQ(r.second, r.first);
    if (json) *json = r.first;
    return r.object;
}

// The error is not passed on; callers check the returned pointer before they use it.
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
        // The pointers are compared, not the contents: reading a named curve must give back the
        // one shared object, since other code may tell these curves apart by identity.
        EXPECT_EQ(roundTrip(f, &json).get(), f.get()) << json.toStdString();
        // The class name alone is enough to restore a named curve, so its points are not written.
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
    // A label that was not set must come back as missing and not as an empty text, because the two
    // are unequal.
    EXPECT_FALSE(back->label().has_value());
    const auto spring = KesTimingFunction_Spring::timingFunctionWithPeriod(0.35);
    EXPECT_TRUE(roundTrip(spring)->isEqual(spring.get()));
    // NaN marks an end velocity that is left open. It has to survive the JSON, and isEqual has to
    // match NaN with NaN, which a plain comparison would refuse.
    for (const auto &adaptive : {KesTimingFunction_AdaptiveVelocity::timingFunctionWithStartVelocity(2, 0.5),
                                 KesTimingFunction_AdaptiveVelocity::timingFunctionWithStartVelocity(NAN, 1)}) {
        EXPECT_TRUE(roundTrip(adaptive)->isEqual(adaptive.get())) << adaptive->description().toStdString();
    }
}

// A document's parameters are read as stored, neither raised nor clamped, so
// reading, writing and reading again gives the same bytes; a duplicate is made
// through the initialisers and so is in range.
TEST(KesTimingFunctionCoding, StoredParametersAreReadAsStored)
{
    struct Case {
        const char *name;
        const char *json;
    };
    // The values lie outside what the initialisers accept: periods below 0.05, and control points
    // outside 0 to 1.
    for (const Case &c : {Case{"short spring", R"({"#c": "KesTimingFunction_Spring", "period": 0.01})"},
                          Case{"negative spring", R"({"#c": "KesTimingFunction_Spring", "period": -4})"},
                          Case{"custom outside the square",
                               R"({"#c": "KesTimingFunction_Custom", "controlPoint1X": 1.3, "controlPoint1Y": -0.2, "controlPoint2X": 0.5, "controlPoint2Y": 12})"}}) {
        const KesObjectPtr first = decode(c.json);
        ASSERT_TRUE(first) << c.name;
        // The round trip starts from the decoded object, so it tests what was kept in memory
        // rather than the literal text.
        const KesJSONRoundTrip r = kesWriteReadWrite(first);
        ASSERT_TRUE(r.object) << c.name << ": " << r.error.message.toStdString();
        // Two empty texts would also be equal, so the next check means something only if this one
        // holds.
        EXPECT_FALSE(r.first.isEmpty()) << c.name;
        EXPECT_EQ(r.second, r.first) << c.name;
        EXPECT_TRUE(r.object->isEqual(first.get())) << c.name;
    }

    const auto spring = std::dynamic_pointer_cast<const KesTimingFunction_Spring>(
        decode(R"({"#c": "KesTimingFunction_Spring", "period": 0.01})"));
    ASSERT_TRUE(spring);
    EXPECT_EQ(spring->period(), 0.01);
    const auto springDuplicate = std::dynamic_pointer_cast<const KesTimingFunction_Spring>(spring->duplicate());
    // Duplicating raises 0.01 to the least period of 0.05, which is why the duplicate no longer
    // equals its source.
    EXPECT_EQ(springDuplicate->period(), 0.05);
    EXPECT_FALSE(springDuplicate->isEqual(spring.get()));
    EXPECT_EQ(std::dynamic_pointer_cast<const KesTimingFunction_Spring>(
                  decode(R"({"#c": "KesTimingFunction_Spring", "period": -4})"))->period(), -4);

    const auto custom = std::dynamic_pointer_cast<const KesTimingFunction_Custom>(decode(
        R"({"#c": "KesTimingFunction_Custom", "controlPoint1X": 1.3, "controlPoint1Y": -0.2, "controlPoint2X": 0.5, "controlPoint2Y": 12})"));
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->controlPoint1().x, 1.3);
    EXPECT_EQ(custom->controlPoint1().y, -0.2);
    EXPECT_EQ(custom->controlPoint2().y, 12);
    EXPECT_FALSE(custom->label().has_value());
    // Its duplicate keeps the points; made anew from them, the initialiser clamps.
    const auto customDuplicate = std::dynamic_pointer_cast<const KesTimingFunction_Custom>(custom->duplicate());
    EXPECT_EQ(customDuplicate->controlPoint1().x, 1.3);
    // Replacing the label builds a new curve through the initialiser, so x goes from 1.3 to 1,
    // although the label was the only change asked for.
    EXPECT_EQ(custom->replacingLabel(QStringLiteral("x"))->controlPoint1().x, 1);
}

// Stored parameters outside the initialisers' ranges are cleaned where they
// are used: values, velocities and curves stay finite at every time.
TEST(KesTimingFunctionCoding, StoredParametersOutOfRangeEvaluate)
{
    // Besides the short and the negative period, these curves have control points just outside the
    // square and some as far out as 1e30, where an unclamped solve could overflow or fail to
    // settle.
    for (const char *json : {R"({"#c": "KesTimingFunction_Spring", "period": 0.01})", R"({"#c": "KesTimingFunction_Spring", "period": -4})",
                             R"({"#c": "KesTimingFunction_Custom", "controlPoint1X": 1.3, "controlPoint1Y": -0.2, "controlPoint2X": -0.2, "controlPoint2Y": 1.3})",
                             R"({"#c": "KesTimingFunction_Custom", "controlPoint1X": 1e30, "controlPoint1Y": -1e30, "controlPoint2X": 0, "controlPoint2Y": 0})"}) {
        const auto f = std::dynamic_pointer_cast<const KesTimingFunction>(decode(json));
        ASSERT_TRUE(f) << json;
        // Twenty steps of 0.05 may add up to slightly more than 1, so the bound has a small margin
        // to keep the end of the segment in the loop.
        for (double t = 0; t <= 1.0001; t += 0.05) {
            EXPECT_TRUE(std::isfinite(f->valueAtTime(t, 1, 0, 0))) << json << " at " << t;
            EXPECT_TRUE(std::isfinite(f->velocityAtTime(t, 1, 0, 0))) << json << " at " << t;
        }
        // A path must exist for these parameters too; its shape is not examined.
        EXPECT_TRUE(f->bezierPathWithDuration(1, 0, 0)) << json;
    }
}
