// The stroke editor's pattern decisions without a widget: which pattern a
// stroke of another kind gets, what a typed value does to every stroke, the
// join and cap lists, and the assertions on tags outside their enumerations.
#include "editors/core/KesStrokePatternEditing.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "values/KesNumber.h"

#include "KesTestEvaluationContext.h"
#include "KesTestSupport.h"

#include <gtest/gtest.h>

namespace {

const QString kesStroke = QStringLiteral("stroke_");

// The default stroke has no pattern and counts as solid, so the given pattern alone decides the
// kind of the result.
KesStrokePtr kesStrokeWith(const KesStrokePatternPtr &pattern) { return KesStroke::defaultStroke()->replacingPattern(pattern); }

// Three constant numbers, so the helper below can read them without a context. An animated dash
// has to be built by hand, as the typing test does.
KesStrokePatternPtr kesDashed(double dash, double gap, double phase)
{
    return KesStrokePatternDashed::patternWithDash(KesNumber::numberWithValue(dash), KesNumber::numberWithValue(gap), KesNumber::numberWithValue(phase),
                                                   kesStroke);
}

KesStrokePatternPtr kesPartial(double start, double end)
{
    return KesStrokePatternPartial::patternWithStart(KesNumber::numberWithValue(start), KesNumber::numberWithValue(end), kesStroke);
}

// The pattern's numbers in the order of its kind's fields.
std::vector<double> kesNumbers(const KesStrokePtr &stroke, const KesEvaluationContext *context = nullptr)
{
    std::vector<double> numbers;
    // A solid stroke has no pattern object at all. It gives an empty list, which is what the solid
    // rows expect.
    if (!stroke->pattern()) return numbers;
    // The default null context suits constant numbers; an animated provider needs the context
    // whose time is meant.
    for (const KesValueProviderPtr &p : stroke->pattern()->providers()) numbers.push_back(p->doubleValueInContext(context));
    return numbers;
}

} // namespace

// Each row holds the strokes before the change and, per stroke, the numbers expected after it. The
// lender may stand anywhere in the list: in the second row it is the last stroke.
TEST(KesStrokePatternEditingTest, ChoosingAKindLendsTheFirstPatternOfThatKindOrTheDefault)
{
    KesTestContext context;
    const KesStrokePtr solidA = KesStroke::defaultStroke();
    const KesStrokePtr solidB = KesStroke::defaultStroke()->replacingJoin(KesStrokeJoin_Round);
    const KesStrokePtr dashed = kesStrokeWith(kesDashed(4, 2, 0));
    const struct {
        const char *name;
        std::vector<KesStrokePtr> strokes;
        long kind;
        std::vector<std::vector<double>> numbers;
    } cases[] = {
        {"two solid to dashed: the default", {solidA, solidB}, KesStrokePatternKind_Dashed, {{10, 10, 0}, {10, 10, 0}}},
        {"a third already dashed lends its pattern", {solidA, solidB, dashed}, KesStrokePatternKind_Dashed, {{4, 2, 0}, {4, 2, 0}, {4, 2, 0}}},
        {"partial without a partial stroke: 0 to 0.85", {solidA, dashed}, KesStrokePatternKind_Partial, {{0, 0.85}, {0, 0.85}}},
        {"solid removes every pattern", {dashed, solidA}, KesStrokePatternKind_Solid, {{}, {}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = KesStrokePatternEditing::strokesUsingPatternKind(c.strokes, c.kind, &context);
        // Must hold before the loop, which uses one index for the results, the expected numbers
        // and the original strokes.
        ASSERT_EQ(result.size(), c.numbers.size());
        for (std::size_t i = 0; i < result.size(); ++i) {
            EXPECT_EQ(KesStrokePatternEditing::patternKindOfStroke(result[i]), c.kind);
            EXPECT_EQ(kesNumbers(result[i]), c.numbers[i]);
            // A stroke already of that kind stays the very object; the others get patterns of their own.
            if (KesStrokePatternEditing::patternKindOfStroke(c.strokes[i]) == c.kind) {
                EXPECT_EQ(result[i].get(), c.strokes[i].get());
            } else if (result[i]->pattern()) {
                // A lent pattern has the same numbers but is another object, so strokes don't
                // share one pattern.
                EXPECT_NE(result[i]->pattern().get(), dashed->pattern().get());
            }
        }
        // Changing the pattern must leave the rest of the stroke alone; the join of the first
        // stroke stands for that.
        EXPECT_EQ(result.front()->join(), c.strokes.front()->join());
    }
}

// The first stroke supplies the pattern when the others are of another kind. The typed value
// replaces one field, and the other fields come from that first pattern.
TEST(KesStrokePatternEditingTest, TypingSetsTheFieldOnEveryStrokeAndKeepsAnimationsAnimated)
{
    KesTestContext context;
    const KesStrokePtr dashed = kesStrokeWith(kesDashed(4, 2, 1));
    const KesStrokePtr partial = kesStrokeWith(kesPartial(0.1, 0.5));
    // The partial stroke has no gap, so it turns dashed: it takes dash 4 and phase 1 from the
    // first stroke, and the typed 6 as its gap. Its own 0.1 and 0.5 are gone.
    const auto gap = KesStrokePatternEditing::strokesForFieldValue({dashed, partial}, KesStrokePatternField_Gap, 6, &context);
    ASSERT_EQ(gap.size(), 2u);
    EXPECT_EQ(kesNumbers(gap[0]), (std::vector<double>{4, 6, 1}));
    EXPECT_EQ(kesNumbers(gap[1]), (std::vector<double>{4, 6, 1}));

    // The same lists the other way round: the partial stroke is now first, so the dashed one
    // becomes partial and takes its start of 0.1.
    const auto end = KesStrokePatternEditing::strokesForFieldValue({partial, dashed}, KesStrokePatternField_End, 0.7, &context);
    EXPECT_EQ(kesNumbers(end[0]), (std::vector<double>{0.1, 0.7}));
    EXPECT_EQ(kesNumbers(end[1]), (std::vector<double>{0.1, 0.7}));

    // An animated dash is adjusted through its provider: still keyframed, and 6 now.
    context.time = 0.5;
    // The dash runs linearly from 2 to 12 over one unit of time, so it is 2 + 10 × 0.5 = 7 at the
    // context's time and typing 6 is a real change.
    const auto animatedDash = KesValueProvider_Keyframed::keyframeProviderWithValueProviders(
        {KesNumber::numberWithValue(2), KesNumber::numberWithValue(12)}, {0, 1}, {KesTimingFunction_Linear::timingFunction()});
    const KesStrokePtr animated = kesStrokeWith(KesStrokePatternDashed::patternWithDash(animatedDash, KesNumber::numberWithValue(3),
                                                                                         KesNumber::numberWithValue(0), kesStroke));
    const auto typed = KesStrokePatternEditing::strokesForFieldValue({animated}, KesStrokePatternField_Dash, 6, &context);
    // The raw pointer is owned by the stroke in typed, which lives to the end of the test.
    const auto *pattern = dynamic_cast<const KesStrokePatternDashed *>(typed[0]->pattern().get());
    ASSERT_TRUE(pattern);
    // A constant 6 would satisfy the value check below as well, so the provider's type shows that
    // the animation has survived.
    EXPECT_TRUE(std::dynamic_pointer_cast<const KesValueProvider_Keyframed>(pattern->dash()));
    EXPECT_DOUBLE_EQ(pattern->dash()->doubleValueInContext(&context), 6);

    // A lent pattern is frozen at the context's time.
    const auto lent = KesStrokePatternEditing::strokesUsingPatternKind({KesStroke::defaultStroke(), animated}, KesStrokePatternKind_Dashed, &context);
    EXPECT_FALSE(std::dynamic_pointer_cast<const KesValueProvider_Keyframed>(lent[0]->pattern()->providers().front()));
    // Read without a context, as a frozen dash is a constant. It is 7 and not 6, because typing
    // made new strokes and left the animated one as it was.
    EXPECT_DOUBLE_EQ(lent[0]->pattern()->providers().front()->doubleValueInContext(nullptr), 7);
}

TEST(KesStrokePatternEditingTest, JoinsCapsAndFieldsByTag)
{
    const KesStrokePtr a = KesStroke::defaultStroke()->replacingJoin(KesStrokeJoin_Bevel);
    const KesStrokePtr b = KesStroke::defaultStroke()->replacingJoin(KesStrokeJoin_Bevel)->replacingCap(KesStrokeCap_Round);
    // Both strokes already have the bevel join, so the very same objects must come back although
    // their caps differ.
    const auto same = KesStrokePatternEditing::strokesWithJoin({a, b}, KesStrokeJoin_Bevel);
    EXPECT_EQ(same[0].get(), a.get());
    EXPECT_EQ(same[1].get(), b.get());
    // The strokes start with different caps, and the chosen one replaces both.
    const auto capped = KesStrokePatternEditing::strokesWithCap({a, b}, KesStrokeCap_Square);
    EXPECT_EQ(capped[0]->cap(), KesStrokeCap_Square);
    EXPECT_EQ(capped[1]->cap(), KesStrokeCap_Square);

    const struct {
        KesStrokePatternField field;
        const char *name;
        KesStrokePatternKind kind;
    } rows[] = {
        {KesStrokePatternField_Dash, "stroke_dash", KesStrokePatternKind_Dashed},   {KesStrokePatternField_Gap, "stroke_gap", KesStrokePatternKind_Dashed},
        {KesStrokePatternField_Phase, "stroke_phase", KesStrokePatternKind_Dashed}, {KesStrokePatternField_Start, "stroke_start", KesStrokePatternKind_Partial},
        {KesStrokePatternField_End, "stroke_end", KesStrokePatternKind_Partial},
    };
    // Each field belongs to one kind, and typing into it turns strokes of the other kind into that
    // one. A wrong kind in a row would convert strokes to the wrong pattern.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(KesStrokePatternFieldRowFor(row.field).attributeName, QString::fromUtf8(row.name));
        EXPECT_EQ(KesStrokePatternFieldRowFor(row.field).kind, row.kind);
    }

    // Tags arrive as plain numbers, so a value outside the enumeration must be stopped by an
    // assertion that names the argument, the enumeration and the value. For all three enumerations
    // 3 is already outside.
    EXPECT_KES_ASSERTION(KesStrokePatternEditing::strokesWithJoin({a}, 3), "join: Unexpected enum KesStrokeJoin value of 3.");
    EXPECT_KES_ASSERTION(KesStrokePatternEditing::strokesWithCap({a}, 3), "cap: Unexpected enum KesStrokeCap value of 3.");
    EXPECT_KES_ASSERTION(KesStrokePatternEditing::strokesUsingPatternKind({a}, 3, nullptr), "kind: Unexpected enum KesStrokePatternKind value of 3.");
}
