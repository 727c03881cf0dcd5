#pragma once
// Scenes turned into pixels away from the screen: a picture of a scene at any
// size, composed of tiles of at most the renderer's size, and a texture of a
// scene kept in the renderer's image cache under an 8-byte token, which a
// later frame draws as an ordinary image paint. A rasterizer owns a renderer,
// a composer and the texture the tiles are drawn into; it is made for one job
// (an export, a thumbnail size, a transition) or kept by the player while
// its zoom stays. Every render waits for the GPU, so pictures and tokens are
// ready on return. Main thread only.
//
// Pictures are 8 bits a component in sRGB, bitmap info 0x2002 (in memory
// blue, green, red, alpha, premultiplied); pixels no layer covers stay
// transparent, as the renderer's own background fill is never used here.

#include "Orvo/Pipelines/OrvoRenderer.h"
#include "Orvo/Surfaces/OrvoSurfaceComposer.h"
#include "foundation/KesGeometry2D.h"
#include "model/KesSceneRasterizer.h"
#include "model/KesSceneRasterizerFactory.h"
#include "model/KesSceneRenderContext.h"
#include "platform/graphics/CGContext.h"

#include <QtCore/QByteArray>

#include <cstdint>
#include <functional>
#include <memory>

class OrvoRasterizer final : public KesSceneRasterizer {
public:
    // Draws on top of a finished picture: the bitmap and the picture's rect.
    using CustomDrawing = std::function<void(cg::Context &bitmap, const cg::Rect &rect)>;

    // A rasterizer on a new renderer of the shared device, of the texture
    // size below; nullptr without a device. A zero scale fails "scale != 0".
    static std::shared_ptr<OrvoRasterizer> rasterizerForSceneSize(KesSize2D sceneSize, double scale);
    // Each side the scene side times the scale, truncated, at least 1 and
    // at most 2048.
    static OrvoSize textureSizeForSceneSize(KesSize2D sceneSize, double scale);
    // On an existing renderer (any size): the scene size is the renderer's
    // size divided by the scale.
    static std::shared_ptr<OrvoRasterizer> rasterizerWithRenderer(OrvoRendererPtr renderer, double scale);
    OrvoRasterizer(OrvoRendererPtr renderer, KesSize2D sceneSize, double scale);
    // A colour texture (pixel format 80, one sample) kernels read and write.
    static mtl::TexturePtr textureOfSize(OrvoSize size, const mtl::DevicePtr &device);

    double scale() const override { return m_scale; }
    const OrvoRendererPtr &renderer() const { return m_renderer; }
    OrvoSurfaceComposer &composer() const { return *m_composer; }
    const mtl::TexturePtr &texture() const { return m_texture; }
    KesSize2D sceneSize() const { return m_sceneSize; }

    // Pictures answer nullptr, and tokens are empty, when the device could
    // not make a texture they need; pictures also when they would hold more
    // than 2^26 pixels (a scene of a billion units).
    //
    // The scene at the rasterizer's scale with its background, drawn in the
    // model context's scene context.
    cg::ImagePtr imageOfScene(const KesScenePtr &scene, const KesModelEvaluationContext &context) const override;
    cg::ImagePtr imageOfScene(const KesScenePtr &scene, double scale, bool drawBackground, const KesSceneRenderContext &context) const;
    // The scaled scene, or with an extent (scaled pixels; the null rect for
    // none) that part of it: picture pixel (u, v) shows scaled scene pixel
    // (u + extent x, v + extent y). Without an extent each side is at least
    // one pixel. The drawing, when given, is called once after all tiles.
    cg::ImagePtr imageOfScene(const KesScenePtr &scene, double scale, const KesSceneRenderContext &context, const cg::Rect &extent, bool drawBackground,
                              const CustomDrawing &customDrawing) const;
    // Renders the scene at the rasterizer's scale into a texture of its own
    // (each side at least one pixel, no size limit: larger than the renderer
    // it is drawn in tiles of the renderer's size), files it in the
    // renderer's image cache and answers its token: 8 bytes, distinct for
    // every texture made in the process. An image paint of these bytes
    // finds the texture instead of decoding them.
    QByteArray dataForPrecachedTextureOfScene(const KesScenePtr &scene, bool drawBackground, const KesSceneRenderContext &context) const;

private:
    // Renders the root at the camera's tile (x, y) into the tile texture.
    void renderTile(const OrvoSurfacePtr &root, double scale, double tx, double ty, std::int64_t videoQuality,
                    const OrvoRenderer::ReadChangedRect &readChanges = {}) const;

    double m_scale = 1;
    OrvoRendererPtr m_renderer;
    std::unique_ptr<OrvoSurfaceComposer> m_composer;
    mtl::TexturePtr m_texture;
    KesSize2D m_sceneSize{0, 0};
    // The last one-tile picture and the renderer's frame it was read back
    // after: the next frame, when it changed only part of the texture,
    // reads back only that part over these bytes.
    mutable QByteArray m_lastPicture;
    mutable std::uint64_t m_lastPictureFrame = 0;
    // Where such a frame's changed rect is copied in the frame's own command
    // buffer (rows of the whole picture), made with the second picture.
    mutable mtl::BufferPtr m_readback;
};

using OrvoRasterizerPtr = std::shared_ptr<OrvoRasterizer>;

// The factory of KesInstalled<KesSceneRasterizerFactory>:
// a new rasterizer for every job.
class OrvoRasterizerFactory final : public KesSceneRasterizerFactory {
public:
    std::shared_ptr<const KesSceneRasterizer> rasterizerForSceneSize(double width, double height, double scale) const override;
};

// Installs OrvoRasterizerFactory as the process's scene rasterizer factory
// (what the application does when it starts).
void OrvoInstallSceneRasterizerFactory();
