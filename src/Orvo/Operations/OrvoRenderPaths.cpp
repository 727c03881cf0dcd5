/*
 * Draws filled paths into a colour buffer as triangles, and fills and resolves multisampled
 * buffers. RENDER_PATHS first rejects what cannot be seen, then has the renderer prepare triangles
 * and paint resources, measures the triangles' pixel rect and finally takes the cheapest route: a
 * plain fill, one merged draw or a draw per path. Preparation must come before measuring and
 * drawing, since both look triangles up and skip a path that has none. Path points are stored
 * relative to the corner of the path's bounds, so each route has to add that corner back.
 */
#include "Orvo/Operations/OrvoRenderPaths.h"

#include "Orvo/Operations/OrvoOperations.h"
#include "Orvo/Pipelines/OrvoRenderer+Resources.h"
#include "platform/core/KesAssert.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <typeinfo>
#include <vector>

namespace {

// From this many paths on, one draw takes them all.
constexpr std::size_t kOrvoMergedPathsDraw = 32;

// Makes view coordinates equal to pixels: x runs from 0 to the width and y from 0 to the height.
// The size is the renderer's, not that of the buffer drawn into. The wide depth range keeps tilted
// surfaces from being cut off.
OrvoMatrix renderPathsProjection(const OrvoContext &context)
{
    const OrvoSize size = context.renderer()->size();
    return OrvoMatrixOrthographic(0, float(size.width), 0, float(size.height), -10000, 10000);
}

// Moves a path's points from the corner of its bounds to their place on the surface: with a corner
// at (30, 40), the point (2, 3) goes to (32, 43).
OrvoMatrix renderPathsTranslation(const OrvoPath &path)
{
    return OrvoMatrixTranslate(OrvoMatrixIdentity(), path.bounds().min.x, path.bounds().min.y, 0);
}

// The pixels a path that is one axis-aligned rectangle covers under V without
// antialiasing (those whose centres lie inside it), or nothing: for any
// other path, a transform that turns, skews or divides, or an edge so near a
// row or column of pixel centres that the rasterizer's tie rule decides.
std::optional<OrvoIntegralRect> renderPathsRectanglePixels(const OrvoPath &path, const OrvoMatrix &V)
{
    const std::size_t count = path.elementCount();
    // A rectangle is a move and three lines, optionally a line back to the start, optionally a
    // close: four to six elements. The upper limit also keeps the points array from overflowing.
    if (count < 4 || count > 6) return std::nullopt;
    OrvoFloat2 points[6];
    std::size_t pointCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const OrvoPathElement &element = path.elements()[i];
        if (element.type == OrvoPathElementType_Close) {
            // A close before the end would mean a second contour.
            if (i + 1 != count) return std::nullopt;
            continue;
        }
        // Curves fail here too, even those that happen to be straight.
        if (element.type != (i == 0 ? OrvoPathElementType_Move : OrvoPathElementType_Line)) return std::nullopt;
        points[pointCount++] = element.point;
    }
    // A move, two lines and a close pass the element count but give only three points, a triangle.
    if (pointCount < 4) return std::nullopt;
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (std::size_t i = 0; i < pointCount; ++i) {
        const OrvoFloat2 &p = points[i];
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Every corner on the box, every edge along an axis, the box covered once.
    double twice = 0;
    for (std::size_t i = 0; i < pointCount; ++i) {
        const OrvoFloat2 a = points[i], b = points[(i + 1) % pointCount];
        // Exact comparison works because the box was taken from these same points. A repeated
        // first point at the end forms an edge of no length and passes.
        if ((a.x != minX && a.x != maxX) || (a.y != minY && a.y != maxY) || (a.x != b.x && a.y != b.y)) return std::nullopt;
        // Sums twice the signed area. A 10 by 5 rectangle gives 100 or -100 depending on its
        // direction, matching twice its area of 50; a path that runs back over itself gives 0 and
        // is rejected below.
        twice += double(a.x) * double(b.y) - double(b.x) * double(a.y);
    }
    const double area = (double(maxX) - double(minX)) * (double(maxY) - double(minY));
    // Written as a negation so that a NaN area is rejected along with an empty one.
    if (!(area > 0) || std::abs(std::abs(twice) - 2 * area) > 1e-6 * area) return std::nullopt;
    const OrvoFloat2 origin = path.bounds().min;
    const std::optional<OrvoBounds> image =
        OrvoMatrixAxisAlignedImage(V, OrvoBounds{{origin.x + minX, origin.y + minY}, {origin.x + maxX, origin.y + maxY}});
    if (!image) return std::nullopt;
    const float x0 = image->min.x, x1 = image->max.x, y0 = image->min.y, y1 = image->max.y;
    constexpr float kTie = 1.0f / 1024.0f;
    for (const float edge : {x0, x1, y0, y1}) {
        const float fromCentre = edge - 0.5f;
        // An edge at 10.5 lies exactly on a pixel centre and is turned down, while 10.4 is a tenth
        // away and passes. The size limit keeps the casts to 32-bit integers below in range.
        if (!std::isfinite(edge) || std::abs(edge) > 1e7f || std::abs(fromCentre - std::round(fromCentre)) < kTie) return std::nullopt;
    }
    // Rounds to the first pixel whose centre lies past the edge. From 10.2 to 12.7 this gives 10
    // and 13, the upper end exclusive: pixels 10, 11 and 12, with centres at 10.5, 11.5 and 12.5.
    const OrvoIntegralRect pixels = OrvoIntegralRectMake(std::int32_t(std::ceil(x0 - 0.5f)), std::int32_t(std::ceil(y0 - 0.5f)),
                                                         std::int32_t(std::ceil(x1 - 0.5f)), std::int32_t(std::ceil(y1 - 0.5f)));
    // A sliver between two centres, such as 10.6 to 10.9, covers no pixel; it is left to the
    // ordinary draw.
    if (OrvoIntegralRectIsEmpty(pixels)) return std::nullopt;
    return pixels;
}

} // namespace

// Builds the pipeline's name from the paint's class and the antialiasing mode: a colour with mode
// 1 gives operationRenderColorMultisample4x. The mode indexes the suffixes directly, so their
// order must follow the mode values. Video shares the image pipelines.
QString OrvoRenderOperationName(std::int64_t antialiasing, const OrvoPaintPtr &paint)
{
    // By exact class, in this order: a subclass of a listed class is not it.
    static const std::pair<const std::type_info *, const char *> families[] = {
        {&typeid(OrvoPaint_Color), "Color"},           {&typeid(OrvoPaint_GradientLinear), "GradientLinear"},
        {&typeid(OrvoPaint_GradientRadial), "GradientRadial"}, {&typeid(OrvoPaint_GradientAngular), "GradientAngular"},
        {&typeid(OrvoPaint_Image), "Image"},           {&typeid(OrvoPaint_Video), "Image"},
        {&typeid(OrvoPaint_Invalid), "Invalid"},
    };
    static const char *const suffixes[] = {"", "Multisample4x", "Multisample8x", "Jitter"};
    const char *family = nullptr;
    if (paint) {
        const OrvoPaint &object = *paint;
        for (const auto &[type, name] : families) {
            if (typeid(object) == *type) {
                family = name;
                break;
            }
        }
    }
    // A null paint, an unlisted class and a mode outside 0 to 3 all end here, before the mode is
    // used as an index.
    if (!family || antialiasing < 0 || antialiasing > 3) KES_FAIL("Unknown Orvo rendering operation");
    return QStringLiteral("operationRender") + QLatin1String(family) + QLatin1String(suffixes[antialiasing]);
}

void RENDER_PATHS(const OrvoBuffer_ColorPtr &target, const std::vector<OrvoPathPtr> &paths, const OrvoPaintPtr &paint, const OrvoMatrix &M,
                  OrvoIntegralRect clipRect, std::int64_t antialiasing, OrvoContext &context)
{
    KES_ASSERT_TEXT(OrvoIntegralRectContains(target->totalRect(), clipRect), "OrvoIntegralRectContains(target.totalRect, clipRect)");
    const OrvoRendererPtr &renderer = context.renderer();
    const OrvoMatrix V = OrvoMatrixMultiply(context.transformToViewFromModel(), M);

    // A cheap estimate from the bounds turns away what misses the clip
    // before anything is triangulated, decoded or played.
    OrvoIntegralRect pixelRect = OrvoIntegralRectNull();
    // Gathered in surface space, before the transform, because the paint's fragment settings need
    // the extent of all the paths together.
    OrvoBounds surfaceBounds = OrvoBoundsNull();
    for (const OrvoPathPtr &path : paths) {
        const OrvoBounds b = path->bounds();
        // The extra pixel on each side keeps the estimate from turning away a shape whose
        // antialiased edge just reaches into the clip.
        pixelRect = OrvoIntegralRectUnion(pixelRect, OrvoIntegralRectExpand(OrvoIntegralRectFromBounds(OrvoBoundsTransform(b, V)), 1));
        surfaceBounds = OrvoBoundsUnion(surfaceBounds, b);
    }
    const OrvoIntegralRect clip = OrvoIntegralRectIntersection(target->totalRect(), clipRect);
    if (!OrvoIntegralRectIntersects(pixelRect, clip)) return;
    // Alpha must be exactly zero. Such a colour changes no pixel, so its triangles are not built
    // either.
    if (const auto color = std::dynamic_pointer_cast<const OrvoPaint_Color>(paint); color && color->color().w == 0.0f) return;

    // Fills the cache that trianglesForPath reads below. The model matrix goes along, as it does
    // in those lookups.
    for (const OrvoPathPtr &path : paths) renderer->addTrianglesIfMissingForPath(path, M, context);
    if (const auto gradient = std::dynamic_pointer_cast<const OrvoPaint_Gradient>(paint)) {
        renderer->addGradientTextureIfMissingForGradient(gradient->gradient(), context);
    } else if (const auto image = std::dynamic_pointer_cast<const OrvoPaint_Image>(paint)) {
        renderer->addImageTextureIfMissingForImageData(image->data(), &context);
    } else if (const auto video = std::dynamic_pointer_cast<const OrvoPaint_Video>(paint)) {
        renderer->addVideoPlayerIfMissingForVideoPaint(video, &context);
    }

    // Measured from the actual triangles, so it can be tighter than the estimate from the bounds.
    OrvoIntegralRect triRect = TRIANGLES_RECT(paths, context, M);
    const bool multisampled = antialiasing == OrvoAntialiasingMultisample4x || antialiasing == OrvoAntialiasingMultisample8x;
    // Jittered samples move the edges slightly, so pixels just outside the triangles can be
    // touched.
    if (antialiasing == OrvoAntialiasingJitter) triRect = OrvoIntegralRectExpand(triRect, 1);
    const QString name = OrvoRenderOperationName(antialiasing, paint);
    const OrvoIntegralRect drawRect = OrvoIntegralRectIntersection(triRect, clip);
    // A rectangle of one colour without antialiasing that fills its
    // triangles' pixel rect is those pixels set to the colour: a fill, not a
    // scratch region cleared, drawn and copied (the canvas's background).
    if (antialiasing == OrvoAntialiasingNone && paths.size() == 1) {
        if (const auto color = std::dynamic_pointer_cast<const OrvoPaint_Color>(paint)) {
            const std::optional<OrvoIntegralRect> pixels = renderPathsRectanglePixels(*paths.front(), V);
            // Both sides are compared after clipping, so a rectangle larger than the clip still
            // qualifies. If the computed pixels and the triangles' rect disagree, the normal draw
            // decides.
            if (pixels && OrvoIntegralRectEqual(OrvoIntegralRectIntersection(*pixels, clip), drawRect)) {
                FILL_RECT(target, drawRect, OrvoColorPremultiplied(color->color()), context);
                return;
            }
        }
    }
    // Many paths of one paint (the glyphs of a text) are drawn as one set of
    // triangles, each moved to its place: a draw per glyph cost lavapipe more
    // than the glyphs' pixels.
    OrvoTrianglesPtr merged;
    // With 31 paths there are up to 31 draws, with 32 there is one.
    if (paths.size() >= kOrvoMergedPathsDraw) {
        OrvoPoint2DBuffer points;
        for (const OrvoPathPtr &path : paths) {
            const OrvoTrianglesPtr triangles = renderer->trianglesForPath(path, M, context.transformToViewFromModel());
            if (!triangles) continue;
            const OrvoFloat2 min = path->bounds().min;
            points.reserve(triangles->count());
            // The corner is added to the points themselves, because a single draw has a single
            // matrix and cannot move each path separately.
            for (const OrvoFloat2 &p : triangles->pointBuffer().data()) points.append(OrvoFloat2{p.x + min.x, p.y + min.y});
        }
        merged = OrvoTriangles::trianglesWithBuffer(std::move(points), context, true);
    }

    context.render(name, target, drawRect, multisampled, [&](mtl::RenderCommandEncoder &encoder) {
        OrvoBounds paintBounds = OrvoBoundsZero();
        if (const auto image = std::dynamic_pointer_cast<const OrvoPaint_Image>(paint)) paintBounds = OrvoBoundsFromCGRect(image->rect());
        else if (const auto video = std::dynamic_pointer_cast<const OrvoPaint_Video>(paint)) paintBounds = OrvoBoundsFromCGRect(video->rect());
        // If the paint has no settings to offer, nothing is drawn.
        if (!renderer->encodeFragmentSettingsForPaint(paint, V, surfaceBounds, encoder, context)) return;
        // The third matrix stays the identity for the merged draw, whose points are already in
        // place; the loop below overwrites it for each path.
        OrvoVertexSettings settings{renderPathsProjection(context), V, OrvoMatrixIdentity(), OrvoMatrixPlaneMapping(V), paintBounds};
        if (merged) {
            if (merged->count() == 0 || !merged->encodeBufferWithEncoder(encoder, 0)) return;
            encoder.setVertexBytes(&settings, sizeof settings, 1);
            encoder.drawPrimitives(mtl::PrimitiveType::Triangle, 0, std::uint32_t(merged->count()));
            return;
        }
        for (const OrvoPathPtr &path : paths) {
            const OrvoTrianglesPtr triangles = renderer->trianglesForPath(path, M, context.transformToViewFromModel());
            // One path without triangles is passed over and the others are still drawn.
            if (!triangles || triangles->count() == 0 || !triangles->encodeBufferWithEncoder(encoder, 0)) continue;
            settings.transformToSurfaceFromPath = renderPathsTranslation(*path);
            // Set again for every path because the translation has changed; without it all paths
            // would land at the first one's corner.
            encoder.setVertexBytes(&settings, sizeof settings, 1);
            encoder.drawPrimitives(mtl::PrimitiveType::Triangle, 0, std::uint32_t(triangles->count()));
        }
    });
}

OrvoIntegralRect TRIANGLES_RECT(const std::vector<OrvoPathPtr> &paths, OrvoContext &context, const OrvoMatrix &M)
{
    const OrvoRendererPtr &renderer = context.renderer();
    const OrvoMatrix V = OrvoMatrixMultiply(context.transformToViewFromModel(), M);
    OrvoIntegralRect rect = OrvoIntegralRectNull();
    for (const OrvoPathPtr &path : paths) {
        const OrvoTrianglesPtr triangles = renderer->trianglesForPath(path, M, context.transformToViewFromModel());
        if (!triangles) continue;
        // The translation is applied first, then V. With V scaling by 2 and a corner at (30, 40),
        // the point (2, 3) lands at (64, 86). If no path has triangles the rect stays null, which
        // makes the draw rect empty.
        rect = OrvoIntegralRectUnion(rect, triangles->boundsWithTransform(OrvoMatrixMultiply(V, renderPathsTranslation(*path))));
    }
    return rect;
}

void FILL_MULTISAMPLE_RECT(const OrvoBuffer_ColorPtr &multisampleTarget, OrvoIntegralRect rect, OrvoColor color, OrvoContext &context)
{
    const OrvoIntegralRect R = OrvoIntegralRectIntersection(rect, multisampleTarget->totalRect());
    KES_ASSERT_TEXT(multisampleTarget->texture()->sampleCount() > 1, "multisampleTarget.texture.sampleCount > 1");
    QString name;
    // The pipeline follows the context's antialiasing mode, not the texture's sample count, so the
    // two have to agree. Modes without multisampling fail.
    if (context.antialiasing() == OrvoAntialiasingMultisample8x) name = QStringLiteral("operationRenderColorMultisample8x");
    else if (context.antialiasing() == OrvoAntialiasingMultisample4x) name = QStringLiteral("operationRenderColorMultisample4x");
    else KES_FAIL("Unsupported antialiasing mode for this operation function.");
    context.render(name, multisampleTarget, R, false, [&](mtl::RenderCommandEncoder &encoder) {
        const OrvoColor premultiplied = OrvoColorPremultiplied(color);
        encoder.setFragmentBytes(&premultiplied, sizeof premultiplied, 0);
        const float minX = float(R.minX), minY = float(R.minY), maxX = float(R.maxX), maxY = float(R.maxY);
        // Two triangles sharing the diagonal from (minX, maxY) to (maxX, minY), six points in all.
        // The edges lie on whole pixels, so every sample inside the rect is covered and none
        // outside it.
        const float corners[12] = {minX, minY, minX, maxY, maxX, minY, maxX, maxY, minX, maxY, maxX, minY};
        encoder.setVertexBytes(corners, sizeof corners, 0);
        // Absolute pixel positions: no translation from a path's bounds.
        const OrvoVertexSettings settings{renderPathsProjection(context), OrvoMatrixIdentity(), OrvoMatrix{}, OrvoMatrixIdentity(),
                                          OrvoBounds{{0, 0}, {100, 100}}};
        encoder.setVertexBytes(&settings, sizeof settings, 1);
        encoder.drawPrimitives(mtl::PrimitiveType::Triangle, 0, 6);
    });
}

void RESOLVE_MULTISAMPLE(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &source, OrvoContext &context)
{
    KES_ASSERT_TEXT(source->texture()->sampleCount() > 1, "source.texture.sampleCount > 1");
    // Both rects are read before the dispatch, which grows the target's used rect. The kernel
    // needs the old extent to know where the target already held pixels.
    const OrvoIntegralRect targetUsedRect = target->usedRect();
    const OrvoIntegralRect sourceUsedRect = source->usedRect();
    context.compute(QStringLiteral("operationResolveMultisample"), target, sourceUsedRect, [&](OrvoKernelArguments &encoder) {
        encoder.setTexture(target->texture(), 0);
        encoder.setTexture(source->texture(), 1);
        OrvoKernelBytes().rect(targetUsedRect).rect(sourceUsedRect).setOn(encoder);
    });
}
