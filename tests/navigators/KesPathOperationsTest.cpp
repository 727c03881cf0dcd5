/*
 * Checks union, intersection, difference and append on paths. With an empty operand the expected
 * result is one of the operands itself, handed back as the same object; a null path, a path
 * without elements and a line without area are tried as that operand. Two squares that do not
 * touch then cover the ordinary case.
 */
#include "navigators/KesPathOperations.h"

#include <gtest/gtest.h>

namespace {

cg::PathRef square(double x, double y, double size) { return cg::Path::makeRect(cg::Rect(x, y, size, size)); }

// A line: a path whose box has no area counts as empty.
cg::PathRef line()
{
    cg::MutablePath path;
    path.moveTo({0, 0});
    path.lineTo({10, 0});
    return path.copy();
}

} // namespace

TEST(PathOperations, AnEmptyOperandFollowsTheEditorsRules)
{
    const cg::PathRef a = square(0, 0, 10);
    const cg::PathRef empty = std::make_shared<const cg::Path>(std::vector<cg::PathElement>{});
    const auto w = cg::FillRule::Winding;
    const struct {
        const char *name;
        cg::PathRef result, expected;
    } cases[] = {
        {"union, empty first", KesPathOperations::unionOf(empty, w, a, w), a},
        {"union, empty second", KesPathOperations::unionOf(a, w, nullptr, w), a},
        {"intersection, empty first", KesPathOperations::intersection(line(), w, a, w), a},
        {"intersection, empty second", KesPathOperations::intersection(a, w, empty, w), a},
        {"difference, empty second", KesPathOperations::difference(a, w, empty, w), a},
        {"difference, empty first", KesPathOperations::difference(empty, w, a, w), empty},
    };
    // Pointers are compared, not shapes, so a result that is an equal copy of the operand would
    // fail here.
    for (const auto &c : cases) EXPECT_EQ(c.result.get(), c.expected.get()) << c.name;

    // Two real operands go to the package; appending keeps both as they are.
    EXPECT_TRUE(KesPathOperations::intersection(a, w, square(20, 20, 5), w)->isEmpty());
    // The second square covers 20 to 25 on both axes, so (22, 22) can only be inside by way of it.
    const cg::PathRef both = KesPathOperations::append(a, square(20, 20, 5));
    EXPECT_EQ(both->elementCount(), a->elementCount() * 2);
    EXPECT_TRUE(both->containsPoint({22, 22}));
}
