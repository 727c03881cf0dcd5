/*
 * Checks what a surface works out from the parts it is built with: its content bounds, the order
 * its tree is walked in, and what it knows of blurs, video paints and cache drawing below it.
 * Surfaces come from OrvoSurface::surfaceWithParts, mostly through small helpers that fill in the
 * parts a test does not care about. Most checks run over a table of named cases, whose name is
 * traced so that a failure tells its row. The last test builds the same parent twice, from nothing
 * and from a surface it replaces, and holds the two results against each other.
 */
#include "Orvo/Surfaces/OrvoSurface.h"

#include "KesTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Takes an origin and a size, where boundsOf takes two corners: rectPaths(2, 3, 30, 10) covers
// boundsOf(2, 3, 32, 13).
OrvoPathArray rectPaths(double x, double y, double width, double height) { return {OrvoPath::pathFromRect(cg::Rect(x, y, width, height))}; }

OrvoPaintPtr opaque() { return std::make_shared<const OrvoPaint_Color>(OrvoFloat4Make(1, 0, 0, 1)); }

// A filled rectangle moved into its parent by (dx, dy).
OrvoSurfacePtr filled(double x, double y, double width, double height, float dx = 0, float dy = 0, QString name = QString())
{
    // The random extension gives two surfaces made here different IDs, even with equal geometry.
    // The stroke paths are present but empty and there is no stroke paint, so only the fill counts
    // towards the bounds.
    return OrvoSurface::surfaceWithParts({.name = std::move(name),
                                          .surfaceID = OrvoSurfaceID::empty()->addingRandom(),
                                          .transformToParentSurfaceFromSurface = OrvoMatrixTranslate(OrvoMatrixIdentity(), dx, dy, 0),
                                          .fillPaths = rectPaths(x, y, width, height),
                                          .fill = opaque(),
                                          .strokePaths = OrvoPathArray{}});
}

OrvoBounds boundsOf(float minX, float minY, float maxX, float maxY) { return OrvoBounds{{minX, minY}, {maxX, maxY}}; }

::testing::AssertionResult boundsNear(OrvoBounds actual, OrvoBounds expected)
{
    // Two null bounds match by their own test, so a case that expects nothing drawn does not
    // depend on how OrvoBoundsEqual treats null values.
    if (OrvoBoundsEqual(actual, expected) || (OrvoBoundsIsNull(actual) && OrvoBoundsIsNull(expected))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.min.x << ", " << actual.min.y << ")–(" << actual.max.x << ", " << actual.max.y
                                         << "), expected (" << expected.min.x << ", " << expected.min.y << ")–(" << expected.max.x << ", "
                                         << expected.max.y << ")";
}

} // namespace

// The expected bounds are in the surface's own space. A child's rectangle goes through the child's
// transform to its parent, then through the transform the parent has for its subsurfaces: a 10 by
// 10 child moved by 5 and then doubled spans x from (0 + 5) * 2 = 10 to (10 + 5) * 2 = 30. The
// other order would give 5 to 25.
TEST(OrvoSurface, ContentBounds)
{
    const OrvoColor shadow = OrvoFloat4Make(0, 0, 0, 0.5f);
    struct Case {
        const char *name;
        OrvoSurface::Parts parts;
        // The two differ only where a layer blur or a shadow's blur adds a margin, 3.7 for each
        // unit of radius in these rows. In the last row the blurred child spans -3.7 to 13.7, is
        // moved to 1.3 to 18.7 in x and doubled to 2.6 to 37.4; the plain child reaches 80, so x
        // runs from 2.6 to 80. Without blurs a shadow still counts with its offset: (0, 0)–(10,
        // 10) moved by (4, 6) extends the bounds to (14, 16).
        OrvoBounds withBlurs, withoutBlurs;
    } cases[] = {
        {"a hidden fill is ignored",
         {.subsurfaces = {filled(0, 0, 20, 20, 10, 10)}, .fillPaths = rectPaths(0, 0, 100, 100)},
         boundsOf(10, 10, 30, 30), boundsOf(10, 10, 30, 30)},
        {"a visible fill counts",
         {.subsurfaces = {filled(0, 0, 20, 20, 10, 10)}, .fillPaths = rectPaths(0, 0, 100, 100), .fill = opaque()},
         boundsOf(0, 0, 100, 100), boundsOf(0, 0, 100, 100)},
        {"nothing drawn", {.fillPaths = rectPaths(0, 0, 100, 100)}, OrvoBoundsNull(), OrvoBoundsNull()},
        {"a clipping surface equals its fill paths",
         {.subsurfaces = {filled(-100, -100, 400, 400)}, .mask = OrvoSurfaceMask_ClipsToFillPaths, .fillPaths = rectPaths(0, 0, 50, 40)},
         boundsOf(0, 0, 50, 40), boundsOf(0, 0, 50, 40)},
        {"a mask bounds the children",
         {.subsurfaces = {filled(0, 0, 200, 200)}, .maskSubsurfaces = {filled(10, 10, 20, 20)}, .fillPaths = rectPaths(0, 0, 5, 5), .fill = opaque()},
         boundsOf(0, 0, 30, 30), boundsOf(0, 0, 30, 30)},
        {"children through both transforms (the child's applies first)",
         {.subsurfaces = {filled(0, 0, 10, 10, 5, 0)},
          .transformToSurfaceFromSubsurfaces = OrvoMatrixScale(OrvoMatrixIdentity(), 2, 2, 1),
          .fillPaths = OrvoPathArray{}},
         boundsOf(10, 0, 30, 20), boundsOf(10, 0, 30, 20)},
        {"text overflowing its bounds is cut",
         {.bounds = boundsOf(0, 0, 50, 20), .mask = OrvoSurfaceMask_ClipsToBounds, .fillPaths = rectPaths(0, 0, 80, 30), .fill = opaque()},
         boundsOf(0, 0, 50, 20), boundsOf(0, 0, 50, 20)},
        {"text that fits is left",
         {.bounds = boundsOf(0, 0, 50, 20), .mask = OrvoSurfaceMask_ClipsToBounds, .fillPaths = rectPaths(2, 3, 30, 10), .fill = opaque()},
         boundsOf(2, 3, 32, 13), boundsOf(2, 3, 32, 13)},
        {"a stroke counts",
         {.fillPaths = rectPaths(0, 0, 10, 10), .strokePaths = rectPaths(-1, -1, 12, 12), .stroke = opaque()},
         boundsOf(-1, -1, 11, 11), boundsOf(-1, -1, 11, 11)},
        {"images count under a clip",
         {.imageSubsurfaces = {filled(0, 0, 20, 20, 60, 0)}, .mask = OrvoSurfaceMask_ClipsToFillPaths, .fillPaths = rectPaths(0, 0, 10, 10)},
         boundsOf(0, 0, 80, 20), boundsOf(0, 0, 80, 20)},
        {"a shadow moved by (4, 6) with blur radius 2 grows by 7.4",
         {.fillPaths = rectPaths(0, 0, 10, 10), .fill = opaque(), .shadowColor = shadow, .shadowBlurRadius = 2, .shadowOffset = {4, 6}},
         boundsOf(-3.4f, -1.4f, 21.4f, 23.4f), boundsOf(0, 0, 14, 16)},
        {"a shadow casts a hidden fill",
         {.fillPaths = rectPaths(0, 0, 10, 10), .shadowColor = shadow, .shadowOffset = {4, 6}},
         boundsOf(0, 0, 14, 16), boundsOf(0, 0, 14, 16)},
        {"a layer blur grows the content",
         {.blur = OrvoSurfaceBlur_Layer, .blurRadius = 2, .fillPaths = rectPaths(0, 0, 10, 10), .fill = opaque()},
         boundsOf(-7.4f, -7.4f, 17.4f, 17.4f), boundsOf(0, 0, 10, 10)},
        {"a background blur does not",
         {.blur = OrvoSurfaceBlur_Background, .blurRadius = 20, .fillPaths = rectPaths(0, 0, 10, 10), .fill = opaque()},
         boundsOf(0, 0, 10, 10), boundsOf(0, 0, 10, 10)},
        {"a child's blur reaches its parent only with blurs",
         {.subsurfaces = {OrvoSurface::surfaceWithParts(
              {.blur = OrvoSurfaceBlur_Layer, .blurRadius = 1, .fillPaths = rectPaths(0, 0, 10, 10), .fill = opaque()})},
          .fillPaths = OrvoPathArray{}},
         boundsOf(-3.7f, -3.7f, 13.7f, 13.7f), boundsOf(0, 0, 10, 10)},
        {"a blurred child and a plain one, each placed through both transforms",
         {.subsurfaces = {OrvoSurface::surfaceWithParts({.transformToParentSurfaceFromSurface = OrvoMatrixTranslate(OrvoMatrixIdentity(), 5, 0, 0),
                                                         .blur = OrvoSurfaceBlur_Layer,
                                                         .blurRadius = 1,
                                                         .fillPaths = rectPaths(0, 0, 10, 10),
                                                         .fill = opaque()}),
                          filled(0, 0, 10, 10, 30, 0)},
          .transformToSurfaceFromSubsurfaces = OrvoMatrixScale(OrvoMatrixIdentity(), 2, 2, 1),
          .fillPaths = OrvoPathArray{}},
         boundsOf(2.6f, -7.4f, 80, 27.4f), boundsOf(10, 0, 80, 20)},
    };
    // Not const, because the loop completes the parts of the row before building from them.
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows leave the ID out, as the bounds do not depend on it.
        c.parts.surfaceID = OrvoSurfaceID::empty();
        // The parts are not moved from: the last check of the loop reads them again.
        const OrvoSurfacePtr surface = OrvoSurface::surfaceWithParts(c.parts);
        EXPECT_TRUE(boundsNear(surface->contentBounds(), c.withBlurs));
        EXPECT_TRUE(boundsNear(surface->contentBoundsWithoutBlurs(), c.withoutBlurs));
        EXPECT_TRUE(boundsNear(surface->contentBoundsWithIncludeBlurs(true), c.withBlurs));
        // Passing the surface's own bounds, mask and transform with blurs off has to give the same
        // answer as contentBoundsWithoutBlurs.
        EXPECT_TRUE(boundsNear(surface->contentBoundsWithBounds(c.parts.bounds, c.parts.mask, c.parts.transformToSurfaceFromSubsurfaces, false),
                               c.withoutBlurs));
    }
}

// Covers the parts a surface refuses to be built without, then the order of walks and video
// paints, then what a root knows of its tree.
TEST(OrvoSurface, InvariantsWalksAndPaints)
{
    // Missing fill paths and empty ones are different things: leaving them out trips the
    // assertion, while an empty OrvoPathArray is accepted, as the next check and the surfaces
    // below rely on.
    EXPECT_KES_ASSERTION(OrvoSurface::surfaceWithParts({.surfaceID = OrvoSurfaceID::empty()}), "self.fillPaths != nil");
    // The rule goes one way only. A stroke needs stroke paths, but stroke paths without a stroke
    // are fine, which is what filled passes.
    EXPECT_KES_ASSERTION(OrvoSurface::surfaceWithParts({.surfaceID = OrvoSurfaceID::empty(), .fillPaths = OrvoPathArray{}, .stroke = opaque()}),
                         "self.stroke == nil || self.strokePaths != nil");

    // Pre-order: the surface, A and its child A1, then the mask M, then the image I.
    const OrvoSurfacePtr a = OrvoSurface::surfaceWithParts(
        {.name = QStringLiteral("A"), .surfaceID = OrvoSurfaceID::empty(), .subsurfaces = {filled(0, 0, 1, 1, 0, 0, QStringLiteral("A1"))},
         .fillPaths = OrvoPathArray{}});
    // The parts name the images before the masks, yet the walk visits masks first, so the expected
    // string shows the order of the walk and not that of the fields.
    const OrvoSurfacePtr root = OrvoSurface::surfaceWithParts({.name = QStringLiteral("S"),
                                                               .surfaceID = OrvoSurfaceID::empty(),
                                                               .subsurfaces = {a},
                                                               .imageSubsurfaces = {filled(0, 0, 1, 1, 0, 0, QStringLiteral("I"))},
                                                               .maskSubsurfaces = {filled(0, 0, 1, 1, 0, 0, QStringLiteral("M"))},
                                                               .fillPaths = OrvoPathArray{},
                                                               .canDrawFromCache = true});
    // Names are collected in the order of the visits, so the joined string checks both the order
    // and that no surface is visited twice or left out.
    QStringList visited;
    root->transitiveApplyBlock([&](const OrvoSurface &surface) { visited.append(surface.name()); });
    EXPECT_EQ(visited.join(QLatin1Char(' ')), QStringLiteral("S A A1 M I"));
    EXPECT_EQ(root->description(), QStringLiteral("[OrvoSurface S]"));
    EXPECT_TRUE(root->canDrawFromCache());
    root->setCanDrawFromCache(false);
    EXPECT_FALSE(root->canDrawFromCache());

    // Video paints of the surface itself, fill first.
    const OrvoSurfaceIDPtr id = OrvoSurfaceID::empty()->addingRandom();
    const QByteArray movie("movie bytes");
    const auto video = [&](bool isFill) {
        return OrvoPaint_Video::paintWithVideoData({.isAutomatic = true, .isFill = isFill, .data = movie, .UTI = QStringLiteral("public.mpeg-4"),
                                                    .speed = 1, .volume = 1, .surfaceID = id, .rect = cg::Rect(0, 0, 10, 10)});
    };
    // Both paints share the same data, ID and rectangle and differ in isFill. They are separate
    // objects, so comparing the pointers below tells which one comes first.
    const OrvoPaint_VideoPtr fill = video(true), stroke = video(false);
    const OrvoSurfacePtr both = OrvoSurface::surfaceWithParts(
        {.surfaceID = id, .subsurfaces = {root}, .fillPaths = rectPaths(0, 0, 10, 10), .fill = fill, .strokePaths = rectPaths(0, 0, 10, 10), .stroke = stroke});
    // An ASSERT rather than an EXPECT: with fewer than two paints the test has to stop here,
    // before the indexing below reads past the end.
    ASSERT_EQ(both->allVideoPaints().size(), 2u);
    EXPECT_EQ(both->allVideoPaints()[0], fill);
    EXPECT_EQ(both->allVideoPaints()[1], stroke);
    EXPECT_TRUE(filled(0, 0, 1, 1)->allVideoPaints().empty());

    // A blur or a video paint anywhere in the tree, in a subsurface, a mask
    // or an image, is known at the root; a tree of neither says so.
    const auto withParts = [](OrvoSurface::Parts parts) {
        // Set after the caller's parts arrive, so an ID or fill paths given in a row would be
        // overwritten. The rows therefore state only the blur, paint or children they are about,
        // and the fill paths satisfy the assertion checked above.
        parts.surfaceID = OrvoSurfaceID::empty()->addingRandom();
        parts.fillPaths = rectPaths(0, 0, 1, 1);
        return OrvoSurface::surfaceWithParts(std::move(parts));
    };
    // A background blur leaves the content bounds alone, as the bounds test shows, but it still
    // counts as a blur of the tree.
    const OrvoSurfacePtr blurred = withParts({.blur = OrvoSurfaceBlur_Background, .blurRadius = 2});
    const OrvoSurfacePtr playing = withParts({.fill = video(true)});
    // Both answers are checked for each row, so a blur must not be reported as a video paint, nor
    // the other way round.
    struct Case {
        const char *name;
        OrvoSurfacePtr tree;
        bool blur, videoPaint;
    };
    const Case cases[] = {
        {"neither", withParts({.subsurfaces = {filled(0, 0, 1, 1)}, .maskSubsurfaces = {filled(0, 0, 1, 1)}}), false, false},
        {"its own blur", withParts({.blur = OrvoSurfaceBlur_Layer, .blurRadius = 1}), true, false},
        {"its own stroke", withParts({.strokePaths = rectPaths(0, 0, 1, 1), .stroke = video(false)}), false, true},
        {"a blur two levels down", withParts({.subsurfaces = {withParts({.subsurfaces = {blurred}})}}), true, false},
        {"a blurred mask", withParts({.maskSubsurfaces = {blurred}}), true, false},
        {"a video in an image subsurface", withParts({.imageSubsurfaces = {playing}}), false, true},
        {"both in a child's children", withParts({.subsurfaces = {withParts({.subsurfaces = {playing, blurred}})}}), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.tree->treeHasBlur(), c.blur);
        EXPECT_EQ(c.tree->treeHasVideoPaint(), c.videoPaint);
    }
}

// A tree knows when every surface of it may be drawn from the cache, so that
// walks for what may not pass it by. The canvas marks a root alone, which
// says nothing of its children; marking a tree reaches past such a root.
TEST(OrvoSurface, ATreeDrawableFromTheCacheIsKnownAtItsRoot)
{
    // The flag applies to the one surface being made; the children keep whatever they were built
    // with. That lets a row place a surface drawn anew at a chosen depth.
    const auto tree = [](bool drawable, OrvoSurfaceArray children) {
        return OrvoSurface::surfaceWithParts({.surfaceID = OrvoSurfaceID::empty()->addingRandom(),
                                              .subsurfaces = std::move(children),
                                              .fillPaths = OrvoPathArray{},
                                              .canDrawFromCache = drawable});
    };
    const auto leaf = [&](bool drawable) { return tree(drawable, {}); };
    struct Case {
        const char *name;
        OrvoSurfacePtr root;
        // True only if the root and all its descendants are drawable. In the fourth row a single
        // leaf, two levels down, turns the answer to false although everything above it is
        // drawable; in the fifth the root itself does.
        bool treeDrawable;
    };
    const Case made[] = {
        {"a drawable leaf", leaf(true), true},
        {"a leaf drawn anew", leaf(false), false},
        {"drawable over drawable children", tree(true, {leaf(true), tree(true, {leaf(true)})}), true},
        {"drawable over a child drawn anew two levels down", tree(true, {leaf(true), tree(true, {leaf(false)})}), false},
        {"drawn anew over drawable children", tree(false, {leaf(true)}), false},
    };
    for (const Case &c : made) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.root->treeCanDrawFromCache(), c.treeDrawable);
    }

    // A root marked alone (as the canvas does) is drawable, its tree is not.
    const OrvoSurfacePtr deep = leaf(false);
    // Hangs under the root as a mask and not as a subsurface, so the loop below also shows that
    // marking a tree reaches the masks.
    const OrvoSurfacePtr mask = leaf(false);
    const OrvoSurfacePtr middle = tree(false, {deep});
    const OrvoSurfacePtr root = OrvoSurface::surfaceWithParts(
        {.surfaceID = OrvoSurfaceID::empty()->addingRandom(), .subsurfaces = {middle}, .maskSubsurfaces = {mask}, .fillPaths = OrvoPathArray{}});
    root->setCanDrawFromCache(true);
    EXPECT_TRUE(root->canDrawFromCache());
    // The root's own flag is on, but middle, deep and mask were all made without it, so the answer
    // for the tree stays false.
    EXPECT_FALSE(root->treeCanDrawFromCache());
    root->setTreeCanDrawFromCache();
    // Checks the flag and the tree's answer on each surface, not just the root, since a walk may
    // start or stop at any of them.
    for (const OrvoSurfacePtr &surface : {root, middle, deep, mask}) {
        EXPECT_TRUE(surface->canDrawFromCache());
        EXPECT_TRUE(surface->treeCanDrawFromCache());
    }
    // A parent made over the marked tree knows it at once.
    EXPECT_TRUE(tree(true, {root})->treeCanDrawFromCache());
    // Turned off again, a surface's tree is no longer whole.
    deep->setCanDrawFromCache(false);
    // The surface has no children, so its own flag alone decides the answer for its tree.
    EXPECT_FALSE(deep->treeCanDrawFromCache());
}

// A surface built again for a few children takes its children's bounds over
// from the one it replaces: its bounds are always those of a surface built
// from nothing with the same children, whether the changed child stayed
// inside the others, reached a side, went, came, or more than a few changed.
TEST(OrvoSurface, BoundsTakenOverFromTheReplacedSurfaceAreThoseOfAFreshOne)
{
    // A grid of 5 × 5 squares of 10 at a pitch of 20; the inner one at [12].
    OrvoSurfaceArray grid;
    // The remainder gives the column and the integer division the row: 12 is column 2, row 2, so
    // its square covers (40, 40)–(50, 50). The whole grid spans (0, 0)–(90, 90), and each side is
    // touched by five squares.
    for (int i = 0; i < 25; ++i) grid.push_back(filled(0, 0, 10, 10, float(20 * (i % 5)), float(20 * (i / 5))));
    const OrvoMatrix placement = OrvoMatrixScale(OrvoMatrixIdentity(), 2, 2, 1);
    // With a null replaced surface the bounds are worked out from nothing; otherwise the new
    // surface may take them over from it. Placement and shadow are the same in both uses, so only
    // the children, the masks and the replaced surface vary.
    const auto parent = [&](OrvoSurfaceArray children, OrvoSurfaceArray masks, const OrvoSurface *replaced) {
        return OrvoSurface::surfaceWithParts({.subsurfaces = std::move(children),
                                              .maskSubsurfaces = std::move(masks),
                                              .transformToSurfaceFromSubsurfaces = placement,
                                              .fillPaths = OrvoPathArray{},
                                              .shadowColor = OrvoFloat4Make(0, 0, 0, 0.5f),
                                              .shadowBlurRadius = 4},
                                             replaced);
    };
    // Copies the grid and swaps the entries at the given indices, which have to be below 25. The
    // other entries remain the very same surface objects as in the grid.
    const auto with = [&](std::initializer_list<std::pair<std::size_t, OrvoSurfacePtr>> changes) {
        OrvoSurfaceArray children = grid;
        for (const auto &[at, child] : changes) children[at] = child;
        return children;
    };
    OrvoSurfaceArray fewer = grid, more = grid, many = grid;
    // Takes away the corner square at (80, 80). Its neighbours in the last row and column still
    // reach 90, so the bounds must not shrink.
    fewer.pop_back();
    // Spans x from 200 to 210 before placement, so the right side moves from 90 to 210, or from
    // 180 to 420 once doubled.
    more.push_back(filled(0, 0, 10, 10, 200, 5));
    // Replaces the first four rows, leaving just the last. The new squares start at y = 1, so the
    // top side must draw back from 0 to 1, which merely adding the new children to the old bounds
    // would miss.
    for (std::size_t i = 0; i < 20; ++i) many[i] = filled(0, 0, 10, 10, float(i), 1);
    // The rows differ in what they do to the sides. The inner child moved to (300, -50) pushes two
    // of them out, to x = 310 and y = -50 before placement, while the corner child moved in leaves
    // them where they were, because other squares still touch them.
    struct Case {
        const char *name;
        OrvoSurfaceArray children, masks;
    } cases[] = {
        {"the inner child moved inside", with({{12, filled(0, 0, 10, 10, 41, 39)}}), {}},
        {"the inner child moved out", with({{12, filled(0, 0, 10, 10, 300, -50)}}), {}},
        {"a corner child moved in", with({{0, filled(0, 0, 10, 10, 30, 30)}}), {}},
        {"a side child moved along its side", with({{2, filled(0, 0, 10, 10, 30, 0)}}), {}},
        {"a child made bigger", with({{12, filled(-5, -5, 20, 20, 40, 40)}}), {}},
        {"a child that draws nothing", with({{6, OrvoSurface::surfaceWithParts({.surfaceID = OrvoSurfaceID::empty()->addingRandom(), .fillPaths = OrvoPathArray{}})}}), {}},
        {"the last child gone", fewer, {}},
        {"a child added beyond", more, {}},
        {"many changed", many, {}},
        {"a mask added", grid, {filled(0, 0, 30, 30, 20, 20)}},
        {"nothing changed", grid, {}},
    };
    // Serves as the replaced surface for each row and as the expected result of going back to the
    // grid. It has to outlive the loop, as it is handed over as a plain pointer.
    const OrvoSurfacePtr start = parent(grid, {}, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The reference: same children and masks, nothing to take over from.
        const OrvoSurfacePtr fresh = parent(c.children, c.masks, nullptr);
        const OrvoSurfacePtr taken = parent(c.children, c.masks, start.get());
        EXPECT_TRUE(boundsNear(taken->contentBounds(), fresh->contentBounds()));
        EXPECT_TRUE(boundsNear(taken->contentBoundsWithoutBlurs(), fresh->contentBoundsWithoutBlurs()));
        // And again from the one taken over, back to the grid.
        const OrvoSurfacePtr back = parent(grid, {}, taken.get());
        // The way back tests the opposite change. Where a child had moved out, the sides must now
        // come in again, from 310 to 90 before placement, and the added mask must stop limiting
        // the children.
        EXPECT_TRUE(boundsNear(back->contentBounds(), start->contentBounds()));
    }
    // Another placement of the children is placed in full.
    const OrvoSurfacePtr moved = OrvoSurface::surfaceWithParts({.subsurfaces = grid, .fillPaths = OrvoPathArray{}}, start.get());
    // The replaced surface doubled its children and this one does not, so its bounds for them, 0
    // to 180, must not be reused: here the grid spans 0 to 90.
    EXPECT_TRUE(boundsNear(moved->contentBounds(), OrvoSurface::surfaceWithParts({.subsurfaces = grid, .fillPaths = OrvoPathArray{}})->contentBounds()));
}
