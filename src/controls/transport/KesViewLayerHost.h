#pragma once
// A layer-backed view's own layer: the root of a layer tree over the view's
// bounds, in the platform's geometry of an unflipped view (y up from the
// bottom edge), or of a flipped one (y down from the top, the root's
// geometry flipped), painted over whatever the view draws. While an animation of
// the tree shows, the host asks the view to paint again on the run loop's
// clock, so spins and pulses play on without anyone polling.

#include "platform/layers/CALayer.h"

#include <memory>

class KesArtColor;
class QWidget;

class KesViewLayerHost {
public:
    explicit KesViewLayerHost(QWidget &view, bool flipped = false);
    ~KesViewLayerHost();
    KesViewLayerHost(const KesViewLayerHost &) = delete;
    KesViewLayerHost &operator=(const KesViewLayerHost &) = delete;

    const ca::LayerRef &layer() const;
    // The root follows the view's size (its bounds, centred on the view).
    void layOut();
    // Paints the tree on the view (from its paint event).
    void paint();
    // A new backing scale for the root and every layer of the tree, each
    // marked for display; transform layers, which draw nothing, may be left out.
    void takeBackingScale(double scale, bool skippingTransformLayers);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// An artwork colour as the layers take it.
cg::Color KesLayerColor(const KesArtColor &color);
