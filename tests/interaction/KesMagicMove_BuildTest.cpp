/*
 * Checks the three build kinds, which turn two values and a time into a value: a rebuild is handed
 * both values, a build-in holds its start value and a build-out its end value. Most tests make a
 * build with a factory, call one method and compare the answer. Builds are not edited in place: an
 * edit answers a new build, the receiver itself when nothing changes, or nothing when the result
 * would be no bar. The stored-form tests and the preview test call KesRegisterInteractionClasses
 * first, because decoding and the preview factories depend on it.
 */
#include "interaction/KesMagicMove_Build.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Preview.h"
#include "interaction/KesInteractionRegistry.h"
#include "values/KesNumber.h"

#include "KesTestEvaluationContext.h"
#include "KesTestModelCoding.h"
#include "KesTestSupport.h"
#include "KesTestNear.h"

#include <gtest/gtest.h>

namespace {

// A linear timing function that records what it is handed; its
// velocity-adapting variant records into the same place, flagged.
struct Recorded {
    // NAN compares unequal to everything, so a check that reads a field before valueAtTime has run
    // fails instead of passing on a default.
    double t = NAN, duration = NAN, startVelocity = NAN, endVelocity = NAN;
    bool adapting = false;
};

class RecordingFunction final : public KesTimingFunction {
public:
    RecordingFunction(std::shared_ptr<Recorded> record, bool adapting) : m_record(std::move(record)), m_adapting(adapting) {}
    QString className() const override { return QStringLiteral("RecordingFunction"); }
    QString name() const override { return QStringLiteral("Recording"); }
    KesTimingFunctionPtr invertedFunction() const override { return copy(); }
    // The variant shares the record and differs only in the flag, so the record shows which of the
    // two functions the build really called.
    KesTimingFunctionPtr velocityAdaptingFunction() const override { return std::make_shared<RecordingFunction>(m_record, true); }
    double valueAtTime(KesTime t, KesTime duration, double sv, double ev) const override
    {
        *m_record = {t, duration, sv, ev, m_adapting};
        // A zero duration answers the finished phase 1 instead of dividing by zero. Times outside
        // the span are not clamped, so −0.1 over 0.3 gives about −0.33.
        return duration > 0 ? t / duration : 1;
    }
    double velocityAtTime(KesTime, KesTime, double, double) const override { return 0; }
    cg::PathRef bezierPathWithDuration(KesTime, double, double) const override { return nullptr; }
    KesObjectPtr duplicate() const override { return copy(); }

private:
    // Shared rather than owned, so the test, the function and its copies see one record. The
    // pointee is not const, which lets the const valueAtTime write to it; the latest call
    // overwrites the earlier one.
    std::shared_ptr<Recorded> m_record;
    bool m_adapting;
};

KesTimingFunctionPtr linear() { return KesTimingFunction_Linear::timingFunction(); }
KesValuePtr number(double v) { return KesNumber::numberWithValue(v); }
// The cast result is used unchecked, so the value must be a KesNumber.
double valueOf(const KesValuePtr &v) { return kes_cast<KesNumber>(v)->doubleValue(); }

// A linear rebuild without velocity support, so that interval tests depend only on the interval
// and the selection.
std::shared_ptr<const KesMagicMove_Rebuild> rebuild(KesTimeInterval i, unsigned long selection = 0)
{
    return KesMagicMove_Rebuild::buildWithTimingFunction(linear(), i, selection, false);
}

void expectBuildInterval(const KesMagicMoveBuildPtr &build, KesTimeInterval expected)
{
    // ASSERT_TRUE leaves only this helper on a null build. The calling test carries on, but the
    // interval is not read through the null pointer.
    ASSERT_TRUE(build);
    // Edited bounds come out of floating-point sums, so they are compared with a tolerance.
    EXPECT_TRUE(kesNear(build->timeInterval(), expected));
}

} // namespace

TEST(KesMagicMoveBuild, ValuesFollowTheTimingFunctionWithVelocitiesAsPhasePerSecond)
{
    // 0 → 10 over {0, 1}, linear: 5 at 0.5.
    EXPECT_DOUBLE_EQ(valueOf(rebuild({0, 1})->valueWithStartValue(number(0), nullptr, number(10), nullptr, 0.5)), 5);

    // Velocities are divided by the change (20 / 10 = 2) and reach the
    // velocity-adapting variant only when the build supports velocity.
    const auto record = std::make_shared<Recorded>();
    // Starts out unflagged, so a true flag in the record can only come from the build asking for
    // the velocity-adapting variant.
    const auto function = std::make_shared<RecordingFunction>(record, false);
    const auto withVelocity = KesMagicMove_Rebuild::buildWithTimingFunction(function, {0, 1}, 0, true);
    withVelocity->valueWithStartValue(number(0), number(20), number(10), number(-5), 0.5);
    EXPECT_TRUE(record->adapting);
    EXPECT_DOUBLE_EQ(record->startVelocity, 2);
    // The end velocity is divided by the same change and keeps its sign: −5 / 10 = −0.5.
    EXPECT_DOUBLE_EQ(record->endVelocity, -0.5);
    // The start velocity is still given here, but a build without velocity support must stay with
    // the plain function.
    KesMagicMove_Rebuild::buildWithTimingFunction(function, {0, 1}, 0, false)->valueWithStartValue(number(0), number(20), number(10), nullptr, 0.5);
    EXPECT_FALSE(record->adapting);

    // Equal values (a change below 1e-4) pass no velocity at all.
    withVelocity->valueWithStartValue(number(3), number(20), number(3.00005), number(7), 0.5);
    // The change is 0.00005, so dividing would hand over 20 / 0.00005 = 400000. The cut-off keeps
    // such huge velocities away from the curve.
    EXPECT_EQ(record->startVelocity, 0);
    EXPECT_EQ(record->endVelocity, 0);

    // A missing side answers the other value unchanged.
    const KesValuePtr end = number(7);
    // Pointers are compared, not numbers: the value comes back as the same object, without
    // interpolation or a copy.
    EXPECT_EQ(rebuild({0, 1})->valueWithStartValue(nullptr, nullptr, end, nullptr, 0.5).get(), end.get());
    EXPECT_EQ(rebuild({0, 1})->valueWithStartValue(end, nullptr, nullptr, nullptr, 0.5).get(), end.get());
}

TEST(KesMagicMoveBuild, BuildsInAndOutAreTimedByTheirOwnValuesSceneAndDropOneVelocity)
{
    const auto record = std::make_shared<Recorded>();
    const auto function = std::make_shared<RecordingFunction>(record, false);
    // Build-ins and build-outs take their time from the context, whereas a rebuild is handed its
    // time as an argument.
    KesTestContext context;
    context.time = 0.1;

    // Build-in over {0.2, 0.5} at 0.1: τ = −0.1; its start velocity is always 0.
    const auto in = KesMagicMove_BuildIn::buildWithTimingFunction(function, number(0), {0.2, 0.5}, 0, true);
    // The held start value 0 and the end value 10 make a change of 10, so the end velocity 30
    // arrives as 3. The duration is 0.5 − 0.2 = 0.3.
    in->valueWithEndValue(number(10), number(30), &context);
    EXPECT_NEAR(record->t, -0.1, 1e-12);
    EXPECT_NEAR(record->duration, 0.3, 1e-12);
    EXPECT_EQ(record->startVelocity, 0);
    EXPECT_DOUBLE_EQ(record->endVelocity, 3);

    context.time = 0.4;
    const auto out = KesMagicMove_BuildOut::buildWithTimingFunction(function, number(10), {0, 0.8}, 0, true);
    // The build-out holds the end value 10. Time 0.4 over {0, 0.8} is phase 0.5, so 0 → 10 gives
    // 5, and the start velocity becomes 40 / 10 = 4.
    EXPECT_DOUBLE_EQ(valueOf(out->valueWithStartValue(number(0), number(40), &context)), 5);
    EXPECT_DOUBLE_EQ(record->startVelocity, 4);
    // The mirror image of the build-in: here the end velocity is the one replaced by 0.
    EXPECT_EQ(record->endVelocity, 0);
}

TEST(KesMagicMoveBuild, MovingAndOffsettingTheSelection)
{
    struct Case {
        const char *name;
        unsigned long selection;
        double delta;
        bool onlySelection;
        KesTimeInterval expected;
    };
    // In the first row the start moves to 1 + 1.5 = 2.5, past the end at 2, so the bounds trade
    // places. In the last row the end moves to 2 − 0.999995 = 1.000005, almost on the start at 1.
    const Case cases[] = {
        {"start past the end swaps the bounds", KesTimeIntervalSelection_Start, 1.5, true, {2, 2.5}},
        {"end edge", KesTimeIntervalSelection_End, 0.5, true, {1, 2.5}},
        {"middle moves the whole bar", KesTimeIntervalSelection_Middle, 0.25, true, {1.25, 2.25}},
        {"nothing selected stays", 0, 0.5, true, {1, 2}},
        {"without the flag every part moves", KesTimeIntervalSelection_Start, -0.5, false, {0.5, 1.5}},
        {"bounds meeting within 1e-5 come back swapped", KesTimeIntervalSelection_End, -0.999995, true, {1.000005, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto build = rebuild({1, 2}, c.selection);
        const KesMagicMoveBuildPtr moved = build->offsettingBy(c.delta, c.onlySelection);
        expectBuildInterval(moved, c.expected);
        // With nothing selected and the flag set there is nothing to move, and the receiver itself
        // comes back rather than an equal copy.
        if (c.selection == 0 && c.onlySelection) {
            EXPECT_EQ(moved.get(), build.get());
        }
    }
    // Moving the whole bar does not clamp at zero: 1 − 1.5 = −0.5 breaks the rule for new builds
    // and asserts.
    EXPECT_KES_ASSERTION(rebuild({1, 2})->offsettingBy(-1.5, false), "timeInterval.min >= 0");
}

TEST(KesMagicMoveBuild, SelectionEditsAnswerNothingWhereTheBarWouldInvertOrEmpty)
{
    // The selection is a set of bits, so parts can be combined, as in start | end below.
    constexpr unsigned long start = KesTimeIntervalSelection_Start, end = KesTimeIntervalSelection_End, middle = KesTimeIntervalSelection_Middle;
    // Setting the start to 3 would put it behind the end at 2. Unlike offsettingBy, which swaps
    // the bounds, this edit answers null, so callers must check the result.
    EXPECT_FALSE(rebuild({1, 2}, start)->changingSelectionTime(3));
    expectBuildInterval(rebuild({1, 2}, end)->changingSelectionTime(3), {1, 3});
    // Both edges would land on 1.5 and leave an empty bar.
    EXPECT_FALSE(rebuild({1, 2}, start | end)->changingSelectionTime(1.5));
    // A negative time is clamped to 0 rather than refused, and the next line shows that NAN ends
    // up at 0 as well.
    expectBuildInterval(rebuild({1, 2}, start)->changingSelectionTime(-4), {0, 2});
    expectBuildInterval(rebuild({1, 2}, start)->changingSelectionTime(NAN), {0, 2});
    // The bar left over would be 0.000001 long, which counts as empty.
    EXPECT_FALSE(rebuild({1, 2}, end)->changingSelectionTime(1.000001));
    const auto unselected = rebuild({1, 2});
    EXPECT_EQ(unselected->changingSelectionTime(5).get(), unselected.get());

    EXPECT_FALSE(rebuild({1, 2}, middle)->changingSelectionDuration(-1));
    // The start stays at 1 and the end follows: 1 + 0.5 = 1.5.
    expectBuildInterval(rebuild({1, 2}, middle)->changingSelectionDuration(0.5), {1, 1.5});
    // With only the start selected the duration edit leaves the end at 2.
    EXPECT_EQ(rebuild({1, 2}, start)->changingSelectionDuration(0.5)->timeInterval().max, 2);
    // Moving the start of the whole bar keeps its length of 1, also when the start is clamped to
    // 0.
    expectBuildInterval(rebuild({1, 2}, middle)->changingSelectionStartTime(-3), {0, 1});
    expectBuildInterval(rebuild({1, 2}, middle)->changingSelectionStartTime(4), {4, 5});

    const auto easing = KesTimingFunction_EaseIn::timingFunction();
    // The timing function belongs to the middle part. A build with only an edge selected answers
    // itself, as the last check shows.
    EXPECT_EQ(rebuild({1, 2}, middle)->changingSelectionTimingFunction(easing)->timingFunction().get(), easing.get());
    const auto endOnly = rebuild({1, 2}, end);
    EXPECT_EQ(endOnly->changingSelectionTimingFunction(easing).get(), endOnly.get());
}

TEST(KesMagicMoveBuild, ReplacingAnswersTheReceiverWhenNothingChanges)
{
    const auto build = KesMagicMove_BuildIn::buildWithTimingFunction(linear(), number(1), {0.1, 0.4}, 4, false);
    EXPECT_EQ(build->replacingSelection(4).get(), build.get());
    // Both bounds differ by only 0.000004, which is within the tolerance for equal intervals.
    EXPECT_EQ(build->replacingTimeInterval({0.100004, 0.399996}).get(), build.get());
    EXPECT_EQ(build->replacingTimingFunction(KesTimingFunction_Linear::timingFunction()).get(), build.get());
    EXPECT_EQ(build->replacingStartValue(build->startValue(), {0.1, 0.4}).get(), build.get());

    // The answer is cast back to the build-in type to reach startValue. Its selection of 4 must
    // survive the replacement.
    const auto moved = kes_cast<KesMagicMove_BuildIn>(build->replacingStartValue(number(2), {0.2, 0.6}));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->selection(), 4u);
    EXPECT_EQ(valueOf(moved->startValue()), 2);
    expectBuildInterval(moved, {0.2, 0.6});
    EXPECT_KES_ASSERTION(build->replacingTimeInterval({-0.1, 0.4}), "timeInterval.min >= 0");

    // Retiming maps linearly; from a zero span every build takes the new span.
    expectBuildInterval(build->retimingOldInterval({0, 0.4}, {0, 0.8}), {0.2, 0.8});
    // A zero span has no scale to map by, so the new span is taken whole instead of dividing by
    // zero.
    expectBuildInterval(rebuild({0, 0})->retimingOldInterval({0, 0}, {0, 2}), {0, 2});
    // The scale is 0.400001 / 0.4, which moves the end by about 0.000001. That is too little to
    // count, so the receiver comes back.
    EXPECT_EQ(build->retimingOldInterval({0, 0.4}, {0, 0.400001}).get(), build.get());
}

TEST(KesMagicMoveBuild, InvariantsOfANewBuild)
{
    EXPECT_KES_ASSERTION(KesMagicMove_Rebuild::buildWithTimingFunction(nullptr, {0, 1}, 0, false), "timingFunction != nil");
    EXPECT_KES_ASSERTION(KesMagicMove_Rebuild::buildWithTimingFunction(linear(), {-0.5, 1}, 0, false), "timeInterval.min >= 0");
    EXPECT_KES_ASSERTION(KesMagicMove_Rebuild::buildWithTimingFunction(linear(), {1, 0.5}, 0, false), "Transition duration should not be negative positive");
    // A length of −0.000005 is let through. The swapped bounds {1.000005, 1} from offsettingBy
    // rely on this tolerance.
    EXPECT_NO_THROW(KesMagicMove_Rebuild::buildWithTimingFunction(linear(), {1, 0.999995}, 0, false));
}

TEST(KesMagicMoveBuild, ValueProvidersDuplicatesAndCopies)
{
    const KesValuePtr start = number(3);
    const auto in = KesMagicMove_BuildIn::buildWithTimingFunction(linear(), start, {0, 1}, 1, true);
    ASSERT_EQ(in->allTransitiveValueProviders().size(), 1u);
    EXPECT_EQ(in->allTransitiveValueProviders().front().get(), start.get());
    // A rebuild holds no value of its own, so it has none to report.
    EXPECT_TRUE(rebuild({0, 1})->allTransitiveValueProviders().empty());
    EXPECT_EQ(in->replacingObjectsByTransitiveMapping({}, {}).get(), in.get());

    const auto duplicate = kes_cast<KesMagicMove_BuildIn>(in->duplicate());
    ASSERT_TRUE(duplicate);
    EXPECT_NE(duplicate.get(), in.get());
    // The duplicate gets its own copy of the start value, equal in number but a different object.
    EXPECT_NE(duplicate->startValue().get(), start.get());
    EXPECT_EQ(valueOf(duplicate->startValue()), 3);
    EXPECT_EQ(duplicate->selection(), 1u);
    EXPECT_TRUE(duplicate->supportsVelocity());
    EXPECT_NE(in->clone().get(), in.get());
    EXPECT_TRUE(in->description().contains(QStringLiteral("duration: 1.000s"))) << in->description().toStdString();
}

TEST(KesMagicMoveBuild, PreviewsMakeBuildsOfTheseKindsOnceTheFactoriesAreInstalled)
{
    // Registration must come first: it makes the preview classes, spelled without the underscore,
    // produce the builds tested here.
    KesRegisterInteractionClasses();
    const auto made = KesMagicMoveBuildIn::buildWithTimingFunction(linear(), number(1), {0, 0.5}, 0, false);
    EXPECT_TRUE(kes_cast<KesMagicMove_BuildIn>(made));
    EXPECT_TRUE(kes_cast<KesMagicMove_BuildOut>(KesMagicMoveBuildOut::buildWithTimingFunction(linear(), number(1), {0, 0.5}, 0, false)));
}

TEST(KesMagicMoveBuild, StoredFormsReadBackToTheSameBytes)
{
    KesRegisterInteractionClasses();
    // The three rows vary the kind, the timing function, the selection and the velocity flag, and
    // the last one has an interval of zero length.
    const KesObjectPtr builds[] = {
        KesMagicMove_BuildIn::buildWithTimingFunction(KesTimingFunction_EaseOut::timingFunction(), number(0.25), {0.1, 0.4}, 5, true),
        KesMagicMove_BuildOut::buildWithTimingFunction(linear(), number(-2), {0, 0.3}, 0, false),
        rebuild({0.5, 0.5}, 2),
    };
    for (const KesObjectPtr &build : builds) {
        SCOPED_TRACE(build->className().toStdString());
        const KesObjectPtr back = KesTestExpectStableRoundTrip(build);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->className(), build->className());
        // Gives access to the parts common to the build kinds, so the loop need not know which
        // kind it holds.
        const auto *parts = KesMagicMove_Build::of(back.get());
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->buildParts().selection, KesMagicMove_Build::of(build.get())->buildParts().selection);
    }
}

TEST(KesMagicMoveBuild, OlderAndDamagedStoredForms)
{
    KesRegisterInteractionClasses();
    const auto build = KesMagicMove_BuildIn::buildWithTimingFunction(KesTimingFunction_EaseOut::timingFunction(), number(0.25), {0.1, 0.4}, 0, false);
    // QByteArray::replace leaves the text alone when it finds no match, so the search text in a
    // row must match the stored JSON byte for byte, down to the missing spaces.
    const auto replaced = [](QByteArray from, QByteArray to) { return [=](QByteArray json) { return json.replace(from, to); }; };

    struct Case {
        const char *name;
        std::function<QByteArray(QByteArray)> edit;
        bool refused;
    };
    // The order matters: the check after the loop picks the row without a timing function by its
    // index, 2.
    const Case cases[] = {
        {"older class name", replaced("\"KesMagicMove_BuildIn\"", "\"KesTransition_BuildIn\""), false},
        {"older value key", replaced("\"startValue\"", "\"startValueProvider\""), false},
        {"no timing function", [](QByteArray json) { return json.replace(QByteArray("\"timingFunction\""), QByteArray("\"retired\"")); }, false},
        {"no interval reads {0, 0}", replaced("\"timeInterval\"", "\"retired\""), false},
        {"start below 0", replaced("[0.1,0.4]", "[-0.1,0.4]"), true},
        {"end before start", replaced("[0.1,0.4]", "[0.1,0.05]"), true},
        {"interval of another shape", replaced("{\"#c\":\"NSDictionary\",\"keys\":[\"min\",\"max\"],\"values\":[0.1,0.4]}", "0.1"), true},
        {"a value provider that is not a value", replaced("\"startValue\":0.25", "\"startValue\":{\"#c\":\"KesValueProvider_SceneTime\"}"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesError error;
        const auto back = kes_cast<KesMagicMove_BuildIn>(KesTestDecodeEdited(build, c.edit, &error));
        if (c.refused) {
            EXPECT_FALSE(back);
            // A refusal has to explain itself, not just answer null.
            EXPECT_FALSE(error.message.isEmpty());
            continue;
        }
        ASSERT_TRUE(back) << error.message.toStdString();
        EXPECT_EQ(valueOf(back->startValue()), 0.25);
    }

    // A build stored without a timing function eases in and out.
    KesError error;
    const auto old = kes_cast<KesMagicMove_BuildIn>(KesTestDecodeEdited(build, cases[2].edit, &error));
    ASSERT_TRUE(old);
    // The build was stored with an ease-out curve, so this result can only be the default. It is
    // the shared instance, hence the pointer comparison.
    EXPECT_EQ(old->timingFunction().get(), KesTimingFunction_EaseInEaseOut::timingFunction().get());
}
