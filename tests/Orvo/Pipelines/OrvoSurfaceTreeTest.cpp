#include "Orvo/Pipelines/OrvoRenderer+SurfaceTree.h"

#include "KesTestImageComparison.h"
#include "KesTestSupport.h"
#include "OrvoRendererTestSupport.h"
#include "platform/geometry/CGPath.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>

namespace {

constexpr int kTreeWidth = 128, kTreeHeight = 96;

// What a pass reported of its use of the cache.
struct OrvoTreePassRecord {
    std::vector<OrvoIntegralRect> used, notUsed;
    std::int64_t quality = 1;
};

// Surface trees drawn into a 128 × 96 target without antialiasing, so that
// edges on whole pixels give exact pictures.
class OrvoSurfaceTreeTest : public OrvoRendererTest {
protected:
    void SetUp() override
    {
        OrvoRendererTest::SetUp();
        if (!device) return;
        renderer = OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(kTreeWidth, kTreeHeight));
    }

    // A transparent target with nothing used yet.
    OrvoBuffer_ColorPtr emptyTarget()
    {
        const OrvoBuffer_ColorPtr target = colorBufferHolding(treePicture({}));
        target->setUsedRect(OrvoIntegralRectNull());
        return target;
    }

    // One pass drawing the surface as a root surface into a new target.
    QImage draw(const OrvoSurfacePtr &surface, OrvoIntegralRect requested = kAll, const OrvoMatrix &camera = OrvoMatrixIdentity(),
                std::int64_t minimumQuality = 1, OrvoTreePassRecord *record = nullptr)
    {
        const OrvoBuffer_ColorPtr target = emptyTarget();
        OrvoContext::useWithRenderer(renderer, camera, OrvoAntialiasingNone, minimumQuality, 0, true, [&](OrvoContext &context) {
            RENDER_SURFACE(target, surface, OrvoMatrixIdentity(), requested, true, context);
            if (record) *record = {context.rectsUsedFromCache(), context.rectsNotUsedFromCache(), context.resultQuality()};
        });
        return kesReadTexture(target->texture());
    }

    // A picture of rects of premultiplied colours over transparent, later
    // rects over earlier ones.
    static QImage treePicture(std::initializer_list<std::pair<QRect, QRgb>> rects)
    {
        QImage image(kTreeWidth, kTreeHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        for (const auto &[rect, color] : rects) {
            for (int y = std::max(rect.top(), 0); y <= std::min(rect.bottom(), kTreeHeight - 1); ++y)
                for (int x = std::max(rect.left(), 0); x <= std::min(rect.right(), kTreeWidth - 1); ++x) image.setPixel(x, y, color);
        }
        return image;
    }

    static inline const OrvoIntegralRect kAll = OrvoIntegralRectMake(0, 0, kTreeWidth, kTreeHeight);
};

// The ring between the rect grown and shrunk by the half width: a stroke's
// outline as a filled shape.
OrvoPathPtr treeRing(cg::Rect rect, double half)
{
    cg::MutablePath path;
    path.addRect(cg::Rect(rect.origin.x - half, rect.origin.y - half, rect.size.width + 2 * half, rect.size.height + 2 * half));
    path.addRect(cg::Rect(rect.origin.x + half, rect.origin.y + half, rect.size.width - 2 * half, rect.size.height - 2 * half));
    return OrvoPath::pathFromCGPath(path.copy(), true);
}

OrvoSurface::Parts treeParts(const QString &name, OrvoBounds bounds, OrvoPaintPtr fill)
{
    return OrvoSurface::Parts{.name = name,
                              .surfaceID = OrvoSurfaceID::empty()->addingRandom(),
                              .bounds = bounds,
                              // A group without a shape of its own has no fill paths.
                              .fillPaths = bounds.max.x > bounds.min.x ? OrvoPathArray{OrvoPath::pathFromRect(OrvoBoundsToCGRect(bounds))} : OrvoPathArray{},
                              .fill = std::move(fill)};
}

OrvoBounds treeBounds(float x, float y, float w, float h) { return OrvoBounds{{x, y}, {x + w, y + h}}; }

OrvoSurfacePtr treeSurface(OrvoSurface::Parts parts) { return OrvoSurface::surfaceWithParts(std::move(parts)); }

constexpr QRgb kTreeRed = 0xffff0000, kTreeGreen = 0xff00ff00, kTreeBlue = 0xff0000ff, kTreeNone = 0;

} // namespace

// A 100 × 60 rectangle with a stroke of width 4: centred it shows 2 units on
// each side of the outline; inside and outside strokes (outlines of width 8,
// half of them masked away) show 4 units on their side only, masked by the
// opaque fill in the target or, without a fill, by the fill paths drawn
// into a mask of their own.
TEST_F(OrvoSurfaceTreeTest, StrokePlacementsShowTheirSideOfTheOutline)
{
    const cg::Rect outline(10, 10, 100, 60);
    struct Case {
        const char *name;
        std::int64_t placement;
        bool filled;
        QImage expected;
    };
    const QRect inner(10, 10, 100, 60);
    const Case cases[] = {
        {"centre", 0, true, treePicture({{QRect(8, 8, 104, 64), kTreeBlue}, {QRect(12, 12, 96, 56), kTreeRed}})},
        {"inside", 1, true, treePicture({{inner, kTreeBlue}, {QRect(14, 14, 92, 52), kTreeRed}})},
        {"outside", 2, true, treePicture({{QRect(6, 6, 108, 68), kTreeBlue}, {inner, kTreeRed}})},
        {"centre, no fill", 0, false, treePicture({{QRect(8, 8, 104, 64), kTreeBlue}, {QRect(12, 12, 96, 56), kTreeNone}})},
        {"inside, no fill", 1, false, treePicture({{inner, kTreeBlue}, {QRect(14, 14, 92, 52), kTreeNone}})},
        {"outside, no fill", 2, false, treePicture({{QRect(6, 6, 108, 68), kTreeBlue}, {inner, kTreeNone}})},
        {"unknown placement", 3, true, treePicture({{inner, kTreeRed}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrvoSurface::Parts parts = treeParts(QStringLiteral("Box"), OrvoBoundsFromCGRect(outline), c.filled ? OrvoPaint_Color::red() : nullptr);
        parts.stroke = OrvoPaint_Color::blue();
        parts.strokePaths = OrvoPathArray{treeRing(outline, c.placement == 0 ? 2 : 4)};
        parts.strokePlacement = c.placement;
        EXPECT_TRUE(kesImagesMatch(draw(treeSurface(std::move(parts))), c.expected));
    }
}

// A clipping surface keeps its children inside its shape: with an opaque
// fill and no stroke the fill in the target is the shape; with a
// see-through fill or a stroke a white shape mask of the fill paths plus
// the visible stroke is drawn.
TEST_F(OrvoSurfaceTreeTest, ClippingSurfacesClipTheirChildrenToTheirShape)
{
    const QRgb halfRed = qRgba(128, 0, 0, 128);
    struct Case {
        const char *name;
        OrvoPaintPtr fill;
        bool stroked;
        QImage expected;
    };
    const Case cases[] = {
        {"opaque fill", OrvoPaint_Color::red(), false, treePicture({{QRect(10, 10, 40, 40), kTreeRed}, {QRect(30, 30, 20, 20), kTreeBlue}})},
        {"see-through fill", OrvoPaint_Color::paintWithColor({1, 0, 0, 0.5f}), false,
         treePicture({{QRect(10, 10, 40, 40), halfRed}, {QRect(30, 30, 20, 20), kTreeBlue}})},
        // The centred stroke reaches 2 beyond the fill; the child fills it there.
        {"opaque fill and stroke", OrvoPaint_Color::red(), true,
         treePicture({{QRect(8, 8, 44, 44), kTreeGreen}, {QRect(12, 12, 36, 36), kTreeRed}, {QRect(30, 30, 22, 22), kTreeBlue}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrvoSurface::Parts parts = treeParts(QStringLiteral("Clip"), treeBounds(10, 10, 40, 40), c.fill);
        parts.mask = OrvoSurfaceMask_ClipsToFillPaths;
        if (c.stroked) {
            parts.stroke = OrvoPaint_Color::green();
            parts.strokePaths = OrvoPathArray{treeRing(cg::Rect(10, 10, 40, 40), 2)};
        }
        parts.subsurfaces = {treeSurface(treeParts(QStringLiteral("Child"), treeBounds(30, 30, 60, 60), OrvoPaint_Color::blue()))};
        EXPECT_TRUE(kesImagesMatch(draw(treeSurface(std::move(parts))), c.expected, {.channelTolerance = 1}));
    }
}

// The order of one surface: its fill, its image subsurfaces, then its
// children with their opacity, all of it inside its mask subsurfaces and
// its bounds; then the drop shadow beneath. A surface with neither fill,
// stroke nor children draws nothing, its image subsurfaces included.
TEST_F(OrvoSurfaceTreeTest, BodiesDrawInOrderInsideTheirMasksAndBounds)
{
    const OrvoSurfacePtr image = treeSurface(treeParts(QStringLiteral("emoji"), treeBounds(0, 0, 8, 8), OrvoPaint_Color::green()));
    {
        SCOPED_TRACE("unpainted, childless");
        OrvoSurface::Parts parts = treeParts(QStringLiteral("Empty"), treeBounds(0, 0, 40, 40), nullptr);
        parts.imageSubsurfaces = {image};
        EXPECT_TRUE(kesImagesMatch(draw(treeSurface(std::move(parts))), treePicture({})));
    }
    {
        SCOPED_TRACE("fill, image, half-opaque child");
        OrvoSurface::Parts parts = treeParts(QStringLiteral("Card"), treeBounds(0, 0, 40, 40), OrvoPaint_Color::red());
        parts.imageSubsurfaces = {image};
        OrvoSurface::Parts child = treeParts(QStringLiteral("Child"), treeBounds(4, 4, 20, 20), OrvoPaint_Color::blue());
        child.opacity = 0.5f;
        child.transformToParentSurfaceFromSurface = OrvoMatrixTranslate(OrvoMatrixIdentity(), 30, 30, 0);
        parts.subsurfaces = {treeSurface(std::move(child))};
        EXPECT_TRUE(kesImagesMatch(draw(treeSurface(std::move(parts))),
                                   treePicture({{QRect(0, 0, 40, 40), kTreeRed},
                                                {QRect(0, 0, 8, 8), kTreeGreen},
                                                {QRect(34, 34, 20, 20), qRgba(0, 0, 128, 128)},
                                                {QRect(34, 34, 6, 6), qRgba(128, 0, 128, 255)}}),
                                   {.channelTolerance = 1}));
    }
    {
        SCOPED_TRACE("mask subsurface and bounds clip");
        OrvoSurface::Parts parts = treeParts(QStringLiteral("Group"), treeBounds(8, 8, 48, 48), nullptr);
        parts.mask = OrvoSurfaceMask_ClipsToBounds;
        parts.subsurfaces = {treeSurface(treeParts(QStringLiteral("Child"), treeBounds(0, 0, 100, 90), OrvoPaint_Color::blue()))};
        parts.maskSubsurfaces = {treeSurface(treeParts(QStringLiteral("Mask"), treeBounds(0, 0, 32, 96), OrvoPaint_Color::white()))};
        EXPECT_TRUE(kesImagesMatch(draw(treeSurface(std::move(parts))), treePicture({{QRect(8, 8, 24, 48), kTreeBlue}})));
    }
    {
        // A shadow of blur radius 0 reaches nothing beyond R.
        SCOPED_TRACE("shadow beneath, inside R");
        OrvoSurface::Parts parts = treeParts(QStringLiteral("Raised"), treeBounds(20, 20, 20, 20), OrvoPaint_Color::red());
        parts.shadowColor = OrvoFloat4Make(0, 0, 1, 1);
        parts.shadowOffset = OrvoFloat2Make(6, 6);
        const OrvoSurfacePtr raised = treeSurface(std::move(parts));
        EXPECT_TRUE(kesImagesMatch(draw(raised), treePicture({{QRect(26, 26, 20, 20), kTreeBlue}, {QRect(20, 20, 20, 20), kTreeRed}})));
        EXPECT_TRUE(kesImagesMatch(draw(raised, OrvoIntegralRectMake(0, 0, 32, kTreeHeight)),
                                   treePicture({{QRect(26, 26, 6, 20), kTreeBlue}, {QRect(20, 20, 12, 20), kTreeRed}})));
    }
    {
        // The shadow of a surface without paint is its fill paths' shape; of
        // an unpainted group, its children's.
        SCOPED_TRACE("shadows of unpainted surfaces");
        OrvoSurface::Parts bare = treeParts(QStringLiteral("Bare"), treeBounds(20, 20, 20, 20), nullptr);
        bare.shadowColor = OrvoFloat4Make(0, 0, 1, 1);
        bare.shadowOffset = OrvoFloat2Make(6, 6);
        EXPECT_TRUE(kesImagesMatch(draw(treeSurface(bare)), treePicture({{QRect(26, 26, 20, 20), kTreeBlue}})));
        OrvoSurface::Parts group = treeParts(QStringLiteral("Group"), treeBounds(0, 0, 0, 0), nullptr);
        group.shadowColor = bare.shadowColor;
        group.shadowOffset = bare.shadowOffset;
        group.subsurfaces = {treeSurface(treeParts(QStringLiteral("Child"), treeBounds(10, 10, 10, 30), OrvoPaint_Color::red()))};
        EXPECT_TRUE(kesImagesMatch(draw(treeSurface(std::move(group))),
                                   treePicture({{QRect(16, 16, 10, 30), kTreeBlue}, {QRect(10, 10, 10, 30), kTreeRed}})));
    }
}

// Drawn into a clear target with all of it inside R, a shadow's shape is
// what the target already holds (or the clipping shape its children went
// through), moved by the offset, and a body wholly inside its bounds is not
// clipped to them; into a target holding something else, with R cutting off
// the surface's first column, each is drawn anew. Inside that R both give
// the same picture, with and without antialiasing, at whole and fractional
// places, where a shortcut's condition holds and where it does not. A plane
// seen in perspective, whose shadow's offset at its origin is whole pixels
// but shorter further along, gets no moved shadow.
TEST_F(OrvoSurfaceTreeTest, ShortcutsOfShadowsAndBoundsClipsDrawWhatDrawingAnewDraws)
{
    // Turned 30° about the y axis, seen from 200 units: w grows along x.
    const float turn = float(M_PI / 6);
    const OrvoMatrix tilted{{OrvoFloat4Make(std::cos(turn), 0, -std::sin(turn), std::sin(turn) / 200), OrvoFloat4Make(0, 1, 0, 0),
                             OrvoFloat4Make(0, 0, 1, -1.0f / 200), OrvoFloat4Make(0, 0, 0, 1)}};
    OrvoMatrix placement = OrvoMatrixIdentity();
    const auto drawn = [&](const OrvoSurfacePtr &surface, OrvoIntegralRect requested, bool clear, std::int64_t antialiasing) {
        QImage start = treePicture({});
        if (!clear) start.setPixel(kTreeWidth - 1, kTreeHeight - 1, kTreeGreen);
        const OrvoBuffer_ColorPtr target = colorBufferHolding(start);
        target->setUsedRect(clear ? OrvoIntegralRectNull() : OrvoIntegralRectMake(kTreeWidth - 1, kTreeHeight - 1, kTreeWidth, kTreeHeight));
        OrvoContext::useWithRenderer(renderer, OrvoMatrixIdentity(), antialiasing, 1, 0, true, [&](OrvoContext &context) {
            RENDER_SURFACE(target, surface, placement, requested, true, context);
        });
        QImage image = kesReadTexture(target->texture());
        image.setPixel(kTreeWidth - 1, kTreeHeight - 1, kTreeNone);
        return image;
    };
    const auto shadowed = [](OrvoSurface::Parts parts) {
        parts.shadowColor = OrvoFloat4Make(0, 0, 0, 0.5f);
        parts.shadowOffset = OrvoFloat2Make(3, 2);
        parts.shadowBlurRadius = 2;
        return parts;
    };
    const auto child = [](float x, float y, float w, float h, OrvoPaintPtr fill) {
        return treeSurface(treeParts(QStringLiteral("Child"), treeBounds(x, y, w, h), std::move(fill)));
    };
    struct Case {
        const char *name;
        float at; // where the surface's corner lies, on and off whole pixels
        std::function<OrvoSurface::Parts(float)> parts;
        bool inPerspective = false;
    };
    const Case cases[] = {
        {"painted with a child", 20.0f,
         [&](float at) {
             OrvoSurface::Parts parts = shadowed(treeParts(QStringLiteral("Card"), treeBounds(at, at, 40, 30), OrvoPaint_Color::red()));
             parts.subsurfaces = {child(at + 30, at + 20, 20, 20, OrvoPaint_Color::blue())};
             return parts;
         }},
        {"clipping card, stroked, a child across its edge", 20.3f,
         [&](float at) {
             OrvoSurface::Parts parts = shadowed(treeParts(QStringLiteral("Card"), treeBounds(at, at, 40, 30), OrvoPaint_Color::red()));
             parts.mask = OrvoSurfaceMask_ClipsToFillPaths;
             parts.stroke = OrvoPaint_Color::green();
             parts.strokePaths = OrvoPathArray{treeRing(cg::Rect(at, at, 40, 30), 1)};
             parts.subsurfaces = {child(at + 30, at + 5, 20, 10, OrvoPaint_Color::paintWithColor({0, 0, 1, 0.5f}))};
             return parts;
         }},
        {"clipping card with a see-through fill", 20.6f,
         [&](float at) {
             OrvoSurface::Parts parts =
                 shadowed(treeParts(QStringLiteral("Card"), treeBounds(at, at, 40, 30), OrvoPaint_Color::paintWithColor({1, 0, 0, 0.5f})));
             parts.mask = OrvoSurfaceMask_ClipsToFillPaths;
             parts.stroke = OrvoPaint_Color::green();
             parts.strokePaths = OrvoPathArray{treeRing(cg::Rect(at, at, 40, 30), 1)};
             parts.subsurfaces = {child(at + 30, at + 5, 20, 10, OrvoPaint_Color::blue())};
             return parts;
         }},
        {"bounds clip with the child inside", 10.4f,
         [&](float at) {
             OrvoSurface::Parts parts = treeParts(QStringLiteral("Text"), treeBounds(at, at, 50, 20), nullptr);
             parts.mask = OrvoSurfaceMask_ClipsToBounds;
             parts.subsurfaces = {child(at + 2, at + 2, 30, 12, OrvoPaint_Color::blue())};
             return parts;
         }},
        {"bounds clip with the child across", 10.4f,
         [&](float at) {
             OrvoSurface::Parts parts = treeParts(QStringLiteral("Text"), treeBounds(at, at, 50, 20), nullptr);
             parts.mask = OrvoSurfaceMask_ClipsToBounds;
             parts.subsurfaces = {child(at + 40, at + 2, 30, 12, OrvoPaint_Color::blue())};
             return parts;
         }},
        {"painted, in perspective, shadow straight down", 20.0f,
         [&](float at) {
             OrvoSurface::Parts parts = shadowed(treeParts(QStringLiteral("Card"), treeBounds(at, at, 40, 30), OrvoPaint_Color::red()));
             parts.shadowOffset = OrvoFloat2Make(0, 4);
             parts.shadowBlurRadius = 0;
             parts.shadowColor = OrvoFloat4Make(0, 0, 1, 1);
             return parts;
         },
         true},
    };
    for (const Case &c : cases) {
        for (const std::int64_t antialiasing : {std::int64_t(OrvoAntialiasingNone), std::int64_t(OrvoAntialiasingJitter)}) {
            SCOPED_TRACE(std::string(c.name) + (antialiasing == OrvoAntialiasingNone ? ", aliased" : ", antialiased"));
            placement = c.inPerspective ? tilted : OrvoMatrixIdentity();
            const OrvoSurfacePtr surface = treeSurface(c.parts(c.at));
            const QRect cut(int(std::ceil(c.at)) + 1, 0, kTreeWidth - int(std::ceil(c.at)) - 1, kTreeHeight);
            const QImage quick = drawn(surface, kAll, true, antialiasing);
            const QImage anew = drawn(surface, OrvoIntegralRectMake(cut.left(), cut.top(), cut.right() + 1, cut.bottom() + 1), false, antialiasing);
            EXPECT_TRUE(kesImagesMatch(quick.copy(cut), anew.copy(cut), {.channelTolerance = 1}));
            EXPECT_FALSE(kesImagesMatch(quick, treePicture({}))); // something was drawn
        }
    }
}

// Siblings whose pixels and shadows overlap, see-through and at opacities
// below one, drawn over a background: their blends into the parent run
// together, each pixel taking them in paint order, and the picture is the
// one drawing each blend as a kernel of its own gives, to the bit. The
// cards' order shows in the picture (drawn the other way round it differs),
// and the batched pass records fewer dispatches than the kernels handed.
TEST_F(OrvoSurfaceTreeTest, OverlappingSeeThroughSiblingsBlendInPaintOrder)
{
    const auto card = [](int i, float opacity, OrvoColor fill) {
        // Each meets the cards beside it, shadows and all, and no other.
        const float x = 4.0f + 20.0f * float(i), y = 8.0f + 5.0f * float(i % 3);
        OrvoSurface::Parts parts = treeParts(QStringLiteral("Card"), treeBounds(x, y, 24, 30), OrvoPaint_Color::paintWithColor(fill));
        parts.opacity = opacity;
        parts.shadowColor = OrvoFloat4Make(0, 0, 0, 0.5f);
        parts.shadowOffset = OrvoFloat2Make(0, 2);
        parts.shadowBlurRadius = 2;
        parts.subsurfaces = {treeSurface(treeParts(QStringLiteral("Dot"), treeBounds(x + 4, y + 4, 10, 10), OrvoPaint_Color::paintWithColor({0, 0, 1, 0.6f})))};
        return treeSurface(std::move(parts));
    };
    const OrvoColor fills[] = {{1, 0, 0, 0.7f}, {0, 1, 0, 0.5f}, {1, 1, 0, 1}, {0, 1, 1, 0.4f}, {1, 0, 1, 0.8f}, {0.5f, 0.5f, 0.5f, 0.6f}};
    const float opacities[] = {1, 0.5f, 0.75f, 1, 0.3f, 1};
    OrvoSurfaceArray cards, reversed;
    for (int i = 0; i < 6; ++i) cards.push_back(card(i, opacities[i], fills[i]));
    reversed.assign(cards.rbegin(), cards.rend());
    const auto group = [](const OrvoSurfaceArray &children) {
        OrvoSurface::Parts parts = treeParts(QStringLiteral("Root"), treeBounds(0, 0, 0, 0), nullptr);
        parts.subsurfaces = children;
        return treeSurface(std::move(parts));
    };
    const auto drawn = [&](const OrvoSurfacePtr &root, bool batched, std::int64_t antialiasing, std::uint64_t *dispatches = nullptr,
                           std::uint64_t *kernels = nullptr) {
        OrvoContext::setBatchesWork(batched);
        const OrvoBuffer_ColorPtr target = colorBufferHolding(treePicture({{QRect(0, 0, kTreeWidth, kTreeHeight), qRgba(20, 40, 60, 255)}}));
        target->setUsedRect(kAll);
        OrvoContext::useWithRenderer(renderer, OrvoMatrixIdentity(), antialiasing, 1, 0, true, [&](OrvoContext &context) {
            RENDER_SURFACE(target, root, OrvoMatrixIdentity(), kAll, false, context);
            context.flushPendingWork();
            if (dispatches) *dispatches = context.numberOfDispatchesRecorded();
            if (kernels) *kernels = context.numberOfKernelsHanded();
        });
        OrvoContext::setBatchesWork(true);
        return kesReadTexture(target->texture());
    };
    for (const std::int64_t antialiasing : {std::int64_t(OrvoAntialiasingNone), std::int64_t(OrvoAntialiasingJitter)}) {
        SCOPED_TRACE(antialiasing == OrvoAntialiasingNone ? "aliased" : "antialiased");
        std::uint64_t dispatches = 0, kernels = 0;
        const QImage batched = drawn(group(cards), true, antialiasing, &dispatches, &kernels);
        EXPECT_TRUE(kesImagesMatch(batched, drawn(group(cards), false, antialiasing)));
        EXPECT_FALSE(kesImagesMatch(drawn(group(reversed), true, antialiasing), batched));
        EXPECT_LT(dispatches, kernels);
    }
}

// Siblings nested level in level, each meeting its neighbour: the pool of
// buffers grows by a few for each level of nesting, not twice over for each
// (a document six levels deep is common), and the picture is that of each
// kernel recorded alone.
TEST_F(OrvoSurfaceTreeTest, NestedNeighboursGrowThePoolByLevelNotTwofold)
{
    const std::function<OrvoSurfacePtr(int, float, float, float)> bush = [&](int depth, float x, float y, float size) {
        OrvoSurface::Parts parts = treeParts(QStringLiteral("Level %1").arg(depth), treeBounds(x, y, size, size), OrvoPaint_Color::paintWithColor({0.2f * float(depth % 5), 0.5f, 1, 0.6f}));
        parts.opacity = 0.9f;
        if (depth > 0) {
            // Two children that meet by a few pixels, each a bush of its own.
            const float half = size * 0.5f + 2;
            parts.subsurfaces = {bush(depth - 1, x + 1, y + 1, half), bush(depth - 1, x + size - half - 1, y + size - half - 1, half)};
        }
        return treeSurface(std::move(parts));
    };
    const auto drawn = [&](const OrvoSurfacePtr &root, bool batched) {
        OrvoContext::setBatchesWork(batched);
        const OrvoBuffer_ColorPtr target = colorBufferHolding(treePicture({{QRect(0, 0, kTreeWidth, kTreeHeight), qRgba(20, 40, 60, 255)}}));
        target->setUsedRect(kAll);
        OrvoContext::useWithRenderer(renderer, OrvoMatrixIdentity(), OrvoAntialiasingNone, 1, 0, true,
                                     [&](OrvoContext &context) { RENDER_SURFACE(target, root, OrvoMatrixIdentity(), kAll, false, context); });
        OrvoContext::setBatchesWork(true);
        return kesReadTexture(target->texture());
    };
    std::vector<std::int64_t> pool;
    for (const int depth : {2, 4, 6}) {
        SCOPED_TRACE(depth);
        const OrvoSurfacePtr root = bush(depth, 2, 2, 120);
        const QImage batched = drawn(root, true);
        pool.push_back(renderer->bufferLender()->numberOfAllocatedBuffers());
        EXPECT_TRUE(kesImagesMatch(batched, drawn(root, false)));
    }
    // Two levels more add about as many buffers each time.
    EXPECT_LE(pool[2] - pool[1], 2 * (pool[1] - pool[0]) + 2) << pool[0] << ", " << pool[1] << ", " << pool[2];
}

// A background-blurred child sees what its earlier siblings drew, blurred,
// through its own shape; first in its list it blurs an empty backdrop and
// only its own content is composited.
TEST_F(OrvoSurfaceTreeTest, BackgroundBlurSeesOnlyEarlierSiblings)
{
    const auto frosted = [] {
        OrvoSurface::Parts parts = treeParts(QStringLiteral("Frost"), treeBounds(20, 20, 40, 40), OrvoPaint_Color::paintWithColor({1, 1, 1, 0.5f}));
        parts.blur = OrvoSurfaceBlur_Background;
        parts.blurRadius = 2;
        return treeSurface(std::move(parts));
    };
    OrvoSurface::Parts alone = treeParts(QStringLiteral("Group"), treeBounds(0, 0, 0, 0), nullptr);
    alone.subsurfaces = {frosted()};
    EXPECT_TRUE(kesImagesMatch(draw(treeSurface(std::move(alone))), treePicture({{QRect(20, 20, 40, 40), qRgba(128, 128, 128, 128)}}),
                               {.channelTolerance = 1}));

    OrvoSurface::Parts behind = treeParts(QStringLiteral("Group"), treeBounds(0, 0, 0, 0), nullptr);
    behind.subsurfaces = {treeSurface(treeParts(QStringLiteral("Red"), treeBounds(0, 0, 40, 96), OrvoPaint_Color::red())), frosted()};
    const QImage drawn = draw(treeSurface(std::move(behind)));
    // Deep inside the red: red under half white; outside the frost the
    // red's edge stays sharp; under the frost it is spread past x = 40.
    EXPECT_EQ(drawn.pixel(30, 40), qRgba(255, 128, 128, 255));
    EXPECT_EQ(drawn.pixel(40, 10), kTreeNone);
    EXPECT_EQ(drawn.pixel(39, 10), kTreeRed);
    const QRgb spread = drawn.pixel(40, 40);
    EXPECT_GT(qRed(spread), qGreen(spread));
    EXPECT_LT(qAlpha(spread), 255);
    EXPECT_EQ(drawn.pixel(50, 40), qRgba(128, 128, 128, 128));
}

// Radii a stored document may hold, far past the int range or not numbers
// at all, reach no further than the renderer's width plus height; a shadow
// and a background blur of them draw, and the shape stays on top.
TEST_F(OrvoSurfaceTreeTest, HugeBlurRadiiReachNoFurtherThanTheRenderer)
{
    const float radii[] = {1e6f, 1e9f, 3.4e38f, std::numeric_limits<float>::infinity(), std::nanf(""), -1e9f};
    for (const float radius : radii) {
        SCOPED_TRACE(radius);
        OrvoContext::useWithRenderer(renderer, OrvoMatrixScale(OrvoMatrixIdentity(), 4, 4, 1), OrvoAntialiasingNone, 1, 0, true,
                                     [&](OrvoContext &context) {
                                         const std::int32_t reach = OrvoSurfaceTreeBlurReach(radius, context);
                                         EXPECT_EQ(reach, radius > 0 ? kTreeWidth + kTreeHeight : 0);
                                     });
        OrvoSurface::Parts shadowed = treeParts(QStringLiteral("Red"), treeBounds(20, 20, 40, 40), OrvoPaint_Color::red());
        shadowed.shadowColor = OrvoFloat4Make(0, 0, 0, 1);
        shadowed.shadowBlurRadius = radius;
        EXPECT_EQ(draw(treeSurface(std::move(shadowed))).pixel(40, 40), kTreeRed);

        OrvoSurface::Parts frost = treeParts(QStringLiteral("Frost"), treeBounds(20, 20, 40, 40), OrvoPaint_Color::paintWithColor({1, 1, 1, 0.5f}));
        frost.blur = OrvoSurfaceBlur_Background;
        frost.blurRadius = radius;
        OrvoSurface::Parts group = treeParts(QStringLiteral("Group"), treeBounds(0, 0, 0, 0), nullptr);
        group.subsurfaces = {treeSurface(treeParts(QStringLiteral("Blue"), treeBounds(0, 0, 128, 96), OrvoPaint_Color::blue())),
                             treeSurface(std::move(frost))};
        const QImage drawn = draw(treeSurface(std::move(group)));
        EXPECT_EQ(drawn.pixel(5, 5), kTreeBlue);
        EXPECT_EQ(qAlpha(drawn.pixel(40, 40)), 255);
    }
}

// The cache across passes. A second surface object of the same ID and
// another colour tells which pixels came from the cache and which were drawn.
TEST_F(OrvoSurfaceTreeTest, PartialHitsDrawOnlyTheMissingPiecesAndStoreTheWhole)
{
    OrvoSurface::Parts parts = treeParts(QStringLiteral("Panel"), treeBounds(0, 0, 64, 64), OrvoPaint_Color::red());
    const OrvoSurfacePtr red = treeSurface(parts);
    parts.fill = OrvoPaint_Color::green();
    const OrvoSurfacePtr green = treeSurface(parts);
    red->setCanDrawFromCache(true);
    green->setCanDrawFromCache(true);

    OrvoTreePassRecord record;
    draw(red, OrvoIntegralRectMake(0, 0, 64, 32), OrvoMatrixIdentity(), 1, &record);
    ASSERT_EQ(record.notUsed.size(), 1u);
    EXPECT_TRUE(OrvoIntegralRectEqual(record.notUsed[0], OrvoIntegralRectMake(0, 0, 64, 32)));

    const QImage expected = treePicture({{QRect(0, 0, 64, 32), kTreeRed}, {QRect(0, 32, 64, 32), kTreeGreen}});
    EXPECT_TRUE(kesImagesMatch(draw(green, kAll, OrvoMatrixIdentity(), 1, &record), expected));
    ASSERT_EQ(record.used.size(), 1u);
    EXPECT_TRUE(OrvoIntegralRectEqual(record.used[0], OrvoIntegralRectMake(0, 0, 64, 32)));
    ASSERT_EQ(record.notUsed.size(), 1u);
    EXPECT_TRUE(OrvoIntegralRectEqual(record.notUsed[0], OrvoIntegralRectMake(0, 32, 64, 64)));

    // Stored as a whole: now a full hit by one copy.
    EXPECT_TRUE(kesImagesMatch(draw(red, kAll, OrvoMatrixIdentity(), 1, &record), expected));
    ASSERT_EQ(record.used.size(), 1u);
    EXPECT_TRUE(OrvoIntegralRectEqual(record.used[0], OrvoIntegralRectMake(0, 0, 64, 64)));
    EXPECT_TRUE(record.notUsed.empty());
}

// A surface whose blur makes its content bounds larger than its unblurred
// content, and whose unblurred content crosses the edge of R, cannot be
// pieced together: it is drawn anew over all of R and stored again.
TEST_F(OrvoSurfaceTreeTest, APartialHitOfABlurredSurfaceCrossingRIsDrawnAnew)
{
    OrvoSurface::Parts parts = treeParts(QStringLiteral("Soft"), treeBounds(8, 8, 48, 48), OrvoPaint_Color::red());
    parts.blur = OrvoSurfaceBlur_Layer;
    parts.blurRadius = 1;
    const OrvoSurfacePtr red = treeSurface(parts);
    parts.fill = OrvoPaint_Color::green();
    const OrvoSurfacePtr green = treeSurface(parts);
    red->setCanDrawFromCache(true);
    green->setCanDrawFromCache(true);
    // Content bounds grown by the blur's 3.7: (4.3, 4.3)-(59.7, 59.7).
    const OrvoIntegralRect requested = OrvoIntegralRectMake(0, 0, kTreeWidth, 40), drawRect = OrvoIntegralRectMake(4, 4, 60, 40);

    OrvoTreePassRecord record;
    draw(red, OrvoIntegralRectMake(0, 0, kTreeWidth, 32), OrvoMatrixIdentity(), 1, &record);
    const QImage anew = draw(green, requested, OrvoMatrixIdentity(), 1, &record);
    EXPECT_TRUE(record.used.empty());
    ASSERT_EQ(record.notUsed.size(), 1u);
    EXPECT_TRUE(OrvoIntegralRectEqual(record.notUsed[0], drawRect));
    // Green all over (the blur's 8-bit rows pass may lose a level).
    for (const QPoint p : {QPoint(30, 20), QPoint(30, 36)}) {
        EXPECT_EQ(qRed(anew.pixel(p)), 0);
        EXPECT_GE(qGreen(anew.pixel(p)), 254);
    }

    EXPECT_TRUE(kesImagesMatch(draw(red, requested, OrvoMatrixIdentity(), 1, &record), anew));
    ASSERT_EQ(record.used.size(), 1u);
    EXPECT_TRUE(OrvoIntegralRectEqual(record.used[0], drawRect));
}

// An entry stored at another zoom: ignored at minimum quality 1 (drawn
// anew), stretched at 0, where the pass reports quality 0.
TEST_F(OrvoSurfaceTreeTest, EntriesOfAnotherZoomServeOnlyPassesThatMayLowerTheirQuality)
{
    OrvoSurface::Parts parts = treeParts(QStringLiteral("Tile"), treeBounds(0, 0, 16, 16), OrvoPaint_Color::red());
    const OrvoSurfacePtr red = treeSurface(parts);
    parts.fill = OrvoPaint_Color::green();
    const OrvoSurfacePtr green = treeSurface(parts);
    red->setCanDrawFromCache(true);
    green->setCanDrawFromCache(true);
    const OrvoMatrix zoomed = OrvoMatrixScale(OrvoMatrixIdentity(), 2, 2, 1);

    struct Case {
        std::int64_t minimumQuality;
        QRgb inside;
        bool fromCache;
        std::int64_t quality;
    };
    for (const Case &c : {Case{1, kTreeGreen, false, 1}, Case{0, kTreeRed, true, 0}}) {
        SCOPED_TRACE(c.minimumQuality);
        renderer->cache()->clear();
        OrvoTreePassRecord record;
        draw(red, kAll, OrvoMatrixIdentity(), 1, &record);
        const QImage drawn = draw(green, kAll, zoomed, c.minimumQuality, &record);
        EXPECT_EQ(record.quality, c.quality);
        EXPECT_EQ(record.used.size(), c.fromCache ? 1u : 0u);
        EXPECT_EQ(record.notUsed.size(), c.fromCache ? 0u : 1u);
        for (const QPoint p : {QPoint(0, 0), QPoint(15, 15), QPoint(28, 28)}) EXPECT_EQ(drawn.pixel(p), c.inside) << p.x() << ", " << p.y();
        EXPECT_EQ(drawn.pixel(33, 33), kTreeNone);
    }
}

// A white scene with a blue child, stored while zoomed in to 400 % (only its
// top-left 32 × 24 units were in view), then drawn at 100 % by a pass that
// may lower its quality: the stored part is stretched, and everything the
// entry does not hold is drawn in the same pass, children included, so the
// scene is white where it is white and nothing of it is missing.
TEST_F(OrvoSurfaceTreeTest, APartlyStoredEntryOfAnotherZoomIsCompletedInTheSamePass)
{
    OrvoSurface::Parts child = treeParts(QStringLiteral("Badge"), treeBounds(0, 0, 16, 16), OrvoPaint_Color::blue());
    child.transformToParentSurfaceFromSurface = OrvoMatrixTranslate(OrvoMatrixIdentity(), 40, 40, 0);
    const OrvoSurfacePtr badge = treeSurface(std::move(child));
    OrvoSurface::Parts parts = treeParts(QStringLiteral("Scene"), treeBounds(0, 0, 64, 64), OrvoPaint_Color::white());
    parts.subsurfaces = {badge};
    const OrvoSurfacePtr scene = treeSurface(std::move(parts));
    scene->setCanDrawFromCache(true);
    badge->setCanDrawFromCache(true);

    OrvoTreePassRecord record;
    draw(scene, kAll, OrvoMatrixScale(OrvoMatrixIdentity(), 4, 4, 1), 1, &record);
    const QImage fitted = draw(scene, kAll, OrvoMatrixIdentity(), 0, &record);
    EXPECT_EQ(record.quality, 0);
    ASSERT_EQ(record.used.size(), 1u);
    EXPECT_TRUE(OrvoIntegralRectEqual(record.used[0], OrvoIntegralRectMake(0, 0, 32, 24)));
    // The two pieces around the stretched part, and the badge inside the
    // lower one, which the zoomed-in pass never drew.
    const OrvoIntegralRect drawn[] = {OrvoIntegralRectMake(32, 0, 64, 24), OrvoIntegralRectMake(0, 24, 64, 64), OrvoIntegralRectMake(40, 40, 56, 56)};
    ASSERT_EQ(record.notUsed.size(), std::size(drawn));
    for (const OrvoIntegralRect &rect : drawn)
        EXPECT_TRUE(std::any_of(record.notUsed.begin(), record.notUsed.end(), [&](OrvoIntegralRect r) { return OrvoIntegralRectEqual(r, rect); }))
            << rect.minX << ", " << rect.minY << ", " << rect.maxX << ", " << rect.maxY;

    const struct {
        QPoint at;
        QRgb expected;
    } probes[] = {{{4, 4}, 0xffffffff},   {{28, 20}, 0xffffffff}, {{40, 4}, 0xffffffff}, {{4, 40}, 0xffffffff},
                  {{63, 63}, 0xffffffff}, {{36, 30}, 0xffffffff}, {{48, 48}, kTreeBlue}, {{55, 41}, kTreeBlue},
                  {{70, 10}, kTreeNone},  {{10, 70}, kTreeNone}};
    for (const auto &probe : probes)
        EXPECT_EQ(fitted.pixel(probe.at), probe.expected) << probe.at.x() << ", " << probe.at.y();
}

// Siblings of which one tilts out of the parent's plane are drawn with the
// per-pixel depth test: the tilted square shows where it lies in front of
// its flat sibling and hides behind it where it leans back, whichever
// order they are listed in.
TEST_F(OrvoSurfaceTreeTest, TiltedSiblingsAreDepthTestedPerPixel)
{
    OrvoMatrix tilt = OrvoMatrixIdentity();
    tilt.columns[0] = OrvoFloat4Make(std::cos(0.5f), 0, -std::sin(0.5f), 0);
    tilt.columns[2] = OrvoFloat4Make(std::sin(0.5f), 0, std::cos(0.5f), 0);
    OrvoSurface::Parts leaning = treeParts(QStringLiteral("Leaning"), treeBounds(-16, 16, 32, 32), OrvoPaint_Color::blue());
    // Turned about the vertical line x = 32: its left half comes forward.
    leaning.transformToParentSurfaceFromSurface = OrvoMatrixMultiply(OrvoMatrixTranslate(OrvoMatrixIdentity(), 32, 0, 0), tilt);
    const OrvoSurfacePtr tilted = treeSurface(std::move(leaning));
    const OrvoSurfacePtr flat = treeSurface(treeParts(QStringLiteral("Flat"), treeBounds(8, 8, 48, 48), OrvoPaint_Color::red()));
    bool needsDepthTesting = false;
    OrvoRenderer::depthOrderedSurfaces({flat, tilted}, OrvoMatrixIdentity(), &needsDepthTesting);
    ASSERT_TRUE(needsDepthTesting);

    for (const OrvoSurfaceArray &children : {OrvoSurfaceArray{flat, tilted}, OrvoSurfaceArray{tilted, flat}}) {
        SCOPED_TRACE(children.front()->name().toStdString());
        OrvoSurface::Parts group = treeParts(QStringLiteral("Group"), treeBounds(0, 0, 0, 0), nullptr);
        group.subsurfaces = children;
        const QImage drawn = draw(treeSurface(std::move(group)));
        EXPECT_EQ(drawn.pixel(24, 32), kTreeBlue);
        EXPECT_EQ(drawn.pixel(40, 32), kTreeRed);
        EXPECT_EQ(drawn.pixel(24, 12), kTreeRed);
        EXPECT_EQ(drawn.pixel(60, 32), kTreeNone);
    }
}

// During a pass the cache fills its new textures and copies surfaces in
// through the pass, in order with the drawing before them; compaction
// moves the kept entry into the spare the same way.
TEST_F(OrvoSurfaceTreeTest, TheCacheStoresAndCompactsThroughThePass)
{
    const OrvoCachePtr &cache = renderer->cache();
    const OrvoSurfacePtr kept = treeSurface(treeParts(QStringLiteral("Kept"), treeBounds(0, 0, 1, 1), nullptr));
    const OrvoSurfacePtr gone = treeSurface(treeParts(QStringLiteral("Gone"), treeBounds(0, 0, 1, 1), nullptr));
    const OrvoIntegralRect content = kAll;
    const OrvoBuffer_ColorPtr source = emptyTarget();
    OrvoContext::useWithRenderer(renderer, OrvoMatrixIdentity(), OrvoAntialiasingNone, 1, 0, true, [&](OrvoContext &context) {
        // Drawn in this pass: the copies must see it.
        FILL_RECT(source, kAll, OrvoFloat4Make(0, 1, 0, 1), context);
        ASSERT_TRUE(cache->addSurface(*gone, content, OrvoIntegralRectMake(0, 0, kTreeWidth, 48), source, context));
        ASSERT_TRUE(cache->addSurface(*kept, content, OrvoIntegralRectMake(0, 48, kTreeWidth, 72), source, context));
        EXPECT_EQ(cache->getSurface(*kept, content, OrvoIntegralRectMake(0, 48, kTreeWidth, 72), nullptr, nullptr, nullptr), OrvoCacheLookup_Hit);
        cache->removeSurface(gone->surfaceID());
        cache->compact(context);
    });
    ASSERT_EQ(cache->buffers().size(), 1u);
    const QImage pixels = kesReadTexture(cache->buffers().front()->texture());
    EXPECT_EQ(pixels.pixel(0, 0), kTreeGreen);
    EXPECT_EQ(pixels.pixel(kTreeWidth - 1, 23), kTreeGreen);
    EXPECT_EQ(pixels.pixel(0, 24), qRgba(255, 0, 255, 255));
    EXPECT_EQ(pixels.pixel(kTreeWidth - 1, kTreeHeight - 1), qRgba(255, 0, 255, 255));
}

// A cacheable surface wholly outside R draws nothing there, and nothing is
// stored for it: its drawn rect is null, and an entry of a null rect would
// claim a pixel of the cache and copy from outside the target.
TEST_F(OrvoSurfaceTreeTest, ASurfaceOutsideTheRequestedRectIsNotStored)
{
    const OrvoSurfacePtr off = treeSurface(treeParts(QStringLiteral("Off"), treeBounds(80, 60, 20, 20), OrvoPaint_Color::red()));
    off->setCanDrawFromCache(true);
    EXPECT_TRUE(kesImagesMatch(draw(off, OrvoIntegralRectMake(0, 0, 64, 48)), treePicture({})));
    EXPECT_EQ(renderer->cache()->bufferCount(), 0u);
    EXPECT_EQ(renderer->cache()->getSurface(*off, OrvoIntegralRectMake(80, 60, 100, 80), OrvoIntegralRectMake(80, 60, 100, 80), nullptr, nullptr, nullptr),
              OrvoCacheLookup_Miss);
}
