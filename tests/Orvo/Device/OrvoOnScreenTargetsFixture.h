#pragma once
// The canvas's and the player's on-screen targets under test: a layer on a
// manual clock whose frames a stand-in records, or the renderer draws.

#include "Orvo/Device/OrvoCALayer.h"

#include "KesTestGPU.h"
#include "KesTestImageComparison.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"

#include <deque>
#include <vector>


// Stands in for the renderer's frame: records each frame's settings, answers
// the qualities it was given (then 1), and fills the texture with a colour
// so that the readback has something to show.
struct RecordedFrames {
    std::vector<OrvoFrameSettings> frames;
    std::deque<std::int64_t> qualities;
    QRgb color = 0xff3366ccu;

    OrvoRenderTarget::FrameRendering rendering()
    {
        return [this](OrvoRenderer &, const OrvoSurfaceArray &, const OrvoFrameSettings &settings, OrvoRendererDrawableProvider &provider) {
            frames.push_back(settings);
            const OrvoRendererDrawablePtr drawable = provider.nextDrawable();
            const mtl::TexturePtr texture = drawable->texture();
            kesWriteTexture(texture, kesSolidImage(int(texture->width()), int(texture->height()), color));
            drawable->presentWithCommandBuffer(nullptr);
            if (qualities.empty()) return std::int64_t(1);
            const std::int64_t quality = qualities.front();
            qualities.pop_front();
            return quality;
        };
    }
    std::vector<std::int64_t> minimumQualities() const
    {
        std::vector<std::int64_t> minimums;
        for (const OrvoFrameSettings &frame : frames) minimums.push_back(frame.minimumQuality);
        return minimums;
    }
};

inline OrvoSurfacePtr targetsSurface(OrvoPaintPtr fill)
{
    const OrvoBounds bounds{{0, 0}, {10, 10}};
    return OrvoSurface::surfaceWithParts({.name = QStringLiteral("root"),
                                          .surfaceID = OrvoSurfaceID::empty()->addingRandom(),
                                          .bounds = bounds,
                                          .fillPaths = OrvoPathArray{OrvoPath::pathFromRect(OrvoBoundsToCGRect(bounds))},
                                          .fill = std::move(fill)});
}

class OrvoOnScreenTargetsTest : public KesGPUTest {
protected:
    void SetUp() override
    {
        KesGPUTest::SetUp();
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
        if (!device) return;
        layer = OrvoCALayer::layer();
        layer->renderTarget().setFrameRendering(recorded.rendering());
        layer->setBounds(cg::Rect(0, 0, 40.7, 30.2));
        layer->setRenderingScale(1.5);
    }
    void TearDown() override
    {
        layer.reset();
        KesRunLoop::main().reset();
        KesGPUTest::TearDown();
    }
    // The main loop's turns until nothing more is due now.
    static void turn() { KesRunLoop::main().runUntilIdle(); }
    // Advances the clock and lets what came due run; the GPU has finished
    // the frames in flight meanwhile.
    void after(double seconds)
    {
        if (layer) layer->renderTarget().waitForReadbacks();
        clock->advance(seconds);
        turn();
    }
    void moveCamera(double x) { layer->setCameraTransform(ca::Transform3D::makeTranslation(x, 0, 0)); }

    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>();
    RecordedFrames recorded;
    OrvoCALayerPtr layer;
};
