/*
 * Exercises the functions that turn scenes, layers and paths of a fake document into magnets, and
 * the origins those magnets carry. A typical test edits the fake layers, asks for a navigator,
 * calls a source function and compares compact signatures, then checks positions through the
 * helpers. Layer geometry is given in layer space and results are expected in root space, so many
 * numbers below are a layer's own coordinates after its shift or turn. The last three tests cover
 * the origin that names one point of a path and must survive, or vanish, when the model changes.
 */
#include "KesMagnetNavigatorDoubles.h"
#include "KesTestSupport.h"
#include "geometry/KesMagnetSources.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Spans -1000 to 2000 on both axes, so both scene frames (x up to 700) lie inside and visibility
// filters nothing out.
const cg::Rect kEverything(-1000, -1000, 3000, 3000);

std::shared_ptr<const KesMagnet_Line> asLine(const KesMagnetPtr &m) { return std::dynamic_pointer_cast<const KesMagnet_Line>(m); }
std::shared_ptr<const KesMagnet_Point> asPoint(const KesMagnetPtr &m) { return std::dynamic_pointer_cast<const KesMagnet_Point>(m); }

// The x of a vertical line, the y of a horizontal one.
double offsetOfLine(const KesMagnetPtr &m)
{
    // The magnet must be a line, since the cast result is dereferenced at once. One number is
    // enough because it fixes an infinite line parallel to an axis.
    const KesLine2D l = asLine(m)->line();
    return KesLine2DIsVertical(l) ? l.a.x : l.a.y;
}

// Direction of a line from its first point, in degrees.
double angleOfLine(const KesMagnetPtr &m)
{
    const KesLine2D l = asLine(m)->line();
    return KesVector2DAngle({l.b.x - l.a.x, l.b.y - l.a.y});
}

// Compares the points in order, so a line with its ends swapped fails. On a magnet that is not a
// line, the fatal check leaves only this helper and the calling test goes on.
void expectLine(const KesMagnetPtr &m, KesPoint2D a, KesPoint2D b)
{
    const auto line = asLine(m);
    ASSERT_TRUE(line);
    EXPECT_TRUE(KesPoint2DEqual(line->line().a, a) && KesPoint2DEqual(line->line().b, b)) << NSStringFromKesLine2D(line->line()).toStdString();
}

// Every magnet made here has priority 1 and is an infinite line when it is a line.
void expectCommonParameters(const std::vector<KesMagnetPtr> &magnets)
{
    for (const auto &m : magnets) {
        EXPECT_EQ(m->priority(), 1);
        if (const auto line = asLine(m)) {
            EXPECT_TRUE(line->isInfinite());
        }
    }
}

using Signatures = std::vector<std::string>;

} // namespace

TEST(KesMagnetSources, SceneFrameEdgesAndCentreLinesByKind)
{
    const FakeDocument doc;
    const auto home = doc.scene(0);
    // The kind is a bit mask: 1 asks for the four edges, 2 for the two centre lines, 3 for both
    // with the edges first. The number after L in a signature is the line kind: 2 for vertical
    // edges (x 0 and 400), 1 for horizontal edges (y 0 and 300), 8 for the vertical centre line (x
    // 200) and 4 for the horizontal one (y 150).
    struct Case {
        KesSceneMagnetKind kind;
        Signatures signatures;
        std::vector<double> offsets;
    } cases[] = {
        {0, {}, {}},
        {1, {"L2@Home", "L2@Home", "L1@Home", "L1@Home"}, {0, 400, 0, 300}},
        {2, {"L8@Home", "L4@Home"}, {200, 150}},
        {3, {"L2@Home", "L2@Home", "L1@Home", "L1@Home", "L8@Home", "L4@Home"}, {0, 400, 0, 300, 200, 150}},
    };
    for (const Case &c : cases) {
        const auto magnets = KesMagnetSources::magnetsForVisibleRect(home, kEverything, c.kind, nullptr);
        EXPECT_EQ(magnetSignatures(magnets), c.signatures) << c.kind;
        for (std::size_t i = 0; i < magnets.size(); ++i) EXPECT_DOUBLE_EQ(offsetOfLine(magnets[i]), c.offsets[i]);
        expectCommonParameters(magnets);
    }
    // The rectangle covers x 450 to 490, the gap between Home, which ends at 400, and Other, which
    // starts at 500. Asking with the model instead of a scene gives nothing even for the largest
    // rectangle.
    EXPECT_TRUE(KesMagnetSources::magnetsForVisibleRect(home, cg::Rect(450, 0, 40, 40), 3, nullptr).empty());
    EXPECT_TRUE(KesMagnetSources::magnetsForVisibleRect(doc.model, kEverything).empty());
}

TEST(KesMagnetSources, SceneResizeLimitRunsThroughTheOppositeHandle)
{
    const FakeDocument doc;
    // Rectangle points run from -1 to 1 on each axis with 0 as the middle, so {1, 1} is (400, 300)
    // and its opposite {-1, -1} is (0, 0).
    const auto corner = KesMagnetSources::hiddenAndLimitingMagnetsForResizing(doc.scene(0), KesRectPoint{1, 1}, nullptr);
    ASSERT_EQ(magnetSignatures(corner), Signatures{"L63@Home!"});
    expectLine(corner[0], {400, 300}, {0, 0});
    const auto edge = KesMagnetSources::hiddenAndLimitingMagnetsForResizing(doc.scene(0), KesRectPoint{0, -1}, nullptr);
    expectLine(edge[0], {200, 0}, {200, 300});
    expectCommonParameters(corner);
}

TEST(KesMagnetSources, LayerMagnetsByKind)
{
    FakeDocument doc;
    doc.A->anchor = {0.5, 0.5};
    doc.A->position = {150, 75, 0}; // still the rectangle (100, 50)–(200, 100)
    const auto A = doc.navigator("A");
    // Bits 1 to 8 together give the four edges, 16 adds the centre lines, 32 gives one point and
    // 64 the nine rectangle points. 128 needs a path, so a plain layer yields an empty list, not
    // an error.
    struct Case {
        KesLayerMagnetKind kind;
        Signatures signatures;
    } cases[] = {
        {0, {}},
        {1, {"L2@A"}},
        {15, {"L2@A", "L2@A", "L1@A", "L1@A"}},
        {31, {"L2@A", "L2@A", "L1@A", "L1@A", "L8@A", "L4@A"}},
        {32, {"P@A"}},
        {64, Signatures(9, "P@A")},
        {128, {}}, // not a bezier layer
    };
    for (const Case &c : cases) {
        const auto magnets = KesMagnetSources::magnetsForVisibleRect(A, kEverything, c.kind, 1, nullptr);
        EXPECT_EQ(magnetSignatures(magnets), c.signatures) << c.kind;
        for (const auto &m : magnets) EXPECT_EQ(m->status(), KesMagnetStatus_Guide);
        expectCommonParameters(magnets);
    }
    const auto lines = KesMagnetSources::magnetsForVisibleRect(A, kEverything, 31, 1, nullptr);
    // Two vertical edges, two horizontal edges, then centre x and centre y, in the order of the
    // signatures for kind 31.
    const double offsets[] = {100, 200, 50, 100, 150, 75};
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_DOUBLE_EQ(offsetOfLine(lines[i]), offsets[i]);
    EXPECT_TRUE(KesPoint2DEqual(asPoint(KesMagnetSources::magnetsForVisibleRect(A, kEverything, 32, 1, nullptr)[0])->position(), {150, 75}));
    // The flatness asked for does not change the answer.
    EXPECT_EQ(magnetSignatures(KesMagnetSources::magnetsForVisibleRect(A, kEverything, 31, 7, nullptr)), magnetSignatures(lines));
}

TEST(KesMagnetSources, NineRectPointsTurnWithTheLayerWhileEdgesBoundIt)
{
    FakeDocument doc;
    doc.A->rotationZ = 30;
    const auto A = doc.navigator("A");
    // Once the layer is turned, points and edges part ways. The nine points go through T one by
    // one, while the edges bound the turned rectangle: at 30 degrees, 100 by 50 needs a box about
    // 111.6 wide (86.6 + 25) and 93.3 high (50 + 43.3).
    const ca::Transform3D T = A->transformToRootParentInContext(nullptr);
    const auto points = KesMagnetSources::magnetsForVisibleRect(A, kEverything, 64, 1, nullptr);
    ASSERT_EQ(points.size(), 9u);
    const KesPoint2D own[] = {{0, 0}, {50, 0}, {100, 0}, {0, 25}, {50, 25}, {100, 25}, {0, 50}, {50, 50}, {100, 50}};
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(KesPoint2DEqual(asPoint(points[i])->position(), KesPoint2DApplyTransform3D(own[i], T))) << i;

    const cg::Rect box = KesCGRectApplyTransform3D(cg::Rect(0, 0, 100, 50), T);
    const auto edges = KesMagnetSources::magnetsForVisibleRect(A, kEverything, 15, 1, nullptr);
    ASSERT_EQ(edges.size(), 4u);
    const double expected[] = {box.minX(), box.maxX(), box.minY(), box.maxY()};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(offsetOfLine(edges[i]), expected[i], 1e-9);
}

TEST(KesMagnetSources, LayersOfferNothingWhenHiddenOrOutOfView)
{
    FakeDocument doc;
    const auto A = doc.navigator("A");
    // 127 sets the seven lowest bits, which leaves out the path kinds. The rectangle (90,
    // 40)–(110, 60) covers only the layer's corner at (100, 50), and that overlap is enough.
    EXPECT_FALSE(KesMagnetSources::magnetsForVisibleRect(A, cg::Rect(90, 40, 20, 20), 127, 1, nullptr).empty());
    // The layer is off the visible part, though its scene is not.
    EXPECT_TRUE(KesMagnetSources::magnetsForVisibleRect(A, cg::Rect(300, 0, 50, 30), 127, 1, nullptr).empty());
    // The scene is off the visible part: not even the rectangle points.
    doc.A->position = {600, 50, 0};
    // The layer now spans x 600 to 700, inside the asked 550 to 750, so the empty result comes
    // from Home's frame, which ends at x 400.
    EXPECT_TRUE(KesMagnetSources::magnetsForVisibleRect(doc.navigator("A"), cg::Rect(550, 0, 200, 200), 64, 1, nullptr).empty());
    doc.A->position = {100, 50, 0};
    doc.A->visible = false;
    EXPECT_TRUE(KesMagnetSources::magnetsForVisibleRect(doc.navigator("A"), kEverything, 127, 1, nullptr).empty());
}

TEST(KesMagnetSources, LayerWithoutOutlineGivesTheEdgesOfTheZeroRectangle)
{
    FakeDocument doc;
    doc.G->hasOutline = false;
    // A missing outline still gives four edges and two centre lines. G's space is shifted by (50,
    // 150), yet they sit at 0, so the zero rectangle is not moved with the layer.
    const auto edges = KesMagnetSources::magnetsForVisibleRect(doc.navigator("G"), kEverything, 31, 1, nullptr);
    ASSERT_EQ(edges.size(), 6u);
    for (const auto &m : edges) EXPECT_EQ(offsetOfLine(m), 0);
}

TEST(KesMagnetSources, BezierLayersAddThePathNavigatorsPointMagnets)
{
    FakeDocument doc;
    const auto P = doc.navigator("P");
    // Both path kinds lead to the same request. The log is cleared on each pass so that the count
    // of one belongs to that pass alone.
    for (KesLayerMagnetKind kind : {128ul, 256ul}) {
        doc.P->path->requests.clear();
        const auto magnets = KesMagnetSources::magnetsForVisibleRect(P, kEverything, kind, 1, nullptr);
        EXPECT_EQ(magnetSignatures(magnets), (Signatures{"P@P-PathPoint[0,0]", "P@P-PathPoint[0,1]", "P@P-PathPoint[0,2]"}));
        ASSERT_EQ(doc.P->path->requests.size(), 1u);
        const FakePath::Request &r = doc.P->path->requests[0];
        EXPECT_FALSE(r.ignoreSelected);
        EXPECT_TRUE(r.ignoreRound);
        EXPECT_TRUE(r.ignoreSimpleLineDirection);
        ASSERT_TRUE(r.origin);
        EXPECT_EQ(r.origin->magnetOriginEqualityKey(), "P");
    }
}

TEST(KesMagnetSources, LayerOriginStandsForItsNavigator)
{
    FakeDocument doc;
    const auto A = doc.navigator("A");
    const KesMagnetOriginPtr origin = KesMagnetSources::magnetsForVisibleRect(A, kEverything, 1, 1, nullptr)[0]->origin();
    EXPECT_TRUE(origin->magnetOriginShouldOnlyHighlightOutline());
    EXPECT_TRUE(KesCGRectEqualToRect(origin->magnetOriginBoundsInContext(nullptr, 1), cg::Rect(100, 50, 100, 50)));
    EXPECT_TRUE(origin->magnetOriginPathInContext(nullptr, 1));
    EXPECT_TRUE(origin->isValidForModel(fakeModel(0)));
    EXPECT_FALSE(origin->isValidForModel(fakeModel(1)));

    // Carried into a newer model with the navigator; gone with it.
    EXPECT_EQ(origin->equivalentOriginForModel(fakeModel(1)), nullptr);
    // A second model with the same scene and layers; going from its scene to the root layer and on
    // to the first sublayer reaches its navigator for A. The old navigator must be told of this
    // counterpart before the origin can be carried over, hence the null result above.
    const auto newer = std::make_shared<FakeModelNavigator>(fakeModel(1), std::vector<FakeSceneEntry>{{fakeScene(0), "Home", cg::Rect(0, 0, 400, 300), doc.root}});
    auto *navigator = static_cast<const FakeLayerNavigator *>(A.get());
    navigator->equivalentNavigator = std::make_shared<FakeSceneNavigator>(FakeSceneEntry{fakeScene(0), "Home", cg::Rect(0, 0, 400, 300), doc.root}, newer)
                                         ->magnetNavigatorToRootLayer()
                                         ->magnetNavigatorsToSublayers()[0];
    const KesMagnetOriginPtr carried = origin->equivalentOriginForModel(fakeModel(1));
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->magnetOriginEqualityKey(), "A");
    EXPECT_TRUE(carried->isValidForModel(fakeModel(1)));

    // The origin reads the layer afresh: the same object that gave a path and A's rectangle above
    // now gives no path and a zero rectangle.
    doc.A->hasOutline = false;
    EXPECT_EQ(origin->magnetOriginPathInContext(nullptr, 1), nullptr);
    EXPECT_TRUE(KesCGRectEqualToRect(origin->magnetOriginBoundsInContext(nullptr, 1), cg::Rect::zero()));
}

TEST(KesMagnetSources, SceneOriginOutlinesTheFrame)
{
    const FakeDocument doc;
    const auto origin = KesMagnetSources::magnetsForVisibleRect(doc.scene(1), kEverything, 1, nullptr)[0]->origin();
    EXPECT_EQ(origin->magnetOriginEqualityKey(), "Other");
    EXPECT_TRUE(origin->magnetOriginShouldOnlyHighlightOutline());
    EXPECT_TRUE(KesCGRectEqualToRect(origin->magnetOriginBoundsInContext(nullptr, 1), cg::Rect(500, 0, 200, 100)));
    EXPECT_TRUE(origin->isValidForModel(fakeModel(0)));
    EXPECT_FALSE(origin->isValidForModel(fakeModel(2)));
    EXPECT_EQ(origin->equivalentOriginForModel(fakeModel(2)), nullptr);
}

TEST(KesMagnetSources, LayerResizeLimits)
{
    const FakeDocument doc;
    const auto A = doc.navigator("A"); // (100, 50)–(200, 100) in root space
    // The line starts at the dragged handle and ends at the point that stays put: the opposite
    // handle, or the centre (150, 75) when resizing from the centre. In that mode the edge handle
    // {1, 0} gets no line, though otherwise it gets one to (100, 75). Selecting several layers
    // leaves the corner's line unchanged.
    struct Case {
        KesRectPoint handle;
        bool fromCenter, multiselection;
        bool hasLine;
        KesPoint2D a, b;
    } cases[] = {
        {{1, 1}, false, false, true, {200, 100}, {100, 50}},
        {{1, 1}, false, true, true, {200, 100}, {100, 50}},
        {{-1, 1}, false, false, true, {100, 100}, {200, 50}},
        {{1, 0}, false, false, true, {200, 75}, {100, 75}},
        {{1, 0}, true, false, false, {}, {}},
        {{1, 1}, true, false, true, {200, 100}, {150, 75}},
    };
    for (const Case &c : cases) {
        const auto magnets = KesMagnetSources::hiddenAndLimitingMagnetsForResizing(A, c.handle, c.fromCenter, c.multiselection, nullptr, 2);
        ASSERT_EQ(magnets.size(), c.hasLine ? 1u : 0u) << c.handle.x << "," << c.handle.y << " " << c.fromCenter;
        if (!c.hasLine) continue;
        EXPECT_EQ(magnetSignature(magnets[0]), "L63@A!");
        expectLine(magnets[0], c.a, c.b);
        expectCommonParameters(magnets);
    }
    EXPECT_EQ(doc.A->lastFlatness, 2);
    // {0, 0} is the centre and its own opposite, so it gives no direction and is refused.
    EXPECT_KES_ASSERTION(KesMagnetSources::hiddenAndLimitingMagnetsForResizing(A, KesRectPoint{0, 0}, false, false, nullptr, 1),
                         "!KesEqual(resizingPoint.x, 0) || !KesEqual(resizingPoint.y, 0)");
}

TEST(KesMagnetSources, ResizeLimitOfFlatAndEmptyLayers)
{
    FakeDocument doc;
    doc.A->size = {100, 0};
    // The handle and its opposite coincide: the line keeps the handle's direction.
    const auto flat = KesMagnetSources::hiddenAndLimitingMagnetsForResizing(doc.navigator("A"), KesRectPoint{0, 1}, false, false, nullptr, 1);
    ASSERT_EQ(flat.size(), 1u);
    // Both handles fall on (150, 50), and two equal points define no line. The first is therefore
    // pushed one unit along the handle's direction (0, 1), to (150, 51).
    expectLine(flat[0], {150, 51}, {150, 50});
    doc.A->size = {0, 0};
    EXPECT_TRUE(KesMagnetSources::hiddenAndLimitingMagnetsForResizing(doc.navigator("A"), KesRectPoint{1, 1}, false, false, nullptr, 1).empty());
}

TEST(KesMagnetSources, CreationDiagonalsThroughThePoint)
{
    const FakeDocument doc;
    const auto G = doc.navigator("G"); // layer space shifted by (50, 150)
    // G's shift takes (10, 20) to (60, 170). The lines go on by (1, 1) and (1, -1), so a corner
    // dragged along either one keeps width and height equal.
    const auto magnets = KesMagnetSources::limitingMagnetsForLayerCreationAtPoint(G, {10, 20, 0}, nullptr);
    ASSERT_EQ(magnetSignatures(magnets), (Signatures{"L63@G!", "L63@G!"}));
    expectLine(magnets[0], {60, 170}, {61, 171});
    expectLine(magnets[1], {60, 170}, {61, 169});
    expectCommonParameters(magnets);
}

TEST(KesMagnetSources, MovingSelectionLines)
{
    FakeDocument doc;
    const cg::Rect R(10, 20, 30, 40);
    doc.root->selected = {doc.A.get()};
    const auto root = doc.rootNavigator();
    EXPECT_EQ(magnetSignatures(KesMagnetSources::magnetsForMovingSelectionRect(root, R)),
              (Signatures{"L4@A", "L8@A", "L2@A", "L2@A", "L1@A", "L1@A"}));
    const auto six = KesMagnetSources::magnetsForMovingSelectionRect(root, R);
    // R spans x 10 to 40 and y 20 to 60. Centre y and centre x come first here, then the edges,
    // whereas scenes and layers list their centre lines last.
    const double offsets[] = {40, 25, 10, 40, 20, 60};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(offsetOfLine(six[std::size_t(i)]), offsets[i]);
    // The limiting variant keeps just the centre lines and has no origin, even with a single layer
    // selected.
    EXPECT_EQ(magnetSignatures(KesMagnetSources::limitingMagnetsForMovingSelectionRect(root, R)), (Signatures{"L4@-!", "L8@-!"}));
    // With two layers selected the lines lose their origin, shown as a dash, and the edges drop
    // out.
    doc.root->selected = {doc.A.get(), doc.G.get()};
    EXPECT_EQ(magnetSignatures(KesMagnetSources::magnetsForMovingSelectionRect(root, R)), (Signatures{"L4@-", "L8@-"}));
    EXPECT_TRUE(KesMagnetSources::magnetsForMovingSelectionRect(root, cg::Rect::null()).empty());
    expectCommonParameters(six);
}

TEST(KesMagnetSources, BezierControlPointLinesAtRightAnglesAndDiagonals)
{
    // Four lines cover the full turn in steps of 45 degrees, because a line runs both ways. The
    // diagonals have kind 16, apart from the edge and centre kinds.
    const auto magnets = KesMagnetSources::limitingMagnetsForPlacingBezierControlPointNextToPoint({5, 6});
    EXPECT_EQ(magnetSignatures(magnets), (Signatures{"L4@-!", "L8@-!", "L16@-!", "L16@-!"}));
    const double angles[] = {0, 90, 45, 135};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(angleOfLine(magnets[std::size_t(i)]), angles[i], 1e-9);
        EXPECT_TRUE(KesPoint2DEqual(asLine(magnets[std::size_t(i)])->line().a, {5, 6}));
    }
    expectCommonParameters(magnets);
}

TEST(KesMagnetSources, AngularGradientLinesThroughThePaintsCentre)
{
    FakeDocument doc;
    doc.A->gradientCenter = {20, 10};
    doc.A->rotationZ = 90;
    const auto A = doc.navigator("A");
    const auto magnets = KesMagnetSources::limitingMagnetsForAngularGradientStopsWithAttributePrefix(A, "stroke_", nullptr);
    EXPECT_EQ(doc.A->lastPrefix, "stroke_");
    ASSERT_EQ(magnetSignatures(magnets), (Signatures{"L63@A!", "L63@A!", "L63@A!", "L63@A!"}));
    const KesPoint2D c = KesPoint2DApplyTransform3D({20, 10}, A->transformToRootParentInContext(nullptr));
    // In layer space 0, 90, 45 and 135 degrees; the layer is turned a quarter.
    const double angles[] = {90, 180, 135, -135};
    // The quarter turn adds 90 to each angle, so 135 becomes 225, which is reported as -135.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(KesPoint2DEqual(asLine(magnets[std::size_t(i)])->line().a, c));
        EXPECT_NEAR(angleOfLine(magnets[std::size_t(i)]), angles[i], 1e-9);
    }
}

TEST(KesMagnetSources, RotationLimits)
{
    FakeDocument doc;
    doc.G1->size = {100, 50};
    doc.G1->anchor = {0.5, 0.5};
    const auto G1 = doc.navigator("G1");
    // The first line points from the centre to the given corner: for 100 by 50 that is atan(50 /
    // 100), about 26.57 degrees, and {-1, -1} gives 180 less. A NAN corner has no direction, so
    // the lines start at 0.
    struct Case {
        KesRectPoint corner;
        double first;
    } cases[] = {
        {{1, 1}, 26.565051177},
        {{NAN, NAN}, 0},
        {{-1, -1}, -153.434948823},
    };
    for (const Case &c : cases) {
        const auto magnets = KesMagnetSources::limitingMagnetsRotatingLayerInContext(G1, nullptr, false, c.corner, 1);
        ASSERT_EQ(magnetSignatures(magnets), (Signatures{"L63@G1!", "L63@G1!", "L63@G1!", "L63@G1!"}));
        for (int i = 0; i < 4; ++i) {
            // The centre is the layer's position in its parent (10, 10), mapped into root space by the parent G.
            EXPECT_TRUE(KesPoint2DEqual(asLine(magnets[std::size_t(i)])->line().a, {60, 160}));
            // Each line is 45 degrees on from the one before. The difference is wrapped so that
            // angles a whole turn apart count as equal.
            EXPECT_NEAR(KesWrapTo(angleOfLine(magnets[std::size_t(i)]) - c.first - 45 * i, -180, 180), 0, 1e-6) << i;
        }
    }

    // Several layers: the centre and diagonal of the selection's bounds, mapped into the parent.
    doc.G->selectedBounds = cg::Rect(0, 0, 40, 40);
    // The navigator passed here is the parent of the selected layers. The bounds have their centre
    // at (20, 20), which G's shift of (50, 150) takes to (70, 170); the fourth line is at 45 + 3 *
    // 45 = 180 degrees.
    const auto several = KesMagnetSources::limitingMagnetsRotatingLayerInContext(doc.navigator("G"), nullptr, true, KesRectPoint{1, 1}, 1);
    ASSERT_EQ(several.size(), 4u);
    EXPECT_TRUE(KesPoint2DEqual(asLine(several[0])->line().a, {70, 170}));
    EXPECT_NEAR(angleOfLine(several[0]), 45, 1e-9);
    EXPECT_NEAR(angleOfLine(several[3]), 180, 1e-9);
}

TEST(KesPathPointMagnetOrigin, NamesAPointOfThePath)
{
    FakeDocument doc;
    const auto path = doc.navigator("P")->magnetNavigatorToPath();
    // The position is handed in, while the key is built from the layer and the two indexes.
    // Origins at different positions therefore share a key when they name the same point.
    const auto origin = KesPathPointMagnetOrigin::pathPointMagnetOriginWithPosition({340, 200}, 0, 1, path);
    EXPECT_EQ(origin->magnetOriginEqualityKey(), "P-PathPoint[0,1]");
    EXPECT_EQ(KesPathPointMagnetOrigin::pathPointMagnetOriginWithPosition({0, 0}, 0, 1, path)->magnetOriginEqualityKey(),
              origin->magnetOriginEqualityKey());
    EXPECT_EQ(origin->pathPoint().get(), doc.P->path->pointObjects[0][1].get());
    EXPECT_EQ(origin->magnetOriginPathInContext(nullptr, 1), nullptr);
    EXPECT_FALSE(origin->magnetOriginShouldOnlyHighlightOutline());
    EXPECT_TRUE(KesCGRectEqualToRect(origin->magnetOriginBoundsInContext(nullptr, 1), cg::Rect(340, 200, 0, 0)));
    EXPECT_TRUE(origin->isValidForModel(fakeModel(0)));
    EXPECT_FALSE(origin->isValidForModel(fakeModel(1)));

    origin->setPosition({1, 2});
    origin->setPointIndex(2);
    EXPECT_TRUE(KesPoint2DEqual(origin->position(), {1, 2}));
    EXPECT_EQ(origin->magnetOriginEqualityKey(), "P-PathPoint[0,2]");
}

TEST(KesPathPointMagnetOrigin, IndexesMustNameAPoint)
{
    FakeDocument doc;
    const auto path = doc.navigator("P")->magnetNavigatorToPath();
    // The path has one contour of three points, so 1 and 3 are the first indexes past the end. The
    // point cases keep a valid contour, as its points must be counted to check them.
    struct Case {
        long contour, point;
        const char *message;
    } cases[] = {
        {1, 0, "0 <= contourIndex && contourIndex < parent.path.contours.count"},
        {-1, 0, "0 <= contourIndex && contourIndex < parent.path.contours.count"},
        {0, 3, "0 <= pointIndex && pointIndex < parent.path.contours[contourIndex].points.count"},
        {0, -1, "0 <= pointIndex && pointIndex < parent.path.contours[contourIndex].points.count"},
    };
    for (const Case &c : cases)
        EXPECT_KES_ASSERTION(KesPathPointMagnetOrigin::pathPointMagnetOriginWithPosition({0, 0}, c.contour, c.point, path), c.message);
}

TEST(KesPathPointMagnetOrigin, FollowsThePathIntoANewerModelWhileThePointExists)
{
    FakeDocument doc;
    const auto path = doc.navigator("P")->magnetNavigatorToPath();
    const auto origin = KesPathPointMagnetOrigin::pathPointMagnetOriginWithPosition({340, 240}, 0, 2, path);
    EXPECT_EQ(origin->equivalentOriginForModel(fakeModel(1)), nullptr);

    // The newer path keeps the point: same indexes and position, the newer navigator as parent.
    auto newer = std::make_shared<FakePath>(std::vector<std::vector<KesPoint2D>>{{{0, 0}, {40, 0}, {40, 40}, {0, 40}}});
    // The newer path has four points, so index 2 is still in range and the origin can be carried
    // over.
    doc.P->path->equivalent = std::make_shared<FakePathNavigator>(newer, doc.navigator("P"));
    const auto carried = std::dynamic_pointer_cast<const KesPathPointMagnetOrigin>(origin->equivalentOriginForModel(fakeModel(1)));
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->parent().get(), doc.P->path->equivalent.get());
    EXPECT_EQ(carried->pointIndex(), 2);
    EXPECT_TRUE(KesPoint2DEqual(carried->position(), {340, 240}));

    // The newer path lost the point.
    doc.P->path->equivalent = std::make_shared<FakePathNavigator>(std::make_shared<FakePath>(std::vector<std::vector<KesPoint2D>>{{{0, 0}, {1, 1}}}),
                                                                  doc.navigator("P"));
    // Only indexes 0 and 1 remain. The range has to be tested before a new origin is made, because
    // making one with a bad index asserts.
    EXPECT_EQ(origin->equivalentOriginForModel(fakeModel(1)), nullptr);
}
