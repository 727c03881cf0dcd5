/*
 * Checks the rules attached to each kind of attribute: its unit, limits, step and range, how
 * values are rounded and turned into text, and the floor for dimensions. The limits and units are
 * compared row by row against one table, and values outside the enum have to raise an assertion.
 * Formatting depends on Qt's default locale, which is shared by the whole process, so those checks
 * set it first and put it back when they end.
 */
#include "animation/KesAttributeKind.h"

#include "KesTestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>
#include <cmath>

namespace {

// `previous` is built before the constructor body runs, and a default QLocale copies the default
// in force at that moment, so it holds the locale to restore. Scopes may nest, as below, because
// they end in reverse order.
struct LocaleScope {
    QLocale previous;
    explicit LocaleScope(QLocale locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(previous); }
};

} // namespace

TEST(KesAttributeKind, TableOfUnitsLimitsAndSteps)
{
    // NaN in `min` or `max` stands for no limit, which the functions express as an empty optional.
    // Percent kinds are held as fractions, so a step of 0.01 is one percent.
    struct Row { KesAttributeKind kind; const char *name; const char *unit; double min, max, step, range; bool percent; };
    const Row rows[] = {
        {KesAttributeKind_Other, "Other", "", NAN, NAN, 1, 50, false},
        {KesAttributeKind_Position, "Position", "", NAN, NAN, 1, 50, false},
        {KesAttributeKind_NormalizedPosition, "NormalizedPosition", "%", NAN, NAN, 0.01, 0.5, true},
        {KesAttributeKind_Dimension, "Dimension", "", 0.1, NAN, 1, 5, false},
        {KesAttributeKind_NormalizedDimension, "NormalizedDimension", "%", 0.001, NAN, 0.01, 0.5, true},
        {KesAttributeKind_Scale, "Scale", "%", 0, NAN, 0.01, 0.5, true},
        {KesAttributeKind_Angle, "Angle", "°", NAN, NAN, 1, 180, false},
        {KesAttributeKind_Ratio, "Ratio", "%", 0, 1, 0.01, 0.5, true},
        {KesAttributeKind_Sides, "Sides", "", 3, NAN, 1, 5, false},
        {KesAttributeKind_PageCount, "PageCount", "", 1, 30, 1, 5, false},
        {KesAttributeKind_PageOffset, "PageOffset", "", 1, 30, 1, 5, false},
        {KesAttributeKind_Magnitude, "Magnitude", "", 0, NAN, 1, 5, false},
        {KesAttributeKind_Time, "Time", " s", 0, NAN, 1, 5, false},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(NSStringFromKesAttributeKind(r.kind), QString(r.name));
        EXPECT_EQ(KesUnitStringFromAttributeKind(r.kind), QString::fromUtf8(r.unit)) << r.name;
        EXPECT_EQ(KesAttributeKindMinimum(r.kind).has_value(), !std::isnan(r.min)) << r.name;
        // A row without a limit has nothing to dereference. NaN could not be compared with
        // EXPECT_EQ either, as it is unequal to itself.
        if (!std::isnan(r.min)) {
            EXPECT_EQ(*KesAttributeKindMinimum(r.kind), r.min) << r.name;
        }
        EXPECT_EQ(KesAttributeKindMaximum(r.kind).has_value(), !std::isnan(r.max)) << r.name;
        if (!std::isnan(r.max)) {
            EXPECT_EQ(*KesAttributeKindMaximum(r.kind), r.max) << r.name;
        }
        EXPECT_EQ(KesAttributeDefaultStep(r.kind), r.step);
        EXPECT_EQ(KesAttributeDefaultRange(r.kind), r.range);
        EXPECT_EQ(KesAttributeKindIsPercent(r.kind), r.percent);
    }
    // The 13 rows cover the valid kinds; 13 and -1 lie just outside them on either side.
    EXPECT_KES_ASSERTION(NSStringFromKesAttributeKind(static_cast<KesAttributeKind>(13)),
                         "kind: Unexpected enum KesAttributeKind value of 13.");
    EXPECT_KES_ASSERTION(KesAttributeDefaultStep(static_cast<KesAttributeKind>(-1)), "kind: Unexpected enum");
}

TEST(KesAttributeKind, RoundingAndFormatting)
{
    LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    // Other has a default step of 1 like Position, yet its values are left unrounded.
    EXPECT_EQ(KesAttributeRoundToDefaultStep(KesAttributeKind_Other, 12.345), 12.345);
    EXPECT_EQ(KesAttributeRoundToDefaultStep(KesAttributeKind_Position, 12.345), 12);
    // Percentages are scaled by 100 and shown without decimals, 45.6 becoming 46. The other kinds
    // here show one decimal at most and drop it for whole numbers.
    EXPECT_EQ(KesAttributeStringFromValue(KesAttributeKind_Ratio, 0.456), QStringLiteral("46%"));
    EXPECT_EQ(KesAttributeStringFromValue(KesAttributeKind_Angle, 45.67), QString::fromUtf8("45.7°"));
    EXPECT_EQ(KesAttributeStringFromValue(KesAttributeKind_Time, 1.234), QStringLiteral("1.2 s"));
    EXPECT_EQ(KesAttributeStringFromValue(KesAttributeKind_Position, 1234.5), QStringLiteral("1,234.5"));
    EXPECT_EQ(KesAttributeStringFromValue(KesAttributeKind_Position, 12), QStringLiteral("12"));
    // The second argument is the number of decimals of the raw value. Scaling to percent uses up
    // two of them: 3 leaves one, and 1 leaves none rather than a negative number. Unlike the text
    // above, trailing zeros stay, so 3 prints as 3.00.
    EXPECT_EQ(KesRulerStringFromAttributeValue(KesAttributeKind_Ratio, 1, 0.5), QStringLiteral("50%"));
    EXPECT_EQ(KesRulerStringFromAttributeValue(KesAttributeKind_Ratio, 3, 0.5), QStringLiteral("50.0%"));
    EXPECT_EQ(KesRulerStringFromAttributeValue(KesAttributeKind_Position, 2, 3.14159), QStringLiteral("3.14"));
    EXPECT_EQ(KesRulerStringFromAttributeValue(KesAttributeKind_Position, 2, 3), QStringLiteral("3.00"));

    // Shows that the locale is read on each call: the same value now has a decimal comma.
    LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(KesAttributeStringFromValue(KesAttributeKind_Time, 1.234), QStringLiteral("1,2 s"));
}

TEST(KesAttributeKind, DimensionFloor)
{
    // A second argument of 0 gives 0 whatever the first one is. Otherwise the first is raised to
    // 0.1, the minimum of Dimension, and 40 passes unchanged, so 10 is no upper limit. NaN is not
    // raised to the floor.
    EXPECT_EQ(KesDimensionAtLeastMinimum(5, 0), 0);
    EXPECT_EQ(KesDimensionAtLeastMinimum(0, 10), 0.1);
    EXPECT_EQ(KesDimensionAtLeastMinimum(0.05, 10), 0.1);
    EXPECT_EQ(KesDimensionAtLeastMinimum(40, 10), 40);
    EXPECT_TRUE(std::isnan(KesDimensionAtLeastMinimum(NAN, 10)));
}
