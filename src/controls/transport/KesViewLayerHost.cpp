/*
 * Keeps a root layer at a widget's size and paints its tree through a QPainter. The owning view
 * calls layOut when it is resized and paint from its paint event; after each painting the repaint
 * helper is given the view and the root, so that a running animation gets its next frame.
 */
#include "controls/transport/KesViewLayerHost.h"

#include "artwork/KesArtColor.h"
#include "platform/layers/CALayer+KestorAdditions.h"
#include "platform/layers/CALayerPainting.h"
#include "platform/ui/KesLayerAnimationRepaint.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

struct KesViewLayerHost::Private {
    // Not owned; the view has to outlive every layOut and paint call.
    QWidget *view = nullptr;
    ca::LayerRef root = ca::Layer::make();
    KesLayerAnimationRepaint animationRepaint;
    bool flipped = false;
};

KesViewLayerHost::KesViewLayerHost(QWidget &view, bool flipped) : d(std::make_unique<Private>())
{
    d->view = &view;
    d->flipped = flipped;
    d->root->setGeometryFlipped(flipped);
    layOut();
}

KesViewLayerHost::~KesViewLayerHost() = default;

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
        // With a view 100 high, y 30 in the tree is scaled to -30 and then moved to 70, measured
        // from the top.
        painter.translate(0, d->view->height());
        painter.scale(1, -1);
    }
    ca::LayerRenderInPainter(*d->root, painter);
    d->animationRepaint.afterPaint(*d->view, *d->root);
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
