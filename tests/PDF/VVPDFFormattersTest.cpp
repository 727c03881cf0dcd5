/*
 * Pins down the exact text and numbers that the PDF helper functions return. The formatters are
 * compared as whole strings, so a change in a separator, sign or quotation mark fails here. The
 * numeric helpers are checked at their edges, such as an empty range or a difference equal to the
 * tolerance, and the logging helper is observed through a log capture.
 */
#include "PDF/Helpers/VVPDFFormatters.h"
#include "PDF/Helpers/VVPDFLog.h"
#include "PDF/Helpers/VVPDFMath.h"

#include "KesLogCapture.h"
#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>
#include <numbers>

TEST(VVPDFFormattersTest, formatsNumbersPairsAndTransforms)
{
    struct Case {
        // Negative zero must lose its sign. In a pair, a missing first part keeps its place, as in
        // "{, b}", while a missing last part is dropped. A transform is written as angle, scale
        // and translation.
        QString actual, expected;
    } cases[] = {
        {VVStringFromNumber(-0.0), QStringLiteral("0")},
        {VVStringFromNumber(2.5), QStringLiteral("2.5")},
        {VVStringFromAngle(std::numbers::pi / 2), QStringLiteral("90°")},
        {VVStringFromScale(2, 2), QStringLiteral("{2×, 2×}")},
        {VVStringFromPoint(3, 4), QStringLiteral("{3, 4}")},
        {VVStringFromPair(std::nullopt, QStringLiteral("b"), std::nullopt), QStringLiteral("{, b}")},
        {VVStringFromRect(cg::Rect(0, 0, 10, 20)), QStringLiteral("{{0, 0}, {10, 20}}")},
        {VVStringFromTransform(cg::AffineTransform::makeTranslation(5, -1)), QStringLiteral("0° {1×, 1×} {5, -1}")},
        {VVQuotedString(QStringLiteral("a")), QStringLiteral("“a”")},
        {VVQuotedString(std::nullopt), QStringLiteral("“”")},
        {VVStringFromEncoding(-1), QStringLiteral("[invalid encoding]")},
        {VVStringFromEncoding(4), QStringLiteral("Unicode (UTF-8) encoding")},
        {VVJoinStrings({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral(", ")), QStringLiteral("a, b")},
    };
    for (const Case &c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(VVPDFFormattersTest, describesShadowsByTheirColourName)
{
    ns::Shadow shadow;
    shadow.shadowColor = cg::Color{cg::ColorSpaceGetNamed(cg::ColorSpaceName::DeviceRGB), {1, 0, 0}, 0.5};
    shadow.shadowOffset = cg::Size(2, -2);
    shadow.shadowBlurRadius = 4;
    // The components {1, 0, 0} are turned into a colour name, and the alpha of 0.5 becomes 50%.
    EXPECT_EQ(VVStringFromShadow(shadow), QStringLiteral("red, 50%, {2, -2}, blur 4"));
    EXPECT_TRUE(VVStringFromShadow(ns::Shadow{}).startsWith(QStringLiteral("clear, 0%")));
}

TEST(VVPDFFormattersTest, numericHelpersAndEquality)
{
    // 0.53 / 0.04 is 13.25, which rounds to 13 steps, or 0.52. Below, 0.41 / 0.2 is 2.05, which
    // goes up to 3 steps, or 0.6.
    EXPECT_DOUBLE_EQ(VVRoundToMultiple(0.53, 0.04), 0.52);
    EXPECT_DOUBLE_EQ(VVCeilToMultiple(0.41, 0.2), 0.6);
    // The value stands between the two ends of the range. Here both ends are 2, and the result
    // must be 0 instead of a division by zero.
    EXPECT_EQ(VVInverseLerp(2, 3, 2), 0);
    EXPECT_EQ(VVInverseLerp(0, 5, 10), 0.5);
    EXPECT_EQ(VVLerp(0, 0.25, 8), 2);
    EXPECT_EQ(VVClamp(0, 5, 1), 1);
    EXPECT_EQ(VVClamp(0, -5, 1), 0);
    EXPECT_EQ(VVClampToLimit(1e12), 1e8);
    EXPECT_EQ(VVClampToLimit(-1e12), -1e8);
    // The tolerance is inclusive: a difference of 0.1 still passes, while the 0.2 in height below
    // does not.
    EXPECT_TRUE(VVPointsEqualWithTolerance(cg::Point(0, 0), cg::Point(0.1, -0.1), 0.1));
    EXPECT_FALSE(VVRectsEqualWithTolerance(cg::Rect(0, 0, 1, 1), cg::Rect(0, 0, 1, 1.2), 0.1));
    const auto one = ns::num(1);
    EXPECT_TRUE(VVObjectsEqual(nullptr, nullptr));
    EXPECT_FALSE(VVObjectsEqual(nullptr, one.get()));
    EXPECT_FALSE(VVObjectsEqual(one.get(), nullptr));
    // Equality goes by numeric value, so a number made from an integer equals one made from a
    // double.
    EXPECT_TRUE(VVObjectsEqual(one.get(), ns::num(1.0).get()));
}

TEST(VVPDFFormattersTest, importErrorsArePrefixed)
{
    KesLogCapture log;
    // The 3ul suffix matches %lu, which reads an unsigned long.
    VVLogImportError("Cannot read %@ on page %lu.", QStringLiteral("Shading"), 3ul);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_EQ(log.lines[0], QStringLiteral("PDF Import Error: Cannot read Shading on page 3."));
}
