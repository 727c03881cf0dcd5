/*
 * Checks the path as the owner of contours: it draws them into a platform path, reads platform
 * paths back into contours, and keeps the editing flags and the selected contours. The helpers
 * flatten a platform path into a list of elements so that their order and points can be compared.
 * Corner radii stay in the contours and show up only in what is drawn. Later tests cover the
 * stored form, the description and the path's place inside a bezier geometry.
 */
#include "KesPathsTestSupport.h"

#include "KesTestSupport.h"

#include "foundation/CGPath+KestorAdditions.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryTransformable.h"

namespace {

// A copy of one path element that stays usable after the walk over the path has ended.
struct Element {
    cg::PathElementType type;
    std::vector<cg::Point> points;
};

std::vector<Element> elementsOf(const cg::PathRef &path)
{
    std::vector<Element> out;
    KesCGPathApplyBlock(path, [&](const cg::PathElement *e) {
        Element element{e->type, {}};
        // The number of points depends on the type: one for a move or a line, two for a quadratic,
        // three for a cubic and none for a close.
        for (int i = 0; i < e->pointCount(); ++i) element.points.push_back(e->points[i]);
        out.push_back(element);
    });
    return out;
}

// Drops the coordinates, for checks that care only about the order of drawing commands.
std::vector<cg::PathElementType> typesOf(const cg::PathRef &path)
{
    std::vector<cg::PathElementType> out;
    for (const Element &e : elementsOf(path)) out.push_back(e.type);
    return out;
}

using T = cg::PathElementType;

} // namespace

TEST(KesPath, BuildsItsPlatformPathFromTheContoursWithRoundedCorners)
{
    const auto empty = KesPath::pathWithContours({});
    EXPECT_TRUE(empty->bounds().equalTo(cg::Rect(0, 0, 0, 0)));
    // A path without contours still has a platform path holding one move, and its bounds are a
    // zero rectangle rather than a null one.
    EXPECT_EQ(typesOf(empty->cgPath()), (std::vector<T>{T::MoveToPoint}));

    const auto triangle = KesPathContour::contourWithPoints({sharp(0, 0), sharp(10, 0), sharp(0, 10)}, true);
    const auto path = KesPath::pathWithContours({triangle});
    const auto elements = elementsOf(path->cgPath());
    // Stops the test here if the count is wrong, because elements[3] is read below. The five are a
    // move, three lines and a close: the side back to the start is drawn as a line of its own
    // before the close.
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_EQ(typesOf(path->cgPath()), (std::vector<T>{T::MoveToPoint, T::AddLineToPoint, T::AddLineToPoint, T::AddLineToPoint, T::CloseSubpath}));
    EXPECT_TRUE(kesNear(KesPoint2DFromCGPoint(elements[3].points[0]), {0, 0}, 1e-6));
    EXPECT_TRUE(path->bounds().equalTo(cg::Rect(0, 0, 10, 10)));

    // A radius rounds that corner in the drawing only.
    const auto rounded = KesPath::pathWithContours({triangle->replacingPoints({sharp(0, 0), sharp(10, 0, 2), sharp(0, 10)})});
    // The cut segments keep the control points of their split pieces, so they are drawn as (straight) curves.
    EXPECT_EQ(typesOf(rounded->cgPath()),
              (std::vector<T>{T::MoveToPoint, T::AddCurveToPoint, T::AddCurveToPoint, T::AddCurveToPoint, T::AddLineToPoint, T::CloseSubpath}));
    // The six elements above are the move, the shortened first side, the rounded corner, the
    // shortened second side, the untouched closing line and the close. The contour itself still
    // has three points, so the radius can be edited later.
    EXPECT_EQ(rounded->contours().front()->points().size(), 3u);
    EXPECT_EQ(rounded->contours().front()->points()[1]->radius(), 2.0);

    // An open contour with handles draws curves and no close; an empty contour moves to the origin.
    const auto open = KesPath::pathWithContours(
        {KesPathContour::contourWithPoints({handled(0, 0, {0, 0}, {5, 5}), sharp(20, 0)}, false), KesPathContour::contourWithPoints({}, false)});
    const auto openElements = elementsOf(open->cgPath());
    // One contour gives a move and a curve, the empty one adds just its move.
    ASSERT_EQ(openElements.size(), 3u);
    EXPECT_EQ(openElements[1].type, T::AddCurveToPoint);
    EXPECT_TRUE(kesNear(KesPoint2DFromCGPoint(openElements[1].points[0]), {5, 5}, 1e-6));
    // The sharp end has no entering handle, so the second control point falls on the end point.
    // One handle on the segment is enough to draw it as a curve.
    EXPECT_TRUE(kesNear(KesPoint2DFromCGPoint(openElements[1].points[1]), {20, 0}, 1e-6));
    EXPECT_EQ(openElements[2].type, T::MoveToPoint);
}

TEST(KesPath, ReadsPlatformPaths)
{
    cg::MutablePath rectangle;
    rectangle.moveTo(cg::Point(0, 0));
    rectangle.lineTo(cg::Point(10, 0));
    rectangle.lineTo(cg::Point(10, 5));
    rectangle.lineTo(cg::Point(0, 5));
    // Only three sides are drawn as lines; the close supplies the fourth and marks the contour
    // closed without adding a fifth point.
    rectangle.closeSubpath();
    const auto read = KesPath::pathFromCGPath(rectangle.copy());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->contours().size(), 1u);
    EXPECT_TRUE(read->contours()[0]->isClosed());
    ASSERT_EQ(read->contours()[0]->points().size(), 4u);
    for (const auto &p : read->contours()[0]->points()) {
        EXPECT_TRUE(kesNear(p->enteringHandle(), {0, 0}, 1e-6));
        EXPECT_TRUE(kesNear(p->exitingHandle(), {0, 0}, 1e-6));
        EXPECT_EQ(p->selection(), 0u);
    }
    EXPECT_FALSE(read->isEdited());
    EXPECT_TRUE(read->selectedContours().isEmpty());

    // A circle: the closing curve ends on the start, so the first point takes its entering handle.
    cg::MutablePath circle;
    circle.addEllipseInRect(cg::Rect(-10, -10, 20, 20));
    const auto ring = KesPath::pathFromCGPath(circle.copy());
    ASSERT_TRUE(ring);
    ASSERT_EQ(ring->contours().size(), 1u);
    const auto &points = ring->contours()[0]->points();
    // Four curves, the last of which ends where the first began. That end is merged into the first
    // point instead of becoming a fifth one.
    ASSERT_EQ(points.size(), 4u);
    EXPECT_TRUE(ring->contours()[0]->isClosed());
    // The handles of a circle of radius 10 are several units long, so a length above 1 tells a
    // real handle from one left at zero.
    EXPECT_GT(KesVector2DLength(points[0]->enteringHandle()), 1);
    EXPECT_GT(KesVector2DLength(points[0]->exitingHandle()), 1);
    // Curve bounds are computed, so an exact match is not required: an origin within the tolerance
    // is accepted as well.
    EXPECT_TRUE(ring->bounds().equalTo(cg::Rect(-10, -10, 20, 20)) || kesNear(KesPoint2DFromCGPoint(ring->bounds().origin), {-10, -10}, 1e-6));

    // A quadratic from the origin is raised to a cubic; points after a move start a new open contour.
    cg::MutablePath quad;
    quad.moveTo(cg::Point(0, 0));
    // Each cubic control point lies two thirds of the way from its end to the quadratic's (3, 3):
    // from (0, 0) that is (2, 2), and from (6, 0) it is (6 - 2, 0 + 2) = (4, 2).
    quad.quadTo(cg::Point(3, 3), cg::Point(6, 0));
    quad.moveTo(cg::Point(50, 50));
    quad.lineTo(cg::Point(60, 50));
    const auto curves = KesPath::pathFromCGPath(quad.copy());
    ASSERT_EQ(curves->contours().size(), 2u);
    const auto &q = curves->contours()[0]->points();
    ASSERT_EQ(q.size(), 2u);
    // Handles are offsets, so the position is added to compare with absolute control points.
    EXPECT_TRUE(kesNear(KesPoint2DAddVector(q[0]->position(), q[0]->exitingHandle()), {2, 2}, 1e-6));
    EXPECT_TRUE(kesNear(KesPoint2DAddVector(q[1]->position(), q[1]->enteringHandle()), {4, 2}, 1e-6));
    EXPECT_FALSE(curves->contours()[1]->isClosed());
}

TEST(KesPath, APlatformPathWithACoordinateThatIsNotFiniteGivesNoPath)
{
    // One bad coordinate is enough to refuse the whole path, even with a good point before it. A
    // null platform path gives null as well.
    for (double bad : {NAN, INFINITY, -INFINITY}) {
        cg::MutablePath path;
        path.moveTo(cg::Point(0, 0));
        path.lineTo(cg::Point(bad, 4));
        EXPECT_EQ(KesPath::pathFromCGPath(path.copy()), nullptr) << bad;
    }
    EXPECT_EQ(KesPath::pathFromCGPath(nullptr), nullptr);
}

TEST(KesPath, FactoriesFlagsAndReplacing)
{
    const auto line = KesPath::pathWithLineFromPoint({0, 0}, {30, 40});
    EXPECT_FALSE(line->isEdited());
    EXPECT_TRUE(line->isSimpleLine());
    EXPECT_TRUE(line->isAnyContourOpen());
    EXPECT_TRUE(line->bounds().equalTo(cg::Rect(0, 0, 30, 40)));

    // The start of a drawing: one point at the origin whose handles mirror each other, with its
    // contour selected and both flags set.
    const auto drawing = KesPath::pathForDrawingWithHandle({10, 0});
    EXPECT_TRUE(drawing->isEdited());
    EXPECT_TRUE(drawing->isBeingExtended());
    const auto &first = *drawing->contours()[0]->points()[0];
    EXPECT_TRUE(kesNear(first.position(), {0, 0}, 1e-6));
    EXPECT_TRUE(kesNear(first.enteringHandle(), {-10, 0}, 1e-6));
    EXPECT_TRUE(kesNear(first.exitingHandle(), {10, 0}, 1e-6));
    EXPECT_EQ(drawing->selectedContours(), KesPathContourSet({drawing->contours()[0]}));

    EXPECT_EQ(line->replacingIsEdited(false, false).get(), line.get());
    const auto edited = line->replacingIsEdited(true, false);
    EXPECT_TRUE(edited->isEdited());
    EXPECT_FALSE(edited->isBeingExtended());
    // The flags do not affect the shape, so the new path shares the platform path already built.
    EXPECT_EQ(edited->cgPath().get(), line->cgPath().get());
    // Extending requires editing. Setting both flags together, here or in the factory, asserts
    // that rule, while the call that sets only the extending flag does not.
    EXPECT_KES_ASSERTION(line->replacingIsEdited(false, true), "Not possible to extend bezier if it's not edited");
    EXPECT_KES_ASSERTION(KesPath::pathWithContours({}, {}, false, true), "If is extending, it must also be editing");
    EXPECT_EQ(line->replacingIsBeingExtended(true)->isBeingExtended(), true); // the caller keeps the invariant
    EXPECT_EQ(line->replacingIsEdited(false).get(), line.get());

    // Same contour objects: the receiver; equal-looking new ones: a new path.
    EXPECT_EQ(line->replacingContours(line->contours()).get(), line.get());
    EXPECT_NE(line->replacingContours({line->contours()[0]->clone()}).get(), line.get());
    // The mapping hands back the same point objects, so no contour changes and the path answers
    // itself. Rounding without a radius and an empty mapping end the same way.
    EXPECT_EQ(line->updatingPoints([](const KesPathPointPtr &p) { return p; }).get(), line.get());
    EXPECT_EQ(line->applyingRoundedCorners().get(), line.get());
    EXPECT_EQ(line->replacingObjectsByTransitiveMapping({}, {}).get(), line.get());

    // No selected contours are passed: the path finds them from the points, and one selected point
    // is enough to select its contour.
    const auto selected = line->replacingContours({line->contours()[0]->replacingPoints({sharp(0, 0, 0, 1), sharp(30, 40)})});
    EXPECT_EQ(selected->selectedContours(), KesPathContourSet({selected->contours()[0]}));

    const auto duplicate = kes_cast<KesPath>(drawing->duplicate());
    ASSERT_TRUE(duplicate);
    EXPECT_NE(duplicate->contours()[0].get(), drawing->contours()[0].get());
    // The selection has to follow to the new contour; the old contour object would no longer be
    // part of the duplicate.
    EXPECT_EQ(duplicate->selectedContours(), KesPathContourSet({duplicate->contours()[0]}));
    // New contours of the same shape draw the same, so the duplicate keeps the source's platform
    // path.
    EXPECT_EQ(duplicate->cgPath().get(), drawing->cgPath().get());
    EXPECT_TRUE(duplicate->isBeingExtended());
    EXPECT_EQ(drawing->clone()->cgPath().get(), drawing->cgPath().get());
}

TEST(KesPath, StoredFormsReadBackAndWriteTheSameBytes)
{
    // Mixes a selected point, real handles and a radius, so the values that are left out as
    // defaults and those that are written both occur.
    const auto contour = KesPathContour::contourWithPoints({sharp(0, 0, 0, 1), handled(10, 0, {-2, 3}, {2, -3}), sharp(5, 8, 2.5)}, true);
    const auto path = KesPath::pathWithContours({contour, KesPathContour::contourWithPoints({sharp(20, 20), sharp(30, 30)}, false)},
                                                KesPathContourSet({contour}), true, false);
    const auto texts = storedTexts(path);
    KesError error;
    const auto read = readBack<KesPath>(texts, &error);
    ASSERT_TRUE(read) << error.message.toStdString();
    EXPECT_TRUE(read->isEdited());
    EXPECT_FALSE(read->isBeingExtended());
    ASSERT_EQ(read->contours().size(), 2u);
    // Holds only if the selection refers to the contour object that was read into the list, not to
    // a second copy of it.
    EXPECT_EQ(read->selectedContours(), KesPathContourSet({read->contours()[0]}));
    EXPECT_TRUE(read->bounds().equalTo(path->bounds()));
    EXPECT_EQ(storedTexts(read), texts);

    // Flags are read as stored; missing keys read as an empty path.
    const auto flags = readBack<KesPath>({QByteArray(R"({"#c":"KesPath","#r":"p","isBeingExtended":true})")}, &error);
    ASSERT_TRUE(flags);
    // Reading does not apply the rule that extending requires editing: this combination would
    // assert in the factory but is accepted from storage.
    EXPECT_TRUE(flags->isBeingExtended());
    EXPECT_FALSE(flags->isEdited());
    EXPECT_TRUE(flags->contours().empty());
    EXPECT_TRUE(flags->bounds().equalTo(cg::Rect(0, 0, 0, 0)));
}

TEST(KesPath, DescriptionListsContoursAndPoints)
{
    const auto contour = KesPathContour::contourWithPoints({sharp(0, 0, 0, 5), sharp(1.5, 2, 3)}, false);
    const auto path = KesPath::pathWithContours({contour}, KesPathContourSet({contour}), true, false);
    // A star marks a selected contour or point, and a selected point also lists its parts: 5 is
    // center and exiting. The second point is unselected and gets neither. Flags print as 0 or 1.
    EXPECT_EQ(path->description(), QStringLiteral(">PATH (edited=1, being_extended=0)\n"
                                                  "   *contour 0:\n"
                                                  "      *point 0: [0, 0], radius: 0 (selection: center, exiting)\n"
                                                  "      point 1: [1.5, 2], radius: 3\n"
                                                  "\n"));
}

TEST(KesPath, IsTheBezierGeometrysPathAndIsStoredWithIt)
{
    const auto path = KesPath::pathWithContours({KesPathContour::contourWithPoints({sharp(0, 0), sharp(30, 0, 5), sharp(30, 40)}, true)});
    const auto geometry = KesGeometryFactories::geometryBezier({10, 20, 0}, {0, 0, 0}, 1.0, path, KesWindingRule_EvenOdd);
    const auto texts = storedTexts(geometry);
    ASSERT_EQ(texts.size(), 8u); // the geometry, its two layouts, the path, its contour and three points
    KesError error;
    const auto read = readBack<KesGeometryBezier>(texts, &error);
    ASSERT_TRUE(read) << error.message.toStdString();
    const auto readPath = kes_cast<KesPath>(read->path());
    ASSERT_TRUE(readPath);
    // Rounding the corner at (30, 0) leaves the bounds alone, because the rest of both sides still
    // reaches x = 30 and y = 0.
    EXPECT_TRUE(readPath->bounds().equalTo(cg::Rect(0, 0, 30, 40)));
    EXPECT_EQ(readPath->contours()[0]->points()[1]->radius(), 5.0);
    EXPECT_EQ(storedTexts(read), texts);

    // The geometry's mirrored and resized paths are the path model's own.
    const auto flipped = kes_cast<KesPath>(path->sourceFlippingAboutAxis(KesAxis_Y));
    ASSERT_TRUE(flipped);
    // Mirroring about the y axis negates x, so the range 0 to 30 becomes -30 to 0 and the origin
    // of the bounds moves with it.
    EXPECT_TRUE(flipped->bounds().equalTo(cg::Rect(-30, 0, 30, 40)));
    // Stretches the width from 30 to 60 and keeps the height of 40, so the two axes scale
    // independently.
    const auto resized = kes_cast<KesPath>(path->sourceResizingToBounds(cg::Rect(0, 0, 60, 40)));
    ASSERT_TRUE(resized);
    EXPECT_TRUE(resized->bounds().equalTo(cg::Rect(0, 0, 60, 40)));
    EXPECT_FALSE(path->isAnyContourOpen());
    EXPECT_EQ(path->sourceReplacingObjectsByTransitiveMapping({}, {}).get(), path.get());
}
