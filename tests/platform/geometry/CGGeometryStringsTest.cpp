/*
 * Parses points and rectangles out of UTF-16 text and compares them with expected values. The
 * point cases are rows of a table, each run as its own test. Rectangles follow the same rule:
 * numbers are taken in order, and zero is used where the text runs out.
 */
#include "platform/geometry/CGGeometryStrings.h"

#include <gtest/gtest.h>

namespace {

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores.
struct PointCase {
    const char *name;
    std::u16string_view text;
    cg::Point point;
};

class PointFromString : public testing::TestWithParam<PointCase> {};

TEST_P(PointFromString, ReadsTheNumbersInOrderAndZeroForMissingOnes)
{
    EXPECT_EQ(cg::NSPointFromString(GetParam().text), GetParam().point);
}

INSTANTIATE_TEST_SUITE_P(Texts, PointFromString,
                         testing::Values(PointCase{"Braced", u"{0.5, 1}", {0.5, 1}},
                                         PointCase{"Negative", u"{-2.25, +3}", {-2.25, 3}},
                                         PointCase{"Exponent", u"{1e-05, 2E2}", {1e-05, 200}},
                                         PointCase{"NoSpaces", u"{3,4}", {3, 4}},
                                         PointCase{"OneNumber", u"{7}", {7, 0}},
                                         PointCase{"NoNumbers", u"{x, y}", {0, 0}},
                                         PointCase{"Empty", u"", {0, 0}},
                                         PointCase{"LoneSigns", u"{-, .}", {0, 0}},
                                         PointCase{"ExtraNumbersIgnored", u"{1, 2, 3}", {1, 2}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RectFromString, ReadsOriginThenSizeAndZeroForMissingNumbers)
{
    EXPECT_EQ(cg::NSRectFromString(u"{{1, 2.5}, {30, 40}}"), cg::Rect(1, 2.5, 30, 40));
    // Both numbers go to the origin; the size stays zero.
    EXPECT_EQ(cg::NSRectFromString(u"{{1, 2}}"), cg::Rect(1, 2, 0, 0));
    EXPECT_EQ(cg::NSRectFromString(u"nothing"), cg::Rect::zero());
}

} // namespace
