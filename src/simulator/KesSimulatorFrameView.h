#pragma once
// The widget that hosts the player's GPU view: a flipped platform view with
// the flexible autoresizing mask, which gives the GPU view its drawable size
// (its own size times its backing scale) and backing scale, and paints the
// GPU view's newest frame. Because it is flipped, a location in it divided
// by the zoom is a scene point, y down from the scene's top-left corner.

#include "Orvo/Device/OrvoMTKView.h"
#include "platform/ui/KesPlatformView.h"

class KesSimulatorFrameView final : public KesPlatformView {
public:
    explicit KesSimulatorFrameView(OrvoMTKViewPtr gpuView, QWidget *parent = nullptr);
    ~KesSimulatorFrameView() override;

    bool isFlipped() const override { return true; }
    const OrvoMTKViewPtr &gpuView() const { return m_gpuView; }
    // Hands the widget's size and backing scale to the GPU view.
    void updateDrawableSize();

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void viewDidChangeBackingProperties() override { updateDrawableSize(); }
    void resizeEvent(QResizeEvent *event) override;

private:
    OrvoMTKViewPtr m_gpuView;
};
