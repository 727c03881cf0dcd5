/*
 * Prepares what paints and paths need before they are drawn, keeps it in the resource context
 * under keys, and binds it to a render encoder. The adding methods come first: they build
 * triangles, gradient and image textures or video players when their key has no entry. The lookups
 * then form the same key from the same inputs, so path, matrices or paint data must match between
 * the two steps. Encoding a paint's settings builds no gradient or image texture and creates no
 * player; it looks them up and asks a stored player for its current frame.
 */
#include "Orvo/Pipelines/OrvoRenderer+Resources.h"

#include "Orvo/Device/OrvoContext.h"
#include "Orvo/Paths/OrvoCoverageFill.h"
#include "Orvo/Paths/OrvoTriangulator.h"
#include "Orvo/Pipelines/OrvoRenderer.h"
#include "Orvo/Surfaces/OrvoUtilities+Images.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"
#include "platform/color/CGGradient.h"
#include "platform/graphics/CGContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Textures of gradients and images: the bytes as they are (never decoded
// as sRGB), private, read by shaders.
mtk::TextureLoaderOptions resourceLoaderOptions(bool generateMipmaps)
{
    return mtk::TextureLoaderOptions{.SRGB = false, .storageMode = mtl::StorageMode::Private, .usage = mtl::TextureUsageShaderRead,
                                     .generateMipmaps = generateMipmaps};
}

// A picture loaded as a texture: its pixels in the loader's blue, green,
// red, alpha order, redrawn when it holds another layout. No picture (bytes
// that did not decode) is the loader's refusal of no pixels.
mtl::TexturePtr resourceTextureWithImage(mtk::TextureLoader &loader, const cg::Image *image, bool generateMipmaps, KesError *error)
{
    // Declared outside the branch because image is a bare pointer: after a redraw it points into
    // this object, which has to live until the pixels are loaded.
    cg::ImagePtr redrawn;
    if (image && image->bitmapInfo() != OrvoBitmapInfoBGRAPremultiplied) {
        redrawn = cg::ImageCreateRedrawn(*image, image->colorSpace(), OrvoBitmapInfoBGRAPremultiplied);
        image = redrawn.get();
    }
    // The pixel description holds just a pointer into these bytes, so they are kept in a local
    // until the loader returns.
    const QByteArray bytes = image ? image->data() : QByteArray();
    mtk::TextureLoaderPixels pixels;
    // Rows are taken as tightly packed with four bytes a pixel: a picture 100 pixels wide has a
    // stride of 400. Without a picture the description stays empty.
    if (image) pixels = {bytes.constData(), image->width() * 4, std::uint32_t(image->width()), std::uint32_t(image->height())};
    return loader.newTextureWithPixels(pixels, resourceLoaderOptions(generateMipmaps), error);
}

OrvoFloat2 resourceViewPoint(OrvoFloat2 point, const OrvoMatrix &matrix)
{
    const OrvoFloat4 p = OrvoMatrixTransformPoint(point, matrix);
    return OrvoFloat2Make(p.x, p.y);
}

// The fragment bytes of the angular gradient.
struct OrvoAngularGradientSettings {
    OrvoFloat2 center;
    // In radians, as the angle is passed to cos and sin when the view direction is worked out.
    float startAngle;
    // Fills the four bytes after the angle, so that the next pair starts at offset 16 and the two
    // colors at 32 and 48.
    float padding;
    OrvoFloat2 viewCenter;
    OrvoFloat2 viewDirection;
    OrvoColor firstColor;
    OrvoColor lastColor;
};
// The struct is handed over as raw bytes, so its layout must not drift: 8 + 4 + 4 + 8 + 8 + 16 +
// 16 = 64, with no hidden gaps.
static_assert(sizeof(OrvoAngularGradientSettings) == 64);

} // namespace

// MARK: - Geometry

double OrvoPathViewScale(const OrvoMatrix &transformToModelFromSurface, const OrvoMatrix &transformToViewFromModel)
{
    const OrvoMatrix toView = OrvoMatrixMultiply(transformToViewFromModel, transformToModelFromSurface);
    const double s = OrvoMatrixGetScale(toView);
    // The origin and the ends of the two unit axes are carried to the view, and their distances
    // there tell how strongly x and y are stretched.
    const OrvoFloat4 o = OrvoMatrixTransformPoint3D(OrvoFloat3Make(0, 0, 0), toView);
    const OrvoFloat4 px = OrvoMatrixTransformPoint3D(OrvoFloat3Make(1, 0, 0), toView);
    const OrvoFloat4 py = OrvoMatrixTransformPoint3D(OrvoFloat3Make(0, 1, 0), toView);
    const double lx = std::hypot(double(px.x) - o.x, double(px.y) - o.y);
    const double ly = std::hypot(double(py.x) - o.x, double(py.y) - o.y);
    // A squashed axis lowers the scale once it is shorter than half the longer one. With lengths
    // 10 and 8 the factor is capped at 1; with 10 and 2 it is 2 * 2 / 10 = 0.4. The quotient must
    // stay the first argument of the inner min, which then passes a NaN on to the check below
    // instead of replacing it with 1.
    double t = s * std::min(2 * std::min(lx, ly) / std::max(lx, ly), 1.0);
    // Both axes of a surface collapsed to a point give 0 / 0 here.
    if (std::isnan(t)) t = 0;
    return t;
}

// Picks the scale a path is flattened at, rounded down to a power of two so that nearby zooms
// share one cache entry. The longer side of the bounds is held to 500 units after scaling: a path
// 200 wide seen at 3 is limited to 2.5 and gets 2. The result may thus be coarser than the view,
// by less than half when the limit does not apply.
float OrvoPathFlatteningScale(OrvoBounds pathBounds, const OrvoMatrix &transformToModelFromSurface, const OrvoMatrix &transformToViewFromModel)
{
    const double t = OrvoPathViewScale(transformToModelFromSurface, transformToViewFromModel);
    const double size = std::max(double(pathBounds.max.x) - pathBounds.min.x, double(pathBounds.max.y) - pathBounds.min.y);
    // A path without extent, such as a single point, has no limit, and this also avoids dividing
    // by zero.
    const double limit = size > 0 ? 500 / size : INFINITY;
    const double bound = std::min(t, limit);
    // Written as a negation so that NaN is caught along with zero and negative values, none of
    // which has a usable logarithm.
    if (!(bound > 0)) return 0;
    return float(std::exp2(std::floor(std::log2(bound))));
}

// Both the lookup and the adding of triangles take their scale from here, which makes their keys
// agree. Paths filled by coverage follow their own scale rule, based on width and height
// separately instead of the longer side.
float OrvoPathTriangleScale(const OrvoPath &path, const OrvoMatrix &transformToModelFromSurface, const OrvoMatrix &transformToViewFromModel)
{
    if (!path.needsCoverageFill()) return OrvoPathFlatteningScale(path.bounds(), transformToModelFromSurface, transformToViewFromModel);
    const OrvoBounds b = path.bounds();
    return OrvoCoverageFillScale(OrvoFloat2Make(b.max.x - b.min.x, b.max.y - b.min.y), OrvoPathViewScale(transformToModelFromSurface, transformToViewFromModel));
}

// Builds a mapping from four point pairs, which is enough to fix a projective transform,
// perspective included. A matrix that doubles everything pairs the view point (2000, 0) with the
// plane point (1000, 0). The view points go in first and the plane second; both arrays must list
// their corners in the same order.
OrvoMatrix OrvoMatrixPlaneMapping(const OrvoMatrix &transformToViewFromSurface)
{
    const OrvoFloat2 plane[4] = {{0, 0}, {1000, 0}, {0, 1000}, {1000, 1000}};
    OrvoFloat2 view[4];
    for (int i = 0; i < 4; ++i) view[i] = resourceViewPoint(plane[i], transformToViewFromSurface);
    return OrvoMatrixMappingQuad(view, plane);
}

// MARK: - Triangles

OrvoTrianglesPtr OrvoRenderer::trianglesForPath(const OrvoPathPtr &path, const OrvoMatrix &transformToModelFromSurface, const OrvoMatrix &camera)
{
    // The scale is part of the key, so the camera has to be the matrix the context had as its view
    // transform when the triangles were added; a different scale looks up a different entry.
    const float scale = OrvoPathTriangleScale(*path, transformToModelFromSurface, camera);
    const OrvoPathKeyPtr key = OrvoPathKey::pathKeyWithPath(path, scale);
    OrvoTrianglesPtr triangles = std::dynamic_pointer_cast<const OrvoTriangles>(m_resourceContext->trianglesForKey(key));
    if (!triangles && path->needsCoverageFill()) triangles = m_pathFills.standInForKey(key);
    return triangles;
}

void OrvoRenderer::addTrianglesIfMissingForPath(const OrvoPathPtr &path, const OrvoMatrix &transformToModelFromSurface, OrvoContext &context)
{
    const float scale = OrvoPathTriangleScale(*path, transformToModelFromSurface, context.transformToViewFromModel());
    const OrvoPathKeyPtr key = OrvoPathKey::pathKeyWithPath(path, scale);
    if (m_resourceContext->trianglesForKey(key)) return;
    // Coverage fills are left to their own store, which gets the resource context along with the
    // key; the triangulation below is for the remaining paths.
    if (path->needsCoverageFill()) return m_pathFills.addFillIfMissing(key, context, *m_resourceContext);
    const std::vector<OrvoPoint2DBuffer> polylines = key->path()->flattenWithScale(key->scale());
    // The winding rule goes along with the outlines, since the same polylines enclose different
    // areas under even-odd and nonzero filling.
    OrvoPoint2DBuffer vertices = OrvoTriangulatePolylines(polylines, nullptr, key->path()->isEvenOdd());
    m_resourceContext->storeTriangles(OrvoTriangles::trianglesWithBuffer(std::move(vertices), context, true), key);
}

// MARK: - Gradients and images

mtl::TexturePtr OrvoRenderer::gradientTextureForGradient(const KesGradientPtr &gradient)
{
    return m_resourceContext->gradientTextureForKey(OrvoGradientKey::gradientKeyWithGradient(gradient));
}

// Draws the gradient as a horizontal ramp and stores it under the gradient alone. Start, end,
// center and angle belong to the paint and travel as fragment bytes, so linear, radial and angular
// paints with an equal gradient can share one texture.
void OrvoRenderer::addGradientTextureIfMissingForGradient(const KesGradientPtr &gradient, OrvoContext &context)
{
    Q_UNUSED(context);
    if (gradientTextureForGradient(gradient)) return;
    std::unique_ptr<cg::Context> bitmap = cg::Context::createBitmap(int(kOrvoGradientTextureWidth), int(kOrvoGradientTextureHeight));
    const cg::DrawingGradientRef ramp = cg::DrawingGradient::createWithGradient(gradient->CGGradient());
    // The ramp runs across the full width of the bitmap, so no column lies before its start or
    // beyond its end.
    bitmap->drawLinearGradient(*ramp, cg::Point(0, 0), cg::Point(kOrvoGradientTextureWidth, 0), 0);
    const cg::ImagePtr image = bitmap->createImage();
    bitmap.reset();
    KesError error;
    // Loaded without mipmaps, unlike image textures.
    const mtl::TexturePtr gradientTexture = resourceTextureWithImage(*m_textureLoader, image.get(), false, &error);
    KES_ASSERT_TEXT(gradientTexture != nullptr, "gradientTexture != nil");
    m_resourceContext->storeGradientTexture(gradientTexture, OrvoGradientKey::gradientKeyWithGradient(gradient));
}

mtl::TexturePtr OrvoRenderer::imageTextureForImageData(const QByteArray &data)
{
    return m_resourceContext->imageTextureForKey(OrvoImageKey::imageKeyWithData(data));
}

void OrvoRenderer::addImageTextureIfMissingForImageData(const QByteArray &data, OrvoContext *context)
{
    // Null data skips the lookup and goes on to be logged below.
    if (!data.isNull() && imageTextureForImageData(data)) return;
    KES_ASSERT_TEXT(context != nullptr, "context != nil");
    if (data.isNull()) {
        KesLog("[Vulkan] Image fill data is nil.");
        return;
    }
    const cg::ImagePtr image = KesCGImageCreateFromImageData(data);
    KesError error;
    const mtl::TexturePtr texture = resourceTextureWithImage(*m_textureLoader, image.get(), true, &error);
    if (!texture) {
        KesLog("[Vulkan] Unsupported image fill data (error %@)", error.message);
        // Nothing is stored for bytes that fail, so a later call with the same data tries to load
        // them again.
        return;
    }
    m_resourceContext->storeImageTexture(texture, OrvoImageKey::imageKeyWithData(data));
}

// MARK: - Video

KesVideoPlayerPtr OrvoRenderer::videoPlayerForVideoPaint(const OrvoPaint_VideoPtr &paint)
{
    return m_resourceContext->videoPlayerForKey(OrvoVideoKey::videoKeyWithVideoPaint(paint));
}

// Finds a player for the paint in order of preference: the one stored under its key, an unused one
// with the same data that last showed nearly the same time, another unused one with the same data,
// and finally a new one. The choice is marked as used, which keeps it from being stopped at the
// end of the frame.
void OrvoRenderer::addVideoPlayerIfMissingForVideoPaint(const OrvoPaint_VideoPtr &paint, OrvoContext *context)
{
    KES_ASSERT_TEXT(context != nullptr, "context != nil");
    if (!paint) {
        KesLog("[Vulkan] Image fill data is nil.");
        return;
    }
    std::set<KesVideoPlayerPtr> &used = context->usedVideoPlayers();
    if (KesVideoPlayerPtr player = videoPlayerForVideoPaint(paint)) {
        used.insert(player);
        return;
    }
    KesVideoPlayerPtr taken;
    KesVideoPlayerPtr remembered;
    for (const KesVideoPlayerPtr &player : m_resourceContext->allVideoPlayers()) {
        // A player already used in this frame is passed over, so two paints of one movie at
        // different places in time do not pull the same player back and forth.
        if (used.count(player) > 0 || player->data() != paint->data()) continue;
        // Within a thirtieth of a second counts as the same position: for a paint at 2.00 s a
        // player last at 1.98 s is taken at once, while one at 5 s is just remembered in case no
        // closer one turns up.
        if (std::abs(player->lastTextureTime() - paint->time()) < 1.0 / 30) {
            taken = player;
            break;
        }
        remembered = player;
    }
    if (!taken) taken = remembered;
    if (!taken) taken = KesVideoPlayer::videoPlayerWithData(paint->data(), paint->UTI());
    m_resourceContext->storeVideoPlayer(taken, OrvoVideoKey::videoKeyWithVideoPaint(paint));
    used.insert(taken);
}

mtl::TexturePtr OrvoRenderer::videoTextureForVideoPaint(const OrvoPaint_VideoPtr &paint, OrvoContext &context)
{
    const KesVideoPlayerPtr player = videoPlayerForVideoPaint(paint);
    if (!player) return nullptr;
    // A paused automatic video keeps the frame it shows.
    const double time = paint->isAutomatic() && paint->speed() == 0 ? player->lastTextureTime() : paint->time();
    // Quality 0 gives mode 0, and quality 2 gives mode 2 for automatic videos but 1 for others;
    // any other quality gives 1.
    std::int64_t mode = 1;
    if (context.videoQuality() == 0) mode = 0;
    else if (context.videoQuality() == 2) mode = paint->isAutomatic() ? 2 : 1;
    return player->textureForFrameAtTime(time, paint->speed(), paint->volume(), mode, *m_coreVideoMetalTextureCache);
}

// MARK: - Fragment settings

bool OrvoRenderer::encodeFragmentSettingsForPaint(const OrvoPaintPtr &paint, const OrvoMatrix &viewModelMatrix, OrvoBounds surfaceBounds,
                                                  mtl::RenderCommandEncoder &encoder, OrvoContext &context)
{
    // Color and invalid paints leave both of these null, and the null values are still set at the
    // end, so slot 0 does not keep what an earlier paint bound there.
    mtl::TexturePtr texture;
    mtl::SamplerStatePtr sampler;
    if (const auto color = kes_cast<OrvoPaint_Color>(paint)) {
        const OrvoColor premultiplied = OrvoColorPremultiplied(color->color());
        encoder.setFragmentBytes(&premultiplied, sizeof premultiplied, 0);
    } else if (const auto angular = kes_cast<OrvoPaint_GradientAngular>(paint)) {
        const OrvoFloat2 c = angular->center();
        const double a = angular->angle();
        // A point one unit from the center, turned back a quarter so that angle 0 points along
        // negative y: center (0.5, 0.5) gives (0.5, -0.5), and a quarter turn gives (1.5, 0.5).
        // Mapping both points to the view yields the direction there, including any rotation or
        // stretch of the matrix.
        const OrvoFloat2 p = OrvoFloat2Make(float(c.x + std::cos(a - std::numbers::pi / 2)), float(c.y + std::sin(a - std::numbers::pi / 2)));
        const OrvoFloat2 cv = resourceViewPoint(c, viewModelMatrix);
        const OrvoFloat2 pv = resourceViewPoint(p, viewModelMatrix);
        const KesColorArray &colors = angular->gradient()->colors();
        // The lone 0 is the padding field. An empty color list passes null to the conversion,
        // because front and back may not be called on it.
        OrvoAngularGradientSettings settings{c, angular->angle(), 0, cv, OrvoFloat2Make(pv.x - cv.x, pv.y - cv.y),
                                             OrvoColorFromKesColor(colors.empty() ? nullptr : colors.front().get()),
                                             OrvoColorFromKesColor(colors.empty() ? nullptr : colors.back().get())};
        encoder.setFragmentBytes(&settings, sizeof settings, 0);
        texture = gradientTextureForGradient(angular->gradient());
        sampler = m_samplerStateForGradient;
    } else if (const auto linear = kes_cast<OrvoPaint_GradientLinear>(paint)) {
        const OrvoFloat2 settings[2] = {linear->start(), linear->end()};
        encoder.setFragmentBytes(settings, sizeof settings, 0);
        texture = gradientTextureForGradient(linear->gradient());
        sampler = m_samplerStateForGradient;
    } else if (const auto radial = kes_cast<OrvoPaint_GradientRadial>(paint)) {
        // The trailing 0 fills the settings up to four floats.
        const float settings[4] = {radial->center().x, radial->center().y, radial->radius(), 0};
        encoder.setFragmentBytes(settings, sizeof settings, 0);
        texture = gradientTextureForGradient(radial->gradient());
        sampler = m_samplerStateForGradient;
    } else if (const auto image = kes_cast<OrvoPaint_Image>(paint)) {
        texture = imageTextureForImageData(image->data());
        // Bytes that did not load sample the zero buffer, drawing nothing,
        // as a texture never bound would.
        if (!texture && context.zeroColorBuffer()) texture = context.zeroColorBuffer()->texture();
        sampler = m_samplerStateForImage;
    } else if (const auto video = kes_cast<OrvoPaint_Video>(paint)) {
        texture = videoTextureForVideoPaint(video, context);
        // The single case that returns false: no player or no frame yet. Neither texture nor
        // sampler has been set by then, so a draw would use whatever was bound before.
        if (!texture) return false;
        sampler = m_samplerStateForImage;
    } else if (kes_cast<OrvoPaint_Invalid>(paint)) {
        // The corners go by columns, not around the edge: for bounds from (0, 0) to (100, 50) they
        // are (0, 0), (0, 50), (100, 0) and (100, 50) before the matrix is applied.
        const OrvoFloat2 corners[4] = {resourceViewPoint(surfaceBounds.min, viewModelMatrix),
                                       resourceViewPoint(OrvoFloat2Make(surfaceBounds.min.x, surfaceBounds.max.y), viewModelMatrix),
                                       resourceViewPoint(OrvoFloat2Make(surfaceBounds.max.x, surfaceBounds.min.y), viewModelMatrix),
                                       resourceViewPoint(surfaceBounds.max, viewModelMatrix)};
        encoder.setFragmentBytes(corners, sizeof corners, 0);
    } else {
        // A null paint ends up here too, since it matches none of the casts above.
        KES_FAIL("Unsupported paint: %@", paint ? paint->description() : QStringLiteral("(null)"));
    }
    encoder.setFragmentTexture(texture, 0);
    encoder.setFragmentSamplerState(sampler, 0);
    return true;
}
