#pragma once
// The loupe: the artwork's colour magnifier over the latest sample (the
// picture round the pointer), each captured device pixel drawn as a solid
// block (no smoothing), shifted (loupeFrameOffset) so that it stays on its
// screen near the right and bottom edges.

#include "platform/ui/KesPlatformView.h"

#include <QtGui/QImage>
#include <QtGui/QRegion>

class KesColorMagnifierView : public KesPlatformView {
public:
    explicit KesColorMagnifierView(QWidget *parent = nullptr);
    ~KesColorMagnifierView() override;

    bool isFlipped() const override { return true; }
    const QImage &sampleImage() const { return m_sampleImage; }
    // Redisplays.
    void setSampleImage(const QImage &image);
    // In the artwork's y-down terms: up is negative.
    cg::Point loupeFrameOffset() const;
    // What of the view the loupe covers (the reticle, the leader and the
    // lens with its shadow), for the window's mask: without a compositing
    // manager a see-through window would show black elsewhere.
    QRegion loupeRegion() const;
    // The window's screen's device pixel ratio, 1 without a screen.
    double windowBackingScale() const;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    QImage m_sampleImage;
};
