/*
 * Builds contours with the builders of the support header and checks what a contour derives from
 * its points: the selected set, the segment curves, the line and extension queries, and its stored
 * form. Operations such as shifting, flipping and inserting are judged by reading points and
 * segments back from the contour they answer. Many checks compare raw pointers, because a request
 * that changes nothing answers the receiver itself and points count as equal only when they are
 * the same objects.
 */
#include "KesPathsTestSupport.h"

#include "KesTestSupport.h"

#include <cmath>

namespace {

// Recognises the curve that segmentAtIndex answers for an index without a segment. The coordinates
// are NaN, which is unequal even to itself, so the check needs isnan and could not use an equality
// comparison.
bool isNullCurve(const KesCurve &c)
{
    return std::isnan(c.startPoint.x) && std::isnan(c.startPoint.y) && std::isnan(c.controlPoint1.x) && std::isnan(c.controlPoint2.y) &&
           std::isnan(c.endPoint.x) && std::isnan(c.endPoint.y);
}

} // namespace

TEST(KesPathContour, MadeFromPointsItDerivesTheSelectedSet)
{
    // The fourth argument holds selection bits: b selects only its entering handle (2) and c its
    // center (1). Both belong to the selected set, so a selected handle is enough.
    const auto a = sharp(0, 0), b = sharp(1, 0, 0, 2), c = sharp(2, 0, 0, 1);
    const auto contour = KesPathContour::contourWithPoints({a, b, c}, false);
    EXPECT_EQ(contour->selectedPoints(), KesPathPointSet({b, c}));
    EXPECT_EQ(contour->copy().get(), contour.get());

    // Same objects in the same order: the receiver; new objects or a new order: a new contour.
    EXPECT_EQ(contour->replacingPoints({a, b, c}).get(), contour.get());
    EXPECT_NE(contour->replacingPoints({a, c, b}).get(), contour.get());
    // Replacing b by an unselected version also shows that the set is derived again from the new
    // points: only c is left in it.
    const auto deselected = contour->replacingPoints({a, b->replacingSelection(0), c});
    EXPECT_EQ(deselected->selectedPoints(), KesPathPointSet({c}));
    EXPECT_EQ(contour->replacingIsClosed(false).get(), contour.get());
    EXPECT_TRUE(contour->replacingIsClosed(true)->isClosed());

    // A clone is a new contour around the same point objects, while a duplicate gets new points
    // too.
    const auto clone = contour->clone();
    EXPECT_NE(clone.get(), contour.get());
    EXPECT_EQ(clone->points(), contour->points());
    const auto duplicate = kes_cast<KesPathContour>(contour->duplicate());
    ASSERT_EQ(duplicate->points().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NE(duplicate->points()[i].get(), contour->points()[i].get());
    // The duplicate's selection must hold its own points; pointers to the source's points would
    // make this set unequal.
    EXPECT_EQ(duplicate->selectedPoints(), KesPathPointSet({duplicate->points()[1], duplicate->points()[2]}));
}

TEST(KesPathContour, SegmentsOfOpenAndClosedContours)
{
    // Handles are offsets from their point. Segment 0 has its first control point at (0, 0) + (5,
    // 0) = (5, 0), and the second falls on the sharp end point (10, 0). Segment 1 ends at (10, 10)
    // with entering handle (0, -5), which puts its second control point at (10, 5).
    const auto open = KesPathContour::contourWithPoints({handled(0, 0, {0, 0}, {5, 0}), sharp(10, 0), handled(10, 10, {0, -5}, {0, 0})}, false);
    const KesCurve first = open->segmentAtIndex(0);
    EXPECT_TRUE(kesNear(first.controlPoint1, {5, 0}, 1e-6));
    EXPECT_TRUE(kesNear(first.controlPoint2, {10, 0}, 1e-6));
    EXPECT_TRUE(kesNear(open->segmentAtIndex(1).controlPoint2, {10, 5}, 1e-6));
    // Three open points give segments 0 and 1 only. Closing the contour adds segment 2, from the
    // last point back to the first, and moves the null curve to index 3.
    EXPECT_TRUE(isNullCurve(open->segmentAtIndex(2)));
    const auto closed = open->replacingIsClosed(true);
    const KesCurve closing = closed->segmentAtIndex(2);
    EXPECT_TRUE(kesNear(closing.startPoint, {10, 10}, 1e-6));
    EXPECT_TRUE(kesNear(closing.endPoint, {0, 0}, 1e-6));
    EXPECT_TRUE(isNullCurve(closed->segmentAtIndex(3)));
    // Being closed adds no segment when there are no points.
    EXPECT_TRUE(isNullCurve(KesPathContour::contourWithPoints({}, true)->segmentAtIndex(0)));
}

TEST(KesPathContour, ExtensionAndSimpleLineQueries)
{
    const auto first = sharp(0, 0, 0, KesPathPointSelection_Center), last = sharp(10, 0);
    const auto line = KesPathContour::contourWithPoints({first, last}, false);
    EXPECT_TRUE(line->isOnlyFirstPointSelected());
    EXPECT_FALSE(line->isOnlyLastPointSelected());
    EXPECT_TRUE(line->canBeExtended());
    EXPECT_FALSE(line->replacingIsClosed(true)->canBeExtended());
    EXPECT_TRUE(line->isFirstOrLastPoint(last.get()));
    // End points are told by identity: a new point at the same coordinates as the first is not an
    // end.
    EXPECT_FALSE(line->isFirstOrLastPoint(sharp(0, 0).get()));
    // A selected handle does not qualify for extending.
    EXPECT_FALSE(KesPathContour::contourWithPoints({sharp(0, 0, 0, 5), sharp(1, 0)}, false)->canBeExtended());
    // With both ends selected there is no single end to extend from.
    EXPECT_FALSE(KesPathContour::contourWithPoints({sharp(0, 0, 0, 1), sharp(1, 0, 0, 1)}, false)->canBeExtended());

    const auto end = handled(10, 0, {-1, 0}, {2, 0});
    const auto ends = KesPathContour::contourWithPoints({handled(0, 0, {-3, 0}, {0, 0}), end}, false);
    // The handle answered is the one facing away from the line: exiting at the last point,
    // entering at the first. It is an offset, (2, 0), and not the position (12, 0).
    EXPECT_TRUE(kesNear(ends->stickingControlPointOfPoint(*end), {2, 0}, 1e-6));
    EXPECT_TRUE(kesNear(ends->stickingControlPointOfPoint(*ends->points()[0]), {-3, 0}, 1e-6));

    // The outer handles do not matter; the angle runs from the first array element to the second.
    const auto backwards = KesPathContour::contourWithPoints({handled(10, 10, {4, 4}, {0, 0}), sharp(0, 0, 0, 1)}, false);
    EXPECT_TRUE(backwards->isSimpleLine());
    // From (10, 10) to (0, 0) the direction is (-10, -10), hence -135 degrees rather than 45.
    EXPECT_DOUBLE_EQ(backwards->simpleLineAngle(), -135);
    EXPECT_TRUE(backwards->isSingleControlPointSelectedInSimpleLine());
    // The exiting handle lies on the line, so the shape is still straight, but an inner handle
    // that is not zero rules out a simple line.
    EXPECT_FALSE(KesPathContour::contourWithPoints({handled(0, 0, {0, 0}, {1, 0}), sharp(5, 0)}, false)->isSimpleLine());
    EXPECT_FALSE(square(10)->isSimpleLine());
    EXPECT_KES_ASSERTION(square(10)->simpleLineAngle(), "self.isSimpleLine");
}

TEST(KesPathContour, CircularShiftMovesTheStartPoint)
{
    const auto p0 = sharp(0, 0), p1 = sharp(1, 0), p2 = sharp(1, 1);
    const auto contour = KesPathContour::contourWithPoints({p0, p1, p2}, true);
    // A shift by one brings the last point to the front. The count wraps at the number of points,
    // so 4 on three points acts as 1, and 3 acts as 0 and answers the receiver.
    const KesPathPointArray shifted = {p2, p0, p1};
    EXPECT_EQ(contour->circularShiftBy(1)->points(), shifted);
    EXPECT_EQ(contour->circularShiftBy(4)->points(), shifted);
    EXPECT_EQ(contour->circularShiftBy(0).get(), contour.get());
    EXPECT_EQ(contour->circularShiftBy(3).get(), contour.get());
    const auto empty = KesPathContour::contourWithPoints({}, true);
    // With no points there is no length to wrap the count by, so the empty contour answers itself.
    EXPECT_EQ(empty->circularShiftBy(2).get(), empty.get());
    EXPECT_KES_ASSERTION(contour->replacingIsClosed(false)->circularShiftBy(1), "It doesn't make sense to shift an open path");
}

TEST(KesPathContour, FlippingReversesPointsHandlesAndHandleSelections)
{
    const auto contour = KesPathContour::contourWithPoints(
        {handled(0, 0, {0, 0}, {10, 0}, 3), KesPathPoint::pointWithPosition({20, 0}, {0, 0}, {0, 0}, 4.0, 2)}, false);
    const auto flipped = contour->flipping();
    ASSERT_EQ(flipped->points().size(), 2u);
    const auto &a = *flipped->points()[0];
    const auto &b = *flipped->points()[1];
    EXPECT_TRUE(kesNear(a.position(), {20, 0}, 1e-6));
    // Entering (2) turns into exiting (4) when the direction is reversed. The other point had
    // center and entering, 1 + 2 = 3, and ends with center and exiting, 1 + 4 = 5.
    EXPECT_EQ(a.selection(), 4u);
    EXPECT_EQ(a.radius(), 4.0);
    EXPECT_TRUE(kesNear(b.enteringHandle(), {10, 0}, 1e-6));
    EXPECT_TRUE(kesNear(b.exitingHandle(), {0, 0}, 1e-6));
    EXPECT_EQ(b.selection(), 5u);
    EXPECT_FALSE(flipped->isClosed());
    EXPECT_EQ(flipped->selectedPoints().count(), 2u);
}

TEST(KesPathContour, InsertingAPointSplitsTheSegmentWithoutChangingTheShape)
{
    // On a straight segment the new point is sharp and sits at the curve parameter.
    const auto line = KesPathContour::contourWithPoints({sharp(0, 0, 2, 1), sharp(100, 0, 0, 1)}, false);
    const auto split = line->insertingPointAtIndex(0, 0.5);
    ASSERT_EQ(split->points().size(), 3u);
    EXPECT_TRUE(kesNear(split->points()[1]->position(), {50, 0}, 1e-6));
    EXPECT_TRUE(kesNear(split->points()[1]->enteringHandle(), {0, 0}, 1e-6));
    EXPECT_EQ(split->points()[1]->selection(), KesPathPointSelection_Center);
    // The new point takes over the selection: both ends were selected before the split and neither
    // is afterwards. The radius of the first point stays.
    EXPECT_EQ(split->points()[0]->selection(), 0u);
    EXPECT_EQ(split->points()[0]->radius(), 2.0);
    EXPECT_EQ(split->selectedPoints(), KesPathPointSet({split->points()[1]}));
    // The parameter is not the share of the length. With both control points on the ends, x = 100
    // * (3 * 0.75 * 0.0625 + 0.015625) = 15.625, not 25.
    EXPECT_TRUE(kesNear(line->insertingPointAtIndex(0, 0.25)->points()[1]->position(), {15.625, 0}, 1e-6));

    // On a curve the pieces keep the curve: each half lies on the original.
    const auto curve = KesPathContour::contourWithPoints({handled(0, 0, {-7, 0}, {0, 40}), handled(100, 0, {0, 40}, {3, 3}), sharp(50, -50)}, true);
    const KesCurve original = curve->segmentAtIndex(0);
    const auto cut = curve->insertingPointAtIndex(0, 0.3);
    ASSERT_EQ(cut->points().size(), 4u);
    EXPECT_TRUE(kesNear(cut->segmentAtIndex(0).endPoint, KesCurveGetPointAtParameter(original, 0.3), 1e-6));
    // The second piece covers the original from 0.3 to 1, so its middle lies at 0.3 + 0.5 * 0.7 =
    // 0.65.
    EXPECT_TRUE(kesNear(KesCurveGetPointAtParameter(cut->segmentAtIndex(1), 0.5), KesCurveGetPointAtParameter(original, 0.65), 1e-6));
    // The outer handles belong to the neighbouring segments and must survive the split. The old
    // second point now sits at index 2.
    EXPECT_TRUE(kesNear(cut->points()[0]->enteringHandle(), {-7, 0}, 1e-6));
    EXPECT_TRUE(kesNear(cut->points()[2]->exitingHandle(), {3, 3}, 1e-6));
    // The closing segment puts the new point at the end of the array.
    const auto closing = curve->insertingPointAtIndex(2, 0.5);
    ASSERT_EQ(closing->points().size(), 4u);
    EXPECT_TRUE(kesNear(closing->points()[3]->position(), KesCurveGetPointAtParameter(curve->segmentAtIndex(2), 0.5), 1e-6));
}

TEST(KesPathContour, StoredFormsReadBackWithTheSamePointObjectsInTheSelection)
{
    const auto contour = KesPathContour::contourWithPoints({sharp(0, 0), sharp(5, 5, 1.5, 1), handled(9, 0, {1, 1}, {0, 0}, 4)}, true);
    const auto texts = storedTexts(contour);
    ASSERT_EQ(texts.size(), 4u); // the contour and its three points
    KesError error;
    const auto read = readBack<KesPathContour>(texts, &error);
    ASSERT_TRUE(read) << error.message.toStdString();
    EXPECT_TRUE(read->isClosed());
    ASSERT_EQ(read->points().size(), 3u);
    // Sets compare point objects, so this holds only if the selection was resolved to the very
    // points that were read into the array.
    EXPECT_EQ(read->selectedPoints(), KesPathPointSet({read->points()[1], read->points()[2]}));
    EXPECT_EQ(storedTexts(read), texts);

    // Missing keys read as an empty contour; a foreign member is refused.
    const auto empty = readBack<KesPathContour>({QByteArray(R"({"#c":"KesPathContour","#r":"c"})")}, &error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->points().empty());
    EXPECT_FALSE(empty->isClosed());
    // A fresh error object, so the domain checked below can only come from this read.
    KesError e;
    EXPECT_FALSE(readBack<KesPathContour>({QByteArray(R"({"#c":"KesPathContour","#r":"c","points":["x"]})")}, &e));
    EXPECT_EQ(e.domain, KesCodingErrorDomain);
}
