#include "controls/transport/KesViewLayerHost.h"

#include "artwork/KesArtColor.h"
#include "platform/layers/CALayer+KestorAdditions.h"
#include "platform/layers/CALayerPainting.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

namespace {
// About a display refresh: how soon an animating tree is painted again.
constexpr double kesLayerHostFrameInterval = 1.0 / 60;
} // namespace

struct KesViewLayerHost::Private {
    QWidget *view = nullptr;
    ca::LayerRef root = ca::Layer::make();
    KesRunLoopTimerPtr frame;
    bool flipped = false;
};

KesViewLayerHost::KesViewLayerHost(QWidget &view, bool flipped) : d(std::make_unique<Private>())
{
    d->view = &view;
    d->flipped = flipped;
    d->root->setGeometryFlipped(flipped);
    layOut();
}

KesViewLayerHost::~KesViewLayerHost()
{
    if (d->frame) d->frame->invalidate();
}

const ca::LayerRef &KesViewLayerHost::layer() const { return d->root; }

void KesViewLayerHost::layOut()
{
    const double w = d->view->width(), h = d->view->height();
    d->root->setBounds(cg::Rect(0, 0, w, h));
    d->root->setPosition(cg::Point(w / 2, h / 2));
}

void KesViewLayerHost::paint()
{
    QPainter painter(d->view);
    painter.setRenderHint(QPainter::Antialiasing);
    // An unflipped view's tree runs y up; the painter's runs down, as a flipped view's tree does.
    if (!d->flipped) {
        painter.translate(0, d->view->height());
        painter.scale(1, -1);
    }
    ca::LayerRenderInPainter(*d->root, painter);
    if (d->frame && d->frame->isValid()) return;
    if (!ca::LayerTreeIsAnimatingVisibly(*d->root, KesRunLoop::main().now())) return;
    QPointer<QWidget> view(d->view);
    d->frame = KesRunLoopTimer::timer(kesLayerHostFrameInterval, false, [view](KesRunLoopTimer &) {
        if (view) view->update();
    });
    KesRunLoop::main().addTimer(d->frame, KesRunLoopCommonModes);
}

void KesViewLayerHost::takeBackingScale(double scale, bool skippingTransformLayers)
{
    d->root->setContentsScale(scale);
    d->root->setNeedsDisplay();
    ca::TraverseAllSublayers(*d->root, [&](ca::Layer &sublayer, bool *) {
        if (skippingTransformLayers && sublayer.isTransformLayer()) return;
        sublayer.setContentsScale(scale);
        sublayer.setNeedsDisplay();
    });
}

cg::Color KesLayerColor(const KesArtColor &color) { return ca::ColorMakeSRGB(color.red(), color.green(), color.blue(), color.alpha()); }
