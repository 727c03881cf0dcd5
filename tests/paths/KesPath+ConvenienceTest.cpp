/*
 * Exercises path editing operations: extracting, selecting, connecting, appending, cleaning up,
 * moving, resizing and mirroring. Small paths are built from contours of points, an operation is
 * called, and the path it returns is compared by position, handle offsets and selection bits.
 * Paths are not changed in place, so one source path can serve several calls in a test. Where an
 * operation has nothing to do it tends to hand back the same object, which the tests check by
 * comparing pointers.
 */
#include "KesPathsTestSupport.h"

#include "KesTestSupport.h"

namespace {

// The closed contour P0 … P3 (a square of side 10) with the given points selected.
struct Square {
    KesPathPointArray points;
    KesPathPtr path;
};

Square squareSelecting(std::initializer_list<int> selected)
{
    Square s;
    for (int i = 0; i < 4; ++i) {
        const double x = (i == 1 || i == 2) ? 10 : 0, y = i >= 2 ? 10 : 0;
        const bool on = std::find(selected.begin(), selected.end(), i) != selected.end();
        s.points.push_back(sharp(x, y, 0, on ? std::uint64_t(KesPathPointSelection_Center) : 0));
    }
    s.path = KesPath::pathWithContours({KesPathContour::contourWithPoints(s.points, true)});
    return s;
}

// Finds points by pointer, not by position, so the extraction must hand on the original point
// objects. A point that is not among them gets the index original.size(), here 4, which matches no
// expected list.
std::vector<std::vector<int>> indexesOf(const KesPathPtr &path, const KesPathPointArray &original)
{
    std::vector<std::vector<int>> out;
    for (const auto &c : path->contours()) {
        std::vector<int> run;
        for (const auto &p : c->points())
            run.push_back(int(std::find(original.begin(), original.end(), p) - original.begin()));
        out.push_back(run);
    }
    return out;
}

KesPathContourPtr openContour(KesPathPointArray points) { return KesPathContour::contourWithPoints(std::move(points), false); }

} // namespace

TEST(KesPathConvenience, ExtractingTheSelectionJoinsAcrossTheStartOfAClosedContour)
{
    struct Case {
        const char *name;
        std::initializer_list<int> selected;
        bool inverse;
        std::vector<std::vector<int>> expected;
        // Holds for the first extracted contour; a closed contour stays closed when none of its
        // points is dropped.
        bool closed;
    } cases[] = {
        {"P1 alone", {1}, false, {{1}}, false},
        {"P0, P1, P3 joined across the start", {0, 1, 3}, false, {{3, 0, 1}}, false},
        {"all", {0, 1, 2, 3}, false, {{0, 1, 2, 3}}, true},
        {"P0 dropped forbids the join", {1, 2, 3}, false, {{1, 2, 3}}, false},
        {"inverse of P0, P2", {0, 2}, true, {{1}, {3}}, false},
        {"P0 and P2", {0, 2}, false, {{0}, {2}}, false},
        {"nothing", {}, false, {}, false},
    };
    for (const Case &c : cases) {
        const Square s = squareSelecting(c.selected);
        // A closed contour whose first and last points are both kept has its last run put before
        // its first: selecting 0, 1, 3 gives the runs {0, 1} and {3}, joined as {3, 0, 1}. With
        // the inverse, the unselected points are the ones kept.
        const auto extracted = s.path->pathFromSelectionUseInverse(c.inverse);
        EXPECT_EQ(indexesOf(extracted, s.points), c.expected) << c.name;
        if (!extracted->contours().empty()) {
            EXPECT_EQ(extracted->contours()[0]->isClosed(), c.closed) << c.name;
        }
        EXPECT_TRUE(extracted->selectedContours().isEmpty()) << c.name;
        EXPECT_FALSE(extracted->isEdited()) << c.name;
    }
}

TEST(KesPathConvenience, ChangingTheSelection)
{
    const auto a = sharp(0, 0, 0, KesPathPointSelection_Entering), b = sharp(1, 0), c = sharp(2, 0, 0, 1);
    const auto selected = openContour({a, b, c});
    const auto path = KesPath::pathWithContours({selected, openContour({sharp(5, 5), sharp(6, 6)})}, KesPathContourSet({selected}), true, false);
    // With true the given points are toggled, so an empty set changes nothing; with false the set
    // becomes the whole selection, so an empty set clears it, the selected contours included.
    EXPECT_EQ(path->updatingSelectionUsingPoints({}, true).get(), path.get());
    EXPECT_EQ(path->numberOfPoints(), 5u);
    // These are a and c: a counts although just its entering handle is selected.
    EXPECT_EQ(path->numberOfSelectedPoints(), 2u);

    const auto none = path->updatingSelectionUsingPoints({}, false);
    EXPECT_EQ(none->numberOfSelectedPoints(), 0u);
    EXPECT_TRUE(none->selectedContours().isEmpty());

    // Toggling b: the handle-selected a stays selected, as a point.
    const auto toggled = path->updatingSelectionUsingPoints(KesPathPointSet({b}), true);
    const auto &points = toggled->contours()[0]->points();
    EXPECT_EQ(points[0]->selection(), KesPathPointSelection_Center);
    EXPECT_EQ(points[1]->selection(), KesPathPointSelection_Center);
    EXPECT_EQ(points[2]->selection(), KesPathPointSelection_Center);
    EXPECT_EQ(toggled->contours()[1].get(), path->contours()[1].get());
    // Toggling c off.
    EXPECT_EQ(path->updatingSelectionUsingPoints(KesPathPointSet({c}), true)->contours()[0]->points()[2]->selection(), 0u);
    // Setting exactly the selected set keeps the handle bits.
    const auto same = path->updatingSelectionUsingPoints(KesPathPointSet({a, c}), false);
    EXPECT_EQ(same.get(), path.get());

    // Start values that are no valid index here, so the expected 2 and 0 must have been written by
    // the call.
    std::size_t pi = 9, ci = 9;
    EXPECT_TRUE(path->getIndex(&pi, &ci, c.get()));
    EXPECT_EQ(pi, 2u);
    EXPECT_EQ(ci, 0u);
    // Same position as a but another object: the search goes by identity.
    EXPECT_FALSE(path->getIndex(&pi, &ci, sharp(0, 0).get()));
}

TEST(KesPathConvenience, ConnectingEnds)
{
    const auto a0 = sharp(0, 0), a1 = sharp(1, 0), a2 = sharp(2, 0);
    const auto b0 = sharp(10, 0), b1 = sharp(11, 0);
    const auto path = KesPath::pathWithContours({openContour({a0, a1, a2}), openContour({b0, b1})});

    // The two ends of one open contour: connecting them closes it, and the other contour stays
    // separate.
    const auto closed = path->connectingPoint(a0, a2);
    EXPECT_TRUE(closed->contours()[0]->isClosed());
    EXPECT_EQ(closed->contours().size(), 2u);
    // a1 lies inside its contour, so it cannot be connected. The next two pairs are refused as
    // well: a point with itself, and a point that does not belong to the path.
    EXPECT_EQ(path->connectingPoint(a1, b0).get(), path.get());
    EXPECT_EQ(path->connectingPoint(a2, a2).get(), path.get());
    EXPECT_EQ(path->connectingPoint(a2, sharp(0, 0)).get(), path.get());

    struct Case {
        const char *name;
        KesPathPointPtr a, b;
        std::vector<KesPoint2D> expected;
    } cases[] = {
        {"tail to head", a2, b0, {{0, 0}, {1, 0}, {2, 0}, {10, 0}, {11, 0}}},
        {"tail to tail: the second half runs backwards", a2, b1, {{0, 0}, {1, 0}, {2, 0}, {11, 0}, {10, 0}}},
        {"head to head", a0, b0, {{2, 0}, {1, 0}, {0, 0}, {10, 0}, {11, 0}}},
        {"head to tail", a0, b1, {{10, 0}, {11, 0}, {0, 0}, {1, 0}, {2, 0}}},
    };
    for (const Case &c : cases) {
        // The connected ends must meet in the middle, so one of the two contours is reversed where
        // two heads or two tails are connected. For head to tail the second contour goes first
        // instead, 10, 11, 0, 1, 2, and neither is reversed.
        const auto joined = path->connectingPoint(c.a, c.b);
        ASSERT_EQ(joined->contours().size(), 1u) << c.name;
        std::vector<KesPoint2D> positions;
        for (const auto &p : joined->contours()[0]->points()) positions.push_back(p->position());
        ASSERT_EQ(positions.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < positions.size(); ++i) EXPECT_TRUE(kesNear(positions[i], c.expected[i], 1e-6)) << c.name << " " << i;
        EXPECT_FALSE(joined->contours()[0]->isClosed()) << c.name;
    }

    // Connecting the selection: one selected end point.
    const auto selected = path->replacingContourAtIndex(1, openContour({b0, b1->replacingSelection(1)}));
    // b1 is the selected end, so a tail to tail join leaves one contour; with no selected point
    // the path comes back as it is.
    EXPECT_EQ(selected->connectingSelectionToPoint(a2)->contours().size(), 1u);
    EXPECT_EQ(path->connectingSelectionToPoint(a2).get(), path.get());
}

TEST(KesPathConvenience, AppendingPointsAtTheSelectedEnd)
{
    struct Case {
        const char *name;
        bool selectFirst;
        std::size_t newIndex;
        // The vector passed in is {3, 4}. After the last point it becomes the exiting handle and
        // its negation the entering one; before the first point the contour runs the other way
        // through the new point, so the two swap.
        KesVector2D entering, exiting;
    } cases[] = {
        {"after the last point", false, 2, {-3, -4}, {3, 4}},
        {"before the first point", true, 0, {3, 4}, {-3, -4}},
    };
    for (const Case &c : cases) {
        const auto contour = openContour({sharp(0, 0, 0, c.selectFirst ? 1 : 0), sharp(10, 0, 0, c.selectFirst ? 0 : 1)});
        const auto path = KesPath::pathWithContours({contour}, KesPathContourSet({contour}), true, true);
        ASSERT_TRUE(path->canBeExtended()) << c.name;
        EXPECT_EQ(path->contourForExtension().get(), contour.get()) << c.name;
        const auto appended = path->appendingPoint({50, 50}, {3, 4});
        const auto &points = appended->contours()[0]->points();
        ASSERT_EQ(points.size(), 3u) << c.name;
        EXPECT_TRUE(kesNear(points[c.newIndex]->position(), {50, 50}, 1e-6)) << c.name;
        EXPECT_TRUE(kesNear(points[c.newIndex]->enteringHandle(), c.entering, 1e-6)) << c.name;
        EXPECT_TRUE(kesNear(points[c.newIndex]->exitingHandle(), c.exiting, 1e-6)) << c.name;
        // The selection moves on to the new point, which is again an open end, so points can be
        // appended one after another.
        EXPECT_EQ(appended->numberOfSelectedPoints(), 1u) << c.name;
        EXPECT_EQ(points[c.newIndex]->selection(), KesPathPointSelection_Center) << c.name;
        EXPECT_TRUE(appended->canBeExtended()) << c.name;
    }
    const auto plain = KesPath::pathWithLineFromPoint({0, 0}, {1, 1});
    // With no contour to extend, the point is dropped and the path returned unchanged.
    EXPECT_EQ(plain->appendingPoint({5, 5}, {1, 0}).get(), plain.get());
    EXPECT_EQ(plain->contourForExtension(), nullptr);
}

TEST(KesPathConvenience, SimpleLinesAndStructure)
{
    const auto line = KesPath::pathWithLineFromPoint({0, 0}, {10, 10});
    EXPECT_DOUBLE_EQ(line->simpleLineAngle(), 45);
    EXPECT_FALSE(line->isSingleControlPointSelectedInSimpleLineContour());
    EXPECT_KES_ASSERTION(KesPath::pathWithContours({square(5)})->simpleLineAngle(), "self.isSimpleLine");

    const auto selectedLine = openContour({sharp(0, 0, 0, 1), sharp(0, 10)});
    const auto one = KesPath::pathWithContours({square(5), selectedLine});
    EXPECT_TRUE(one->isSingleControlPointSelectedInSimpleLineContour());
    EXPECT_DOUBLE_EQ(one->angleOfSingleControlPointSelectedInSimpleLineContour(), 90);
    // Two lines with a selected end each are ambiguous, so the answer is false and asking for the
    // angle breaks its precondition.
    const auto two = KesPath::pathWithContours({selectedLine, openContour({sharp(0, 0, 0, 1), sharp(10, 0)})});
    EXPECT_FALSE(two->isSingleControlPointSelectedInSimpleLineContour());
    EXPECT_KES_ASSERTION(two->angleOfSingleControlPointSelectedInSimpleLineContour(), "self.isSingleControlPointSelectedInSimpleLineContour");
    EXPECT_FALSE(KesPath::pathWithContours({square(5)})->isAnyContourOpen());

    // A contour with a single point counts as empty too, having no segment. The square survives as
    // the same object.
    const auto withSingle = KesPath::pathWithContours({square(5), openContour({sharp(1, 1)}), openContour({})});
    const auto cleaned = withSingle->removingEmptyContours();
    ASSERT_EQ(cleaned->contours().size(), 1u);
    EXPECT_EQ(cleaned->contours()[0].get(), withSingle->contours()[0].get());
    EXPECT_EQ(cleaned->removingEmptyContours().get(), cleaned.get());
}

TEST(KesPathConvenience, MovingResizingAndMirroring)
{
    const auto path = KesPath::pathWithContours({openContour({handled(10, 5, {0, 0}, {4, 2}), handled(30, 15, {-2, 0}, {0, 0})})});
    ASSERT_TRUE(path->bounds().equalTo(cg::Rect(10, 5, 20, 10)));
    const auto moved = path->movingByOffset({1, -1});
    EXPECT_TRUE(kesNear(moved->contours()[0]->points()[1]->position(), {31, 14}, 1e-6));
    EXPECT_TRUE(kesNear(moved->contours()[0]->points()[0]->exitingHandle(), {4, 2}, 1e-6));

    EXPECT_EQ(path->resizingToBounds(path->bounds()).get(), path.get());
    // x scales by 40 / 20 = 2 from the left edge and y by 10 / 10 = 1, so x 30 goes to (30 - 10) *
    // 2 = 40. Handles are offsets and take the scale without the shift: 4 becomes 8.
    const auto wider = path->resizingToBounds(cg::Rect(0, 0, 40, 10));
    EXPECT_TRUE(kesNear(wider->contours()[0]->points()[0]->position(), {0, 0}, 1e-6));
    EXPECT_TRUE(kesNear(wider->contours()[0]->points()[1]->position(), {40, 10}, 1e-6));
    EXPECT_TRUE(kesNear(wider->contours()[0]->points()[0]->exitingHandle(), {8, 2}, 1e-6));
    EXPECT_TRUE(kesNear(wider->contours()[0]->points()[1]->enteringHandle(), {-4, 0}, 1e-6));

    const auto mirrored = path->flippingAboutAxis(KesAxis_Y);
    // Mirroring about Y negates x, so the span 10 to 30 becomes -30 to -10 and the new left edge
    // is the former right one. The points keep their order.
    EXPECT_TRUE(mirrored->bounds().equalTo(cg::Rect(-30, 5, 20, 10)));
    EXPECT_TRUE(kesNear(mirrored->contours()[0]->points()[0]->position(), {-10, 5}, 1e-6));
    EXPECT_TRUE(kesNear(mirrored->contours()[0]->points()[0]->exitingHandle(), {-4, 2}, 1e-6));
    const auto flippedX = path->flippingAboutAxis(KesAxis_X);
    EXPECT_TRUE(kesNear(flippedX->contours()[0]->points()[1]->position(), {30, -15}, 1e-6));
    EXPECT_TRUE(kesNear(flippedX->contours()[0]->points()[1]->enteringHandle(), {-2, 0}, 1e-6));

    // A line without height: mirrored about Y the zero-size axis gives r 0.
    const auto flat = KesPath::pathWithLineFromPoint({10, 5}, {30, 5});
    const auto flatMirrored = flat->flippingAboutAxis(KesAxis_Y);
    EXPECT_TRUE(kesNear(flatMirrored->contours()[0]->points()[0]->position(), {-10, 0}, 1e-6));
    EXPECT_TRUE(kesNear(flatMirrored->contours()[0]->points()[1]->position(), {-30, 0}, 1e-6));
    EXPECT_EQ(flat->flippingAboutAxis(KesAxis_X).get(), flat.get());
}

TEST(KesPathConvenience, ResizingAPathWithoutExtentOnAnAxisMovesItThereWithoutScaling)
{
    // A vertical line at x = 30 has no width: resized to 10 × 80 it moves to the new left edge.
    const auto vertical = KesPath::pathWithContours({openContour({handled(30, 0, {0, 0}, {0, 5}), handled(30, 40, {0, -5}, {0, 0})})});
    // The height scales by 80 / 40 = 2, handle included (5 to 10), while the zero width cannot be
    // scaled up to 10, so x takes just the shift from 30 to 0.
    const auto resized = vertical->resizingToBounds(cg::Rect(0, 0, 10, 80));
    const auto &points = resized->contours()[0]->points();
    EXPECT_TRUE(kesNear(points[0]->position(), {0, 0}, 1e-6));
    EXPECT_TRUE(kesNear(points[1]->position(), {0, 80}, 1e-6));
    EXPECT_TRUE(kesNear(points[0]->exitingHandle(), {0, 10}, 1e-6));
    // A scale of 10 / 0 would leave infinite or undefined coordinates here.
    EXPECT_TRUE(KesIsReal(resized->bounds().origin.x) && KesIsReal(resized->bounds().size.width));
    EXPECT_EQ(resized->bounds().size.width, 0);
    // A single point has no extent at all.
    const auto dot = KesPath::pathWithContours({openContour({sharp(3, 4)})});
    EXPECT_TRUE(kesNear(dot->resizingToBounds(cg::Rect(10, 20, 5, 5))->contours()[0]->points()[0]->position(), {10, 20}, 1e-6));
}
