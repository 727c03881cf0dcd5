/*
 * Reads and writes the corner, x and y of the selected parts of a path through named attributes.
 * Paths are built with chosen selection bits, asked for a multivalue by name or given a dictionary
 * of new numbers, and the outcome is compared with hand-worked points. Writing yields a changed
 * path and leaves the source usable as the reference. Whether the path is edited decides which
 * points an attribute reaches.
 */
#include "KesPathsTestSupport.h"

namespace {

KesPathPtr pathOf(std::vector<KesPathPointPtr> points, bool edited)
{
    return KesPath::pathWithContours({KesPathContour::contourWithPoints(std::move(points), false)}, {}, edited, false);
}

ns::DictionaryPtr changes(std::initializer_list<std::pair<QString, double>> entries)
{
    auto d = ns::MutableDictionary::dictionary();
    for (const auto &[k, v] : entries) d->setObject(ns::Number::numberWithDouble(v), k);
    return d->copy();
}

} // namespace

TEST(KesPathComputedAttributes, ReadTheSelectedPointsOfAnEditedPath)
{
    EXPECT_EQ(KesPath::computedAttributes(), (std::vector<QString>{QStringLiteral("computedPathPointCorner"), QStringLiteral("computedPathPointX"),
                                                                   QStringLiteral("computedPathPointY")}));
    const auto points = std::vector<KesPathPointPtr>{KesPathPoint::pointWithPosition({10, 5}, {0, 0}, {5, 0}, 4.0, KesPathPointSelection_Center),
                                                     KesPathPoint::pointWithPosition({20, 5}, {-10, 0}, {0, 0}, 4.0, KesPathPointSelection_Entering),
                                                     sharp(99, 99, 7)};
    const auto edited = pathOf(points, true);
    // The first point gives its position, x 10, and the second its entering handle, 20 - 10 = 10,
    // so both agree on one value; the unselected point at 99 does not count.
    EXPECT_EQ(singleValue(edited->computedAttributeValueForName(QStringLiteral("computedPathPointX"))), 10);
    EXPECT_EQ(singleValue(edited->computedAttributeValueForName(QStringLiteral("computedPathPointY"))), 5);
    EXPECT_EQ(singleValue(edited->computedAttributeValueForName(QStringLiteral("computedPathPointCorner"))), 4);
    EXPECT_EQ(edited->computedAttributeValueForName(QStringLiteral("opacity")), nullptr);
    const auto mixed = pathOf({points[0], points[1]->replacingRadius(2)->replacingSelection(3)}, true);
    // The second point's changed selection now brings in x 20 beside the 10, and the radii are 4
    // and 2.
    EXPECT_EQ(mixed->computedAttributeValueForName(QStringLiteral("computedPathPointX"))->kind(), KesMultivalueKind_Mixed);
    EXPECT_EQ(mixed->computedAttributeValueForName(QStringLiteral("computedPathPointCorner"))->kind(), KesMultivalueKind_Mixed);

    // Not edited: the corner is an empty multivalue, x and y are nothing.
    const auto unedited = pathOf(points, false);
    EXPECT_EQ(unedited->computedAttributeValueForName(QStringLiteral("computedPathPointCorner"))->kind(), KesMultivalueKind_None);
    EXPECT_EQ(unedited->computedAttributeValueForName(QStringLiteral("computedPathPointX")), nullptr);
    EXPECT_EQ(unedited->computedAttributeValueForName(QStringLiteral("computedPathPointY")), nullptr);
}

TEST(KesPathComputedAttributes, WritingPlacesEachSelectedPartOnTheValue)
{
    const auto center = KesPathPoint::pointWithPosition({10, 5}, {-1, 0}, {5, 1}, 0.0, KesPathPointSelection_Center | KesPathPointSelection_Exiting);
    const auto handle = KesPathPoint::pointWithPosition({20, 5}, {-10, 0}, {0, 0}, 0.0, KesPathPointSelection_Entering);
    const auto idle = sharp(99, 99);
    const auto edited = pathOf({center, handle, idle}, true);
    const auto changed = edited->changingComputedAttributes(*changes({{QStringLiteral("computedPathPointX"), 40},
                                                                      {QStringLiteral("computedPathPointY"), 0.1},
                                                                      {QStringLiteral("computedPathPointCorner"), 3}}));
    const auto &p = changed->contours()[0]->points();
    // The point moves to x 40 and its selected exiting handle lands on 40 as well.
    EXPECT_TRUE(kesNear(p[0]->position(), {40, double(0.1f)}, 1e-6));
    // Handles are offsets from their point, so a handle on the point itself reads {0, 0}.
    EXPECT_TRUE(kesNear(p[0]->exitingHandle(), {0, 0}, 1e-6));
    // Not selected, so its offset stays and it travels along, from x 9 to x 39.
    EXPECT_TRUE(kesNear(p[0]->enteringHandle(), {-1, 0}, 1e-6));
    EXPECT_TRUE(kesNear(p[1]->position(), {20, 5}, 1e-6));
    // The point stays and its handle goes to the target: 40 - 20 = 20 across.
    EXPECT_TRUE(kesNear(p[1]->enteringHandle(), {20, double(0.1f) - 5}, 1e-6));
    EXPECT_EQ(p[0]->radius(), 3.0);
    EXPECT_EQ(p[1]->radius(), 3.0);
    // Without a selected part the very same point object is carried over.
    EXPECT_EQ(p[2].get(), idle.get());
    // Reading back gives one value, since the point, its exiting handle and the other point's
    // entering handle (20 + 20) now share x 40.
    EXPECT_EQ(singleValue(changed->computedAttributeValueForName(QStringLiteral("computedPathPointX"))), 40);

    // Not edited: the corner goes to every point, positions are left alone.
    const auto unedited = pathOf({center, handle, idle}, false);
    const auto cornered = unedited->changingComputedAttributes(
        *changes({{QStringLiteral("computedPathPointCorner"), 6}, {QStringLiteral("computedPathPointX"), 40}}));
    for (const auto &point : cornered->contours()[0]->points()) EXPECT_EQ(point->radius(), 6.0);
    EXPECT_TRUE(kesNear(cornered->contours()[0]->points()[0]->position(), {10, 5}, 1e-6));
    // With no corner among the changes nothing applies, and the path itself comes back instead of
    // an equal copy.
    EXPECT_EQ(unedited->changingComputedAttributes(*changes({{QStringLiteral("computedPathPointX"), 40}})).get(), unedited.get());
}
