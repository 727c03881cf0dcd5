#pragma once
// The scene painter of a canvas whose scenes the GPU renderer draws: it
// paints the renderer's newest completed frame, one frame pixel to
// 1/renderingScale points from the top left corner of the view, and asks
// for a repaint whenever a newer frame completes: of the part it changed,
// so that the overlay above is painted again there alone.

#include "canvas/KesCanvasWidget.h"

#include <functional>

class KesCanvasRendererPainter final : public KesCanvasScenePainter {
public:
    // frameDidComplete runs when the renderer has a newer frame.
    KesCanvasRendererPainter(std::shared_ptr<KesCanvasRenderer> renderer, std::function<void()> frameDidComplete);
    ~KesCanvasRendererPainter() override;
    KesCanvasRendererPainter(const KesCanvasRendererPainter &) = delete;
    KesCanvasRendererPainter &operator=(const KesCanvasRendererPainter &) = delete;

    void paintScenes(QPainter &painter, const QRectF &bounds) override;
    // Where the view must be painted again for the renderer's newest frame,
    // in points, while its frame observer runs: the pixels that changed,
    // rounded out, or all of `bounds` when the renderer cannot tell.
    static QRect areaToPaintForNewestFrame(const KesCanvasRenderer &renderer, const QRect &bounds);

private:
    std::shared_ptr<KesCanvasRenderer> m_renderer;
};
