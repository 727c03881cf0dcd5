// The timing-function editor's presets: the tag of every kind in the order
// the kinds are tested, the functions the items make on a 2 s segment, the
// custom item keeping a cubic curve's points, the spring tooltip's six
// lines, and the failures outside the table.
#include "editors/core/KesTimingFunctionPresets.h"

#include "animation/KesTimingFunction_Custom.h"
#include "animation/KesTimingFunction_Jump.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesTimingFunction_Spring.h"

#include "KesTestSupport.h"

#include <gtest/gtest.h>

using Presets = KesTimingFunctionPresets;

// Each row is checked one way from function to tag, and where the tag is above 0, from tag to
// title. Tag 0 is the answer both for no function and for the curve labelled "Bounce", whose
// points are the same as those of the unlabelled curve that gets 8, so the label alone takes a
// curve out of the custom item.
TEST(KesTimingFunctionPresetsTest, EveryKindHasItsTagAndTitle)
{
    struct Case {
        KesTimingFunctionPtr function;
        long tag;
        const char *title;
    };
    const std::vector<Case> cases = {
        {nullptr, 0, ""},
        {KesTimingFunction_Jump::timingFunction(), 1, "Jump"},
        {KesTimingFunction_Linear::timingFunction(), 2, "Linear"},
        {KesTimingFunction_EaseIn::timingFunction(), 3, "Ease In"},
        {KesTimingFunction_EaseOut::timingFunction(), 4, "Ease Out"},
        {KesTimingFunction_EaseInEaseOut::timingFunction(), 5, "Ease In-Out"},
        {KesTimingFunction_Natural::timingFunction(), 6, "Natural"},
        {KesTimingFunction_Spring::timingFunctionWithPeriod(0.4), 7, "Spring"},
        {KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.1, 0.2}, {0.3, 0.4}), 8, "Custom"},
        {KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.1, 0.2}, {0.3, 0.4}, QStringLiteral("")), 8, "Custom"},
        {KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.1, 0.2}, {0.3, 0.4}, QStringLiteral("Bounce")), 0, ""},
    };
    for (const Case &c : cases) {
        // The first row holds a null pointer, so its description can't be asked for.
        SCOPED_TRACE(c.function ? c.function->description().toStdString() : "none");
        EXPECT_EQ(Presets::tagForTimingFunction(c.function), c.tag);
        if (c.tag > 0) {
            EXPECT_EQ(Presets::titleForTag(c.tag), QString::fromUtf8(c.title));
        }
    }
}

TEST(KesTimingFunctionPresetsTest, ItemsMakeTheirFunctionsForTheSegment)
{
    // A new spring's period follows the segment: 0.5 is a quarter of 2 s, while a quarter of 0.1 s
    // would be 0.025, under the floor checked below.
    const auto spring = std::dynamic_pointer_cast<const KesTimingFunction_Spring>(Presets::timingFunctionForTag(7, nullptr, 2));
    ASSERT_TRUE(spring);
    EXPECT_DOUBLE_EQ(spring->period(), 0.5);
    // A spring's period is never below 0.05 s.
    EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<const KesTimingFunction_Spring>(Presets::timingFunctionForTag(7, nullptr, 0.1))->period(), 0.05);
    // Tag 0 gives no function even when a current one is passed in.
    EXPECT_EQ(Presets::timingFunctionForTag(0, KesTimingFunction_Linear::timingFunction(), 2), nullptr);
    // Shared pointers compare by address, so this holds only if the linear function is one shared
    // instance, not an equal copy.
    EXPECT_EQ(Presets::timingFunctionForTag(2, nullptr, 2), KesTimingFunction_Linear::timingFunction());

    struct Case {
        const char *name;
        KesTimingFunctionPtr current;
        KesPoint2D p1, p2;
    };
    // The ease-in and the saved curve hand on their own control points; the spring, the jump and
    // null all start from the same pair, (0.375, 0.125) and (0.5, 0.75).
    const std::vector<Case> cases = {
        {"from an ease-in", KesTimingFunction_EaseIn::timingFunction(), {0.42, 0}, {1, 1}},
        {"from a spring", KesTimingFunction_Spring::timingFunctionWithPeriod(0.3), {0.375, 0.125}, {0.5, 0.75}},
        {"from a jump", KesTimingFunction_Jump::timingFunction(), {0.375, 0.125}, {0.5, 0.75}},
        {"from nothing", nullptr, {0.375, 0.125}, {0.5, 0.75}},
        {"from a saved curve", KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.2, 0.3}, {0.6, 0.9}, QStringLiteral("Mine")), {0.2, 0.3}, {0.6, 0.9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto custom = std::dynamic_pointer_cast<const KesTimingFunction_Custom>(Presets::timingFunctionForTag(8, c.current, 2));
        // A failed cast ends the whole test here, before the null pointer is dereferenced, so
        // later rows don't run.
        ASSERT_TRUE(custom);
        // The label "Mine" must be dropped: a curve that kept a label such as "Bounce" would be
        // tagged 0 and not 8.
        EXPECT_FALSE(custom->label().has_value());
        EXPECT_NEAR(custom->controlPoint1().x, c.p1.x, 1e-9);
        EXPECT_NEAR(custom->controlPoint1().y, c.p1.y, 1e-9);
        EXPECT_NEAR(custom->controlPoint2().x, c.p2.x, 1e-9);
        EXPECT_NEAR(custom->controlPoint2().y, c.p2.y, 1e-9);
    }
}

TEST(KesTimingFunctionPresetsTest, TheSpringToolTipHasSixLinesWithNoBreakSpaces)
{
    const auto spring = KesTimingFunction_Spring::timingFunctionWithPeriod(0.5);
    // The caller supplies the number format; with two decimals the duration 2 reads "2.00" in the
    // first line.
    const QString tip = Presets::springToolTip(spring.get(), 2, [](double v) { return QString::number(v, 'f', 2); });
    const QStringList lines = tip.split(QLatin1Char('\n'));
    // The checks below index up to lines[5], so a shorter tip has to stop the test here.
    ASSERT_EQ(lines.size(), 6);
    const QChar nbsp(0x00A0);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Properties for duration of 2.00") + nbsp + QStringLiteral("seconds and oscillation period of ")));
    EXPECT_TRUE(lines[0].endsWith(nbsp + QStringLiteral("seconds:")));
    // One no-break space stands before each "seconds", keeping number and unit together when the
    // line wraps.
    EXPECT_EQ(lines[0].count(nbsp), 2);
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Damping: ")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Stiffness: ")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Mass: ")));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("Damping ratio: ")));
    // Without a spring there is no tip; QString's comparison treats null and empty strings as
    // equal.
    EXPECT_EQ(Presets::springToolTip(nullptr, 2, [](double) { return QString(); }), QString());
}

TEST(KesTimingFunctionPresetsTest, FunctionsOutsideTheTableAndTagsOutsideIt)
{
    // Unlike a labelled curve, which quietly gets tag 0, a kind outside the table raises an
    // assertion.
    EXPECT_KES_ASSERTION(Presets::tagForTimingFunction(KesTimingFunction_AdaptiveVelocity::timingFunction()),
                         "This timing function doesn’t have a button: ");
    // Valid tags run from 0 to 8, so 9 and -1 are the nearest values outside on either side, and
    // the message names the tag.
    EXPECT_KES_ASSERTION(Presets::timingFunctionForTag(9, nullptr, 2), "This button doesn’t represent a timing function: 9");
    EXPECT_KES_ASSERTION(Presets::timingFunctionForTag(-1, nullptr, 2), "This button doesn’t represent a timing function: -1");
}
