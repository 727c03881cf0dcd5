#pragma once
// The scene painter of a canvas whose scenes the GPU renderer draws: it
// paints the renderer's newest completed frame, one frame pixel to
// 1/renderingScale points from the top left corner of the view, and asks
// for a repaint whenever a newer frame completes.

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

private:
    std::shared_ptr<KesCanvasRenderer> m_renderer;
};
